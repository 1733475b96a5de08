/* The cases of the non-extended build's comparison program
 * (trad_compare.c) beyond the pairs of compare8_cases.h ...
 * compare32_cases.h. Each relation of an operand x and an operand y is one
 * bit of a result byte: 1 x < y, 2 x <= y, 4 x > y, 8 x >= y, 16 x == y,
 * 32 x != y. */
#ifndef E2E_TRAD_COMPARE_CASES_H
#define E2E_TRAD_COMPARE_CASES_H

#include "widths.h"

/* A signed word against an unsigned byte, which the comparison widens
 * with a zero high byte: Z(name, word, byte, x). */
#define TRAD_COMPARE_WIDE(Z, x) \
    Z(w0, -32768, 0, x) Z(w1, -1, 255, x) Z(w2, 255, 255, x) Z(w3, 256, 255, x) Z(w4, 127, 128, x) \
    Z(w5, 32767, 0, x) Z(w6, 0, 0, x) Z(w7, 128, 127, x)

/* Unsigned words against constants on either side: K(name, constant, x). */
#define TRAD_COMPARE_CONSTANTS16(K, x) \
    K(k0, 0, x) K(k1, 1000, x) K(k2, 0x8000, x) K(k3, 0xFFFF, x) K(k4, 0x1234, x)

/* The frame words that the masked tests take: T(name, value, x). */
#define TRAD_COMPARE_MASKED(T, x) \
    T(a, 0x0000, x) T(b, 0x0080, x) T(c, 0x0400, x) T(d, 0x8000, x) T(e, 0xFF7F, x) T(f, 0x00FF, x)

#endif
