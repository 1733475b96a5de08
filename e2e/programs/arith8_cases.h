/* The cases of the 8-bit arithmetic programs. The programs include this
 * file for kvcc; the bench's host side includes it to compute the expected
 * results with the host's fixed-width types. Results are named
 * r_<operand kind>_<operation>_<value or pair>. */
#ifndef E2E_ARITH8_CASES_H
#define E2E_ARITH8_CASES_H

#include "widths.h"

/* Operand pairs of the binary operators: P(name, kind, a, b, x), x passed
 * through. */
#define ARITH8_PAIRS(P, x) \
    P(u0, U8, 0, 0, x) P(u1, U8, 1, 255, x) P(u2, U8, 255, 255, x) \
    P(u3, U8, 128, 127, x) P(u4, U8, 0xA5, 0x3C, x) P(u5, U8, 0x7F, 0x80, x) \
    P(s0, S8, -128, -1, x) P(s1, S8, -1, 1, x) P(s2, S8, 127, 1, x) \
    P(s3, S8, -128, 127, x) P(s4, S8, 0, -128, x) P(s5, S8, 0x5A, -0x3C, x)

/* The binary operators: O(name, operator, x, y, z). */
#define ARITH8_OPS(O, x, y, z) \
    O(add, +, x, y, z) O(sub, -, x, y, z) O(mul, *, x, y, z) \
    O(and, &, x, y, z) O(or, |, x, y, z) O(xor, ^, x, y, z)

/* Single operands of the constant operations and of ++ and --:
 * V(name, kind, value, x). */
#define ARITH8_VALUES_U8(V, x) \
    V(u0, U8, 0, x) V(u1, U8, 1, x) V(u2, U8, 0x80, x) V(u3, U8, 0xFF, x)
#define ARITH8_VALUES_S8(V, x) \
    V(s0, S8, -128, x) V(s1, S8, -1, x) V(s2, S8, 0, x) V(s3, S8, 127, x)
#define ARITH8_VALUES(V, x) ARITH8_VALUES_U8(V, x) ARITH8_VALUES_S8(V, x)

/* Operations with a constant operand on X, of either kind:
 * C(name, expression, x, y, z). Constants above 127 are cast to an 8-bit
 * type, which keeps the operation 8 bits wide. */
#define ARITH8_CONST_COMMON(C, X, x, y, z) \
    C(add0, (X) + 0, x, y, z) C(add1, (X) + 1, x, y, z) C(add1l, 1 + (X), x, y, z) \
    C(addff, (X) + 0xFF, x, y, z) C(addk, (X) + 0x33, x, y, z) \
    C(sub0, (X) - 0, x, y, z) C(sub1, (X) - 1, x, y, z) C(subff, (X) - 0xFF, x, y, z) \
    C(ffsub, 0xFF - (X), x, y, z) C(subk, (X) - 0x33, x, y, z) \
    C(ksub, 0x33 - (X), x, y, z) \
    C(xor0, (X) ^ 0, x, y, z) C(xorff, (X) ^ 0xFF, x, y, z) \
    C(ffxor, 0xFF ^ (X), x, y, z) C(xork, (X) ^ 0x5A, x, y, z) \
    C(or0, (X) | 0, x, y, z) C(or0l, 0 | (X), x, y, z) C(ork, (X) | 0x41, x, y, z) \
    C(orff, (X) | 0xFF, x, y, z) \
    C(andff, (X) & 0xFF, x, y, z) C(andffl, 0xFF & (X), x, y, z) \
    C(andk, (X) & 0x0F, x, y, z) C(and0, (X) & 0, x, y, z) \
    C(mul0, (X) * 0, x, y, z) C(mul1, (X) * 1, x, y, z) C(mul1l, 1 * (X), x, y, z) \
    C(mul2, (X) * 2, x, y, z) C(mul4, 4 * (X), x, y, z) C(mul8, (X) * 8, x, y, z) \
    C(mul16, (X) * 16, x, y, z) C(mul32, (X) * 32, x, y, z) \
    C(mul64, (X) * 64, x, y, z) C(mul3, (X) * 3, x, y, z) C(mulk, 0x25 * (X), x, y, z) \
    C(div1, (X) / 1, x, y, z) C(mod1, (X) % 1, x, y, z)

/* Unsigned only: the multiplication by 128 and the division and modulo by
 * powers of two. */
