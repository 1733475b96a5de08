/* The cases of the non-extended build's byte compound division and modulo
 * programs; the bench's host side includes this file too. Results are
 * named r_<place>_<operation>_<case>. */
#ifndef E2E_TRAD_COMPOUND8_CASES_H
#define E2E_TRAD_COMPOUND8_CASES_H

#include "widths.h"

/* Dividend and divisor pairs of each kind: P(name, kind, a, b, x), x
 * passed through. Divisors of both signs and the ends of the range; no
 * division by 0 and no -128 / -1, whose quotient does not fit. */
#define TC8_PAIRS_S8(P, x) \
    P(p0, S8, -128, 3, x) P(p1, S8, 127, -3, x) P(p2, S8, -7, 2, x) P(p3, S8, 100, -128, x) \
    P(p4, S8, -128, 127, x) P(p5, S8, 5, -1, x) P(p6, S8, -1, -7, x)
#define TC8_PAIRS_U8(P, x) \
    P(p0, U8, 255, 3, x) P(p1, U8, 200, 16, x) P(p2, U8, 255, 255, x) P(p3, U8, 0, 7, x) \
    P(p4, U8, 128, 1, x) P(p5, U8, 7, 200, x)

/* The operators: O(name, operator, x, y, z). */
#define TC8_OPS(O, x, y, z) O(div, /=, x, y, z) O(mod, %=, x, y, z)

/* The values a target starts at, V(name, kind, value, x), and the
 * constants, C(name, operator, constant, x, y, z): those done in place on
 * a frame slot (/ 1, / -1, % 1, % -1, unsigned / and % by powers of two)
 * and those the library does. */
#define TC8_VALUES_S8(V, x) V(v0, S8, -128, x) V(v1, S8, 127, x) V(v2, S8, -1, x) V(v3, S8, 37, x)
#define TC8_CONSTS_S8(C, x, y, z) \
    C(modm3, %=, -3, x, y, z) C(mod3, %=, 3, x, y, z) C(mod1, %=, 1, x, y, z) C(modm1, %=, -1, x, y, z) \
    C(mod16, %=, 16, x, y, z) C(modm128, %=, -128, x, y, z) C(div1, /=, 1, x, y, z) \
    C(divm1, /=, -1, x, y, z) C(div7, /=, 7, x, y, z) C(divm7, /=, -7, x, y, z)
#define TC8_VALUES_U8(V, x) V(v0, U8, 255, x) V(v1, U8, 0, x) V(v2, U8, 128, x) V(v3, U8, 37, x)
#define TC8_CONSTS_U8(C, x, y, z) \
    C(mod16, %=, 16, x, y, z) C(mod128, %=, 128, x, y, z) C(mod1, %=, 1, x, y, z) C(mod7, %=, 7, x, y, z) \
    C(mod200, %=, 200, x, y, z) C(div8, /=, 8, x, y, z) C(div1, /=, 1, x, y, z) C(div3, /=, 3, x, y, z) \
    C(div128, /=, 128, x, y, z)

/* The places of a target and its divisor: N access bank, B banked RAM, Z
 * frame slot 0, L another frame slot, P the byte a pointer addresses, M a
 * program-memory byte; the divisor in banked RAM (B), in a frame slot (L)
 * or in access RAM (N). X(places, v, w, x, y, z). */
#define TC8_PLACES(X, v, w, x, y, z) \
    X(NB, v, w, x, y, z) X(BB, v, w, x, y, z) X(ZB, v, w, x, y, z) X(LB, v, w, x, y, z) \
    X(PB, v, w, x, y, z) X(PL, v, w, x, y, z) X(PZ, v, w, x, y, z) X(MB, v, w, x, y, z) \
    X(ML, v, w, x, y, z) X(MZ, v, w, x, y, z) X(PN, v, w, x, y, z) X(MN, v, w, x, y, z)
/* The places of a constant's target. */
#define TC8_CONST_PLACES(X, u, v, w, x, y, z) \
    X(KN, u, v, w, x, y, z) X(KB, u, v, w, x, y, z) X(KZ, u, v, w, x, y, z) X(KL, u, v, w, x, y, z) \
    X(KP, u, v, w, x, y, z) X(KM, u, v, w, x, y, z)

#endif
