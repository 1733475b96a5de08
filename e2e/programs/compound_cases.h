/* The cases of the 16-, 24- and 32-bit compound assignment programs. The
 * programs include this file for kvcc; the bench's host side includes it
 * to compute the expected results with the host's fixed-width types.
 * Results are named r_<places>_<operation>_<pair>. */
#ifndef E2E_COMPOUND_CASES_H
#define E2E_COMPOUND_CASES_H

#include "widths.h"

/* Target and operand pairs: P(name, kind, a, b, x), x passed through.
 * Each width's sums carry out of the low byte and out of the top, its
 * differences borrow through every byte, and its signed pairs cross the
 * sign and reach the ends of the range. */
#define COMPOUND16_PAIRS(P, x) \
    P(u0, U16, 0x00FF, 0x0001, x) P(u1, U16, 0xFFFF, 0xFFFF, x) P(u2, U16, 0x0100, 0x0001, x) \
    P(u3, U16, 0xA55A, 0x3CC3, x) P(s0, S16, -32768, -1, x) P(s1, S16, 32767, 1, x) \
    P(s2, S16, -256, 0x01FF, x)
#define COMPOUND24_PAIRS(P, x) \
    P(u0, U24, 0xFFFFFF, 0x000001, x) P(u1, U24, 0x000000, 0x000001, x) \
    P(u2, U24, 0x00FFFF, 0xFF0001, x) P(s0, S24, -8388608, -1, x) P(s1, S24, 0x123456, -0x123457, x)
#define COMPOUND32_PAIRS(P, x) \
    P(u0, U32, 0xFFFFFFFF, 0x00000001, x) P(u1, U32, 0x00000000, 0x00000001, x) \
    P(u2, U32, 0x00FFFFFF, 0xFF000001, x) P(s0, S32, -2147483647 - 1, -1, x) \
    P(s1, S32, 0x12345678, -0x12345679, x)

/* The operators that work byte by byte: O(name, operator, x, y, z). */
#define COMPOUND_OPS(O, x, y, z) \
    O(add, +=, x, y, z) O(sub, -=, x, y, z) O(and, &=, x, y, z) O(or, |=, x, y, z) O(xor, ^=, x, y, z)

/* The places of a target and its operand, in the programs of every width:
 * N the access bank, B banked RAM, L a frame slot, P through a pointer to
 * banked RAM, M program memory through a pointer; V the value of a
 * compound assignment to a banked target, U to a frame slot, W to a target
 * through a pointer and S to one in program memory, each stored into
 * banked RAM. COMPOUND_PLACES names every target once with an operand of
 * another place; COMPOUND_OPERANDS the other operands. Both pass v to z
 * through: X(places, v, w, x, y, z). */
#define COMPOUND_PLACES(X, v, w, x, y, z) \
    X(NB, v, w, x, y, z) X(BL, v, w, x, y, z) X(LN, v, w, x, y, z) X(PL, v, w, x, y, z) \
    X(MB, v, w, x, y, z) X(VN, v, w, x, y, z) X(UB, v, w, x, y, z) X(WL, v, w, x, y, z) \
    X(SN, v, w, x, y, z)
#define COMPOUND_OPERANDS(X, v, w, x, y, z) \
    X(NN, v, w, x, y, z) X(NL, v, w, x, y, z) X(NP, v, w, x, y, z) X(NM, v, w, x, y, z) X(BN, v, w, x, y, z) \
    X(BB, v, w, x, y, z) X(BP, v, w, x, y, z) X(BM, v, w, x, y, z) X(LL, v, w, x, y, z) \
    X(LB, v, w, x, y, z) X(LP, v, w, x, y, z) X(LM, v, w, x, y, z) X(PN, v, w, x, y, z) \
    X(PB, v, w, x, y, z) X(ML, v, w, x, y, z) X(MN, v, w, x, y, z) X(WB, v, w, x, y, z) \
    X(WN, v, w, x, y, z) X(SL, v, w, x, y, z) X(SB, v, w, x, y, z)

/* Multiplication, division and modulo by a variable: the operators, and
 * pairs whose signed products stay in range (the unsigned ones wrap), with
 * divisors of both signs. */
#define COMPOUND_ARITH_OPS(O, x, y, z) O(mul, *=, x, y, z) O(div, /=, x, y, z) O(mod, %=, x, y, z)
#define COMPOUND16_ARITH_PAIRS(P, x) \
    P(u0, U16, 0xFFFF, 0x0003, x) P(u1, U16, 0x1234, 0x0100, x) P(u2, U16, 0x00FF, 0x00FF, x) \
    P(s0, S16, -32768, 1, x) P(s1, S16, -1000, -7, x) P(s2, S16, 32767, -1, x) P(s3, S16, -181, 181, x)
