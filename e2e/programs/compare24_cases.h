/* The cases of the 24-bit comparison programs. The programs include this
 * file for kvcc; the bench's host side includes it to compute the expected
 * results with the host's fixed-width types. */
#ifndef E2E_COMPARE24_CASES_H
#define E2E_COMPARE24_CASES_H

#include "widths.h"

/* Operand pairs P(name, kind, a, b, x), x passed through: the edges of
 * both kinds, pairs that first differ in each byte with a borrow across
 * every byte boundary, signs that differ and equal values. */
#define COMPARE24_PAIRS(P, x) \
    P(u0, U24, 0, 0xFFFFFF, x) P(u1, U24, 0xFF, 0x100, x) P(u2, U24, 0x10000, 0xFFFF, x) \
    P(u3, U24, 0x7FFFFF, 0x800000, x) P(u4, U24, 0x123456, 0x123457, x) P(u5, U24, 0x123456, 0x123456, x) \
    P(u6, U24, 0xFFFFFF, 0xFFFFFF, x) \
    P(s0, S24, -8388608, 8388607, x) P(s1, S24, -1, 1, x) P(s2, S24, 0, -1, x) \
    P(s3, S24, -65536, -65535, x) P(s4, S24, -256, -257, x) P(s5, S24, 0x7FFF00, 0x7FFEFF, x) \
    P(s6, S24, -5, -5, x)

/* A wide value against a byte that W holds, zero-extended (U24) or
 * sign-extended (S24): B(name, kind, wide value, byte value, x). */
#define COMPARE24_BYTE_PAIRS(B, x) \
    B(u0, U24, 0, 0, x) B(u1, U24, 0xFF, 0xFF, x) B(u2, U24, 0x100, 0xFF, x) B(u3, U24, 0xFFFFFF, 0, x) \
    B(u4, U24, 0x80, 0x81, x) B(u5, U24, 0x10000, 1, x) \
    B(s0, S24, -128, -128, x) B(s1, S24, -1, -1, x) B(s2, S24, 127, -128, x) B(s3, S24, -129, -128, x) \
    B(s4, S24, 0x10000, 5, x) B(s5, S24, -65536, 127, x) B(s6, S24, 0xFF, -1, x)

/* The constants a frame slot, an access-RAM and a banked value are
 * compared with, K(name, kind, constant, x), and the values compared with
 * them, V(name, kind, value, x, y, z). */
#define COMPARE24_CONSTANTS(K, x) \
    K(u0, U24, 0, x) K(u1, U24, 0xFF, x) K(u2, U24, 0x10000, x) K(u3, U24, 0x800000, x) \
    K(s0, S24, 0, x) K(s1, S24, -1, x) K(s2, S24, 256, x) K(s3, S24, -65536, x)
#define COMPARE24_VALUES_U24(V, x, y, z) \
    V(a, U24, 0, x, y, z) V(b, U24, 0xFF, x, y, z) V(c, U24, 0xFFFF, x, y, z) \
    V(d, U24, 0x800000, x, y, z) V(e, U24, 0xFFFFFF, x, y, z)
#define COMPARE24_VALUES_S24(V, x, y, z) \
    V(a, S24, -8388608, x, y, z) V(b, S24, -65536, x, y, z) V(c, S24, -1, x, y, z) \
    V(d, S24, 256, x, y, z) V(e, S24, 8388607, x, y, z)

#endif
