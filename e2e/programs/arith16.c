/* 16-bit +, &, |, ^ on operand pairs at the edges of both kinds, with the
 * operands in the access bank, in banked RAM, in frame slots, through a
 * pointer and in program memory, into banked RAM, the access bank and a
 * frame slot, in place and truncated to a byte; then a 16-bit operand with
 * an unsigned byte widened to 16 bits, and a widened sum that carries, on
 * every operand kind. */
#include "arith16_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#include "arith16_operands.h"

/* Results of the operand kinds, all in banked RAM: N access bank, B
 * banked, L frame slots, P and Q a pointer on the left and on the right, R
 * program memory; A into the access bank, S into a frame slot, I and J in
 * place in the access bank and in a frame slot, T truncated to a byte. */
#define RESULT(on, op, pn, K, kn) BENCH_T(K) r_##kn##_##on##_##pn;
#define RESULTS(pn, K, a, b, kn) ARITH16_OPS(RESULT, pn, K, kn)
#define BYTE_RESULT(on, op, pn, K, kn) unsigned char r_##kn##_##on##_##pn;
#define BYTE_RESULTS(pn, K, a, b, kn) ARITH16_OPS(BYTE_RESULT, pn, K, kn)
#pragma udata arith16_n
ARITH16_PAIRS(RESULTS, N)
#pragma udata arith16_b
ARITH16_PAIRS(RESULTS, B)
#pragma udata arith16_l
ARITH16_PAIRS(RESULTS, L)
#pragma udata arith16_p
ARITH16_PAIRS(RESULTS, P)
#pragma udata arith16_q
ARITH16_PAIRS(RESULTS, Q)
#pragma udata arith16_r
ARITH16_PAIRS(RESULTS, R)
#pragma udata arith16_a
ARITH16_PAIRS(RESULTS, A)
#pragma udata arith16_s
ARITH16_PAIRS(RESULTS, S)
#pragma udata arith16_i
ARITH16_PAIRS(RESULTS, I)
#pragma udata arith16_j
ARITH16_PAIRS(RESULTS, J)
#pragma udata arith16_t
ARITH16_PAIRS(BYTE_RESULTS, T)
ARITH16_PAIRS(BYTE_RESULTS, U)

/* A 16-bit operand with a widened byte: the same kinds N, B, L, A, S, I,
 * J, and P through a pointer. */
#define WIDE_RESULT(en, e, bn, K, kn) BENCH_T(K) r_##kn##_##en##_##bn;
#define WIDE_RESULTS(bn, K, a, w, kn) ARITH16_WIDENED(WIDE_RESULT, 0, 0, bn, K, kn)
#pragma udata arith16_wn
ARITH16_BYTES(WIDE_RESULTS, N)
#pragma udata arith16_wb
ARITH16_BYTES(WIDE_RESULTS, B)
#pragma udata arith16_wl
ARITH16_BYTES(WIDE_RESULTS, L)
#pragma udata arith16_wp
ARITH16_BYTES(WIDE_RESULTS, P)
#pragma udata arith16_wa
ARITH16_BYTES(WIDE_RESULTS, A)
#pragma udata arith16_ws
ARITH16_BYTES(WIDE_RESULTS, S)
#pragma udata arith16_wi
ARITH16_BYTES(WIDE_RESULTS, I)
#pragma udata arith16_wj
ARITH16_BYTES(WIDE_RESULTS, J)
#pragma udata

#define COMPUTE(on, op, pn, K, unused)                                       \
    r_N_##on##_##pn = N_##K##_a op N_##K##_b;                                \
    r_B_##on##_##pn = B_##K##_a op B_##K##_b;                                \
    r_L_##on##_##pn = L_##K##_a op L_##K##_b;                                \
    r_P_##on##_##pn = *P_##K##_a op B_##K##_b;                               \
    r_Q_##on##_##pn = L_##K##_a op *P_##K##_b;                               \
    r_R_##on##_##pn = R_##pn op N_##K##_b;                                   \
    N_##K##_r = B_##K##_a op L_##K##_b;                                      \
    r_A_##on##_##pn = N_##K##_r;                                             \
    L_##K##_r = N_##K##_a op B_##K##_b;                                      \
    r_S_##on##_##pn = L_##K##_r;                                             \
    N_##K##_r = N_##K##_a;                                                   \
    N_##K##_r = N_##K##_r op L_##K##_b;                                      \
    r_I_##on##_##pn = N_##K##_r;                                             \
    L_##K##_r = L_##K##_a;                                                   \
    L_##K##_r = B_##K##_b op L_##K##_r;                                      \
    r_J_##on##_##pn = L_##K##_r;                                             \
    r_T_##on##_##pn = (unsigned char)(N_##K##_a op N_##K##_b);               \
    r_U_##on##_##pn = (unsigned char)(L_##K##_a op B_##K##_b);
#define PAIR(pn, K, a, b, unused)                                            \
    N_##K##_a = a; N_##K##_b = b;                                            \
    B_##K##_a = a; B_##K##_b = b;                                            \
    L_##K##_a = a; L_##K##_b = b;                                            \
    ARITH16_OPS(COMPUTE, pn, K, 0)

#define WIDE(en, e, bn, kn, unused) r_##kn##_##en##_##bn = e;
#define WIDE_IN(en, e, bn, V, kn)                                            \
    V = W_a;                                                                 \
    V = e;                                                                   \
    r_##kn##_##en##_##bn = V;
#define BYTE(bn, K, a, w, unused)                                            \
    N_##K##_a = a; B_##K##_a = a; L_##K##_a = a; W_a = a;                    \
    N_w = w; B_w = w; L_w = w;                                               \
    ARITH16_WIDENED(WIDE, N_##K##_a, N_w, bn, N, 0)                          \
    ARITH16_WIDENED(WIDE, B_##K##_a, B_w, bn, B, 0)                          \
    ARITH16_WIDENED(WIDE, L_##K##_a, L_w, bn, L, 0)                          \
    ARITH16_WIDENED(WIDE, *P_##K##_a, N_w, bn, P, 0)                         \
    ARITH16_WIDENED(WIDE_IN, B_##K##_a, N_w, bn, N_##K##_r, A)               \
    ARITH16_WIDENED(WIDE_IN, N_##K##_a, B_w, bn, L_##K##_r, S)               \
    ARITH16_WIDENED(WIDE_IN, N_##K##_r, N_w, bn, N_##K##_r, I)               \
    ARITH16_WIDENED(WIDE_IN, L_##K##_r, L_w, bn, L_##K##_r, J)

void main(void)
{
    unsigned int L_U16_a, L_U16_b, L_U16_r;
    int L_S16_a, L_S16_b, L_S16_r;
    unsigned char L_w;
    unsigned int W_a;
    P_U16_a = &B_U16_a;
    P_U16_b = &B_U16_b;
    P_S16_a = &B_S16_a;
    P_S16_b = &B_S16_b;
    ARITH16_PAIRS(PAIR, 0)
    ARITH16_BYTES(BYTE, 0)
}
