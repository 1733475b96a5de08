/* The cases of the 8-bit comparison program. The program includes this
 * file for kvcc; the bench's host side includes it to compute the expected
 * results with the host's fixed-width types. */
#ifndef E2E_COMPARE8_CASES_H
#define E2E_COMPARE8_CASES_H

#include "widths.h"

/* Operand pairs: P(name, kind, a, b, x), x passed through; the edges of
 * both kinds, equal values and values whose signs differ. */
#define COMPARE8_PAIRS(P, x) \
    P(u0, U8, 0, 0, x) P(u1, U8, 0, 255, x) P(u2, U8, 255, 0, x) P(u3, U8, 1, 255, x) \
    P(u4, U8, 128, 127, x) P(u5, U8, 127, 128, x) P(u6, U8, 5, 5, x) P(u7, U8, 255, 255, x) \
    P(s0, S8, -128, 127, x) P(s1, S8, 127, -128, x) P(s2, S8, -1, 1, x) P(s3, S8, 1, -1, x) \
    P(s4, S8, 0, -128, x) P(s5, S8, -128, -128, x) P(s6, S8, 5, 5, x) P(s7, S8, -1, 0, x) \
    P(s8, S8, 0, -1, x) P(s9, S8, 127, 127, x)

/* The comparisons: O(name, operator, x, y, z, u, w). */
#define COMPARE8_OPS(O, x, y, z, u, w) \
    O(lt, <, x, y, z, u, w) O(le, <=, x, y, z, u, w) O(gt, >, x, y, z, u, w) \
    O(ge, >=, x, y, z, u, w) O(eq, ==, x, y, z, u, w) O(ne, !=, x, y, z, u, w)

/* The constants a frame slot, an access-RAM and a banked byte are
 * compared with: K(name, kind, constant, x). */
#define COMPARE8_CONSTANTS(K, x) \
    K(u0, U8, 0, x) K(u1, U8, 1, x) K(u8, U8, 128, x) K(uf, U8, 255, x) \
    K(s0, S8, 0, x) K(s5, S8, -5, x) K(s7, S8, 127, x) K(s8, S8, -128, x)

/* The values compared with each constant: V(name, kind, value, x, y, z). */
#define COMPARE8_VALUES_U8(V, x, y, z) \
    V(a, U8, 0, x, y, z) V(b, U8, 1, x, y, z) V(c, U8, 127, x, y, z) V(d, U8, 128, x, y, z) V(e, U8, 255, x, y, z)
#define COMPARE8_VALUES_S8(V, x, y, z) \
    V(a, S8, -128, x, y, z) V(b, S8, -1, x, y, z) V(c, S8, 0, x, y, z) V(d, S8, 1, x, y, z) V(e, S8, 127, x, y, z)

#endif
