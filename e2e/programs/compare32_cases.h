/* The cases of the 32-bit comparison programs. The programs include this
 * file for kvcc; the bench's host side includes it to compute the expected
 * results with the host's fixed-width types. */
#ifndef E2E_COMPARE32_CASES_H
#define E2E_COMPARE32_CASES_H

#include "widths.h"

/* Operand pairs P(name, kind, a, b, x), x passed through: the edges of
 * both kinds, pairs that first differ in each byte with a borrow across
 * every byte boundary, signs that differ and equal values. */
#define COMPARE32_PAIRS(P, x) \
    P(u0, U32, 0, 0xFFFFFFFF, x) P(u1, U32, 0xFF, 0x100, x) P(u2, U32, 0x10000, 0xFFFF, x) \
    P(u3, U32, 0xFFFFFF, 0x1000000, x) P(u4, U32, 0x7FFFFFFF, 0x80000000, x) \
    P(u5, U32, 0x12345678, 0x12345679, x) P(u6, U32, 0x12345678, 0x12345678, x) \
    P(s0, S32, -2147483647 - 1, 2147483647, x) P(s1, S32, -1, 1, x) P(s2, S32, 0, -1, x) \
    P(s3, S32, -65536, -65535, x) P(s4, S32, -16777217, -16777216, x) P(s5, S32, -256, -257, x) \
    P(s6, S32, -5, -5, x)

/* A wide value against a byte that W holds, zero-extended (U32) or
 * sign-extended (S32): B(name, kind, wide value, byte value, x). */
#define COMPARE32_BYTE_PAIRS(B, x) \
    B(u0, U32, 0, 0, x) B(u1, U32, 0xFF, 0xFF, x) B(u2, U32, 0x100, 0xFF, x) B(u3, U32, 0xFFFFFFFF, 0, x) \
    B(u4, U32, 0x80, 0x81, x) B(u5, U32, 0x1000000, 1, x) \
    B(s0, S32, -128, -128, x) B(s1, S32, -1, -1, x) B(s2, S32, 127, -128, x) B(s3, S32, -129, -128, x) \
    B(s4, S32, 0x10000, 5, x) B(s5, S32, -65536, 127, x) B(s6, S32, 0xFF, -1, x)

/* The constants a frame slot, an access-RAM and a banked value are
 * compared with, K(name, kind, constant, x), and the values compared with
 * them, V(name, kind, value, x, y, z). */
#define COMPARE32_CONSTANTS(K, x) \
    K(u0, U32, 0, x) K(u1, U32, 0xFF, x) K(u2, U32, 0x10000, x) K(u3, U32, 0x80000000, x) \
    K(s0, S32, 0, x) K(s1, S32, -1, x) K(s2, S32, 256, x) K(s3, S32, -65536, x)
#define COMPARE32_VALUES_U32(V, x, y, z) \
    V(a, U32, 0, x, y, z) V(b, U32, 0xFF, x, y, z) V(c, U32, 0xFFFF, x, y, z) \
    V(d, U32, 0x80000000, x, y, z) V(e, U32, 0xFFFFFFFF, x, y, z)
#define COMPARE32_VALUES_S32(V, x, y, z) \
    V(a, S32, -2147483647 - 1, x, y, z) V(b, S32, -65536, x, y, z) V(c, S32, -1, x, y, z) \
    V(d, S32, 256, x, y, z) V(e, S32, 2147483647, x, y, z)

#endif
