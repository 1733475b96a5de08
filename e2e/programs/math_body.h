/* The body of the multiply, divide and modulo programs: MATH_PAIRS names
 * the operand pairs of the program's width (math_cases.h). Every operator
 * on every pair with the operands in banked RAM (B), in the access bank
 * (N), in frame slots (L) and through pointers (P); then the compound forms
 * x *= y, x /= y, x %= y on a banked target (C), an access-bank target (A),
 * a frame slot (S) and a target through a pointer (Q); the right operand a
 * constant, plain (K) and compound on a banked target (J). Last, a division
 * and a remainder by zero, whose values C leaves open: the program must
 * still get to its end and set math_done. */
#include "math_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define OPERANDS(pn, K, a, b, x) BENCH_T(K) a_##pn, b_##pn, *pa_##pn, *pb_##pn;
#pragma udata math_operands
MATH_PAIRS(OPERANDS, 0)
/* One access-bank operand of each kind of the width: MATH_NEAR declares
 * n_S<width> and n_U<width>. */
#pragma udata access math_near
MATH_NEAR

#define RESULT(on, op, pn, K, kn) BENCH_T(K) r_##kn##_##on##_##pn;
#define RESULTS(pn, K, a, b, kn) MATH_OPS(RESULT, pn, K, kn)
#pragma udata math_b
MATH_PAIRS(RESULTS, B)
#pragma udata math_n
MATH_PAIRS(RESULTS, N)
#pragma udata math_l
MATH_PAIRS(RESULTS, L)
#pragma udata math_p
MATH_PAIRS(RESULTS, P)
#pragma udata math_c
MATH_PAIRS(RESULTS, C)
#pragma udata math_a
MATH_PAIRS(RESULTS, A)
#pragma udata math_s
MATH_PAIRS(RESULTS, S)
#pragma udata math_q
MATH_PAIRS(RESULTS, Q)
#pragma udata math_k
MATH_PAIRS(RESULTS, K)
#pragma udata math_j
MATH_PAIRS(RESULTS, J)
unsigned char math_done;
#pragma udata

/* The access-bank operand n_K is the left operand of N and the target of
 * A; the right operand stays banked. The target through the pointer is
 * the left operand itself, given its value back after. */
#define COMPUTE(on, op, pn, K, av)                         \
    r_B_##on##_##pn = a_##pn op b_##pn;                    \
    n_##K = a_##pn;                                        \
    r_N_##on##_##pn = n_##K op b_##pn;                     \
    r_P_##on##_##pn = *pa_##pn op *pb_##pn;                \
    r_C_##on##_##pn = a_##pn;                              \
    r_C_##on##_##pn op## = b_##pn;                         \
    n_##K op## = b_##pn;                                   \
    r_A_##on##_##pn = n_##K;                               \
    *pa_##pn op## = *pb_##pn;                              \
    r_Q_##on##_##pn = *pa_##pn;                            \
    a_##pn = av;
#define CONSTANT(on, op, pn, K, bv)                        \
    r_K_##on##_##pn = a_##pn op (BENCH_T(K))(bv);          \
    r_J_##on##_##pn = a_##pn;                              \
    r_J_##on##_##pn op## = (BENCH_T(K))(bv);
#define LOCAL(on, op, pn, K, unused)                       \
    z = x op y;                                            \
    r_L_##on##_##pn = z;                                   \
    z = x;                                                 \
    z op## = y;                                            \
    r_S_##on##_##pn = z;
#define PAIR(pn, K, a, b, unused)                          \
    void pair_##pn(void)                                   \
    {                                                      \
        BENCH_T(K) x, y, z;                                \
        a_##pn = a;                                        \
        b_##pn = b;                                        \
        pa_##pn = &a_##pn;                                 \
        pb_##pn = &b_##pn;                                 \
        MATH_OPS(COMPUTE, pn, K, a)                        \
        MATH_OPS(CONSTANT, pn, K, b)                       \
        x = a_##pn;                                        \
        y = b_##pn;                                        \
        MATH_OPS(LOCAL, pn, K, 0)                          \
        b_##pn = 0;                                        \
        a_##pn /= b_##pn;                                  \
        a_##pn = a_##pn % b_##pn;                          \
    }
MATH_PAIRS(PAIR, 0)

#define CALL_PAIR(pn, K, a, b, unused) pair_##pn();

#ifdef MATH_EXTRA_DATA
MATH_EXTRA_DATA
#endif

void main(void)
{
    MATH_PAIRS(CALL_PAIR, 0)
#ifdef MATH_EXTRA
    MATH_EXTRA
#endif
    math_done = 1;
}
