/* What the two comparison programs of the non-extended build share
 * (trad_compare.c: 8 and 16 bits; trad_compare_long.c: 24 and 32 bits).
 * Each relation of two operands is one bit of a result byte
 * (trad_compare_cases.h): the pairs of compare<N>_cases.h in banked RAM (B)
 * and, for 8 and 16 bits, in frame slots (L); a frame byte equal to 1 (E);
 * a signed word against an unsigned byte (Z); unsigned words against
 * constants on either side (K); a 24-bit product, which stays in the math
 * registers, against a banked value (M) and against constants (C); masked
 * tests of frame words (T); and quotients tested where the library left
 * them (Q). One program of all of them is too big for program memory in
 * the extended build without the optimiser. */
#ifndef TRAD_COMPARE_H
#define TRAD_COMPARE_H

#include "compare8_cases.h"
#include "compare16_cases.h"
#include "compare24_cases.h"
#include "compare32_cases.h"
#include "trad_compare_cases.h"

#define TC_BITS(r, x, y)                                                  \
    r = 0;                                                                \
    if (x < y)                                                            \
        r |= 1;                                                           \
    if (x <= y)                                                           \
        r |= 2;                                                           \
    if (x > y)                                                            \
        r |= 4;                                                           \
    if (x >= y)                                                           \
        r |= 8;                                                           \
    if (x == y)                                                           \
        r |= 16;                                                          \
    if (x != y)                                                           \
        r |= 32;

/* Each name carries its width: the pairs of the widths share names. */
#define TC_FAR(pn, K, a, b, w) BENCH_T(K) a_##pn##_##w, b_##pn##_##w;
#pragma udata tc_operands8
COMPARE8_PAIRS(TC_FAR, 8)
COMPARE16_PAIRS(TC_FAR, 16)
#pragma udata tc_operands24
COMPARE24_PAIRS(TC_FAR, 24)
#pragma udata tc_operands32
COMPARE32_PAIRS(TC_FAR, 32)
#pragma udata tc_values
#define TC_WIDE_FAR(zn, v, b, x) int z_##zn; unsigned char y_##zn;
TRAD_COMPARE_WIDE(TC_WIDE_FAR, 0)
#define TC_VALUE(vn, K, v, x, y, z) BENCH_T(K) v_##K##_##vn;
COMPARE16_VALUES_U16(TC_VALUE, 0, 0, 0)
COMPARE24_VALUES_U24(TC_VALUE, 0, 0, 0)
COMPARE24_VALUES_S24(TC_VALUE, 0, 0, 0)
unsigned short long one24;
unsigned long one32;

#pragma udata tc_results
#define TC_R8(pn, K, a, b, kn) unsigned char r_##kn##_##pn##_8;
#define TC_R16(pn, K, a, b, kn) unsigned char r_##kn##_##pn##_16;
#define TC_R24(pn, K, a, b, kn) unsigned char r_##kn##_##pn##_24;
#define TC_R32(pn, K, a, b, kn) unsigned char r_##kn##_##pn##_32;
COMPARE8_PAIRS(TC_R8, B)
COMPARE8_PAIRS(TC_R8, L)
COMPARE8_PAIRS(TC_R8, E)
COMPARE16_PAIRS(TC_R16, B)
COMPARE16_PAIRS(TC_R16, L)
COMPARE24_PAIRS(TC_R24, B)
COMPARE24_PAIRS(TC_R24, M)
COMPARE24_PAIRS(TC_R24, N)
COMPARE32_PAIRS(TC_R32, B)
#define TC_WIDE_RESULT(zn, v, b, x) unsigned char r_Z_##zn;
TRAD_COMPARE_WIDE(TC_WIDE_RESULT, 0)
#define TC_MASK_RESULT(tn, v, x) unsigned char r_T_##tn;
TRAD_COMPARE_MASKED(TC_MASK_RESULT, 0)
unsigned char r_Q;
#pragma udata tc_constants
#define TC_K16_RESULT(vn, K, v, kn, y, z) unsigned char k_K_##kn##_##vn, j_K_##kn##_##vn;
#define TC_K16_RESULTS(kn, k, x) COMPARE16_VALUES_U16(TC_K16_RESULT, kn, 0, 0)
TRAD_COMPARE_CONSTANTS16(TC_K16_RESULTS, 0)
#define TC_C24_RESULT(vn, K, v, kn, y, z) unsigned char k_C_##kn##_##vn, j_C_##kn##_##vn;
#define TC_C24_RESULTS(kn, K, k, x) COMPARE24_VALUES_##K(TC_C24_RESULT, kn, 0, 0)
COMPARE24_CONSTANTS(TC_C24_RESULTS, 0)
unsigned char compare_done;
#pragma udata

