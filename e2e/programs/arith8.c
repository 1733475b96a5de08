/* 8-bit +, -, *, &, |, ^ on operand pairs at the edges of both kinds, with
 * the operands in the access bank, in banked RAM, in frame slots, through a
 * pointer and computed into W on either side; then ++ and -- before and
 * after, as statements and with their values used, on every operand kind. */
#include "arith8_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#pragma udata access arith8_near
near unsigned char N_U8_a, N_U8_b;
near signed char N_S8_a, N_S8_b;
#pragma udata arith8_operands
unsigned char B_U8_a, B_U8_b;
signed char B_S8_a, B_S8_b;
unsigned char *P_U8_a, *P_U8_b;
signed char *P_S8_a, *P_S8_b;

/* Results of the operand kinds: N access bank, B banked, L frame slots, P
 * and Q a pointer on the left and on the right, W the left operand
 * computed into W, and V, U, T the right one, beside an access-bank,
 * frame-slot and banked left operand. */
#define RESULT(on, op, pn, K, kn) BENCH_T(K) r_##kn##_##on##_##pn;
#define RESULTS(pn, K, a, b, kn) ARITH8_OPS(RESULT, pn, K, kn)
#pragma udata arith8_n
ARITH8_PAIRS(RESULTS, N)
#pragma udata arith8_b
ARITH8_PAIRS(RESULTS, B)
#pragma udata arith8_l
ARITH8_PAIRS(RESULTS, L)
#pragma udata arith8_p
ARITH8_PAIRS(RESULTS, P)
#pragma udata arith8_q
ARITH8_PAIRS(RESULTS, Q)
#pragma udata arith8_w
ARITH8_PAIRS(RESULTS, W)
#pragma udata arith8_v
ARITH8_PAIRS(RESULTS, V)
#pragma udata arith8_u
ARITH8_PAIRS(RESULTS, U)
#pragma udata arith8_t
ARITH8_PAIRS(RESULTS, T)

/* ++ and --: the operand after the statement (s), and the value (v) and
 * the operand (x) after the expression was used. */
#define STEP_RESULT(sn, e, X, vn, K, kn) \
    BENCH_T(K) r_##kn##_##sn##s_##vn, r_##kn##_##sn##v_##vn, r_##kn##_##sn##x_##vn;
#define STEP_RESULTS(vn, K, v, kn) ARITH8_STEPS(STEP_RESULT, x, vn, K, kn)
#pragma udata arith8_steps_n
ARITH8_VALUES(STEP_RESULTS, N)
#pragma udata arith8_steps_b
ARITH8_VALUES(STEP_RESULTS, B)
#pragma udata arith8_steps_l
ARITH8_VALUES(STEP_RESULTS, L)
#pragma udata arith8_steps_p
ARITH8_VALUES(STEP_RESULTS, P)
#pragma udata

#define COMPUTE(on, op, pn, K, unused)                            \
    r_N_##on##_##pn = N_##K##_a op N_##K##_b;                     \
    r_B_##on##_##pn = B_##K##_a op B_##K##_b;                     \
    r_L_##on##_##pn = L_##K##_a op L_##K##_b;                     \
    r_P_##on##_##pn = *P_##K##_a op B_##K##_b;                    \
    r_Q_##on##_##pn = B_##K##_a op *P_##K##_b;                    \
    r_W_##on##_##pn = (B_##K##_a + 1) op B_##K##_b;               \
    r_V_##on##_##pn = N_##K##_a op (L_##K##_b + 1);               \
    r_U_##on##_##pn = L_##K##_a op (B_##K##_b + 1);               \
    r_T_##on##_##pn = B_##K##_a op (N_##K##_b + 1);
#define PAIR(pn, K, a, b, unused)                                 \
    N_##K##_a = a; N_##K##_b = b;                                 \
    B_##K##_a = a; B_##K##_b = b;                                 \
    L_##K##_a = a; L_##K##_b = b;                                 \
    ARITH8_OPS(COMPUTE, pn, K, 0)

/* The steps on every operand kind; the pointer reaches the banked operand. */
#define STEP(sn, e, X, vn, v, kn)                                 \
    X = v; e; r_##kn##_##sn##s_##vn = X;                          \
    X = v; r_##kn##_##sn##v_##vn = e; r_##kn##_##sn##x_##vn = X;
#define STEPS(vn, K, v, unused)                                   \
    ARITH8_STEPS(STEP, N_##K##_a, vn, v, N)                       \
    ARITH8_STEPS(STEP, B_##K##_a, vn, v, B)                       \
    ARITH8_STEPS(STEP, L_##K##_a, vn, v, L)                       \
    ARITH8_STEPS(STEP, *P_##K##_a, vn, v, P)

void main(void)
{
    unsigned char L_U8_a, L_U8_b;
    signed char L_S8_a, L_S8_b;
    P_U8_a = &B_U8_a;
    P_U8_b = &B_U8_b;
    P_S8_a = &B_S8_a;
    P_S8_b = &B_S8_b;
    ARITH8_PAIRS(PAIR, 0)
    ARITH8_VALUES(STEPS, 0)
}