#define COMPOUND24_ARITH_PAIRS(P, x) \
    P(u0, U24, 0xFFFFFF, 0x000003, x) P(u1, U24, 0x123456, 0x000100, x) \
    P(s0, S24, -8388608, 1, x) P(s1, S24, -100000, -7, x) P(s2, S24, 8388607, -1, x) P(s3, S24, -2896, 2896, x)
#define COMPOUND32_ARITH_PAIRS(P, x) \
    P(u0, U32, 0xFFFFFFFF, 0x00000003, x) P(u1, U32, 0x12345678, 0x00010000, x) \
    P(s0, S32, -2147483647 - 1, 1, x) P(s1, S32, -1000000, -7, x) P(s2, S32, 2147483647, -1, x) \
    P(s3, S32, -46340, 46340, x)

/* Constant operands: the values a target starts at, V(name, kind, value,
 * x), and the constants, C(name, operator, constant, x, y, z). The
 * byte-wise constants leave bytes alone, change single bits and whole
 * bytes, and carry or borrow from the low byte through the top; the
 * scaling constants include those done in place (16 bits: * 2, * 4,
 * unsigned / 256; 32 bits: * -1, * 256, unsigned / 256), with values whose
 * signed products stay in range. */
#define COMPOUND16_VALUES(V, x) \
    V(u0, U16, 0x0000, x) V(u1, U16, 0xFFFF, x) V(u2, U16, 0x00FF, x) V(s0, S16, -32768, x) V(s1, S16, 0x7FFF, x)
#define COMPOUND16_CONSTS(C, x, y, z) \
    C(add0, +=, 0, x, y, z) C(add1, +=, 1, x, y, z) C(add100, +=, 0x100, x, y, z) \
    C(addffff, +=, 0xFFFF, x, y, z) C(addk, +=, 0x1234, x, y, z) \
    C(and00ff, &=, 0x00FF, x, y, z) C(andff00, &=, 0xFF00, x, y, z) C(andfffe, &=, 0xFFFE, x, y, z) \
    C(andffff, &=, 0xFFFF, x, y, z) C(or0, |=, 0, x, y, z) C(or100, |=, 0x100, x, y, z) \
    C(orff, |=, 0xFF, x, y, z) C(ork, |=, 0x4002, x, y, z) C(xor0, ^=, 0, x, y, z) \
    C(xorffff, ^=, 0xFFFF, x, y, z) C(xork, ^=, 0x5AA5, x, y, z) C(xor8000, ^=, 0x8000, x, y, z) \
    C(sub1, -=, 1, x, y, z) C(sub100, -=, 0x100, x, y, z) C(subk, -=, 0x1234, x, y, z) \
    C(subffff, -=, 0xFFFF, x, y, z)
#define COMPOUND24_VALUES(V, x) \
    V(u0, U24, 0x000000, x) V(u1, U24, 0xFFFFFF, x) V(u2, U24, 0x00FFFF, x) V(s0, S24, -8388608, x) \
    V(s1, S24, 0x7FFFFF, x)
#define COMPOUND24_CONSTS(C, x, y, z) \
    C(add1, +=, 1, x, y, z) C(add10000, +=, 0x10000, x, y, z) C(addk, +=, 0x12345, x, y, z) \
    C(andm, &=, 0xFFFF00, x, y, z) C(andk, &=, 0x0F0F0F, x, y, z) C(orhi, |=, 0x800000, x, y, z) \
    C(or1, |=, 0x000001, x, y, z) C(xorall, ^=, 0xFFFFFF, x, y, z) C(xork, ^=, 0x5AA55A, x, y, z) \
    C(sub1, -=, 1, x, y, z) C(sub10000, -=, 0x10000, x, y, z) C(subk, -=, 0x102030, x, y, z)
#define COMPOUND32_VALUES(V, x) \
    V(u0, U32, 0x00000000, x) V(u1, U32, 0xFFFFFFFF, x) V(s0, S32, -2147483647 - 1, x) \
    V(s1, S32, 0x00FFFFFF, x)
#define COMPOUND32_CONSTS(C, x, y, z) \
    C(add1, +=, 1, x, y, z) C(add10000, +=, 0x10000, x, y, z) C(addk, +=, 0x1234567, x, y, z) \
    C(andm, &=, 0xFFFFFF00, x, y, z) C(andk, &=, 0x0F0F0F0F, x, y, z) C(orhi, |=, 0x80000000, x, y, z) \
    C(or1, |=, 0x00000001, x, y, z) C(xorall, ^=, 0xFFFFFFFF, x, y, z) C(xork, ^=, 0x5AA55AA5, x, y, z) \
    C(sub1, -=, 1, x, y, z) C(sub10000, -=, 0x10000, x, y, z) C(subk, -=, 0x10203040, x, y, z)
