/* 24-bit +, &, |, ^ and - on operand pairs that carry and borrow across
 * every byte, with the operands in the access bank, in banked RAM, in
 * frame slots, through a pointer and in program memory, into banked RAM,
 * the access bank and a frame slot; then the operations with constants on
 * the access bank, banked RAM, a frame slot and an object behind a
 * pointer. */
#include "arith32_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define LONG_CONST ARITH24_CONST
#include "arith32_body.h"

#pragma udata access arith24_near
near unsigned short long N_U24_a, N_U24_b, N_U24_r;
near short long N_S24_a, N_S24_b, N_S24_r;
#pragma udata arith24_operands
unsigned short long B_U24_a, B_U24_b, B_U24_r;
short long B_S24_a, B_S24_b, B_S24_r;
unsigned short long *P_U24_a, *P_U24_b;
short long *P_S24_a, *P_S24_b;
#define ROM_OPERAND(pn, K, a, b, unused) rom BENCH_T(K) R_##pn = a;
ARITH24_PAIRS(ROM_OPERAND, 0)

#pragma udata arith24_n
ARITH24_PAIRS(PAIR_RESULTS, N)
#pragma udata arith24_b
ARITH24_PAIRS(PAIR_RESULTS, B)
#pragma udata arith24_l
ARITH24_PAIRS(PAIR_RESULTS, L)
#pragma udata arith24_p
ARITH24_PAIRS(PAIR_RESULTS, P)
#pragma udata arith24_q
ARITH24_PAIRS(PAIR_RESULTS, Q)
#pragma udata arith24_r
ARITH24_PAIRS(PAIR_RESULTS, R)
#pragma udata arith24_a
ARITH24_PAIRS(PAIR_RESULTS, A)
#pragma udata arith24_s
ARITH24_PAIRS(PAIR_RESULTS, S)
#pragma udata arith24c_n_u
ARITH24_VALUES_U24(CONST_RESULTS, N)
#pragma udata arith24c_n_s
ARITH24_VALUES_S24(CONST_RESULTS, N)
#pragma udata arith24c_b_u
ARITH24_VALUES_U24(CONST_RESULTS, B)
#pragma udata arith24c_b_s
ARITH24_VALUES_S24(CONST_RESULTS, B)
#pragma udata arith24c_l_u
ARITH24_VALUES_U24(CONST_RESULTS, L)
#pragma udata arith24c_l_s
ARITH24_VALUES_S24(CONST_RESULTS, L)
#pragma udata arith24c_p_u
ARITH24_VALUES_U24(CONST_RESULTS, P)
#pragma udata arith24c_p_s
ARITH24_VALUES_S24(CONST_RESULTS, P)
#pragma udata

void main(void)
{
    unsigned short long L_U24_a, L_U24_b, L_U24_r;
    short long L_S24_a, L_S24_b, L_S24_r;
    P_U24_a = &B_U24_a;
    P_U24_b = &B_U24_b;
    P_S24_a = &B_S24_a;
    P_S24_b = &B_S24_b;
    ARITH24_PAIRS(PAIR, 0)
    ARITH24_VALUES(CONST_VALUE, 0)
}
