/* 24-bit ++ and -- before and after, as statements and with their values
 * used, on the access bank, banked RAM, a frame slot, an object behind a
 * pointer and one in program memory, at values where the step carries or
 * borrows through every byte; then the steps of program-memory pointers
 * by objects of 1, 255, 256 and 65536 bytes on the same places: the
 * address after ++ and -- as statements and the values of p++ and --p. */
#include "arith32_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define LONG_CONST ARITH24_CONST
#include "arith32_body.h"

#pragma udata access arith24s_near
near unsigned short long N_U24_r;
near short long N_S24_r;
#pragma udata arith24s_operands
unsigned short long B_U24_a, B_U24_r;
short long B_S24_a, B_S24_r;
unsigned short long *P_U24_a;
short long *P_S24_a;
rom unsigned short long *RP_U24;
rom short long *RP_S24;
rom unsigned short long R_U24_x;
rom short long R_S24_x;

#pragma udata arith24s_n_u
ARITH24_VALUES_U24(STEP_RESULTS, N)
#pragma udata arith24s_n_s
ARITH24_VALUES_S24(STEP_RESULTS, N)
#pragma udata arith24s_b_u
ARITH24_VALUES_U24(STEP_RESULTS, B)
#pragma udata arith24s_b_s
ARITH24_VALUES_S24(STEP_RESULTS, B)
#pragma udata arith24s_l_u
ARITH24_VALUES_U24(STEP_RESULTS, L)
#pragma udata arith24s_l_s
ARITH24_VALUES_S24(STEP_RESULTS, L)
#pragma udata arith24s_p_u
ARITH24_VALUES_U24(STEP_RESULTS, P)
#pragma udata arith24s_p_s
ARITH24_VALUES_S24(STEP_RESULTS, P)
#pragma udata arith24s_r_u
ARITH24_VALUES_U24(STEP_RESULTS, R)
#pragma udata arith24s_r_s
ARITH24_VALUES_S24(STEP_RESULTS, R)

#define POINTER_TYPE(tn, size, start, unused) typedef far rom char obj_##tn[size];
ARITH24_POINTERS(POINTER_TYPE, 0)
#define POINTER_RESULT(tn, size, start, kn) \
    unsigned short long r_##kn##_##tn##_inc, r_##kn##_##tn##_dec, r_##kn##_##tn##_pv, r_##kn##_##tn##_rv;
#pragma udata arith24s_pointer_steps1
ARITH24_POINTERS(POINTER_RESULT, N) ARITH24_POINTERS(POINTER_RESULT, B) ARITH24_POINTERS(POINTER_RESULT, L)
#pragma udata arith24s_pointer_steps2
ARITH24_POINTERS(POINTER_RESULT, P) ARITH24_POINTERS(POINTER_RESULT, R)
#pragma udata arith24s_pointers
#define POINTER(tn, size, start, unused) obj_##tn *B_p_##tn, **P_p_##tn;
ARITH24_POINTERS(POINTER, 0)
#define ROM_POINTER(tn, size, start, unused) obj_##tn *rom R_p_##tn; obj_##tn *rom *RP_p_##tn;
ARITH24_POINTERS(ROM_POINTER, 0)
#pragma udata access arith24s_near_pointer
#define NEAR_POINTER(tn, size, start, unused) obj_##tn *near N_p_##tn;
ARITH24_POINTERS(NEAR_POINTER, 0)
#pragma udata

/* The steps of the pointer X to objects of type tn at place kn. */
#define POINTER_STEPS(tn, X, start, kn)                                      \
    (X) = (obj_##tn *)start; (X)++;                                          \
    r_##kn##_##tn##_inc = (unsigned short long)(X);                          \
    (X) = (obj_##tn *)start; (X)--;                                          \
    r_##kn##_##tn##_dec = (unsigned short long)(X);                          \
    (X) = (obj_##tn *)start;                                                 \
    r_##kn##_##tn##_pv = (unsigned short long)((X)++);                       \
    (X) = (obj_##tn *)start;                                                 \
    r_##kn##_##tn##_rv = (unsigned short long)(--(X));
#define POINTER_PLACES(tn, size, start, unused)                              \
    P_p_##tn = &B_p_##tn;                                                    \
    RP_p_##tn = &R_p_##tn;                                                   \
    POINTER_STEPS(tn, N_p_##tn, start, N)                                    \
    POINTER_STEPS(tn, B_p_##tn, start, B)                                    \
    POINTER_STEPS(tn, L_p_##tn, start, L)                                    \
    POINTER_STEPS(tn, *P_p_##tn, start, P)                                   \
    POINTER_STEPS(tn, *RP_p_##tn, start, R)

void main(void)
{
    unsigned short long L_U24_r;
    short long L_S24_r;
    obj_c *L_p_c;
    obj_o *L_p_o;
    obj_r *L_p_r;
    obj_b *L_p_b;
    P_U24_a = &B_U24_a;
    P_S24_a = &B_S24_a;
    RP_U24 = &R_U24_x;
    RP_S24 = &R_S24_x;
    ARITH24_VALUES(STEP_VALUE, 0)
    ARITH24_POINTERS(POINTER_PLACES, 0)
}
