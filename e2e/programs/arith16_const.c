/* 16-bit +, &, |, ^ with a constant operand, the constants that have code
 * of their own among them (0, 1, 0xFF, 0x100, 0xFFFF) and ordinary ones,
 * on operands at the edges of both kinds in the access bank, in banked
 * RAM, in a frame slot, through a pointer and in program memory, into
 * banked RAM, the access bank and a frame slot. */
#include "arith16_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#pragma udata access arith16c_near
near unsigned int N_U16_x, N_U16_r;
near int N_S16_x, N_S16_r;
#pragma udata arith16c_operands
unsigned int B_U16_x;
int B_S16_x;
unsigned int *P_U16_x;
int *P_S16_x;
#define ROM_OPERAND(vn, K, v, unused) rom BENCH_T(K) R_##vn = v;
ARITH16_VALUES(ROM_OPERAND, 0)

/* Results of the operand kinds: N access bank, B banked, L frame slot, P
 * through a pointer, R program memory, A from banked RAM into the access
 * bank, S from the access bank into a frame slot; one section per kind and
 * signedness. */
#define RESULT(cn, e, vn, K, kn) BENCH_T(K) r_##kn##_##cn##_##vn;
#define RESULTS(vn, K, v, kn) ARITH16_CONST(RESULT, 0, vn, K, kn)
#pragma udata arith16c_n_u16
ARITH16_VALUES_U16(RESULTS, N)
#pragma udata arith16c_n_s16
ARITH16_VALUES_S16(RESULTS, N)
#pragma udata arith16c_b_u16
ARITH16_VALUES_U16(RESULTS, B)
#pragma udata arith16c_b_s16
ARITH16_VALUES_S16(RESULTS, B)
#pragma udata arith16c_l_u16
ARITH16_VALUES_U16(RESULTS, L)
#pragma udata arith16c_l_s16
ARITH16_VALUES_S16(RESULTS, L)
#pragma udata arith16c_p_u16
ARITH16_VALUES_U16(RESULTS, P)
#pragma udata arith16c_p_s16
ARITH16_VALUES_S16(RESULTS, P)
#pragma udata arith16c_r_u16
ARITH16_VALUES_U16(RESULTS, R)
#pragma udata arith16c_r_s16
ARITH16_VALUES_S16(RESULTS, R)
#pragma udata arith16c_a_u16
ARITH16_VALUES_U16(RESULTS, A)
#pragma udata arith16c_a_s16
ARITH16_VALUES_S16(RESULTS, A)
#pragma udata arith16c_s_u16
ARITH16_VALUES_U16(RESULTS, S)
#pragma udata arith16c_s_s16
ARITH16_VALUES_S16(RESULTS, S)
#pragma udata

#define COMPUTE(cn, e, vn, K, kn) r_##kn##_##cn##_##vn = e;
#define INTO(cn, e, vn, V, kn) V = e; r_##kn##_##cn##_##vn = V;
#define VALUE(vn, K, v, unused)                                   \
    N_##K##_x = v;                                                \
    B_##K##_x = v;                                                \
    L_##K##_x = v;                                                \
    ARITH16_CONST(COMPUTE, N_##K##_x, vn, K, N)                   \
    ARITH16_CONST(COMPUTE, B_##K##_x, vn, K, B)                   \
    ARITH16_CONST(COMPUTE, L_##K##_x, vn, K, L)                   \
    ARITH16_CONST(COMPUTE, *P_##K##_x, vn, K, P)                  \
    ARITH16_CONST(COMPUTE, R_##vn, vn, K, R)                      \
    ARITH16_CONST(INTO, B_##K##_x, vn, N_##K##_r, A)              \
    ARITH16_CONST(INTO, N_##K##_x, vn, L_##K##_r, S)

void main(void)
{
    unsigned int L_U16_x, L_U16_r;
    int L_S16_x, L_S16_r;
    P_U16_x = &B_U16_x;
    P_S16_x = &B_S16_x;
    ARITH16_VALUES(VALUE, 0)
}
