/* The cases of the multiply, divide and modulo programs (math8.c ...
 * math32.c), which the run-time math library computes for every width but
 * the 8-bit product. The programs include this file for kvcc; the bench's
 * host side includes it to compute the expected results with fixed-width
 * host types. Results are named r_<kind>_<operation>_<pair>. */
#ifndef E2E_MATH_CASES_H
#define E2E_MATH_CASES_H

#include "widths.h"

/* Operand pairs of each width: P(name, kind, a, b, x), x passed through.
 * Signs in all four combinations, the most negative value over -1 and
 * over itself, a divisor larger than the dividend, products that wrap,
 * and divisors that fill the top byte. */
#define MATH_PAIRS_8(P, x) \
    P(s0, S8, -7, 2, x) P(s1, S8, 7, -2, x) P(s2, S8, -7, -2, x) P(s3, S8, -128, -1, x) \
    P(s4, S8, -128, 127, x) P(s5, S8, 100, 7, x) \
    P(u0, U8, 255, 16, x) P(u1, U8, 200, 3, x) P(u2, U8, 7, 255, x) P(u3, U8, 0x80, 0x81, x)
#define MATH_PAIRS_16(P, x) \
    P(s0, S16, -1000, 7, x) P(s1, S16, 12345, -123, x) P(s2, S16, -300, -300, x) \
    P(s3, S16, -32768, -1, x) P(s4, S16, -32768, 32767, x) P(s5, S16, 255, -256, x) \
    P(u0, U16, 65535, 255, x) P(u1, U16, 40000, 3, x) P(u2, U16, 1234, 60000, x) \
    P(u3, U16, 0xFFFF, 0xFFFF, x) P(u4, U16, 0x8000, 0x8001, x)
#define MATH_PAIRS_24(P, x) \
    P(s0, S24, -8388608, 3, x) P(s1, S24, -100000, -7, x) P(s2, S24, 5000000, 1234, x) \
    P(s3, S24, 7, -8388608, x) P(s4, S24, -65536, 255, x) \
    P(u0, U24, 0xFFFFFF, 0x10000, x) P(u1, U24, 0xA5B6C7, 0x123, x) P(u2, U24, 12, 0xFFFFFF, x) \
    P(u3, U24, 0x800000, 0x800001, x)
#define MATH_PAIRS_32(P, x) \
    P(s0, S32, -2147483647 - 1, 7, x) P(s1, S32, -123456789, -1000, x) \
    P(s2, S32, 2000000000, -3, x) P(s3, S32, -5, 2147483647, x) P(s4, S32, -65536, 65535, x) \
    P(u0, U32, 0xFFFFFFFF, 0x10001, x) P(u1, U32, 0xA5B6C7D8, 0x12345, x) \
    P(u2, U32, 3, 0xFFFFFFFF, x) P(u3, U32, 0x80000000, 0x80000001, x)

/* The operators: O(name, operator, x, y, z). */
#define MATH_OPS(O, x, y, z) O(mul, *, x, y, z) O(div, /, x, y, z) O(mod, %, x, y, z)

/* 16-bit values divided by 256 and converted to a signed char:
 * V(name, value). C truncates the quotient toward zero. */
#define MATH_BY256(V) \
    V(d0, -1) V(d1, -255) V(d2, -256) V(d3, -257) V(d4, -32768) V(d5, 32767) V(d6, 511) V(d7, -511)

#endif
