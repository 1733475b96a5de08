/* The cases of the non-extended build's arithmetic programs on frame
 * operands (trad_arith_*.c). The programs include this file for kvcc; the
 * bench's host side includes it to compute the expected results with
 * fixed-width host types. Results are named r_<case>_<pair or value>. */
#ifndef E2E_TRAD_ARITH_CASES_H
#define E2E_TRAD_ARITH_CASES_H

#include "widths.h"

/* Operand pairs of each kind: P(name, kind, a, b, x), x passed through.
 * Signs in all four combinations, the most negative value over -1 and over
 * the most positive, a divisor larger than the dividend, results that
 * wrap, bytes of 0x00 and 0xFF. */
#define TRAD_PAIRS_S8(P, x) \
    P(s0, S8, -7, 2, x) P(s1, S8, 7, -2, x) P(s2, S8, -7, -2, x) P(s3, S8, -128, -1, x) \
    P(s4, S8, -128, 127, x) P(s5, S8, 100, 7, x)
#define TRAD_PAIRS_U8(P, x) \
    P(u0, U8, 255, 16, x) P(u1, U8, 200, 3, x) P(u2, U8, 7, 255, x) P(u3, U8, 0x80, 0x81, x)
#define TRAD_PAIRS_S16(P, x) \
    P(s0, S16, -1000, 7, x) P(s1, S16, 12345, -123, x) P(s2, S16, -300, -300, x) \
    P(s3, S16, -32768, -1, x) P(s4, S16, -32768, 32767, x) P(s5, S16, 255, -256, x)
#define TRAD_PAIRS_U16(P, x) \
    P(u0, U16, 65535, 255, x) P(u1, U16, 40000, 3, x) P(u2, U16, 1234, 60000, x) \
    P(u3, U16, 0xFFFF, 0xFFFF, x) P(u4, U16, 0x8000, 0x8001, x) P(u5, U16, 0x0100, 0x00FF, x)

/* Single values of ++ and --: V(name, kind, value, x). */
#define TRAD_VALUES_S8(V, x) V(s0, S8, -128, x) V(s1, S8, -1, x) V(s2, S8, 127, x)
#define TRAD_VALUES_U8(V, x) V(u0, U8, 0, x) V(u1, U8, 0xFF, x) V(u2, U8, 0x7F, x)
#define TRAD_VALUES_S16(V, x) V(s0, S16, -32768, x) V(s1, S16, -1, x) V(s2, S16, 32767, x)
#define TRAD_VALUES_U16(V, x) \
    V(u0, U16, 0, x) V(u1, U16, 0xFFFF, x) V(u2, U16, 0x00FF, x) V(u3, U16, 0x0100, x)

/* The operators on two frame bytes, X at frame offset 0 and Y above it:
 * O(name, expression, x, y, z). Each of the two is the left and the right
 * operand. */
#define TRAD8_OPS(O, x, y, z) \
    O(add, X + Y, x, y, z) O(and, Y & X, x, y, z) O(or, X | Y, x, y, z) O(xor, Y ^ X, x, y, z) \
    O(sub, X - Y, x, y, z) O(bus, Y - X, x, y, z) O(mul, X * Y, x, y, z) O(lum, Y * X, x, y, z) \
    O(div, X / Y, x, y, z) O(vid, Y / X, x, y, z) O(mod, X % Y, x, y, z) O(dom, Y % X, x, y, z) \
    O(divk, X / 3, x, y, z) O(modk, X % 3, x, y, z) O(div1, Y / 1, x, y, z) O(mod1, Y % 1, x, y, z) \
    O(add1, X + 1, x, y, z) O(inc1, 1 + Y, x, y, z) O(sub1, Y - 1, x, y, z) O(addff, X + 0xFF, x, y, z) \
    O(subff, Y - 0xFF, x, y, z) O(ffsub, 0xFF - X, x, y, z) O(ffsubl, 0xFF - Y, x, y, z) \
    O(xorff, X ^ 0xFF, x, y, z) O(ffxor, 0xFF ^ Y, x, y, z) O(and0, Y & 0xFF, x, y, z) \
    O(or0, X | 0, x, y, z) O(mul1, Y * 1, x, y, z) O(sub0, X - 0, x, y, z)
/* Signed bytes only: division and remainder by negative constants. */
#define TRAD8_SIGNED_OPS(O, x, y, z) \
    O(modm3, X % -3, x, y, z) O(modm1, Y % -1, x, y, z) O(divm1, Y / -1, x, y, z)
/* Unsigned bytes only: zero-extended and doubled to 16 bits. */
#define TRAD8_UNSIGNED_OPS(O, x, y, z) \
    O(dblx, (unsigned int)X * 2, x, y, z) O(dbly, (unsigned int)Y * 2, x, y, z)

/* The operators on 16-bit frame values, X at offset 0 and Y at offset 2,
 * and the pair's b in N (access RAM) and B (banked RAM). */
#define TRAD16_OPS_RAM(O, x, y, z) \
    O(addn, X + N, x, y, z) O(andn, N & Y, x, y, z) O(orb, X | B, x, y, z) O(xorb, B ^ Y, x, y, z) \
    O(addb, Y + B, x, y, z) O(orn, N | X, x, y, z) \
    O(nsx, N - X, x, y, z) O(bsx, B - X, x, y, z) O(xsn, X - N, x, y, z) O(xsb, X - B, x, y, z) \
    O(nsy, N - Y, x, y, z) O(bsy, B - Y, x, y, z)
#define TRAD16_OPS_MATH(O, x, y, z) \
    O(mul, X * Y, x, y, z) O(lum, Y * X, x, y, z) O(mulb, B * X, x, y, z) \
    O(div, X / Y, x, y, z) O(vid, Y / X, x, y, z) O(mod, X % Y, x, y, z) O(dom, Y % X, x, y, z) \
    O(divb, X / B, x, y, z) O(modb, Y % B, x, y, z) O(bdiv, B / X, x, y, z) O(bmod, B % Y, x, y, z) \
    O(divk, X / 7, x, y, z) O(modk, Y % 7, x, y, z) O(div1, X / 1, x, y, z) O(mod1, Y % 1, x, y, z) \
    O(div16, Y / 16, x, y, z) O(mod16, X % 16, x, y, z) O(neg, X * -1, x, y, z) O(gen, Y * -1, x, y, z)
/* Signed values only: by negative constants. */
#define TRAD16_SIGNED_OPS(O, x, y, z) \
    O(divm3, X / -3, x, y, z) O(modm3, Y % -3, x, y, z) O(modm1, X % -1, x, y, z)
/* The quotient by 256 taken to a byte of the value's signedness. */
#define TRAD16_BYTE_OPS(O, x, y, z) O(hx, X / 256, x, y, z) O(hy, Y / 256, x, y, z)

/* ++ and -- on X and Y: S(name, prefix, change, x, y). The results are
 * the expression's value and the operand after it, and the operand after
 * a second step as a statement. */
#define TRAD_STEPS(S, x, y) \
    S(pre_inc, 1, 1, x, y) S(post_inc, 0, 1, x, y) S(pre_dec, 1, -1, x, y) S(post_dec, 0, -1, x, y)

#endif
