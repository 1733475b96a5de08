/* 32-bit +, &, |, ^ and - on operand pairs that carry and borrow across
 * every byte, with the operands in the access bank, in banked RAM, in
 * frame slots, through a pointer and in program memory, into banked RAM,
 * the access bank and a frame slot; the products by -1 and 256 and the
 * quotient by 256. */
#include "arith32_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define LONG_CONST ARITH32_CONST
#include "arith32_body.h"

#pragma udata access arith32_near
near unsigned long N_U32_a, N_U32_b, N_U32_r;
near long N_S32_a, N_S32_b, N_S32_r;
#pragma udata arith32_operands
unsigned long B_U32_a, B_U32_b, B_U32_r;
long B_S32_a, B_S32_b, B_S32_r;
unsigned long *P_U32_a, *P_U32_b;
long *P_S32_a, *P_S32_b;
rom unsigned long *RP_U32;
rom long *RP_S32;
#define ROM_OPERAND(pn, K, a, b, unused) rom BENCH_T(K) R_##pn = a;
ARITH32_PAIRS(ROM_OPERAND, 0)
rom unsigned long R_U32_x;
rom long R_S32_x;

#pragma udata arith32_n
ARITH32_PAIRS(PAIR_RESULTS, N)
#pragma udata arith32_b
ARITH32_PAIRS(PAIR_RESULTS, B)
#pragma udata arith32_l
ARITH32_PAIRS(PAIR_RESULTS, L)
#pragma udata arith32_p
ARITH32_PAIRS(PAIR_RESULTS, P)
#pragma udata arith32_q
ARITH32_PAIRS(PAIR_RESULTS, Q)
#pragma udata arith32_r
ARITH32_PAIRS(PAIR_RESULTS, R)
#pragma udata arith32_a
ARITH32_PAIRS(PAIR_RESULTS, A)
#pragma udata arith32_s
ARITH32_PAIRS(PAIR_RESULTS, S)
/* -1 * x on banked and access-bank operands, x * 256 and x / 256 into
 * banked RAM and x / 256 into the access bank, for the unsigned values. */
#define NEG_RESULT(vn, K, v, unused) long r_B_neg_##vn, r_N_neg_##vn;
#define SCALE_RESULT(vn, K, v, unused) unsigned long r_B_mul256_##vn, r_B_div256_##vn, r_A_div256_##vn;
#pragma udata arith32_scale
ARITH32_VALUES_S32(NEG_RESULT, 0)
ARITH32_VALUES_U32(SCALE_RESULT, 0)
#pragma udata

#define NEG(vn, K, v, unused)                                                \
    B_S32_r = v; N_S32_r = v;                                                \
    r_B_neg_##vn = -1 * B_S32_r;                                             \
    r_N_neg_##vn = -1 * N_S32_r;
#define SCALE(vn, K, v, unused)                                              \
    B_U32_r = v; N_U32_r = v;                                                \
    r_B_mul256_##vn = B_U32_r * 256;                                         \
    r_B_div256_##vn = B_U32_r / 256;                                         \
    N_U32_a = N_U32_r / 256;                                                 \
    r_A_div256_##vn = N_U32_a;

void main(void)
{
    unsigned long L_U32_a, L_U32_b, L_U32_r;
    long L_S32_a, L_S32_b, L_S32_r;
    P_U32_a = &B_U32_a;
    P_U32_b = &B_U32_b;
    P_S32_a = &B_S32_a;
    P_S32_b = &B_S32_b;
    RP_U32 = &R_U32_x;
    RP_S32 = &R_S32_x;
    ARITH32_PAIRS(PAIR, 0)
    ARITH32_VALUES_S32(NEG, 0)
    ARITH32_VALUES_U32(SCALE, 0)
}