#define COMPOUND16_SCALE_VALUES(V, x) \
    V(u0, U16, 0xFFFF, x) V(u1, U16, 0x1234, x) V(s0, S16, -8192, x) V(s1, S16, 0x1FFF, x) V(s2, S16, -1, x)
#define COMPOUND16_SCALES(C, x, y, z) \
    C(mul2, *=, 2, x, y, z) C(mul4, *=, 4, x, y, z) C(mul3, *=, 3, x, y, z) C(div256, /=, 256, x, y, z) \
    C(div10, /=, 10, x, y, z) C(mod256, %=, 256, x, y, z) C(mod7, %=, 7, x, y, z)
#define COMPOUND24_SCALE_VALUES(V, x) \
    V(u0, U24, 0xFFFFFF, x) V(u1, U24, 0x123456, x) V(s0, S24, -32768, x) V(s1, S24, 0x7FFF, x) V(s2, S24, -1, x)
#define COMPOUND24_SCALES(C, x, y, z) \
    C(mul256, *=, 256, x, y, z) C(mul3, *=, 3, x, y, z) C(div256, /=, 256, x, y, z) \
    C(div10, /=, 10, x, y, z) C(mod7, %=, 7, x, y, z)
#define COMPOUND32_SCALE_VALUES(V, x) \
    V(u0, U32, 0xFFFFFFFF, x) V(u1, U32, 0x12345678, x) V(s0, S32, -8388608, x) V(s1, S32, 0x007FFFFF, x) \
    V(s2, S32, -1, x)
#define COMPOUND32_SCALES(C, x, y, z) \
    C(mulm1, *=, -1, x, y, z) C(mul256, *=, 256, x, y, z) C(mul3, *=, 3, x, y, z) \
    C(div256, /=, 256, x, y, z) C(div10, /=, 10, x, y, z) C(mod7, %=, 7, x, y, z)

/* The places of a target with a constant operand: K then the target's
 * place as above (N, B, L, P, M); KV, KW and KS the value of the
 * assignment to a banked target, to one through a pointer and to one in
 * program memory stored into banked RAM, KA and KR the last two stored
 * into the access bank first. X(place, u, v, w, x, y, z). */
#define COMPOUND_CONST_PLACES(X, u, v, w, x, y, z) \
    X(KN, u, v, w, x, y, z) X(KB, u, v, w, x, y, z) X(KL, u, v, w, x, y, z) X(KP, u, v, w, x, y, z) \
    X(KM, u, v, w, x, y, z) X(KV, u, v, w, x, y, z) X(KW, u, v, w, x, y, z) X(KS, u, v, w, x, y, z) \
    X(KA, u, v, w, x, y, z) X(KR, u, v, w, x, y, z)

/* Operands widened from bytes. 16 bits: W(name, kind, a, x, y, c, z), a
 * target starting at a; unsigned bytes x and y, a signed char c. The
 * forms, F(name, value of x, y and c, p, q, r): x zero-extended (zx), the 16-bit
 * sum of x and y, whose carry is its high byte (cy), c sign-extended (sx),
 * the product c * 3 left on the software stack by the library (mg) and x
 * returned by a call in PRODH:PRODL (pr). */
#define COMPOUND_WIDE16(W, z) \
    W(w0, U16, 0x00FF, 0x01, 0xFF, -128, z) W(w1, U16, 0xFFFF, 0xFF, 0xFF, -1, z) \
    W(w2, S16, -32768, 0x80, 0x80, 127, z) W(w3, S16, 0x7FFF, 0x00, 0x01, -1, z) \
    W(w4, U16, 0x1234, 0x7F, 0x80, 0x55, z)
#define COMPOUND_WIDE16_FORMS(F, p, q, r) \
    F(zx, x, p, q, r) F(cy, x + y, p, q, r) F(sx, c, p, q, r) F(mg, c * 3, p, q, r) F(pr, x, p, q, r)
/* 32 bits: W(name, kind, a, x, u, z), a target starting at a, an unsigned
 * byte x and an unsigned int u, both zero-extended. */
#define COMPOUND_WIDE32(W, z) \
    W(w0, U32, 0xFFFFFFFF, 0x01, 0x0001, z) W(w1, U32, 0x00FFFF00, 0xFF, 0xFFFF, z) \
    W(w2, S32, -2147483647 - 1, 0x80, 0x8000, z) W(w3, S32, -1, 0x00, 0x0100, z)

#endif