#define TC_SET(pn, K, a, b, w) \
    a_##pn##_##w = a;          \
    b_##pn##_##w = b;
#define TC_PAIR_B(pn, K, a, b, w) TC_BITS(r_B_##pn##_##w, a_##pn##_##w, b_##pn##_##w)
/* The frame-slot operands: one pair of locals of each kind and width,
 * loaded for each pair. */
#define TC_PAIR_L(pn, K, a, b, w)                                         \
    l_##K = a_##pn##_##w;                                                 \
    m_##K = b_##pn##_##w;                                                 \
    TC_BITS(r_L_##pn##_##w, l_##K, m_##K)
#define TC_PAIR_E(pn, K, a, b, w)                                         \
    l_##K = a_##pn##_##w;                                                 \
    r_E_##pn##_##w = 0;                                                   \
    if (l_##K == 1)                                                       \
        r_E_##pn##_##w |= 1;                                              \
    if (1 == l_##K)                                                       \
        r_E_##pn##_##w |= 2;                                              \
    if (l_##K != 1)                                                       \
        r_E_##pn##_##w |= 4;
/* The product of a value and one24 (1) stays in the math registers. */
#define TC_PAIR_M(pn, K, a, b, w)                                         \
    TC_BITS(r_M_##pn##_##w, (BENCH_T(K))(a_##pn##_##w * one24), b_##pn##_##w) \
    TC_BITS(r_N_##pn##_##w, a_##pn##_##w, (BENCH_T(K))(b_##pn##_##w * one24))
#define TC_WIDE_SET(zn, v, b, x) \
    z_##zn = v;                  \
    y_##zn = b;
#define TC_WIDE(zn, v, b, x) TC_BITS(r_Z_##zn, z_##zn, y_##zn)
#define TC_VALUE_SET(vn, K, v, x, y, z) v_##K##_##vn = v;
#define TC_K16_ONE(vn, K, v, kn, k, z)                                    \
    TC_BITS(k_K_##kn##_##vn, v_##K##_##vn, (unsigned int)(k))             \
    TC_BITS(j_K_##kn##_##vn, (unsigned int)(k), v_##K##_##vn)
#define TC_K16(kn, k, x) COMPARE16_VALUES_U16(TC_K16_ONE, kn, k, 0)
#define TC_C24_ONE(vn, K, v, kn, k, z)                                    \
    TC_BITS(k_C_##kn##_##vn, (BENCH_T(K))(v_##K##_##vn * one24), (BENCH_T(K))(k)) \
    TC_BITS(j_C_##kn##_##vn, (BENCH_T(K))(k), (BENCH_T(K))(v_##K##_##vn * one24))
#define TC_C24(kn, K, k, x) COMPARE24_VALUES_##K(TC_C24_ONE, kn, k, 0)
#define TC_MASKED(tn, v, x)                                               \
    l_U16 = v;                                                            \
    r_T_##tn = 0;                                                         \
    if (l_U16 & 0x0080)                                                   \
        r_T_##tn |= 1;                                                    \
    if (l_U16 & 0x0400)                                                   \
        r_T_##tn |= 2;                                                    \
    if (0x8000 & l_U16)                                                   \
        r_T_##tn |= 4;                                                    \
    if ((l_U16 & 0x00FF) == 0)                                            \
        r_T_##tn |= 8;

#endif