#define ARITH8_CONST_U8(C, X, x, y, z) \
    ARITH8_CONST_COMMON(C, X, x, y, z) \
    C(mul128, (X) * (unsigned char)128, x, y, z) \
    C(div2, (X) / 2, x, y, z) C(div4, (X) / 4, x, y, z) C(div8, (X) / 8, x, y, z) \
    C(div16, (X) / 16, x, y, z) C(div32, (X) / 32, x, y, z) \
    C(div64, (X) / 64, x, y, z) C(div128, (X) / (unsigned char)128, x, y, z) \
    C(mod2, (X) % 2, x, y, z) C(mod4, (X) % 4, x, y, z) C(mod8, (X) % 8, x, y, z) \
    C(mod16, (X) % 16, x, y, z) C(mod32, (X) % 32, x, y, z) \
    C(mod64, (X) % 64, x, y, z) C(mod128, (X) % (unsigned char)128, x, y, z)

/* Signed only: negative factors, division and modulo by -1. */
#define ARITH8_CONST_S8(C, X, x, y, z) \
    ARITH8_CONST_COMMON(C, X, x, y, z) \
    C(mulm1, (X) * -1, x, y, z) C(mulm2, (X) * -2, x, y, z) \
    C(mulm4, -4 * (X), x, y, z) C(mulm8, (X) * -8, x, y, z) \
    C(mulm16, (X) * -16, x, y, z) C(mulm32, (X) * -32, x, y, z) \
    C(mulm64, (X) * -64, x, y, z) C(mulm128, (X) * (signed char)-128, x, y, z) \
    C(divm1, (X) / -1, x, y, z) C(modm1, (X) % -1, x, y, z)

/* The constant operations of a kind. */
#define ARITH8_CONST(K, C, X, x, y, z) ARITH8_CONST_##K(C, X, x, y, z)

/* Increment and decrement of X: I(name, expression, X, x, y, z). */
#define ARITH8_STEPS(I, X, x, y, z) \
    I(pi, (X)++, X, x, y, z) I(pd, (X)--, X, x, y, z) \
    I(ri, ++(X), X, x, y, z) I(rd, --(X), X, x, y, z)

/* The compound operators: O(name, operator, x, y, z). */
#define ARITH8_ASSIGN_OPS(O, x, y, z)                                          \
    O(add, +=, x, y, z) O(sub, -=, x, y, z) O(mul, *=, x, y, z)                \
    O(and, &=, x, y, z) O(or, |=, x, y, z) O(xor, ^=, x, y, z)

/* Compound assignments of X with a constant, of either kind:
 * C(name, assignment, x, y, z). */
#define ARITH8_ASSIGN_CONST_NODIV_COMMON(C, X, x, y, z)                        \
    C(add0, (X) += 0, x, y, z) C(add1, (X) += 1, x, y, z)                      \
    C(addff, (X) += 0xFF, x, y, z) C(addk, (X) += 0x33, x, y, z)               \
    C(sub0, (X) -= 0, x, y, z) C(sub1, (X) -= 1, x, y, z)                      \
    C(subff, (X) -= 0xFF, x, y, z) C(subk, (X) -= 0x33, x, y, z)               \
    C(or0, (X) |= 0, x, y, z) C(orbit, (X) |= 0x10, x, y, z)                   \
    C(orff, (X) |= 0xFF, x, y, z) C(ork, (X) |= 0x81, x, y, z)                 \
    C(ork3, (X) |= 0x23, x, y, z)                                              \
    C(and0, (X) &= 0, x, y, z) C(andff, (X) &= 0xFF, x, y, z)                  \
    C(andbit, (X) &= 0xEF, x, y, z) C(andk, (X) &= 0x7E, x, y, z)              \
    C(andk4, (X) &= 0x5A, x, y, z)                                             \
    C(xor0, (X) ^= 0, x, y, z) C(xorbit, (X) ^= 0x80, x, y, z)                 \
    C(xorff, (X) ^= 0xFF, x, y, z) C(xork, (X) ^= 0x5A, x, y, z)               \
    C(mul0, (X) *= 0, x, y, z) C(mul1, (X) *= 1, x, y, z)                      \
    C(mul2, (X) *= 2, x, y, z) C(mul4, (X) *= 4, x, y, z)                      \
    C(mul8, (X) *= 8, x, y, z) C(mul16, (X) *= 16, x, y, z)                    \
    C(mul32, (X) *= 32, x, y, z) C(mul64, (X) *= 64, x, y, z)                  \
    C(mul3, (X) *= 3, x, y, z) C(mulk, (X) *= 0x25, x, y, z)
