/* 8-bit operations with a constant operand, the constants that have code
 * of their own among them (0, 1, 0xFF, powers of two and their negations)
 * and ordinary ones, on operands at the edges of both kinds in the access
 * bank, in banked RAM, in a frame slot, through a pointer and in program
 * memory. */
#include "arith8_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#include "arith8_operand.h"
#define ROM_OPERAND(vn, K, v, unused) rom BENCH_T(K) R_##vn = v;
ARITH8_VALUES(ROM_OPERAND, 0)

/* Results of the operand kinds: N access bank, B banked, L frame slot, P
 * through a pointer, R program memory; one section per kind and
 * signedness. */
#define RESULT(cn, e, vn, K, kn) BENCH_T(K) r_##kn##_##cn##_##vn;
#define RESULTS(vn, K, v, kn) ARITH8_CONST(K, RESULT, 0, vn, K, kn)
#pragma udata arith8c_n_u8
ARITH8_VALUES_U8(RESULTS, N)
#pragma udata arith8c_n_s8
ARITH8_VALUES_S8(RESULTS, N)
#pragma udata arith8c_b_u8
ARITH8_VALUES_U8(RESULTS, B)
#pragma udata arith8c_b_s8
ARITH8_VALUES_S8(RESULTS, B)
#pragma udata arith8c_l_u8
ARITH8_VALUES_U8(RESULTS, L)
#pragma udata arith8c_l_s8
ARITH8_VALUES_S8(RESULTS, L)
#pragma udata arith8c_p_u8
ARITH8_VALUES_U8(RESULTS, P)
#pragma udata arith8c_p_s8
ARITH8_VALUES_S8(RESULTS, P)
#pragma udata arith8c_r_u8
ARITH8_VALUES_U8(RESULTS, R)
#pragma udata arith8c_r_s8
ARITH8_VALUES_S8(RESULTS, R)
#pragma udata

#define COMPUTE(cn, e, vn, K, kn) r_##kn##_##cn##_##vn = e;
#define VALUE(vn, K, v, unused)                                   \
    N_##K##_x = v;                                                \
    B_##K##_x = v;                                                \
    L_##K##_x = v;                                                \
    ARITH8_CONST(K, COMPUTE, N_##K##_x, vn, K, N)                 \
    ARITH8_CONST(K, COMPUTE, B_##K##_x, vn, K, B)                 \
    ARITH8_CONST(K, COMPUTE, L_##K##_x, vn, K, L)                 \
    ARITH8_CONST(K, COMPUTE, *P_##K##_x, vn, K, P)                \
    ARITH8_CONST(K, COMPUTE, R_##vn, vn, K, R)

void main(void)
{
    ARITH8_LOCALS
    ARITH8_VALUES(VALUE, 0)
}
