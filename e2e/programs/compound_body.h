/* The body of the compound assignment programs of one width. The including
 * program defines COMPOUND_KINDS(X) (X of the width's unsigned and signed
 * kind) and what it runs: COMPOUND_PAIRS (pairs of compound_cases.h) with
 * COMPOUND_LIST (COMPOUND_PLACES or COMPOUND_OPERANDS) and, for other
 * operators than COMPOUND_OPS, COMPOUND_OPERATORS; and/or COMPOUND_VALUES
 * with COMPOUND_CONSTS, on every place of COMPOUND_CONST_PLACES. It
 * includes this file, declares the results of each place in a section of
 * their own (COMPOUND_RESULTS, COMPOUND_CONST_RESULTS), and ends with
 * COMPOUND_MAIN.
 *
 * Per kind K: N_K_t and N_K_o in the access bank; B_K_t, B_K_o and B_K_o2
 * banked; P_K_t points to B_K_t, Q_K_o to B_K_o; M_K_t points to the
 * program-memory object M_K_x, R_K_o to R_K_x; L_K_t and L_K_o are main's
 * frame slots. A target (_t) starts at the pair's a, every operand (_o)
 * holds its b. */
#include "compound_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#ifndef COMPOUND_OPERATORS
#define COMPOUND_OPERATORS COMPOUND_OPS
#endif

#define COMPOUND_NEAR(K) near BENCH_T(K) N_##K##_t, N_##K##_o;
#define COMPOUND_BANKED(K)                                                     \
    BENCH_T(K) B_##K##_t, B_##K##_o, B_##K##_o2;                               \
    BENCH_T(K) *P_##K##_t, *Q_##K##_o;                                         \
    rom BENCH_T(K) *M_##K##_t, *R_##K##_o;
#define COMPOUND_ROM(K) rom BENCH_T(K) M_##K##_x = 0, R_##K##_x = 0;

#pragma udata access compound_near
COMPOUND_KINDS(COMPOUND_NEAR)
#pragma udata compound_operands
COMPOUND_KINDS(COMPOUND_BANKED)
#pragma udata
COMPOUND_KINDS(COMPOUND_ROM)

/* One result per operator and pair of a place pl. */
#define COMPOUND_RESULT(on, op, pn, K, pl) BENCH_T(K) r_##pl##_##on##_##pn;
#define COMPOUND_RESULTS(pn, K, a, b, pl) COMPOUND_OPERATORS(COMPOUND_RESULT, pn, K, pl)

/* Each place: the target set to a, the compound assignment with the
 * operand, and the target (or the assignment's value) stored into r. */
#define COMPOUND_AT_NB(r, op, K, a) N_##K##_t = a; N_##K##_t op B_##K##_o; r = N_##K##_t;
#define COMPOUND_AT_NN(r, op, K, a) N_##K##_t = a; N_##K##_t op N_##K##_o; r = N_##K##_t;
#define COMPOUND_AT_NL(r, op, K, a) N_##K##_t = a; N_##K##_t op L_##K##_o; r = N_##K##_t;
#define COMPOUND_AT_NP(r, op, K, a) N_##K##_t = a; N_##K##_t op *Q_##K##_o; r = N_##K##_t;
#define COMPOUND_AT_NM(r, op, K, a) N_##K##_t = a; N_##K##_t op *R_##K##_o; r = N_##K##_t;
#define COMPOUND_AT_BN(r, op, K, a) B_##K##_t = a; B_##K##_t op N_##K##_o; r = B_##K##_t;
#define COMPOUND_AT_BB(r, op, K, a) B_##K##_t = a; B_##K##_t op B_##K##_o2; r = B_##K##_t;
#define COMPOUND_AT_BL(r, op, K, a) B_##K##_t = a; B_##K##_t op L_##K##_o; r = B_##K##_t;
#define COMPOUND_AT_BP(r, op, K, a) B_##K##_t = a; B_##K##_t op *Q_##K##_o; r = B_##K##_t;
#define COMPOUND_AT_BM(r, op, K, a) B_##K##_t = a; B_##K##_t op *R_##K##_o; r = B_##K##_t;
#define COMPOUND_AT_LN(r, op, K, a) L_##K##_t = a; L_##K##_t op N_##K##_o; r = L_##K##_t;
#define COMPOUND_AT_LL(r, op, K, a) L_##K##_t = a; L_##K##_t op L_##K##_o; r = L_##K##_t;
#define COMPOUND_AT_LB(r, op, K, a) L_##K##_t = a; L_##K##_t op B_##K##_o; r = L_##K##_t;
#define COMPOUND_AT_LP(r, op, K, a) L_##K##_t = a; L_##K##_t op *Q_##K##_o; r = L_##K##_t;
#define COMPOUND_AT_LM(r, op, K, a) L_##K##_t = a; L_##K##_t op *R_##K##_o; r = L_##K##_t;
#define COMPOUND_AT_PN(r, op, K, a) B_##K##_t = a; *P_##K##_t op N_##K##_o; r = B_##K##_t;
#define COMPOUND_AT_PB(r, op, K, a) B_##K##_t = a; *P_##K##_t op B_##K##_o; r = B_##K##_t;
#define COMPOUND_AT_PL(r, op, K, a) B_##K##_t = a; *P_##K##_t op L_##K##_o; r = B_##K##_t;
#define COMPOUND_AT_MN(r, op, K, a) *M_##K##_t = a; *M_##K##_t op N_##K##_o; r = *M_##K##_t;
#define COMPOUND_AT_MB(r, op, K, a) *M_##K##_t = a; *M_##K##_t op B_##K##_o; r = *M_##K##_t;
#define COMPOUND_AT_ML(r, op, K, a) *M_##K##_t = a; *M_##K##_t op L_##K##_o; r = *M_##K##_t;
#define COMPOUND_AT_VN(r, op, K, a) B_##K##_t = a; r = (B_##K##_t op N_##K##_o);
#define COMPOUND_AT_UB(r, op, K, a) L_##K##_t = a; r = (L_##K##_t op B_##K##_o);
#define COMPOUND_AT_WN(r, op, K, a) B_##K##_t = a; r = (*P_##K##_t op N_##K##_o);
#define COMPOUND_AT_WB(r, op, K, a) B_##K##_t = a; r = (*P_##K##_t op B_##K##_o);
#define COMPOUND_AT_WL(r, op, K, a) B_##K##_t = a; r = (*P_##K##_t op L_##K##_o);
#define COMPOUND_AT_SN(r, op, K, a) *M_##K##_t = a; r = (*M_##K##_t op N_##K##_o);
#define COMPOUND_AT_SB(r, op, K, a) *M_##K##_t = a; r = (*M_##K##_t op B_##K##_o);
#define COMPOUND_AT_SL(r, op, K, a) *M_##K##_t = a; r = (*M_##K##_t op L_##K##_o);

