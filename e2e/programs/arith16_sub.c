/* 16-bit - on operand pairs at the edges of both kinds and of a 16-bit
 * operand and a widened byte, with the operands in the access bank, in
 * banked RAM, in frame slots, through a pointer and in program memory,
 * into banked RAM, the access bank and a frame slot and in place; then
 * subtraction and multiplication by constants, products, halving and
 * division by 256 of widened bytes; ++ and -- before and after, as
 * statements and with their values used, on every operand kind; and
 * pointer steps of 1, 2 and structure sizes. */
#include "arith16_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#include "arith16_operands.h"

struct three { char c[3]; };
struct big { char c[257]; };

/* Results of a - b: N access bank, B banked, L frame slots, P and Q a
 * pointer on the left and on the right, R program memory; A into the
 * access bank, S into a frame slot, I and J in place in the access bank
 * and in a frame slot, K a slot from banked RAM in place. */
#define RESULT(pn, K, a, b, kn) BENCH_T(K) r_##kn##_sub_##pn;
#pragma udata arith16s_pairs1
ARITH16_PAIRS(RESULT, N) ARITH16_PAIRS(RESULT, B) ARITH16_PAIRS(RESULT, L)
ARITH16_PAIRS(RESULT, P) ARITH16_PAIRS(RESULT, Q)
#pragma udata arith16s_pairs2
ARITH16_PAIRS(RESULT, R) ARITH16_PAIRS(RESULT, A) ARITH16_PAIRS(RESULT, S)
ARITH16_PAIRS(RESULT, I) ARITH16_PAIRS(RESULT, J) ARITH16_PAIRS(RESULT, K)

/* A 16-bit operand with a widened byte: N, B, L, I and J as above. */
#define WIDE_RESULT(en, e, bn, K, kn) BENCH_T(K) r_##kn##_##en##_##bn;
#define WIDE_RESULTS(bn, K, a, w, kn) ARITH16_WIDENED_SUB(WIDE_RESULT, 0, 0, bn, K, kn)
#pragma udata arith16s_wide
ARITH16_BYTES(WIDE_RESULTS, N) ARITH16_BYTES(WIDE_RESULTS, B) ARITH16_BYTES(WIDE_RESULTS, L)
ARITH16_BYTES(WIDE_RESULTS, I) ARITH16_BYTES(WIDE_RESULTS, J)

/* Constant operations on N, B, L; the subtractions also through P. */
#define CONST_RESULT(cn, e, vn, K, kn) BENCH_T(K) r_##kn##_##cn##_##vn;
#define CONST_RESULTS(vn, K, v, kn) ARITH16_CONST_SUBMUL(CONST_RESULT, 0, vn, K, kn)
#define SUB_RESULTS(vn, K, v, kn) ARITH16_CONST_SUB(CONST_RESULT, 0, vn, K, kn)
#pragma udata arith16s_cn_u
ARITH16_VALUES_U16(CONST_RESULTS, N)
#pragma udata arith16s_cn_s
ARITH16_VALUES_S16(CONST_RESULTS, N)
#pragma udata arith16s_cb_u
ARITH16_VALUES_U16(CONST_RESULTS, B)
#pragma udata arith16s_cb_s
ARITH16_VALUES_S16(CONST_RESULTS, B)
#pragma udata arith16s_cl_u
ARITH16_VALUES_U16(CONST_RESULTS, L)
#pragma udata arith16s_cl_s
ARITH16_VALUES_S16(CONST_RESULTS, L)
#pragma udata arith16s_cp
ARITH16_VALUES(SUB_RESULTS, P)

/* Products, halving and division by 256 of widened bytes: N, B, L. */
#define BYTE_RESULT(cn, e, bn, K, kn) unsigned int r_##kn##_##cn##_##bn;
#define BYTE_RESULTS(bn, K, a, w, kn) ARITH16_BYTE_MULDIV(BYTE_RESULT, 0, 0, bn, K, kn)
#pragma udata arith16s_bytes
ARITH16_BYTES(BYTE_RESULTS, N) ARITH16_BYTES(BYTE_RESULTS, B) ARITH16_BYTES(BYTE_RESULTS, L)

/* ++ and --: the operand after the statement (s), and the value (v) and
 * the operand (x) after the expression was used, on N, B, L, P. */
#define STEP_RESULT(sn, e, X, vn, K, kn) \
    BENCH_T(K) r_##kn##_##sn##s_##vn, r_##kn##_##sn##v_##vn, r_##kn##_##sn##x_##vn;
#define STEP_RESULTS(vn, K, v, kn) ARITH16_STEPS(STEP_RESULT, x, vn, K, kn)
#pragma udata arith16s_steps_n
ARITH16_VALUES(STEP_RESULTS, N)
#pragma udata arith16s_steps_b
ARITH16_VALUES(STEP_RESULTS, B)
#pragma udata arith16s_steps_l
ARITH16_VALUES(STEP_RESULTS, L)
#pragma udata arith16s_steps_p
ARITH16_VALUES(STEP_RESULTS, P)

/* Pointer steps: the address after ++ and -- as statements and the
 * values of p++ and --p, for a banked and a local pointer. */
#define POINTER_RESULT(tn, T, size, start, kn) \
    unsigned int r_##kn##_##tn##_inc, r_##kn##_##tn##_dec, r_##kn##_##tn##_pv, r_##kn##_##tn##_rv;
