/* The cases of fuzz_found.c, shared with the bench's host side, which
 * computes the expected results. */
#ifndef E2E_FUZZ_FOUND_CASES_H
#define E2E_FUZZ_FOUND_CASES_H

#include "widths.h"

/* Compound division and remainder whose two sides differ in signedness:
 * D(name, destination kind, destination value, operator, value kind,
 * value). A signed destination with an unsigned value at least as wide
 * divides both as unsigned; a narrower unsigned value is converted to the
 * destination's type. */
#define FUZZ_DIVMOD(D)                                  \
    D(d8, S8, -20, /, U8, 0x80)                         \
    D(m8, S8, -128, %, U8, 0xD7)                        \
    D(d8w, S8, -54, /, U16, 0x01FE)                     \
    D(m8w, S8, -66, %, U32, 0x7FFFFFFF)                 \
    D(d16, S16, -8198, /, U32, 0x7FFFFFFF)              \
    D(m16, S16, -1234, %, U16, 1000)                    \
    D(d16n, S16, -1000, /, U8, 0xC8)                    \
    D(d24, S24, -100000, /, U24, 0x10)                  \
    D(d32, S32, -7, /, U32, 2)                          \
    D(m32, S32, -7, %, U32, 0x80000000)                 \
    D(du8, U8, 0xEC, /, S8, -3)

/* A 24-bit product divided at 32 bits, the quotient kept in 16 bits:
 * W(name, a, b, divisor). The product reaches the division's registers
 * from the multiplication's, which overlap them. */
#define FUZZ_WIDE_PRODUCT(W)                  \
    W(p0, 0x5DFF, 0xFFFF, 0x372B)             \
    W(p1, 0x123456, 0xABCDEF, 0x10)           \
    W(p2, 0xFFFFFF, 0xFFFFFF, 3)              \
    W(p3, 0x010203, 0x000100, 0x100)

/* A 24-bit product multiplied at 32 bits: M(name, a, b, c) for
 * (a * b) * c, a and b 24 bits, c 32 bits. */
#define FUZZ_PRODUCT_CHAIN(M)                  \
    M(c0, 0x3C3A0F, 0xFFFF, 0x1507E2EB)        \
    M(c1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFFFF)      \
    M(c2, 0x123456, 0x000789, 0x00ABCDEF)

/* A divisor computed from a value and a constant: S(name, kind, dividend,
 * operator, value, inner operator, constant) for
 * dividend op (value iop constant). */
#define FUZZ_DIVISOR_BY_CONSTANT(S)                                \
    S(s0, U32, 0xFFFFFFFF, %, 0x4DABD6A8, *, 3)                    \
    S(s1, U32, 0xFFFFFFFF, %, 0x4DABD6A8, /, 3)                    \
    S(s2, U32, 0xFFFFFFFF, %, 0x4DABD6A8, %, 0x10000007)           \
    S(s3, U32, 0xFFFFFFFF, /, 0x4DABD6A8, *, 5)                    \
    S(s4, U24, 0xFFFFFF, %, 0x4DABD6, *, 3)                        \
    S(s5, U24, 0xFFFFFF, /, 0x4DABD6, /, 7)                        \
    S(s6, S32, 0x7FFFFFFF, /, -0x4DABD6A8, /, 3)                   \
    S(s7, S32, -0x7FFFFFFF, %, 0x4DABD6A8, %, -0x10000007)         \
    S(s8, S24, 0x7FFFFF, %, -0x4DABD6, /, 7)

#endif
