/* 8-bit <, <=, >, >=, == and != of a frame slot, an access-RAM and a
 * banked byte with constants at the edges of both kinds, on either side:
 * x op k (k_) and k op x (j_), unsigned and signed. */
#include "compare8_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#pragma udata access compare8_const_near
/* The kind K is pasted into the name because the unsigned and signed lists share value names:
   value a gives n_U8_a and n_S8_a. */
#define NEAR_VALUE(vn, K, v, x, y, z) near BENCH_T(K) n_##K##_##vn;
COMPARE8_VALUES_U8(NEAR_VALUE, 0, 0, 0)
COMPARE8_VALUES_S8(NEAR_VALUE, 0, 0, 0)
#pragma udata compare8_const_operands
#define FAR_VALUE(vn, K, v, x, y, z) BENCH_T(K) b_##K##_##vn;
COMPARE8_VALUES_U8(FAR_VALUE, 0, 0, 0)
COMPARE8_VALUES_S8(FAR_VALUE, 0, 0, 0)

#define CONST_RESULT(on, op, kn, vn, where, u, w) \
    unsigned char k_##where##_##on##_##kn##_##vn, j_##where##_##on##_##kn##_##vn;
#define CONST_VALUE(vn, K, v, kn, where, unused) COMPARE8_OPS(CONST_RESULT, kn, vn, where, 0, 0)
#define CONST_RESULTS_U8(kn, K, k, where) COMPARE8_VALUES_U8(CONST_VALUE, kn, where, 0)
#define CONST_RESULTS_S8(kn, K, k, where) COMPARE8_VALUES_S8(CONST_VALUE, kn, where, 0)
/* A bank's worth each: the unsigned and the signed results apart. */
#define U8_RESULTS(kn, K, k, where) U8_RESULTS_##K(kn, K, k, where)
#define U8_RESULTS_U8(kn, K, k, where) CONST_RESULTS_U8(kn, K, k, where)
#define U8_RESULTS_S8(kn, K, k, where)
#define S8_RESULTS(kn, K, k, where) S8_RESULTS_##K(kn, K, k, where)
#define S8_RESULTS_S8(kn, K, k, where) CONST_RESULTS_S8(kn, K, k, where)
#define S8_RESULTS_U8(kn, K, k, where)
#pragma udata compare8_klu
COMPARE8_CONSTANTS(U8_RESULTS, L)
#pragma udata compare8_kls
COMPARE8_CONSTANTS(S8_RESULTS, L)
#pragma udata compare8_knu
COMPARE8_CONSTANTS(U8_RESULTS, N)
#pragma udata compare8_kns
COMPARE8_CONSTANTS(S8_RESULTS, N)
#pragma udata compare8_kbu
COMPARE8_CONSTANTS(U8_RESULTS, B)
#pragma udata compare8_kbs
COMPARE8_CONSTANTS(S8_RESULTS, B)
#pragma udata

#define X_L(K, vn) l_##vn
#define X_N(K, vn) n_##K##_##vn
#define X_B(K, vn) b_##K##_##vn
#define CONST_COMPARE(on, op, kn, vn, where, K, k)                        \
    k_##where##_##on##_##kn##_##vn = X_##where(K, vn) op (BENCH_T(K))(k); \
    j_##where##_##on##_##kn##_##vn = (BENCH_T(K))(k) op X_##where(K, vn);
#define CONST_ONE(vn, K, v, kn, where, k) COMPARE8_OPS(CONST_COMPARE, kn, vn, where, K, k)
#define CONST_U8(kn, K, k, where) COMPARE8_VALUES_U8(CONST_ONE, kn, where, k)
#define CONST_S8(kn, K, k, where) COMPARE8_VALUES_S8(CONST_ONE, kn, where, k)
#define ONLY_U8(kn, K, k, where) ONLY_U8_##K(kn, K, k, where)
#define ONLY_U8_U8(kn, K, k, where) CONST_U8(kn, K, k, where)
#define ONLY_U8_S8(kn, K, k, where)
#define ONLY_S8(kn, K, k, where) ONLY_S8_##K(kn, K, k, where)
#define ONLY_S8_S8(kn, K, k, where) CONST_S8(kn, K, k, where)
#define ONLY_S8_U8(kn, K, k, where)
#define LOCAL_VALUE(vn, K, v, x, y, z) l_##vn = v;
#define SET_VALUE(vn, K, v, x, y, z)                                      \
    n_##K##_##vn = v;                                                     \
    b_##K##_##vn = v;

void constants_unsigned(void)
{
    /* LOCAL_VALUE and X_L build l_ plus the value's name, without the kind, so a value added to
       the list under a new name needs a local here too. */
    unsigned char l_a, l_b, l_c, l_d, l_e;
    /* The slots must be loaded before the comparisons read them. ONLY_U8 then dispatches on each
       constant's kind: U8 expands to comparisons, S8 to nothing. */
    COMPARE8_VALUES_U8(LOCAL_VALUE, 0, 0, 0)
    COMPARE8_CONSTANTS(ONLY_U8, L)
    COMPARE8_CONSTANTS(ONLY_U8, N)
    COMPARE8_CONSTANTS(ONLY_U8, B)
}

/* Each comparison runs both ways round: for x = -1 and k = 1, < stores 1 in the k_ byte and 0 in
   the j_ byte. */
void constants_signed(void)
{
    /* Same names as in constants_unsigned, but signed, so the values are sign-extended when
       promoted. */
    signed char l_a, l_b, l_c, l_d, l_e;
    COMPARE8_VALUES_S8(LOCAL_VALUE, 0, 0, 0)
    COMPARE8_CONSTANTS(ONLY_S8, L)
    COMPARE8_CONSTANTS(ONLY_S8, N)
    COMPARE8_CONSTANTS(ONLY_S8, B)
}

void main(void)
{
    /* The n_ and b_ operands have no initializers and the two functions only read them, so they
       are set before either call. */
    COMPARE8_VALUES_U8(SET_VALUE, 0, 0, 0)
    COMPARE8_VALUES_S8(SET_VALUE, 0, 0, 0)
    constants_unsigned();
    /* Result names hold the constant's and the value's name but not the kind, so signed constants
       need names of their own, or their results would clash with the unsigned ones. */
    constants_signed();
}
