/* The cases of the floating-point operation programs (float_*.c). The
 * programs include this file for kvcc; the bench's host side includes it
 * to compute the expected results with the host's float. */
#ifndef E2E_FLOAT_OPS_CASES_H
#define E2E_FLOAT_OPS_CASES_H

#include "widths.h"

/* The arithmetic operators: O(name, operator, x, y, z). */
#define FLOAT_ARITH_OPS(O, x, y, z) \
    O(add, +, x, y, z) O(sub, -, x, y, z) O(mul, *, x, y, z) O(div, /, x, y, z)

/* Operand pairs of every arithmetic operator: P(name, a, b, x). The sums
 * and products round up, down and to even (16777216 + 1 and + 3), cancel
 * to +0, carry into the next exponent, lose a far smaller operand, and
 * give -0 from 0 / -5.5. */
#define FLOAT_PAIRS(P, x) \
    P(p0, 1.5, 2.25, x) P(p1, -3.0, 0.125, x) P(p2, 0.1, 0.2, x) P(p3, 1.0, -1.0, x) \
    P(p4, 16777216.0, 1.0, x) P(p5, 16777216.0, 3.0, x) P(p6, 12345.678, -0.0001, x) \
    P(p7, -7.0, -2.0, x) P(p8, 0.0, -5.5, x) P(p9, 1.0e30, 3.0e-20, x) \
    P(p10, 0.333333333, 3.0, x) P(p11, 1.0, 1.0e-10, x) P(p12, 0.75, 0.75, x)

/* The programs' operands of a pair: a_<name> and b_<name>, declared and
 * set. */
#define FLOAT_DECLARE_PAIR(pn, a, b, x) float a_##pn, b_##pn;
#define FLOAT_SET_PAIR(pn, a, b, x) \
    a_##pn = a;                     \
    b_##pn = b;

/* Pairs of zeros, for + - * only: Z(name, a, b, x). */
#define FLOAT_ZERO_PAIRS(Z, x) Z(z0, -0.0, 0.0, x) Z(z1, -0.0, -0.0, x) Z(z2, 0.0, -0.0, x)

/* The relations: R(name, operator, x, y, z). */
#define FLOAT_RELATIONS(R, x, y, z) \
    R(lt, <, x, y, z) R(gt, >, x, y, z) R(le, <=, x, y, z) R(ge, >=, x, y, z) \
    R(eq, ==, x, y, z) R(ne, !=, x, y, z)

/* Operand pairs of the relations: C(name, a, b, x): both orders, equal
 * values, +0 against -0, signs, and neighbours one unit apart. */
#define FLOAT_COMPARE_PAIRS(C, x) \
    C(c0, 1.0, 2.0, x) C(c1, 2.0, 1.0, x) C(c2, 1.5, 1.5, x) C(c3, -0.0, 0.0, x) \
    C(c4, -1.0, 1.0, x) C(c5, -2.0, -1.0, x) C(c6, 1.0, 1.0000001, x) C(c7, 0.0, 1.0e-30, x) \
    C(c8, -3.5, -3.5, x)

/* Values of the truth test (if (f)): T(name, value, x). */
#define FLOAT_TRUTHS(T, x) T(t0, 0.0, x) T(t1, -0.0, x) T(t2, 1.0e-30, x) T(t3, -2.0, x)

/* Floats converted to every integer kind, truncated toward zero, at the
 * kinds' bounds (for 32 bits the floats nearest below them) and between:
 * I(name, kind, value, x). */
#define FLOAT_TO_INTEGER(I, x) \
    I(s8a, S8, -128.0, x) I(s8b, S8, 127.0, x) I(s8c, S8, -1.75, x) I(s8d, S8, 99.99, x) \
    I(u8a, U8, 255.0, x) I(u8b, U8, 0.75, x) I(u8c, U8, 128.5, x) \
    I(s16a, S16, -32768.0, x) I(s16b, S16, 32767.0, x) I(s16c, S16, -300.5, x) \
    I(u16a, U16, 65535.0, x) I(u16b, U16, 40000.9, x) \
    I(s24a, S24, -8388608.0, x) I(s24b, S24, 8388607.0, x) I(s24c, S24, -0.99, x) \
    I(u24a, U24, 16777215.0, x) I(u24b, U24, 65536.5, x) \
    I(s32a, S32, -2147483648.0, x) I(s32b, S32, 2147483520.0, x) I(s32c, S32, -123456789.0, x) \
    I(u32a, U32, 4294967040.0, x) I(u32b, U32, 3000000000.0, x) I(u32c, U32, 0.0, x)

/* Integers of every kind converted to float, at the kinds' bounds, with
 * values that round (16777217 to even, 16777219 up) and zero:
 * V(name, kind, value, x). */
#define INTEGER_TO_FLOAT(V, x) \
    V(s8a, S8, -128, x) V(s8b, S8, 127, x) V(s8c, S8, -1, x) \
    V(u8a, U8, 255, x) V(u8b, U8, 0, x) \
    V(s16a, S16, -32768, x) V(s16b, S16, 32767, x) \
    V(u16a, U16, 65535, x) V(u16b, U16, 0x8001, x) \
    V(s24a, S24, -8388608, x) V(s24b, S24, 8388607, x) \
    V(u24a, U24, 16777215, x) V(u24b, U24, 0xA5B6C7, x) \
    V(s32a, S32, -2147483647 - 1, x) V(s32b, S32, 2147483647, x) V(s32c, S32, 16777217, x) \
    V(s32d, S32, -16777219, x) \
    V(u32a, U32, 4294967295, x) V(u32b, U32, 0x80000001, x) V(u32c, U32, 16777219, x)

/* Start values of ++ and --: S(name, value, x). -1 + 1 is +0; 16777216
 * + 1 rounds back to 16777216; 1e-8 + 1 is 1. */
#define FLOAT_STEP_STARTS(S, x) \
    S(s0, 1.5, x) S(s1, -1.0, x) S(s2, -0.5, x) S(s3, 16777216.0, x) S(s4, 1.0e-8, x)

/* Compound assignments: the start and the right operand,
 * A(name, start, operand, x). */
#define FLOAT_COMPOUND_CASES(A, x) A(a0, 1.5, 2.25, x) A(a1, -100.0, 0.1, x)

#endif
