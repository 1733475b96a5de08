/* 16-bit tests for non-zero, not, tests of a value masked with a constant
 * and conditional values of 16 bits, of values in a frame slot, the access
 * bank, banked RAM, behind a pointer (FSR0) and in program memory
 * (TBLPTR): t_ as 0/1 values, i_ as if/else conditions (0x11 when true,
 * 0x22 when false), q_ the conditional values into the access bank (qn_)
 * and into banked RAM (qb_). */
#include "compare16_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#pragma udata access compare16_tests_near
near unsigned int N_v, N_d;
#pragma udata compare16_tests_operands
#define FAR_VARS(vn, v, x) unsigned int B_##vn, *P_##vn;
COMPARE16_TEST_VALUES(FAR_VARS, 0)
#define ROM_VARS(vn, v, x) rom unsigned int R_##vn = v;
COMPARE16_TEST_VALUES(ROM_VARS, 0)
unsigned int W_far;

#define TEST_RESULT(tn, vn, where) unsigned char t_##where##_##tn##_##vn;
#define TEST_RESULTS(vn, v, where) COMPARE16_TESTS(TEST_RESULT, vn, where)
#define IF_RESULT(tn, vn, where) unsigned char i_##where##_##tn##_##vn;
#define IF_RESULTS(vn, v, where) COMPARE16_TESTS(IF_RESULT, vn, where)
#define COND_RESULT(cn, vn, where) unsigned int qn_##where##_##cn##_##vn, qb_##where##_##cn##_##vn;
#define COND_RESULTS(vn, v, where) COMPARE16_CONDITIONALS(COND_RESULT, vn, where)
#pragma udata compare16_tests_l
COMPARE16_TEST_VALUES(TEST_RESULTS, L)
COMPARE16_TEST_VALUES(IF_RESULTS, L)
#pragma udata compare16_tests_n
COMPARE16_TEST_VALUES(TEST_RESULTS, N)
COMPARE16_TEST_VALUES(IF_RESULTS, N)
#pragma udata compare16_tests_b
COMPARE16_TEST_VALUES(TEST_RESULTS, B)
COMPARE16_TEST_VALUES(IF_RESULTS, B)
#pragma udata compare16_tests_p
COMPARE16_TEST_VALUES(TEST_RESULTS, P)
COMPARE16_TEST_VALUES(TEST_RESULTS, R)
#pragma udata compare16_tests_ql
COMPARE16_TEST_VALUES(COND_RESULTS, L)
#pragma udata compare16_tests_qb
COMPARE16_TEST_VALUES(COND_RESULTS, B)
#pragma udata

#define V_L(vn) lv
#define V_N(vn) N_v
#define V_B(vn) B_##vn
#define V_P(vn) (*P_##vn)
#define V_R(vn) (*(rom unsigned int *)&R_##vn)

#define TEST(tn, vn, where) t_##where##_##tn##_##vn = COMPARE16_TEST_##tn(V_##where(vn));
#define IF(tn, vn, where)                                                 \
    if (COMPARE16_TEST_##tn(V_##where(vn)))                               \
        i_##where##_##tn##_##vn = 0x11;                                   \
    else                                                                  \
        i_##where##_##tn##_##vn = 0x22;
/* Into the access bank, then copied out; straight into banked RAM. */
#define COND(cn, vn, where)                                               \
    N_d = COMPARE16_COND_##cn(V_##where(vn), W_far);                      \
    qn_##where##_##cn##_##vn = N_d;                                       \
    qb_##where##_##cn##_##vn = COMPARE16_COND_##cn(V_##where(vn), W_far);
#define SET(vn, v, x)                                                     \
    B_##vn = v;                                                           \
    P_##vn = &B_##vn;
#define TESTS(vn, v, where) COMPARE16_TESTS(TEST, vn, where) COMPARE16_TESTS(IF, vn, where)
#define LOCAL_TESTS(vn, v, where) lv = v; TESTS(vn, v, where)
#define NEAR_TESTS(vn, v, where) N_v = v; TESTS(vn, v, where)
#define POINTER_TESTS(vn, v, where) COMPARE16_TESTS(TEST, vn, where)
#define CONDS(vn, v, where) COMPARE16_CONDITIONALS(COND, vn, where)
#define LOCAL_CONDS(vn, v, where) lv = v; CONDS(vn, v, where)

void local_tests(void)
{
    unsigned int lv;
    COMPARE16_TEST_VALUES(LOCAL_TESTS, L)
    COMPARE16_TEST_VALUES(LOCAL_CONDS, L)
}

void static_tests(void)
{
    COMPARE16_TEST_VALUES(NEAR_TESTS, N)
    COMPARE16_TEST_VALUES(TESTS, B)
    COMPARE16_TEST_VALUES(POINTER_TESTS, P)
    COMPARE16_TEST_VALUES(POINTER_TESTS, R)
    COMPARE16_TEST_VALUES(CONDS, B)
}

void main(void)
{
    COMPARE16_TEST_VALUES(SET, 0)
    W_far = 0x0480;
    local_tests();
    static_tests();
}
