/* The cases of the 16-bit arithmetic programs. The programs include this
 * file for kvcc; the bench's host side includes it to compute the expected
 * results with the host's fixed-width types. Results are named
 * r_<operand kind>_<operation>_<value or pair>. */
#ifndef E2E_ARITH16_CASES_H
#define E2E_ARITH16_CASES_H

#include "widths.h"

/* Operand pairs of the binary operators: P(name, kind, a, b, x), x passed
 * through. The pairs carry out of the low byte, out of the high byte, and
 * not at all. */
#define ARITH16_PAIRS(P, x) \
    P(u0, U16, 0, 0, x) P(u1, U16, 1, 0xFFFF, x) P(u2, U16, 0x00FF, 0x0001, x) \
    P(u3, U16, 0xFFFF, 0xFFFF, x) P(u4, U16, 0x8000, 0x7FFF, x) P(u5, U16, 0xA55A, 0x3CC3, x) \
    P(s0, S16, -32768, -1, x) P(s1, S16, -1, 1, x) P(s2, S16, 32767, 1, x) \
    P(s3, S16, -256, 255, x) P(s4, S16, 0x1234, -0x0100, x)

/* The binary operators: O(name, operator, x, y, z). */
#define ARITH16_OPS(O, x, y, z) \
    O(add, +, x, y, z) O(and, &, x, y, z) O(or, |, x, y, z) O(xor, ^, x, y, z)

/* A 16-bit operand beside an unsigned byte that is widened to 16 bits:
 * B(name, kind, a, byte, x). 0xFF + 0xFF added to 0x01FF gives 0x03FD. */
#define ARITH16_BYTES(B, x) \
    B(w0, U16, 0x00FF, 0x01, x) B(w1, U16, 0xFFFF, 0xFF, x) B(w2, U16, 0x01FF, 0xFF, x) \
    B(w3, U16, 0x1234, 0x00, x) B(w4, S16, -1, 0x80, x) B(w5, S16, -32768, 0x7F, x)

/* What is computed from a 16-bit X and a byte Y: E(name, expression, x,
 * y, z). The widened sum of Y with itself carries into the high byte. */
#define ARITH16_WIDENED(E, X, Y, x, y, z) \
    E(addw, (X) + (unsigned int)(Y), x, y, z) E(waddl, (unsigned int)(Y) + (X), x, y, z) \
    E(andw, (X) & (unsigned int)(Y), x, y, z) E(orw, (X) | (unsigned int)(Y), x, y, z) \
    E(xorw, (unsigned int)(Y) ^ (X), x, y, z) \
    E(addc, (X) + ((unsigned int)(Y) + (unsigned int)(Y)), x, y, z) \
    E(andc, (X) & ((unsigned int)(Y) + (unsigned int)(Y)), x, y, z) \
    E(orc, ((unsigned int)(Y) + (unsigned int)(Y)) | (X), x, y, z) \
    E(xorc, (X) ^ ((unsigned int)(Y) + (unsigned int)(Y)), x, y, z)

/* Single operands of the constant operations: V(name, kind, value, x). */
#define ARITH16_VALUES_U16(V, x) \
    V(u0, U16, 0, x) V(u1, U16, 0x00FF, x) V(u2, U16, 0xFFFF, x) V(u3, U16, 0x8001, x)
#define ARITH16_VALUES_S16(V, x) \
    V(s0, S16, -32768, x) V(s1, S16, -1, x) V(s2, S16, 0x7F00, x) V(s3, S16, 0x0100, x)
#define ARITH16_VALUES(V, x) ARITH16_VALUES_U16(V, x) ARITH16_VALUES_S16(V, x)

/* Operations with a constant operand on X: C(name, expression, x, y, z). */
#define ARITH16_CONST(C, X, x, y, z) \
    C(add0, (X) + 0, x, y, z) C(add1, (X) + 1, x, y, z) C(add1l, 1 + (X), x, y, z) \
    C(addff, (X) + 0xFF, x, y, z) C(add100, (X) + 0x100, x, y, z) C(addffff, (X) + 0xFFFF, x, y, z) \
    C(addk, 0x1234 + (X), x, y, z) \
    C(and0, (X) & 0, x, y, z) C(andff, (X) & 0xFF, x, y, z) C(andff00, 0xFF00 & (X), x, y, z) \
    C(andffff, (X) & 0xFFFF, x, y, z) \
    C(or100, (X) | 0x100, x, y, z) C(orffff, (X) | 0xFFFF, x, y, z) C(ork, 0x4002 | (X), x, y, z) \
    C(xorffff, (X) ^ 0xFFFF, x, y, z) C(xork, (X) ^ 0x5AA5, x, y, z)

/* Subtraction of and from a widened byte Y: E(name, expression, x, y, z). */
#define ARITH16_WIDENED_SUB(E, X, Y, x, y, z) \
    E(subw, (X) - (unsigned int)(Y), x, y, z) E(wsub, (unsigned int)(Y) - (X), x, y, z) \
    E(subc, (X) - ((unsigned int)(Y) + (unsigned int)(Y)), x, y, z) \
    E(csub, ((unsigned int)(Y) + (unsigned int)(Y)) - (X), x, y, z)

/* Subtractions and multiplications with a constant on X, and the
 * multiplications, halving and division by 256 of a widened byte Y:
 * C(name, expression, x, y, z). */
#define ARITH16_CONST_SUB(C, X, x, y, z) \
    C(sub0, (X) - 0, x, y, z) C(sub1, (X) - 1, x, y, z) C(subff, (X) - 0xFF, x, y, z) \
    C(sub100, (X) - 0x100, x, y, z) C(subffff, (X) - 0xFFFF, x, y, z) C(subk, (X) - 0x1234, x, y, z) \
    C(ksub, 0x1234 - (X), x, y, z) C(onesub, 1 - (X), x, y, z)
#define ARITH16_CONST_SUBMUL(C, X, x, y, z) \
    ARITH16_CONST_SUB(C, X, x, y, z) \
    C(mul0, (X) * 0, x, y, z) C(mul1, (X) * 1, x, y, z) C(mul2, (X) * 2, x, y, z) \
    C(mul4, (X) * 4, x, y, z) C(mul8, (X) * 8, x, y, z) C(mulm1, (X) * -1, x, y, z) \
    C(mulm8, (X) * -8, x, y, z) C(mul3, (X) * 3, x, y, z) C(mul101, (X) * 0x101, x, y, z)
#define ARITH16_BYTE_MULDIV(C, Y, U, x, y, z) \
    C(bmul2, (unsigned int)(Y) * 2, x, y, z) C(bmulk, (unsigned int)(Y) * 200, x, y, z) \
    C(bdiv2, (unsigned int)(Y) / 2, x, y, z) C(udiv256, (unsigned char)((U) / 256), x, y, z)

/* Increment and decrement of X: I(name, expression, X, x, y, z). */
#define ARITH16_STEPS(I, X, x, y, z) \
    I(pi, (X)++, X, x, y, z) I(pd, (X)--, X, x, y, z) \
    I(ri, ++(X), X, x, y, z) I(rd, --(X), X, x, y, z)

/* Pointer steps: S(name, pointed-to type, its size, start address, x). */
#define ARITH16_POINTERS(S, x) \
    S(c, unsigned char, 1, 0x01FF, x) S(i, int, 2, 0x01FF, x) S(t, struct three, 3, 0x00FE, x) \
    S(b, struct big, 257, 0x0300, x)

#endif