#define COMPOUND_AT(pl, on, op, pn, K, a) COMPOUND_AT_##pl(r_##pl##_##on##_##pn, op, K, a)
#define COMPOUND_OP(on, op, pn, K, a) COMPOUND_LIST(COMPOUND_AT, on, op, pn, K, a)
#define COMPOUND_PAIR(pn, K, a, b, unused)                                     \
    N_##K##_o = b; B_##K##_o = b; B_##K##_o2 = b; L_##K##_o = b; *R_##K##_o = b; \
    COMPOUND_OPERATORS(COMPOUND_OP, pn, K, a)

/* Constant operands (when the program defines COMPOUND_VALUES and
 * COMPOUND_CONSTS, the width's lists): the results of each place pl, and
 * each place's code with the constant c of the target's type. */
#define COMPOUND_CONST_RESULT(cn, op, c, vn, K, pl) BENCH_T(K) r_##pl##_##cn##_##vn;
#define COMPOUND_CONST_RESULTS(vn, K, v, pl) COMPOUND_CONSTS(COMPOUND_CONST_RESULT, vn, K, pl)
#define COMPOUND_CONST_AT_KN(r, op, c, K, v) N_##K##_t = v; N_##K##_t op (BENCH_T(K))c; r = N_##K##_t;
#define COMPOUND_CONST_AT_KB(r, op, c, K, v) B_##K##_t = v; B_##K##_t op (BENCH_T(K))c; r = B_##K##_t;
#define COMPOUND_CONST_AT_KL(r, op, c, K, v) L_##K##_t = v; L_##K##_t op (BENCH_T(K))c; r = L_##K##_t;
#define COMPOUND_CONST_AT_KP(r, op, c, K, v) B_##K##_t = v; *P_##K##_t op (BENCH_T(K))c; r = B_##K##_t;
#define COMPOUND_CONST_AT_KM(r, op, c, K, v) *M_##K##_t = v; *M_##K##_t op (BENCH_T(K))c; r = *M_##K##_t;
#define COMPOUND_CONST_AT_KV(r, op, c, K, v) B_##K##_t = v; r = (B_##K##_t op (BENCH_T(K))c);
#define COMPOUND_CONST_AT_KW(r, op, c, K, v) B_##K##_t = v; r = (*P_##K##_t op (BENCH_T(K))c);
#define COMPOUND_CONST_AT_KS(r, op, c, K, v) *M_##K##_t = v; r = (*M_##K##_t op (BENCH_T(K))c);
#define COMPOUND_CONST_AT_KA(r, op, c, K, v)                                   \
    B_##K##_t = v; N_##K##_o = (*P_##K##_t op (BENCH_T(K))c); r = N_##K##_o;
#define COMPOUND_CONST_AT_KR(r, op, c, K, v)                                   \
    *M_##K##_t = v; N_##K##_o = (*M_##K##_t op (BENCH_T(K))c); r = N_##K##_o;
#define COMPOUND_CONST_AT(pl, cn, op, c, vn, K, v) COMPOUND_CONST_AT_##pl(r_##pl##_##cn##_##vn, op, c, K, v)
#define COMPOUND_CONST(cn, op, c, vn, K, v) COMPOUND_CONST_PLACES(COMPOUND_CONST_AT, cn, op, c, vn, K, v)
#define COMPOUND_VALUE(vn, K, v, unused) COMPOUND_CONSTS(COMPOUND_CONST, vn, K, v)

#ifdef COMPOUND_PAIRS
#define COMPOUND_RUN_PAIRS COMPOUND_PAIRS(COMPOUND_PAIR, 0)
#else
#define COMPOUND_RUN_PAIRS
#endif
#ifdef COMPOUND_CONSTS
#define COMPOUND_RUN_CONSTS COMPOUND_VALUES(COMPOUND_VALUE, 0)
#else
#define COMPOUND_RUN_CONSTS
#endif

#define COMPOUND_LOCALS(K) BENCH_T(K) L_##K##_t, L_##K##_o;
#define COMPOUND_POINT(K)                                                      \
    P_##K##_t = &B_##K##_t; Q_##K##_o = &B_##K##_o;                            \
    M_##K##_t = &M_##K##_x; R_##K##_o = &R_##K##_x;

#define COMPOUND_MAIN                                                          \
    void main(void)                                                            \
    {                                                                          \
        COMPOUND_KINDS(COMPOUND_LOCALS)                                        \
        COMPOUND_KINDS(COMPOUND_POINT)                                         \
        COMPOUND_RUN_PAIRS                                                     \
        COMPOUND_RUN_CONSTS                                                    \
    }
