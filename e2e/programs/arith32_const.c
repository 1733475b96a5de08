/* 32-bit +, &, |, ^ and - with constants that leave bytes alone, change
 * single bits and whole bytes and carry or borrow through every byte, on
 * the access bank, banked RAM, a frame slot and an object behind a
 * pointer, the constant on either side. */
#include "arith32_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define LONG_CONST ARITH32_CONST
#include "arith32_body.h"

#pragma udata access arith32c_near
near unsigned long N_U32_r;
near long N_S32_r;
#pragma udata arith32c_operands
unsigned long B_U32_a, B_U32_r;
long B_S32_a, B_S32_r;
unsigned long *P_U32_a;
long *P_S32_a;

#pragma udata arith32c_n_u
ARITH32_VALUES_U32(CONST_RESULTS, N)
#pragma udata arith32c_n_s
ARITH32_VALUES_S32(CONST_RESULTS, N)
#pragma udata arith32c_b_u
ARITH32_VALUES_U32(CONST_RESULTS, B)
#pragma udata arith32c_b_s
ARITH32_VALUES_S32(CONST_RESULTS, B)
#pragma udata arith32c_l_u
ARITH32_VALUES_U32(CONST_RESULTS, L)
#pragma udata arith32c_l_s
ARITH32_VALUES_S32(CONST_RESULTS, L)
#pragma udata arith32c_p_u
ARITH32_VALUES_U32(CONST_RESULTS, P)
#pragma udata arith32c_p_s
ARITH32_VALUES_S32(CONST_RESULTS, P)
#pragma udata

void main(void)
{
    unsigned long L_U32_r;
    long L_S32_r;
    P_U32_a = &B_U32_a;
    P_S32_a = &B_S32_a;
    ARITH32_VALUES(CONST_VALUE, 0)
}
