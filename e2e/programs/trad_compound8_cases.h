/* The constant compound assignments of the non-extended build's 8-bit
 * program (trad_compound8.h), shared with the bench's host side:
 * C(name, assignment, x, y, z) on X. Division and modulo are left out. */
#ifndef E2E_TRAD_COMPOUND8_CASES_H
#define E2E_TRAD_COMPOUND8_CASES_H

#include "arith8_cases.h"

#define TRAD_C8_CONST_COMMON(C, X, x, y, z)                                    \
    C(add0, (X) += 0, x, y, z) C(add1, (X) += 1, x, y, z)                      \
    C(addff, (X) += 0xFF, x, y, z) C(addk, (X) += 0x33, x, y, z)               \
    C(sub0, (X) -= 0, x, y, z) C(sub1, (X) -= 1, x, y, z)                      \
    C(subff, (X) -= 0xFF, x, y, z) C(subk, (X) -= 0x33, x, y, z)               \
    C(or0, (X) |= 0, x, y, z) C(orbit, (X) |= 0x10, x, y, z)                   \
    C(orff, (X) |= 0xFF, x, y, z) C(ork, (X) |= 0x81, x, y, z)                 \
    C(and0, (X) &= 0, x, y, z) C(andff, (X) &= 0xFF, x, y, z)                  \
    C(andbit, (X) &= 0xEF, x, y, z) C(andk, (X) &= 0x5A, x, y, z)              \
    C(xor0, (X) ^= 0, x, y, z) C(xorbit, (X) ^= 0x80, x, y, z)                 \
    C(xor1, (X) ^= 1, x, y, z) C(xorff, (X) ^= 0xFF, x, y, z)                  \
    C(xork, (X) ^= 0x5A, x, y, z)                                              \
    C(mul0, (X) *= 0, x, y, z) C(mul1, (X) *= 1, x, y, z)                      \
    C(mul2, (X) *= 2, x, y, z) C(mul4, (X) *= 4, x, y, z)                      \
    C(mul8, (X) *= 8, x, y, z) C(mul16, (X) *= 16, x, y, z)                    \
    C(mul32, (X) *= 32, x, y, z) C(mul64, (X) *= 64, x, y, z)                  \
    C(mul3, (X) *= 3, x, y, z) C(mulk, (X) *= 0x25, x, y, z)
/* Unsigned: the negated powers of two as unsigned factors. */
#define TRAD_C8_CONST_U8(C, X, x, y, z)                                        \
    TRAD_C8_CONST_COMMON(C, X, x, y, z)                                        \
    C(mul128, (X) *= 128, x, y, z) C(mulfe, (X) *= 0xFE, x, y, z)              \
    C(mulc0, (X) *= 0xC0, x, y, z) C(mulff, (X) *= 0xFF, x, y, z)
/* Signed: negative factors. */
#define TRAD_C8_CONST_S8(C, X, x, y, z)                                        \
    TRAD_C8_CONST_COMMON(C, X, x, y, z)                                        \
    C(mulm1, (X) *= -1, x, y, z) C(mulm2, (X) *= -2, x, y, z)                  \
    C(mulm4, (X) *= -4, x, y, z) C(mulm8, (X) *= -8, x, y, z)                  \
    C(mulm64, (X) *= -64, x, y, z) C(mulm128, (X) *= -128, x, y, z)
#define TRAD_C8_CONST(K, C, X, x, y, z) TRAD_C8_CONST_##K(C, X, x, y, z)

#endif
