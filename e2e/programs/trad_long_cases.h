/* The cases of the non-extended build's 24- and 32-bit multiply, divide
 * and modulo program (trad_long.c) beyond the operand pairs of
 * math_cases.h: values that the program multiplies, divides and reduces by
 * each constant, V(name, kind, value, x, y, z), and the constants,
 * C(name, constant, x, y, z, w), each an int so that the operation keeps
 * the value's width. Powers of two (shifts and masks), their negations,
 * -1, 1, and constants that only the library handles. Results are named
 * r_K_<operation>_<value>_<width>_<constant>. */
#ifndef E2E_TRAD_LONG_CASES_H
#define E2E_TRAD_LONG_CASES_H

#include "widths.h"

#define TRAD_LONG_VALUES_24(V, x, y, z) \
    V(s0, S24, -8388608, x, y, z) V(s1, S24, -100001, x, y, z) V(s2, S24, 5000000, x, y, z) \
    V(u0, U24, 0xFFFFFF, x, y, z) V(u1, U24, 0xA5B6C7, x, y, z) V(u2, U24, 12, x, y, z)
#define TRAD_LONG_VALUES_32(V, x, y, z) \
    V(s0, S32, -2147483647 - 1, x, y, z) V(s1, S32, -123456789, x, y, z) V(s2, S32, 2000000001, x, y, z) \
    V(u0, U32, 0xFFFFFFFF, x, y, z) V(u1, U32, 0xA5B6C7D8, x, y, z) V(u2, U32, 12, x, y, z)

#define TRAD_LONG_CONSTANTS(C, x, y, z, w) \
    C(k1, 1, x, y, z, w) C(k8, 8, x, y, z, w) C(km4, -4, x, y, z, w) C(k10, 10, x, y, z, w) \
    C(km5, -5, x, y, z, w) C(km1, -1, x, y, z, w) C(k256, 256, x, y, z, w) C(k128, 128, x, y, z, w) \
    C(k6, 6, x, y, z, w)

/* 24-bit operations with a product, which the program forms as b times 1
 * (the product stays in the math registers; on the host m is empty):
 * L(name, x, y), each TRAD_LONG_LOGIC_name(a, b, m). */
#define TRAD_LONG_LOGIC(L, x, y) L(and, x, y) L(add, x, y) L(sub, x, y) L(rsub, x, y)
#define TRAD_LONG_LOGIC_and(a, b, m) ((a) & ((b)m))
#define TRAD_LONG_LOGIC_add(a, b, m) (((b)m) + (a))
#define TRAD_LONG_LOGIC_sub(a, b, m) (((b)m) - (a))
#define TRAD_LONG_LOGIC_rsub(a, b, m) ((a) - ((b)m))

#endif
