/* 16-bit <, <=, >, >=, == and != of unsigned and signed operand pairs, with
 * the operands in the access bank, in banked RAM and in frame slots, each
 * kind beside each other kind, as a 0/1 value (r_); those of the access
 * bank and of frame slots also as the condition of an if/else (c_: 0x11
 * when true, 0x22 when false). Pointers, program memory and widened bytes
 * are compare16_ptr.c, constants compare16_const.c. */
#include "compare16_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#pragma udata access compare16_near
/* The access bank has little room: one pair of each kind, loaded before
 * each pair's comparisons. */
near unsigned int N_U16_a, N_U16_b;
near int N_S16_a, N_S16_b;
#pragma udata compare16_operands
#define FAR_VARS(pn, K, a, b, x) BENCH_T(K) B_##pn##_a, B_##pn##_b;
COMPARE16_PAIRS(FAR_VARS, 0)

#define RESULT(on, op, pn, K, kn, u, w) unsigned char r_##kn##_##on##_##pn;
#define RESULTS(pn, K, a, b, kn) COMPARE16_OPS(RESULT, pn, K, kn, 0, 0)
#define CONDITION(on, op, pn, K, kn, u, w) unsigned char c_##kn##_##on##_##pn;
#define CONDITIONS(pn, K, a, b, kn) COMPARE16_OPS(CONDITION, pn, K, kn, 0, 0)
#pragma udata compare16_cnn
COMPARE16_PAIRS(CONDITIONS, NN)
#pragma udata compare16_cll
COMPARE16_PAIRS(CONDITIONS, LL)
#pragma udata compare16_nn
COMPARE16_PAIRS(RESULTS, NN)
#pragma udata compare16_bb
COMPARE16_PAIRS(RESULTS, BB)
#pragma udata compare16_nb
COMPARE16_PAIRS(RESULTS, NB)
#pragma udata compare16_bn
COMPARE16_PAIRS(RESULTS, BN)
#pragma udata compare16_ll
COMPARE16_PAIRS(RESULTS, LL)
#pragma udata compare16_ln
COMPARE16_PAIRS(RESULTS, LN)
#pragma udata compare16_nl
COMPARE16_PAIRS(RESULTS, NL)
#pragma udata compare16_lb
COMPARE16_PAIRS(RESULTS, LB)
#pragma udata compare16_bl
COMPARE16_PAIRS(RESULTS, BL)
#pragma udata

#define N_A(pn, K) N_##K##_a
#define N_B(pn, K) N_##K##_b
#define B_A(pn, K) B_##pn##_a
#define B_B(pn, K) B_##pn##_b
#define L_A(pn, K) la_##K
#define L_B(pn, K) lb_##K
#define LEFT_NN N_A
#define RIGHT_NN N_B
#define LEFT_BB B_A
#define RIGHT_BB B_B
#define LEFT_NB N_A
#define RIGHT_NB B_B
#define LEFT_BN B_A
#define RIGHT_BN N_B
#define LEFT_LL L_A
#define RIGHT_LL L_B
#define LEFT_LN L_A
#define RIGHT_LN N_B
#define LEFT_NL N_A
#define RIGHT_NL L_B
#define LEFT_LB L_A
#define RIGHT_LB B_B
#define LEFT_BL B_A
#define RIGHT_BL L_B

#define VALUE(on, op, pn, K, kn, u, w) r_##kn##_##on##_##pn = LEFT_##kn(pn, K) op RIGHT_##kn(pn, K);
#define COMPARE(on, op, pn, K, kn, u, w)                                  \
    if (LEFT_##kn(pn, K) op RIGHT_##kn(pn, K))                            \
        c_##kn##_##on##_##pn = 0x11;                                      \
    else                                                                  \
        c_##kn##_##on##_##pn = 0x22;
#define SET(pn, K, a, b, x)                                               \
    B_##pn##_a = a;                                                       \
    B_##pn##_b = b;
#define LOAD_N(K, a, b)                                                   \
    N_##K##_a = a;                                                        \
    N_##K##_b = b;
#define PAIR(pn, K, a, b, kn) LOAD_N(K, a, b) COMPARE16_OPS(VALUE, pn, K, kn, 0, 0)
#define CONDITION_PAIR(pn, K, a, b, kn) LOAD_N(K, a, b) COMPARE16_OPS(COMPARE, pn, K, kn, 0, 0)
#define LOAD_L(K, a, b)                                                   \
    la_##K = a;                                                           \
    lb_##K = b;
#define LOCAL_PAIR(pn, K, a, b, kn) LOAD_L(K, a, b) LOAD_N(K, a, b) COMPARE16_OPS(VALUE, pn, K, kn, 0, 0)
#define LOCAL_CONDITION_PAIR(pn, K, a, b, kn) LOAD_L(K, a, b) COMPARE16_OPS(COMPARE, pn, K, kn, 0, 0)

void static_pairs(void)
{
    COMPARE16_PAIRS(CONDITION_PAIR, NN)
    COMPARE16_PAIRS(PAIR, NN)
    COMPARE16_PAIRS(PAIR, BB)
    COMPARE16_PAIRS(PAIR, NB)
    COMPARE16_PAIRS(PAIR, BN)
}

/* Frame slots beside frame slots, the access bank and banked RAM. */
void local_pairs(void)
{
    unsigned int la_U16, lb_U16;
    int la_S16, lb_S16;
    COMPARE16_PAIRS(LOCAL_CONDITION_PAIR, LL)
    COMPARE16_PAIRS(LOCAL_PAIR, LL)
    COMPARE16_PAIRS(LOCAL_PAIR, LN)
    COMPARE16_PAIRS(LOCAL_PAIR, NL)
    COMPARE16_PAIRS(LOCAL_PAIR, LB)
    COMPARE16_PAIRS(LOCAL_PAIR, BL)
}

void main(void)
{
    COMPARE16_PAIRS(SET, 0)
    static_pairs();
    local_pairs();
}
