/* 8-bit compound assignments with a constant right operand, the constants
 * that have code of their own among them (0, 1, 0xFF, one set or one clear
 * bit, powers of two and their negations) and ordinary ones, on targets at
 * the edges of both kinds in the access bank, in banked RAM, in a frame
 * slot, through a pointer and in program memory; then some of them with
 * their values used. */
#include "arith8_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#include "arith8_operand.h"

/* Results r_<kind>_<value>_<operation> of the target kinds: N access
 * bank, B banked, L frame slot, P through a pointer, M in program memory
 * through a pointer; one section per kind and signedness. */
#define RESULT(cn, e, K, kv, unused) BENCH_T(K) r_##kv##_##cn;
#define RESULTS(vn, K, v, kn)                                     \
    ARITH8_ASSIGN_CONST(K, RESULT, 0, K, kn##_##vn, 0)            \
    ARITH8_ASSIGN_USED(RESULT, 0, K, kn##_##vn, 0)
#pragma udata arith8ac_n_u8
ARITH8_VALUES_U8(RESULTS, N)
#pragma udata arith8ac_n_s8
ARITH8_VALUES_S8(RESULTS, N)
#pragma udata arith8ac_b_u8
ARITH8_VALUES_U8(RESULTS, B)
#pragma udata arith8ac_b_s8
ARITH8_VALUES_S8(RESULTS, B)
#pragma udata arith8ac_l_u8
ARITH8_VALUES_U8(RESULTS, L)
#pragma udata arith8ac_l_s8
ARITH8_VALUES_S8(RESULTS, L)
#pragma udata arith8ac_p_u8
ARITH8_VALUES_U8(RESULTS, P)
#pragma udata arith8ac_p_s8
ARITH8_VALUES_S8(RESULTS, P)
#pragma udata arith8ac_m_u8
ARITH8_VALUES_U8(RESULTS, M)
#pragma udata arith8ac_m_s8
ARITH8_VALUES_S8(RESULTS, M)
#pragma udata

/* The target after the assignment, and the value of the assignment; the
 * pointer reaches the banked target. */
#define COMPUTE(cn, e, X, v, kv) X = v; e; r_##kv##_##cn = X;
#define USED(cn, e, X, v, kv) X = v; r_##kv##_##cn = e;
#define VALUE(vn, K, v, unused)                                   \
    ARITH8_ASSIGN_CONST(K, COMPUTE, N_##K##_x, N_##K##_x, v, N_##vn) \
    ARITH8_ASSIGN_USED(USED, N_##K##_x, N_##K##_x, v, N_##vn)     \
    ARITH8_ASSIGN_CONST(K, COMPUTE, B_##K##_x, B_##K##_x, v, B_##vn) \
    ARITH8_ASSIGN_USED(USED, B_##K##_x, B_##K##_x, v, B_##vn)     \
    ARITH8_ASSIGN_CONST(K, COMPUTE, L_##K##_x, L_##K##_x, v, L_##vn) \
    ARITH8_ASSIGN_USED(USED, L_##K##_x, L_##K##_x, v, L_##vn)     \
    ARITH8_ASSIGN_CONST(K, COMPUTE, *P_##K##_x, *P_##K##_x, v, P_##vn) \
    ARITH8_ASSIGN_USED(USED, *P_##K##_x, *P_##K##_x, v, P_##vn)     \
    ARITH8_ASSIGN_CONST(K, COMPUTE, *M_##K##_x, *M_##K##_x, v, M_##vn) \
    ARITH8_ASSIGN_USED(USED, *M_##K##_x, *M_##K##_x, v, M_##vn)

void main(void)
{
    ARITH8_LOCALS
    ARITH8_VALUES(VALUE, 0)
}
