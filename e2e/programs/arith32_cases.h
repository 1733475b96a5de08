/* The cases of the 24- and 32-bit arithmetic programs. The programs include
 * this file for kvcc; the bench's host side includes it to compute the
 * expected results with the host's fixed-width types. Results are named
 * r_<place>_<operation>_<pair or value>. */
#ifndef E2E_ARITH32_CASES_H
#define E2E_ARITH32_CASES_H

#include "widths.h"

/* Operand pairs of the binary operators: P(name, kind, a, b, x), x passed
 * through. Each width has pairs whose sum carries out of every byte, whose
 * difference borrows through every byte, and that cross the sign. */
#define ARITH24_PAIRS(P, x) \
    P(u0, U24, 0xFFFFFF, 0x000001, x) P(u1, U24, 0x000000, 0x000001, x) \
    P(u2, U24, 0x00FFFF, 0xFF0001, x) P(u3, U24, 0xA5B6C7, 0x5A4939, x) \
    P(s0, S24, -8388608, -1, x) P(s1, S24, 8388607, 1, x) \
    P(s2, S24, -0x010000, 0x00FFFF, x) P(s3, S24, 0x123456, -0x123457, x)
#define ARITH32_PAIRS(P, x) \
    P(u0, U32, 0xFFFFFFFF, 0x00000001, x) P(u1, U32, 0x00000000, 0x00000001, x) \
    P(u2, U32, 0x00FFFFFF, 0xFF000001, x) P(u3, U32, 0xA5B6C7D8, 0x5A493828, x) \
    P(s0, S32, -2147483647 - 1, -1, x) P(s1, S32, 2147483647, 1, x) \
    P(s2, S32, -0x01000000, 0x00FFFFFF, x) P(s3, S32, 0x12345678, -0x12345679, x)

/* The binary operators: O(name, operator, x, y, z). */
#define ARITH32_OPS(O, x, y, z) \
    O(add, +, x, y, z) O(and, &, x, y, z) O(or, |, x, y, z) O(xor, ^, x, y, z) O(sub, -, x, y, z)

/* Single operands of the constant operations and the steps: V(name,
 * kind, value, x). */
#define ARITH24_VALUES_U24(V, x) \
    V(u0, U24, 0x000000, x) V(u1, U24, 0xFFFFFF, x) V(u2, U24, 0x00FFFF, x)
#define ARITH24_VALUES_S24(V, x) \
    V(s0, S24, -1, x) V(s1, S24, -8388608, x) V(s2, S24, 0x7FFF00, x)
#define ARITH24_VALUES(V, x) ARITH24_VALUES_U24(V, x) ARITH24_VALUES_S24(V, x)
#define ARITH32_VALUES_U32(V, x) \
    V(u0, U32, 0x00000000, x) V(u1, U32, 0xFFFFFFFF, x) V(u2, U32, 0x00FFFFFF, x)
#define ARITH32_VALUES_S32(V, x) \
    V(s0, S32, -1, x) V(s1, S32, -2147483647 - 1, x) V(s2, S32, 0x7FFFFF00, x)
#define ARITH32_VALUES(V, x) ARITH32_VALUES_U32(V, x) ARITH32_VALUES_S32(V, x)

/* Operations with a constant of X's own type T on X: C(name, expression,
 * x, y, z). The constants leave low bytes alone, change single bits and
 * whole bytes, and carry or borrow from the low byte through the top. */
#define ARITH24_CONST(C, X, T, x, y, z) \
    C(add1, (X) + (T)1, x, y, z) C(add10000, (X) + (T)0x10000, x, y, z) C(addk, (T)0x12345 + (X), x, y, z) \
    C(andm, (X) & (T)0xFFFF00, x, y, z) C(andk, (T)0x0F0F0F & (X), x, y, z) \
    C(orhi, (X) | (T)0x800000, x, y, z) C(ork, (X) | (T)0x010203, x, y, z) \
    C(xorall, (X) ^ (T)0xFFFFFF, x, y, z) C(xork, (X) ^ (T)0x5AA55A, x, y, z) \
    C(sub1, (X) - (T)1, x, y, z) C(sub10000, (X) - (T)0x10000, x, y, z) C(subk, (X) - (T)0x102030, x, y, z)
#define ARITH32_CONST(C, X, T, x, y, z) \
    C(add1, (X) + (T)1, x, y, z) C(add10000, (X) + (T)0x10000, x, y, z) C(addk, (T)0x1234567 + (X), x, y, z) \
    C(andm, (X) & (T)0xFFFFFF00, x, y, z) C(andk, (T)0x0F0F0F0F & (X), x, y, z) \
    C(orhi, (X) | (T)0x80000000, x, y, z) C(ork, (X) | (T)0x01020304, x, y, z) \
    C(xorall, (X) ^ (T)0xFFFFFFFF, x, y, z) C(xork, (X) ^ (T)0x5AA55AA5, x, y, z) \
    C(sub1, (X) - (T)1, x, y, z) C(sub10000, (X) - (T)0x10000, x, y, z) C(subk, (X) - (T)0x10203040, x, y, z)

/* Increment and decrement of X: I(name, expression, X, x, y, z). */
#define ARITH32_STEPS(I, X, x, y, z) \
    I(pi, (X)++, X, x, y, z) I(pd, (X)--, X, x, y, z) \
    I(ri, ++(X), X, x, y, z) I(rd, --(X), X, x, y, z)

/* Steps of 24-bit program-memory pointers: S(name, size of the pointed-to
 * object, start address, x). The steps skip low bytes (256, 65536) or
 * carry out of them (1, 255). */
#define ARITH24_POINTERS(S, x) \
    S(c, 1, 0x00FFFF, x) S(o, 255, 0x00FF01, x) S(r, 256, 0x01FF00, x) S(b, 65536, 0x00FFFF, x)

#endif