#define ARITH8_ASSIGN_CONST_COMMON(C, X, x, y, z)                              \
    ARITH8_ASSIGN_CONST_NODIV_COMMON(C, X, x, y, z)                            \
    C(div1, (X) /= 1, x, y, z) C(mod1, (X) %= 1, x, y, z)

/* Unsigned only: the negated powers of two as unsigned factors, the
 * division and modulo by powers of two. */
#define ARITH8_ASSIGN_CONST_NODIV_U8(C, X, x, y, z)                            \
    ARITH8_ASSIGN_CONST_NODIV_COMMON(C, X, x, y, z)                            \
    C(mul128, (X) *= 128, x, y, z) C(mulfe, (X) *= 0xFE, x, y, z)              \
    C(mulc0, (X) *= 0xC0, x, y, z) C(mulff, (X) *= 0xFF, x, y, z)
#define ARITH8_ASSIGN_CONST_U8(C, X, x, y, z)                                  \
    ARITH8_ASSIGN_CONST_NODIV_U8(C, X, x, y, z)                                \
    C(div1, (X) /= 1, x, y, z) C(mod1, (X) %= 1, x, y, z)                      \
    C(div2, (X) /= 2, x, y, z) C(div4, (X) /= 4, x, y, z)                      \
    C(div8, (X) /= 8, x, y, z) C(div16, (X) /= 16, x, y, z)                    \
    C(div32, (X) /= 32, x, y, z) C(div64, (X) /= 64, x, y, z)                  \
    C(div128, (X) /= 128, x, y, z)                                             \
    C(mod2, (X) %= 2, x, y, z) C(mod4, (X) %= 4, x, y, z)                      \
    C(mod8, (X) %= 8, x, y, z) C(mod16, (X) %= 16, x, y, z)                    \
    C(mod32, (X) %= 32, x, y, z) C(mod64, (X) %= 64, x, y, z)                  \
    C(mod128, (X) %= 128, x, y, z)

/* Signed only: negative factors, division and modulo by -1. */
#define ARITH8_ASSIGN_CONST_NODIV_S8(C, X, x, y, z)                            \
    ARITH8_ASSIGN_CONST_NODIV_COMMON(C, X, x, y, z)                            \
    C(mulm1, (X) *= -1, x, y, z) C(mulm2, (X) *= -2, x, y, z)                  \
    C(mulm4, (X) *= -4, x, y, z) C(mulm8, (X) *= -8, x, y, z)                  \
    C(mulm16, (X) *= -16, x, y, z) C(mulm32, (X) *= -32, x, y, z)              \
    C(mulm64, (X) *= -64, x, y, z) C(mulm128, (X) *= -128, x, y, z)
#define ARITH8_ASSIGN_CONST_S8(C, X, x, y, z)                                  \
    ARITH8_ASSIGN_CONST_NODIV_S8(C, X, x, y, z)                                \
    C(div1, (X) /= 1, x, y, z) C(mod1, (X) %= 1, x, y, z)                      \
    C(divm1, (X) /= -1, x, y, z) C(modm1, (X) %= -1, x, y, z)

/* The constant compound assignments of a kind, and those of them that
 * neither divide nor reduce. */
#define ARITH8_ASSIGN_CONST(K, C, X, x, y, z) ARITH8_ASSIGN_CONST_##K(C, X, x, y, z)
#define ARITH8_ASSIGN_CONST_NODIV(K, C, X, x, y, z) ARITH8_ASSIGN_CONST_NODIV_##K(C, X, x, y, z)

/* Compound assignments whose value is used: C(name, assignment, x, y, z). */
#define ARITH8_ASSIGN_USED(C, X, x, y, z)                                      \
    C(vorff, (X) |= 0xFF, x, y, z) C(vand0, (X) &= 0, x, y, z)                 \
    C(vmod1, (X) %= 1, x, y, z) C(vadd1, (X) += 1, x, y, z)                    \
    C(vsub1, (X) -= 1, x, y, z) C(vxorbit, (X) ^= 0x80, x, y, z)               \
    C(vmul2, (X) *= 2, x, y, z) C(vmul3, (X) *= 3, x, y, z)                    \
    C(vdiv1, (X) /= 1, x, y, z) C(vaddk, (X) += 0x33, x, y, z)

#endif
