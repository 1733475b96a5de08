/* 16-bit <, <=, >, >=, == and != of a frame slot, an access-RAM and a
 * banked value with constants at the edges of both kinds, on either side:
 * x op k (k_) and k op x (j_), unsigned and signed, for the group of
 * constants that the including program names as COMPARE16_CONSTANTS
 * (compare16_const.c and compare16_const_b.c). */
#include "compare16_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#pragma udata access compare16_const_near
/* The kind is part of the variable name because both value lists reuse the same letters: l_a to
   l_e serve the unsigned and the signed function alike. The value v is not used here, so the
   variable gets no initializer and holds v only once SET_VALUE has run in main. */
#define NEAR_VALUE(vn, K, v, x, y, z) near BENCH_T(K) n_##K##_##vn;
COMPARE16_VALUES_U16(NEAR_VALUE, 0, 0, 0)
COMPARE16_VALUES_S16(NEAR_VALUE, 0, 0, 0)
#pragma udata compare16_const_operands
#define FAR_VALUE(vn, K, v, x, y, z) BENCH_T(K) b_##K##_##vn;
COMPARE16_VALUES_U16(FAR_VALUE, 0, 0, 0)
COMPARE16_VALUES_S16(FAR_VALUE, 0, 0, 0)

#define CONST_RESULT(on, op, kn, vn, where, u, w) \
    unsigned char k_##where##_##on##_##kn##_##vn, j_##where##_##on##_##kn##_##vn;
#define CONST_VALUE(vn, K, v, kn, where, unused) COMPARE16_OPS(CONST_RESULT, kn, vn, where, 0, 0)
#define CONST_RESULTS_U16(kn, K, k, where) COMPARE16_VALUES_U16(CONST_VALUE, kn, where, 0)
#define CONST_RESULTS_S16(kn, K, k, where) COMPARE16_VALUES_S16(CONST_VALUE, kn, where, 0)
/* A bank's worth each: the unsigned and the signed results apart. */
#define U16_RESULTS(kn, K, k, where) U16_RESULTS_##K(kn, K, k, where)
#define U16_RESULTS_U16(kn, K, k, where) CONST_RESULTS_U16(kn, K, k, where)
#define U16_RESULTS_S16(kn, K, k, where)
#define S16_RESULTS(kn, K, k, where) S16_RESULTS_##K(kn, K, k, where)
#define S16_RESULTS_S16(kn, K, k, where) CONST_RESULTS_S16(kn, K, k, where)
#define S16_RESULTS_U16(kn, K, k, where)
#pragma udata compare16_klu
COMPARE16_CONSTANTS(U16_RESULTS, L)
#pragma udata compare16_kls
COMPARE16_CONSTANTS(S16_RESULTS, L)
#pragma udata compare16_knu
COMPARE16_CONSTANTS(U16_RESULTS, N)
#pragma udata compare16_kns
COMPARE16_CONSTANTS(S16_RESULTS, N)
#pragma udata compare16_kbu
COMPARE16_CONSTANTS(U16_RESULTS, B)
#pragma udata compare16_kbs
COMPARE16_CONSTANTS(S16_RESULTS, B)
#pragma udata

#define X_L(K, vn) l_##vn
#define X_N(K, vn) n_##K##_##vn
#define X_B(K, vn) b_##K##_##vn
#define CONST_COMPARE(on, op, kn, vn, where, K, k)                        \
    k_##where##_##on##_##kn##_##vn = X_##where(K, vn) op (BENCH_T(K))(k); \
    j_##where##_##on##_##kn##_##vn = (BENCH_T(K))(k) op X_##where(K, vn);
#define CONST_ONE(vn, K, v, kn, where, k) COMPARE16_OPS(CONST_COMPARE, kn, vn, where, K, k)
#define CONST_U16(kn, K, k, where) COMPARE16_VALUES_U16(CONST_ONE, kn, where, k)
#define CONST_S16(kn, K, k, where) COMPARE16_VALUES_S16(CONST_ONE, kn, where, k)
#define ONLY_U16(kn, K, k, where) ONLY_U16_##K(kn, K, k, where)
#define ONLY_U16_U16(kn, K, k, where) CONST_U16(kn, K, k, where)
#define ONLY_U16_S16(kn, K, k, where)
#define ONLY_S16(kn, K, k, where) ONLY_S16_##K(kn, K, k, where)
#define ONLY_S16_S16(kn, K, k, where) CONST_S16(kn, K, k, where)
#define ONLY_S16_U16(kn, K, k, where)
#define LOCAL_VALUE(vn, K, v, x, y, z) l_##vn = v;
#define SET_VALUE(vn, K, v, x, y, z)                                      \
    n_##K##_##vn = v;                                                     \
    b_##K##_##vn = v;

void constants_unsigned(void)
{
    /* X_L builds a slot's name from the value's letter alone and drops the kind, so one function
       cannot hold the slots of both kinds. ONLY_U16 pastes the constant's kind onto its own name,
       and for S16 constants that gives a macro with an empty body. */
    unsigned int l_a, l_b, l_c, l_d, l_e;
    /* The slots must be loaded before the L comparisons. The N and B comparisons read n_ and b_
       variables instead, which main has filled before the call. */
    COMPARE16_VALUES_U16(LOCAL_VALUE, 0, 0, 0)
    COMPARE16_CONSTANTS(ONLY_U16, L)
    COMPARE16_CONSTANTS(ONLY_U16, N)
    COMPARE16_CONSTANTS(ONLY_U16, B)
}

/* For a value a of -1 and the constant 0 with <, k_ gets -1 < 0, which is 1, and j_ gets 0 < -1,
   which is 0. */
void constants_signed(void)
{
    /* The slots have to be signed like the cast constant, since an unsigned operand of the same
       width would turn the comparison into an unsigned one. */
    int l_a, l_b, l_c, l_d, l_e;
    COMPARE16_VALUES_S16(LOCAL_VALUE, 0, 0, 0)
    COMPARE16_CONSTANTS(ONLY_S16, L)
    COMPARE16_CONSTANTS(ONLY_S16, N)
    COMPARE16_CONSTANTS(ONLY_S16, B)
}

void main(void)
{
    /* These stores must precede both calls, which read n_ and b_ but never set them. */
    COMPARE16_VALUES_U16(SET_VALUE, 0, 0, 0)
    COMPARE16_VALUES_S16(SET_VALUE, 0, 0, 0)
    constants_unsigned();
    /* Neither function changes the operands, so these two calls do not depend on each other's
       order. */
    constants_signed();
}
