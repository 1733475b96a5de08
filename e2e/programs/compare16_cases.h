/* The cases of the 16-bit comparison programs. The programs include this
 * file for kvcc; the bench's host side includes it to compute the expected
 * results with the host's fixed-width types. */
#ifndef E2E_COMPARE16_CASES_H
#define E2E_COMPARE16_CASES_H

#include "widths.h"

/* Operand pairs: P(name, kind, a, b, x), x passed through: borrows from the
 * low byte into the high byte, differences in one byte only, equal values,
 * signs that differ and signs that agree. */
#define COMPARE16_PAIRS(P, x) \
    P(u0, U16, 0x00FF, 0x0100, x) P(u1, U16, 0x0100, 0x00FF, x) P(u2, U16, 0xFFFF, 0x0001, x) \
    P(u3, U16, 0x7FFF, 0x8000, x) P(u4, U16, 0x1234, 0x1234, x) P(u5, U16, 0x1235, 0x1234, x) \
    P(u6, U16, 0x1234, 0x1334, x) P(s0, S16, -32768, 32767, x) P(s1, S16, 32767, -32768, x) \
    P(s2, S16, -1, 0, x) P(s3, S16, 0, -1, x) P(s4, S16, -2, -1, x) P(s5, S16, -1, -2, x) \
    P(s6, S16, 255, 256, x) P(s7, S16, -256, -255, x) P(s8, S16, 0x1234, 0x1234, x)

/* The comparisons: O(name, operator, x, y, z, u, w). */
#define COMPARE16_OPS(O, x, y, z, u, w) \
    O(lt, <, x, y, z, u, w) O(le, <=, x, y, z, u, w) O(gt, >, x, y, z, u, w) \
    O(ge, >=, x, y, z, u, w) O(eq, ==, x, y, z, u, w) O(ne, !=, x, y, z, u, w)

/* A 16-bit value beside a byte that the comparison widens: W(name, kind of
 * the value, kind of the byte, value, byte, x); equal after widening, one
 * apart, and a byte whose bit 7 widens to 0x00 or 0xFF. */
#define COMPARE16_WIDE_PAIRS(W, x) \
    W(u0, U16, U8, 0x0080, 0x80, x) W(u1, U16, U8, 0x007F, 0x80, x) W(u2, U16, U8, 0x0100, 0xFF, x) \
    W(u3, U16, U8, 0x00FF, 0xFF, x) W(u4, U16, U8, 0xFFFF, 0x00, x) W(u5, U16, U8, 0x0000, 0x01, x) \
    W(s0, S16, S8, -128, -128, x) W(s1, S16, S8, -129, -128, x) W(s2, S16, S8, -127, -128, x) \
    W(s3, S16, S8, 127, -1, x) W(s4, S16, S8, -1, 127, x) W(s5, S16, S8, 256, -1, x) \
    W(s6, S16, S8, -256, 0, x) W(s7, S16, S8, 128, 127, x) W(s8, S16, S8, 0x0080, -128, x)

/* The values that the 16-bit tests take: T(name, value, x). */
#define COMPARE16_TEST_VALUES(T, x) \
    T(a, 0x0000, x) T(b, 0x0001, x) T(c, 0x0100, x) T(d, 0x0480, x) T(e, 0x8000, x) T(f, 0xFFFF, x)

/* The tests, M(name, x, y), each COMPARE16_TEST_name(v): non-zero, not,
 * masks of the low byte, of the high byte, on either side, and of both
 * bytes. */
#define COMPARE16_TESTS(M, x, y) \
    M(nz, x, y) M(not, x, y) M(lo, x, y) M(hi, x, y) M(sg, x, y) M(zm, x, y) M(both, x, y)
#define COMPARE16_TEST_nz(v) ((v) != 0)
#define COMPARE16_TEST_not(v) (!(v))
#define COMPARE16_TEST_lo(v) (((v) & 0x0080) != 0)
#define COMPARE16_TEST_hi(v) (((v) & 0x0400) != 0)
#define COMPARE16_TEST_sg(v) ((0x8000 & (v)) != 0)
#define COMPARE16_TEST_zm(v) (((v) & 0x00FF) == 0)
#define COMPARE16_TEST_both(v) (((v) & 0x0401) != 0)

/* Conditional values of 16 bits, C(name, x, y), each COMPARE16_COND_name(v, w),
 * w being 0x0480 in a variable. */
#define COMPARE16_CONDITIONALS(C, x, y) C(min, x, y) C(max, x, y) C(eq, x, y) C(nz, x, y)
#define COMPARE16_COND_min(v, w) ((v) < (w) ? (v) : (w))
#define COMPARE16_COND_max(v, w) ((v) >= (w) ? (v) : 0x2222)
#define COMPARE16_COND_eq(v, w) ((v) == (w) ? 0x1111 : 0x2222)
#define COMPARE16_COND_nz(v, w) ((v) ? (v) : 0x5555)

/* The constants compared with: K(name, kind, constant, x), in two groups
 * of each kind so that each group's results fit one bank. */
#define COMPARE16_CONSTANTS_A(K, x) \
    K(u0, U16, 0, x) K(u1, U16, 255, x) K(u2, U16, 256, x) K(u3, U16, 0x7FFF, x) \
    K(s0, S16, 0, x) K(s1, S16, -1, x) K(s2, S16, 255, x) K(s3, S16, 256, x)
#define COMPARE16_CONSTANTS_B(K, x) \
    K(u4, U16, 0x8000, x) K(u5, U16, 0xFFFF, x) K(u6, U16, 1, x) K(u7, U16, 0x1234, x) \
    K(s4, S16, 32767, x) K(s5, S16, -32768, x) K(s6, S16, -5, x) K(s7, S16, 1, x)

/* The values compared with each constant: V(name, kind, value, x, y, z). */
#define COMPARE16_VALUES_U16(V, x, y, z) \
    V(a, U16, 0, x, y, z) V(b, U16, 255, x, y, z) V(c, U16, 0x7FFF, x, y, z) V(d, U16, 0x8000, x, y, z) \
    V(e, U16, 0xFFFF, x, y, z)
#define COMPARE16_VALUES_S16(V, x, y, z) \
    V(a, S16, -32768, x, y, z) V(b, S16, -1, x, y, z) V(c, S16, 0, x, y, z) V(d, S16, 256, x, y, z) \
    V(e, S16, 32767, x, y, z)

#endif
