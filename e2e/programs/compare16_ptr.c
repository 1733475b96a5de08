/* 16-bit <, <=, >, >=, == and != of the pairs of compare16_cases.h with
 * one operand through a pointer (FSR0) or in program memory (TBLPTR) and
 * the other in a frame slot, on either side, and with both operands
 * through pointers; as 0/1 values (r_), those of a frame slot beside a
 * pointer and beside program memory also as if/else conditions (c_: 0x11
 * when true, 0x22 when false). */
#include "compare16_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#pragma udata compare16_ptr_operands
/* The pair's name keeps its two values and two pointers apart from those of other pairs. The
   pointers have no target until SET runs. */
#define FAR_VARS(pn, K, a, b, x) BENCH_T(K) B_##pn##_a, B_##pn##_b, *P_##pn##_a, *P_##pn##_b;
COMPARE16_PAIRS(FAR_VARS, 0)
#define ROM_VARS(pn, K, a, b, x) rom BENCH_T(K) R_##pn##_a = a, R_##pn##_b = b;
COMPARE16_PAIRS(ROM_VARS, 0)

#define RESULT(on, op, pn, K, kn, u, w) unsigned char r_##kn##_##on##_##pn;
#define RESULTS(pn, K, a, b, kn) COMPARE16_OPS(RESULT, pn, K, kn, 0, 0)
#define CONDITION(on, op, pn, K, kn, u, w) unsigned char c_##kn##_##on##_##pn;
#define CONDITIONS(pn, K, a, b, kn) COMPARE16_OPS(CONDITION, pn, K, kn, 0, 0)
#pragma udata compare16_clp
COMPARE16_PAIRS(CONDITIONS, LP)
#pragma udata compare16_crl
COMPARE16_PAIRS(CONDITIONS, RL)
#pragma udata compare16_lp
COMPARE16_PAIRS(RESULTS, LP)
#pragma udata compare16_pl
COMPARE16_PAIRS(RESULTS, PL)
#pragma udata compare16_lr
COMPARE16_PAIRS(RESULTS, LR)
#pragma udata compare16_rl
COMPARE16_PAIRS(RESULTS, RL)
#pragma udata compare16_pp
COMPARE16_PAIRS(RESULTS, PP)
#pragma udata

#define L_A(pn, K) la_##K
#define L_B(pn, K) lb_##K
#define P_A(pn, K) (*P_##pn##_a)
#define P_B(pn, K) (*P_##pn##_b)
#define R_A(pn, K) (*(rom BENCH_T(K) *)&R_##pn##_a)
#define R_B(pn, K) (*(rom BENCH_T(K) *)&R_##pn##_b)
#define LEFT_LP L_A
#define RIGHT_LP P_B
#define LEFT_PL P_A
#define RIGHT_PL L_B
#define LEFT_LR L_A
#define RIGHT_LR R_B
#define LEFT_RL R_A
#define RIGHT_RL L_B
#define LEFT_PP P_A
#define RIGHT_PP P_B

#define VALUE(on, op, pn, K, kn, u, w) r_##kn##_##on##_##pn = LEFT_##kn(pn, K) op RIGHT_##kn(pn, K);
#define COMPARE(on, op, pn, K, kn, u, w)                                  \
    if (LEFT_##kn(pn, K) op RIGHT_##kn(pn, K))                            \
        c_##kn##_##on##_##pn = 0x11;                                      \
    else                                                                  \
        c_##kn##_##on##_##pn = 0x22;
#define SET(pn, K, a, b, x)                                               \
    B_##pn##_a = a;                                                       \
    B_##pn##_b = b;                                                       \
    P_##pn##_a = &B_##pn##_a;                                             \
    P_##pn##_b = &B_##pn##_b;
#define LOAD_L(K, a, b)                                                   \
    la_##K = a;                                                           \
    lb_##K = b;
#define PAIR(pn, K, a, b, kn) LOAD_L(K, a, b) COMPARE16_OPS(VALUE, pn, K, kn, 0, 0)
#define CONDITION_PAIR(pn, K, a, b, kn) LOAD_L(K, a, b) COMPARE16_OPS(COMPARE, pn, K, kn, 0, 0)

void pointer_pairs(void)
{
    /* LOAD_L picks the slots by kind, so the pairs of one kind share them and reload them before
       their comparisons. */
    unsigned int la_U16, lb_U16;
    int la_S16, lb_S16;
    /* With LP the left operand is la_ and the right one is read through P_, so lb_ is loaded but
       not compared. For a = 1 and b = 2, < stores 0x11 and > stores 0x22. PL swaps the roles, and
       PP reads both operands through pointers and neither slot. */
    COMPARE16_PAIRS(CONDITION_PAIR, LP)
    COMPARE16_PAIRS(PAIR, LP)
    COMPARE16_PAIRS(PAIR, PL)
    COMPARE16_PAIRS(PAIR, PP)
}

/* The R_ operands get their values from their initializers, so this function needs nothing that
   SET stores. It only has to load its own frame slots. */
void program_memory_pairs(void)
{
    /* L_A and L_B expand to these exact names, so a function that uses PAIR or CONDITION_PAIR must
       declare the slots of both kinds itself. */
    unsigned int la_U16, lb_U16;
    int la_S16, lb_S16;
    /* RL puts the program memory operand on the left of the operator and lb_ on the right; LR is
       the reverse, with la_ on the left. */
    COMPARE16_PAIRS(CONDITION_PAIR, RL)
    COMPARE16_PAIRS(PAIR, LR)
    COMPARE16_PAIRS(PAIR, RL)
}

void main(void)
{
    /* SET stores the operands and aims the P_ pointers at them. It must come before pointer_pairs,
       which dereferences those pointers. */
    COMPARE16_PAIRS(SET, 0)
    pointer_pairs();
    program_memory_pairs();
}
