/* 16-bit <, <=, >, >=, == and != of a 16-bit value beside a byte that the
 * comparison widens (zero-extended unsigned, sign-extended signed), as
 * 0/1 values: value op byte (k_) and byte op value (j_). The value lies in
 * a frame slot, the access bank or banked RAM; the byte in a frame slot,
 * the access bank, banked RAM, behind a pointer (FSR0), in program memory
 * (TBLPTR) or in W. */
#include "compare16_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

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
#pragma udata compare16_wide_ll
COMPARE16_WIDE_PAIRS(RESULTS, LL)
#pragma udata compare16_wide_ln
COMPARE16_WIDE_PAIRS(RESULTS, LN)
#pragma udata compare16_wide_lb
COMPARE16_WIDE_PAIRS(RESULTS, LB)
#pragma udata compare16_wide_lp
COMPARE16_WIDE_PAIRS(RESULTS, LP)
#pragma udata compare16_wide_lr
COMPARE16_WIDE_PAIRS(RESULTS, LR)
#pragma udata compare16_wide_lw
COMPARE16_WIDE_PAIRS(RESULTS, LW)
#pragma udata compare16_wide_nn
COMPARE16_WIDE_PAIRS(RESULTS, NN)
#pragma udata compare16_wide_bb
COMPARE16_WIDE_PAIRS(RESULTS, BB)
#pragma udata compare16_wide_bn
COMPARE16_WIDE_PAIRS(RESULTS, BN)
#pragma udata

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

void local_pairs(void)
{
    unsigned int lv_U16;
    int lv_S16;
    unsigned char lc_U8;
    signed char lc_S8;
    COMPARE16_WIDE_PAIRS(PAIR, LL)
    COMPARE16_WIDE_PAIRS(PAIR, LN)
    COMPARE16_WIDE_PAIRS(PAIR, LB)
    COMPARE16_WIDE_PAIRS(PAIR, LP)
    COMPARE16_WIDE_PAIRS(PAIR, LR)
    COMPARE16_WIDE_PAIRS(W_PAIR, LW)
}

void static_pairs(void)
{
    unsigned int lv_U16;
    int lv_S16;
    unsigned char lc_U8;
    signed char lc_S8;
    COMPARE16_WIDE_PAIRS(PAIR, NN)
    COMPARE16_WIDE_PAIRS(PAIR, BB)
    COMPARE16_WIDE_PAIRS(PAIR, BN)
}

void main(void)
{
    COMPARE16_WIDE_PAIRS(SET, 0)
    local_pairs();
    static_pairs();
}