#pragma udata arith16s_pointers
ARITH16_POINTERS(POINTER_RESULT, B) ARITH16_POINTERS(POINTER_RESULT, L)
#define POINTER(tn, T, size, start, unused) T *B_p_##tn;
ARITH16_POINTERS(POINTER, 0)
#pragma udata

#define PAIR(pn, K, a, b, unused)                                            \
    N_##K##_a = a; N_##K##_b = b;                                            \
    B_##K##_a = a; B_##K##_b = b;                                            \
    L_##K##_a = a; L_##K##_b = b;                                            \
    r_N_sub_##pn = N_##K##_a - N_##K##_b;                                    \
    r_B_sub_##pn = B_##K##_a - B_##K##_b;                                    \
    r_L_sub_##pn = L_##K##_a - L_##K##_b;                                    \
    r_P_sub_##pn = *P_##K##_a - B_##K##_b;                                   \
    r_Q_sub_##pn = L_##K##_a - *P_##K##_b;                                   \
    r_R_sub_##pn = R_##pn - N_##K##_b;                                       \
    N_##K##_r = B_##K##_a - L_##K##_b;                                       \
    r_A_sub_##pn = N_##K##_r;                                                \
    L_##K##_r = N_##K##_a - B_##K##_b;                                       \
    r_S_sub_##pn = L_##K##_r;                                                \
    N_##K##_r = N_##K##_a;                                                   \
    N_##K##_r = N_##K##_r - L_##K##_b;                                       \
    r_I_sub_##pn = N_##K##_r;                                                \
    L_##K##_r = L_##K##_a;                                                   \
    L_##K##_r = L_##K##_r - B_##K##_b;                                       \
    r_J_sub_##pn = L_##K##_r;                                                \
    L_##K##_r = L_##K##_b;                                                   \
    L_##K##_r = B_##K##_a - L_##K##_r;                                       \
    r_K_sub_##pn = L_##K##_r;

#define WIDE(en, e, bn, kn, unused) r_##kn##_##en##_##bn = e;
#define WIDE_IN(en, e, bn, V, kn) V = W_a; V = e; r_##kn##_##en##_##bn = V;
#define BYTE_OP(cn, e, bn, kn, unused) r_##kn##_##cn##_##bn = e;
#define BYTE(bn, K, a, w, unused)                                            \
    N_##K##_a = a; B_##K##_a = a; L_##K##_a = a; W_a = a;                    \
    N_w = w; B_w = w; L_w = w;                                               \
    N_U16_b = (unsigned int)w * 0x101; B_U16_b = N_U16_b; L_U16_b = N_U16_b; \
    ARITH16_WIDENED_SUB(WIDE, N_##K##_a, N_w, bn, N, 0)                      \
    ARITH16_WIDENED_SUB(WIDE, B_##K##_a, B_w, bn, B, 0)                      \
    ARITH16_WIDENED_SUB(WIDE, L_##K##_a, L_w, bn, L, 0)                      \
    ARITH16_WIDENED_SUB(WIDE_IN, N_##K##_r, N_w, bn, N_##K##_r, I)           \
    ARITH16_WIDENED_SUB(WIDE_IN, L_##K##_r, L_w, bn, L_##K##_r, J)           \
    ARITH16_BYTE_MULDIV(BYTE_OP, N_w, N_U16_b, bn, N, 0)                     \
    ARITH16_BYTE_MULDIV(BYTE_OP, B_w, B_U16_b, bn, B, 0)                     \
    ARITH16_BYTE_MULDIV(BYTE_OP, L_w, L_U16_b, bn, L, 0)

#define CONST(cn, e, vn, K, kn) r_##kn##_##cn##_##vn = e;
#define STEP(sn, e, X, vn, v, kn)                                            \
    X = v; e; r_##kn##_##sn##s_##vn = X;                                     \
    X = v; r_##kn##_##sn##v_##vn = e; r_##kn##_##sn##x_##vn = X;
#define VALUE(vn, K, v, unused)                                              \
    N_##K##_a = v; B_##K##_a = v; L_##K##_a = v;                             \
    ARITH16_CONST_SUBMUL(CONST, N_##K##_a, vn, K, N)                         \
    ARITH16_CONST_SUBMUL(CONST, B_##K##_a, vn, K, B)                         \
    ARITH16_CONST_SUBMUL(CONST, L_##K##_a, vn, K, L)                         \
    ARITH16_CONST_SUB(CONST, *P_##K##_a, vn, K, P)                           \
    ARITH16_STEPS(STEP, N_##K##_a, vn, v, N)                                 \
    ARITH16_STEPS(STEP, B_##K##_a, vn, v, B)                                 \
    ARITH16_STEPS(STEP, L_##K##_a, vn, v, L)                                 \
    ARITH16_STEPS(STEP, *P_##K##_b, vn, v, P)

#define STEP_POINTER(tn, T, start, P, kn)                                    \
    P = (T *)start; P++; r_##kn##_##tn##_inc = (unsigned int)P;              \
    P = (T *)start; P--; r_##kn##_##tn##_dec = (unsigned int)P;              \
    P = (T *)start; r_##kn##_##tn##_pv = (unsigned int)(P++);                \
    r_##kn##_##tn##_rv = (unsigned int)(--P);
#define POINTERS(tn, T, size, start, unused)                                       \
    {                                                                        \
        T *L_p;                                                              \
        STEP_POINTER(tn, T, start, B_p_##tn, B)                              \
        STEP_POINTER(tn, T, start, L_p, L)                                   \
    }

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
    ARITH16_VALUES(VALUE, 0)
    ARITH16_POINTERS(POINTERS, 0)
}
