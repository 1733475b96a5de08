/* 8-bit <, <=, >, >=, == and != of unsigned and signed operand pairs at the
 * edges of both kinds, with the operands in the access bank, in banked
 * RAM, in frame slots, through pointers and computed into W on either
 * side, each as a 0/1 value (r_); those of the access bank and of frame
 * slots also as the condition of an if/else (c_: 0x11 when true, 0x22 when
 * false). The comparisons with constants are compare8_const.c. */
#include "compare8_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#pragma udata access compare8_near
/* The access bank has little room: one pair of each kind, loaded before
 * each pair's comparisons. */
near unsigned char N_U8_a, N_U8_b;
near signed char N_S8_a, N_S8_b;
#pragma udata compare8_operands
#define FAR_VARS(pn, K, a, b, x) BENCH_T(K) B_##pn##_a, B_##pn##_b, *P_##pn##_a, *P_##pn##_b;
COMPARE8_PAIRS(FAR_VARS, 0)

#define RESULT(on, op, pn, K, kn, u, w) unsigned char r_##kn##_##on##_##pn;
#define RESULTS(pn, K, a, b, kn) COMPARE8_OPS(RESULT, pn, K, kn, 0, 0)
#define CONDITION(on, op, pn, K, kn, u, w) unsigned char c_##kn##_##on##_##pn;
#define CONDITIONS(pn, K, a, b, kn) COMPARE8_OPS(CONDITION, pn, K, kn, 0, 0)
#pragma udata compare8_n
COMPARE8_PAIRS(RESULTS, N)
#pragma udata compare8_cn
COMPARE8_PAIRS(CONDITIONS, N)
#pragma udata compare8_cl
COMPARE8_PAIRS(CONDITIONS, L)
#pragma udata compare8_b
COMPARE8_PAIRS(RESULTS, B)
#pragma udata compare8_l
COMPARE8_PAIRS(RESULTS, L)
#pragma udata compare8_p
COMPARE8_PAIRS(RESULTS, P)
#pragma udata compare8_w
COMPARE8_PAIRS(RESULTS, W)
#pragma udata compare8_v
COMPARE8_PAIRS(RESULTS, V)
#pragma udata

#define LEFT_N(pn, K) N_##K##_a
#define RIGHT_N(pn, K) N_##K##_b
#define LEFT_B(pn, K) B_##pn##_a
#define RIGHT_B(pn, K) B_##pn##_b
#define LEFT_L(pn, K) la
#define RIGHT_L(pn, K) lb
#define LEFT_P(pn, K) (*P_##pn##_a)
#define RIGHT_P(pn, K) (*P_##pn##_b)
#define LEFT_W(pn, K) ((BENCH_T(K))(N_##K##_a + 1))
#define RIGHT_W(pn, K) B_##pn##_b
#define LEFT_V(pn, K) la
#define RIGHT_V(pn, K) ((BENCH_T(K))(N_##K##_b + 1))

#define VALUE(on, op, pn, K, kn, u, w) r_##kn##_##on##_##pn = LEFT_##kn(pn, K) op RIGHT_##kn(pn, K);
#define COMPARE(on, op, pn, K, kn, u, w)                                  \
    VALUE(on, op, pn, K, kn, u, w)                                        \
    if (LEFT_##kn(pn, K) op RIGHT_##kn(pn, K))                            \
        c_##kn##_##on##_##pn = 0x11;                                      \
    else                                                                  \
        c_##kn##_##on##_##pn = 0x22;
#define SET(pn, K, a, b, x)                                               \
    B_##pn##_a = a;                                                       \
    B_##pn##_b = b;                                                       \
    P_##pn##_a = &B_##pn##_a;                                             \
    P_##pn##_b = &B_##pn##_b;
#define LOAD_N(K, a, b)                                                   \
    N_##K##_a = a;                                                        \
    N_##K##_b = b;
#define PAIR(pn, K, a, b, kn) LOAD_N(K, a, b) COMPARE8_OPS(VALUE, pn, K, kn, 0, 0)
#define CONDITION_PAIR(pn, K, a, b, kn) LOAD_N(K, a, b) COMPARE8_OPS(COMPARE, pn, K, kn, 0, 0)
#define LOCAL_PAIR(pn, K, a, b, kn)                                       \
    {                                                                     \
        BENCH_T(K) la = a, lb = b;                                        \
        COMPARE8_OPS(COMPARE, pn, K, kn, 0, 0)                            \
    }
#define LOCAL_VALUE_PAIR(pn, K, a, b, kn)                                 \
    {                                                                     \
        BENCH_T(K) la = a;                                                \
        LOAD_N(K, a, b)                                                   \
        COMPARE8_OPS(VALUE, pn, K, kn, 0, 0)                              \
    }

void pairs(void)
{
    COMPARE8_PAIRS(CONDITION_PAIR, N)
    COMPARE8_PAIRS(PAIR, B)
    COMPARE8_PAIRS(PAIR, P)
    COMPARE8_PAIRS(PAIR, W)
}

/* Frame slots, the left operand beside a right one in W. */
void local_pairs(void)
{
    COMPARE8_PAIRS(LOCAL_PAIR, L)
    COMPARE8_PAIRS(LOCAL_VALUE_PAIR, V)
}

void main(void)
{
    COMPARE8_PAIRS(SET, 0)
    pairs();
    local_pairs();
}
