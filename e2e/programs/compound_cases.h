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
    X(NL, v, w, x, y, z) X(NP, v, w, x, y, z) X(NM, v, w, x, y, z) X(BN, v, w, x, y, z) \
    X(BB, v, w, x, y, z) X(BP, v, w, x, y, z) X(BM, v, w, x, y, z) X(LL, v, w, x, y, z) \
    X(LB, v, w, x, y, z) X(LP, v, w, x, y, z) X(LM, v, w, x, y, z) X(PN, v, w, x, y, z) \
    X(PB, v, w, x, y, z) X(ML, v, w, x, y, z) X(MN, v, w, x, y, z) X(WB, v, w, x, y, z) \
    X(WN, v, w, x, y, z) X(SL, v, w, x, y, z) X(SB, v, w, x, y, z)

#endif
