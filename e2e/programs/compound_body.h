/* The body of the compound assignment programs of one width. The including
 * program defines COMPOUND_PAIRS (the width's pairs of compound_cases.h),
 * COMPOUND_KINDS(X) (X of its unsigned and its signed kind) and
 * COMPOUND_LIST (COMPOUND_PLACES or COMPOUND_OPERANDS), includes this
 * file, declares the results of each place of its list in a section of
 * their own with COMPOUND_RESULTS, and ends with COMPOUND_MAIN.
 *
 * Per kind K: N_K_t and N_K_o in the access bank; B_K_t, B_K_o and B_K_o2
 * banked; P_K_t points to B_K_t, Q_K_o to B_K_o; M_K_t points to the
 * program-memory object M_K_x, R_K_o to R_K_x; L_K_t and L_K_o are main's
 * frame slots. A target (_t) starts at the pair's a, every operand (_o)
 * holds its b. */
#include "compound_cases.h"

#pragma config XINST = ON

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
#define COMPOUND_RESULTS(pn, K, a, b, pl) COMPOUND_OPS(COMPOUND_RESULT, pn, K, pl)

/* Each place: the target set to a, the compound assignment with the
 * operand, and the target (or the assignment's value) stored into r. */
#define COMPOUND_AT_NB(r, op, K, a) N_##K##_t = a; N_##K##_t op B_##K##_o; r = N_##K##_t;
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
    COMPOUND_OPS(COMPOUND_OP, pn, K, a)

#define COMPOUND_LOCALS(K) BENCH_T(K) L_##K##_t, L_##K##_o;
#define COMPOUND_POINT(K)                                                      \
    P_##K##_t = &B_##K##_t; Q_##K##_o = &B_##K##_o;                            \
    M_##K##_t = &M_##K##_x; R_##K##_o = &R_##K##_x;

#define COMPOUND_MAIN                                                          \
    void main(void)                                                            \
    {                                                                          \
        COMPOUND_KINDS(COMPOUND_LOCALS)                                        \
        COMPOUND_KINDS(COMPOUND_POINT)                                         \
        COMPOUND_PAIRS(COMPOUND_PAIR, 0)                                       \
    }
