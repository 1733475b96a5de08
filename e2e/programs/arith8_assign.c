/* 8-bit compound assignments +=, -=, *=, &=, |=, ^= with a computed right
 * operand on operand pairs at the edges of both kinds: targets in the
 * access bank, in banked RAM, in frame slots, through a pointer and in
 * program memory, right operands in each of those and computed into W, and
 * values used. */
#include "arith8_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#pragma udata access arith8a_near
near unsigned char N_U8_a, N_U8_b;
near signed char N_S8_a, N_S8_b;
#pragma udata arith8a_operands
unsigned char B_U8_a, B_U8_b;
signed char B_S8_a, B_S8_b;
unsigned char *P_U8_a;
signed char *P_S8_a;
rom unsigned char *M_U8_a;
rom signed char *M_S8_a;
#pragma udata
rom unsigned char M_U8_byte = 0;
rom signed char M_S8_byte = 0;

/* Results of the kinds: N access-bank target, banked operand; B banked
 * target, access-bank operand; L frame-slot target, banked operand; P, Q
 * and R a target through a pointer, with an access-bank, banked and
 * frame-slot operand; M, O and S a target in program memory through a
 * pointer with the same three operands; W a banked target with the
 * operand computed into W; V and U the value of the assignment into a
 * banked and a frame-slot target. */
#define RESULT(on, op, pn, K, kn) BENCH_T(K) r_##kn##_##on##_##pn;
#define RESULTS(pn, K, a, b, kn) ARITH8_ASSIGN_OPS(RESULT, pn, K, kn)
#pragma udata arith8a_n
ARITH8_PAIRS(RESULTS, N)
#pragma udata arith8a_b
ARITH8_PAIRS(RESULTS, B)
#pragma udata arith8a_l
ARITH8_PAIRS(RESULTS, L)
#pragma udata arith8a_p
ARITH8_PAIRS(RESULTS, P)
#pragma udata arith8a_q
ARITH8_PAIRS(RESULTS, Q)
#pragma udata arith8a_r
ARITH8_PAIRS(RESULTS, R)
#pragma udata arith8a_m
ARITH8_PAIRS(RESULTS, M)
#pragma udata arith8a_o
ARITH8_PAIRS(RESULTS, O)
#pragma udata arith8a_s
ARITH8_PAIRS(RESULTS, S)
#pragma udata arith8a_w
ARITH8_PAIRS(RESULTS, W)
#pragma udata arith8a_v
ARITH8_PAIRS(RESULTS, V)
#pragma udata arith8a_u
ARITH8_PAIRS(RESULTS, U)
#pragma udata

/* The pointer P reaches the banked target, M the program-memory byte. */
#define COMPUTE(on, op, pn, K, a)                                         \
    N_##K##_a = a; N_##K##_a op B_##K##_b; r_N_##on##_##pn = N_##K##_a;   \
    B_##K##_a = a; B_##K##_a op N_##K##_b; r_B_##on##_##pn = B_##K##_a;   \
    L_##K##_a = a; L_##K##_a op B_##K##_b; r_L_##on##_##pn = L_##K##_a;   \
    B_##K##_a = a; *P_##K##_a op N_##K##_b; r_P_##on##_##pn = B_##K##_a;  \
    B_##K##_a = a; *P_##K##_a op B_##K##_b; r_Q_##on##_##pn = B_##K##_a;  \
    B_##K##_a = a; *P_##K##_a op L_##K##_b; r_R_##on##_##pn = B_##K##_a;  \
    *M_##K##_a = a; *M_##K##_a op N_##K##_b;                              \
    r_M_##on##_##pn = *M_##K##_a;                                         \
    *M_##K##_a = a; *M_##K##_a op B_##K##_b;                              \
    r_O_##on##_##pn = *M_##K##_a;                                         \
    *M_##K##_a = a; *M_##K##_a op L_##K##_b;                              \
    r_S_##on##_##pn = *M_##K##_a;                                         \
    B_##K##_a = a; B_##K##_a op (N_##K##_b + 1);                          \
    r_W_##on##_##pn = B_##K##_a;                                          \
    B_##K##_a = a; r_V_##on##_##pn = (B_##K##_a op N_##K##_b);            \
    L_##K##_a = a; r_U_##on##_##pn = (L_##K##_a op N_##K##_b);
#define PAIR(pn, K, a, b, unused)                                         \
    N_##K##_b = b; B_##K##_b = b; L_##K##_b = b;                          \
    ARITH8_ASSIGN_OPS(COMPUTE, pn, K, a)

void main(void)
{
    unsigned char L_U8_a, L_U8_b;
    signed char L_S8_a, L_S8_b;
    P_U8_a = &B_U8_a;
    P_S8_a = &B_S8_a;
    M_U8_a = &M_U8_byte;
    M_S8_a = &M_S8_byte;
    ARITH8_PAIRS(PAIR, 0)
}
