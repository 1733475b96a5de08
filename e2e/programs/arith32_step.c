/* 32-bit ++ and -- before and after, as statements and with their values
 * used, on the access bank, banked RAM, a frame slot, an object behind a
 * pointer and one in program memory, at values where the step carries or
 * borrows through every byte. */
#include "arith32_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define LONG_CONST ARITH32_CONST
#include "arith32_body.h"

#pragma udata access arith32s_near
near unsigned long N_U32_r;
near long N_S32_r;
#pragma udata arith32s_operands
unsigned long B_U32_a, B_U32_r;
long B_S32_a, B_S32_r;
unsigned long *P_U32_a;
long *P_S32_a;
rom unsigned long *RP_U32;
rom long *RP_S32;
rom unsigned long R_U32_x;
rom long R_S32_x;

#pragma udata arith32s_n_u
ARITH32_VALUES_U32(STEP_RESULTS, N)
#pragma udata arith32s_n_s
ARITH32_VALUES_S32(STEP_RESULTS, N)
#pragma udata arith32s_b_u
ARITH32_VALUES_U32(STEP_RESULTS, B)
#pragma udata arith32s_b_s
ARITH32_VALUES_S32(STEP_RESULTS, B)
#pragma udata arith32s_l_u
ARITH32_VALUES_U32(STEP_RESULTS, L)
#pragma udata arith32s_l_s
ARITH32_VALUES_S32(STEP_RESULTS, L)
#pragma udata arith32s_p_u
ARITH32_VALUES_U32(STEP_RESULTS, P)
#pragma udata arith32s_p_s
ARITH32_VALUES_S32(STEP_RESULTS, P)
#pragma udata arith32s_r_u
ARITH32_VALUES_U32(STEP_RESULTS, R)
#pragma udata arith32s_r_s
ARITH32_VALUES_S32(STEP_RESULTS, R)
#pragma udata

void main(void)
{
    unsigned long L_U32_r;
    long L_S32_r;
    P_U32_a = &B_U32_a;
    P_S32_a = &B_S32_a;
    RP_U32 = &R_U32_x;
    RP_S32 = &R_S32_x;
    ARITH32_VALUES(STEP_VALUE, 0)
}
