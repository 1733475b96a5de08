/* What the two programs of 16-bit comparisons with a widened byte share
 * (compare16_wide.c: the value in a frame slot; compare16_wide_static.c:
 * the value in the access bank or banked RAM): the operands, the ways of
 * reaching the value and the byte, and the statements that compare them,
 * as 0/1 values: value op byte (k_) and byte op value (j_). The byte lies
 * in a frame slot, the access bank, banked RAM, behind a pointer (FSR0), in
 * program memory (TBLPTR) or in W. One program of all of them is too big
 * for program memory in the non-extended build. */
#ifndef COMPARE16_WIDE_H
#define COMPARE16_WIDE_H

#include "compare16_cases.h"

#pragma udata access compare16_wide_near
near unsigned int N_U16;
near int N_S16;
near unsigned char N_U8;
near signed char N_S8;
#pragma udata compare16_wide_operands
#define FAR_VARS(pn, K, K8, a, b, x) BENCH_T(K) B_##pn; BENCH_T(K8) C_##pn, *P_##pn;
COMPARE16_WIDE_PAIRS(FAR_VARS, 0)
#define ROM_VARS(pn, K, K8, a, b, x) rom BENCH_T(K8) R_##pn = b;
COMPARE16_WIDE_PAIRS(ROM_VARS, 0)

#define RESULT(on, op, pn, K, kn, u, w) unsigned char k_##kn##_##on##_##pn, j_##kn##_##on##_##pn;
#define RESULTS(pn, K, K8, a, b, kn) COMPARE16_OPS(RESULT, pn, K, kn, 0, 0)

/* The value: X_?; the byte: Y_?. */
#define X_L(pn, K, K8) lv_##K
#define X_N(pn, K, K8) N_##K
#define X_B(pn, K, K8) B_##pn
#define Y_L(pn, K, K8) lc_##K8
#define Y_N(pn, K, K8) N_##K8
#define Y_B(pn, K, K8) C_##pn
#define Y_P(pn, K, K8) (*P_##pn)
#define Y_R(pn, K, K8) (*(rom BENCH_T(K8) *)&R_##pn)
#define Y_W(pn, K, K8) ((BENCH_T(K8))(N_##K8 + 1))
#define VALUE_LL X_L
#define BYTE_LL Y_L
#define VALUE_LN X_L
#define BYTE_LN Y_N
#define VALUE_LB X_L
#define BYTE_LB Y_B
#define VALUE_LP X_L
#define BYTE_LP Y_P
#define VALUE_LR X_L
#define BYTE_LR Y_R
#define VALUE_LW X_L
#define BYTE_LW Y_W
#define VALUE_NN X_N
#define BYTE_NN Y_N
#define VALUE_BB X_B
#define BYTE_BB Y_B
#define VALUE_BN X_B
#define BYTE_BN Y_N

#define VALUE(on, op, pn, K, kn, K8, w)                                                  \
    k_##kn##_##on##_##pn = VALUE_##kn(pn, K, K8) op BYTE_##kn(pn, K, K8);                \
    j_##kn##_##on##_##pn = BYTE_##kn(pn, K, K8) op VALUE_##kn(pn, K, K8);
#define SET(pn, K, K8, a, b, x)                                           \
    B_##pn = a;                                                           \
    C_##pn = b;                                                           \
    P_##pn = &C_##pn;
/* The access bank holds one value and one byte of each kind; W is the
 * access byte plus 1, so it is loaded with the byte minus 1. */
#define LOAD(pn, K, K8, a, b, kn)                                         \
    lv_##K = a;                                                           \
    lc_##K8 = b;                                                          \
    N_##K = a;                                                            \
    N_##K8 = b;
#define PAIR(pn, K, K8, a, b, kn) LOAD(pn, K, K8, a, b, kn) COMPARE16_OPS(VALUE, pn, K, kn, K8, 0)
#define W_PAIR(pn, K, K8, a, b, kn) LOAD(pn, K, K8, a, b, kn) N_##K8 = (BENCH_T(K8))((b) - 1); \
    COMPARE16_OPS(VALUE, pn, K, kn, K8, 0)

/* The frame slots the statements use. */
#define WIDE_LOCALS        \
    unsigned int lv_U16;   \
    int lv_S16;            \
    unsigned char lc_U8;   \
    signed char lc_S8;

#endif
