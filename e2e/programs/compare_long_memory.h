/* The body of the 24- and 32-bit comparison programs with memory operands:
 * <, <=, >, >=, == and != of unsigned and signed pairs (CMP_PAIRS), each as
 * a 0/1 value (r_); some also as the condition of an if/else (c_: 0x11
 * when true, 0x22 when false). The program defines CMP_PAIRS and
 * CMP_BYTE_PAIRS (its cases), CMP_KINDS(X) (X of its unsigned and its
 * signed kind) and one of
 *   CMP_MEMORY: the operands in the access bank (N), in banked RAM (B),
 *     in frame slots (L), mixed (M banked and access, X slot and banked,
 *     Y access and slot); a frame slot against a byte in W, zero- or
 *     sign-extended, on either side (v_, w_); tests of N, B and L values
 *     (t_: !x, u_: if (x), 0x11 or 0x22); with CMP_COND_VALUES the
 *     conditional value of the width into banked and access RAM (q_);
 *   CMP_POINTER: through FSR0 (P against access RAM, Q a slot against
 *     it), in program memory (R a slot against it, T it against banked
 *     RAM), and tests of values in program memory (t_, u_ of U). */
#include "compare8_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define CMP_NEAR(K) near BENCH_T(K) N_##K##_a, N_##K##_b;
#define CMP_BYTE_T_U24 unsigned char
#define CMP_BYTE_T_S24 signed char
#define CMP_BYTE_T_U32 unsigned char
#define CMP_BYTE_T_S32 signed char
#define CMP_BYTE_T(K) CMP_BYTE_T_##K
#define CMP_NEAR_BYTE(K) near CMP_BYTE_T(K) n8_##K;
#define CMP_LOCALS(K) BENCH_T(K) l_##K##_a, l_##K##_b;
#define CMP_POINTERS(K) BENCH_T(K) *P_##K##_a, *P_##K##_b;

/* The access bank has little room: one pair of each kind, loaded before
 * each pair's comparisons. */
#pragma udata access cmpl_near
CMP_KINDS(CMP_NEAR)
#ifdef CMP_MEMORY
CMP_KINDS(CMP_NEAR_BYTE)
#endif
#pragma udata cmpl_operands
#define CMP_FAR(pn, K, a, b, x) BENCH_T(K) B_##pn##_a, B_##pn##_b;
CMP_PAIRS(CMP_FAR, 0)
CMP_KINDS(CMP_POINTERS)
#pragma udata

#define CMP_RESULT(on, op, pn, K, g, u, w) unsigned char r_##g##_##on##_##pn;
#define CMP_RESULTS(pn, K, a, b, g) COMPARE8_OPS(CMP_RESULT, pn, K, g, 0, 0)
#define CMP_CONDITION(on, op, pn, K, g, u, w) unsigned char c_##g##_##on##_##pn;
#define CMP_CONDITIONS(pn, K, a, b, g) COMPARE8_OPS(CMP_CONDITION, pn, K, g, 0, 0)

#define CMP_LEFT_N(pn, K) N_##K##_a
#define CMP_RIGHT_N(pn, K) N_##K##_b
#define CMP_LEFT_B(pn, K) B_##pn##_a
#define CMP_RIGHT_B(pn, K) B_##pn##_b
#define CMP_LEFT_L(pn, K) l_##K##_a
#define CMP_RIGHT_L(pn, K) l_##K##_b
#define CMP_LEFT_M(pn, K) B_##pn##_a
#define CMP_RIGHT_M(pn, K) N_##K##_b
#define CMP_LEFT_X(pn, K) l_##K##_a
#define CMP_RIGHT_X(pn, K) B_##pn##_b
#define CMP_LEFT_Y(pn, K) N_##K##_a
#define CMP_RIGHT_Y(pn, K) l_##K##_b
#define CMP_LEFT_P(pn, K) (*P_##K##_a)
#define CMP_RIGHT_P(pn, K) N_##K##_b
#define CMP_LEFT_Q(pn, K) l_##K##_a
#define CMP_RIGHT_Q(pn, K) (*P_##K##_b)
#define CMP_LEFT_R(pn, K) l_##K##_a
#define CMP_RIGHT_R(pn, K) R_##pn##_b
#define CMP_LEFT_T(pn, K) R_##pn##_a
#define CMP_RIGHT_T(pn, K) B_##pn##_b
#define CMP_LEFT_U(pn, K) R_##pn##_a
#define CMP_RIGHT_U(pn, K) R_##pn##_b

#define CMP_VALUE(on, op, pn, K, g, u, w) r_##g##_##on##_##pn = CMP_LEFT_##g(pn, K) op CMP_RIGHT_##g(pn, K);
#define CMP_IF(on, op, pn, K, g, u, w)                                    \
    if (CMP_LEFT_##g(pn, K) op CMP_RIGHT_##g(pn, K))                      \
        c_##g##_##on##_##pn = 0x11;                                       \
    else                                                                  \
        c_##g##_##on##_##pn = 0x22;
#define CMP_SET(pn, K, a, b, x)                                           \
    B_##pn##_a = a;                                                       \
    B_##pn##_b = b;
#define CMP_LOAD(pn, K, a, b)                                             \
    N_##K##_a = a;                                                        \
    N_##K##_b = b;                                                        \
    l_##K##_a = a;                                                        \
    l_##K##_b = b;                                                        \
    P_##K##_a = &B_##pn##_a;                                              \
    P_##K##_b = &B_##pn##_b;

/* The tests of both operands of a pair in group g. */
#define CMP_TEST_RESULT(pn, K, a, b, g) unsigned char t_##g##_##pn##_a, t_##g##_##pn##_b, u_##g##_##pn##_a, u_##g##_##pn##_b;
#define CMP_TEST_ONE(g, pn, K, side, x)                                   \
    t_##g##_##pn##_##side = !(x);                                         \
    if (x)                                                                \
        u_##g##_##pn##_##side = 0x11;                                     \
    else                                                                  \
        u_##g##_##pn##_##side = 0x22;
#define CMP_TESTS(pn, K, g)                                               \
    CMP_TEST_ONE(g, pn, K, a, CMP_LEFT_##g(pn, K))                        \
    CMP_TEST_ONE(g, pn, K, b, CMP_RIGHT_##g(pn, K))

#ifdef CMP_MEMORY
#pragma udata cmpl_r1
CMP_PAIRS(CMP_RESULTS, N)
CMP_PAIRS(CMP_RESULTS, B)
#pragma udata cmpl_r2
CMP_PAIRS(CMP_RESULTS, L)
CMP_PAIRS(CMP_RESULTS, M)
#pragma udata cmpl_r3
CMP_PAIRS(CMP_RESULTS, X)
CMP_PAIRS(CMP_RESULTS, Y)
#pragma udata cmpl_c1
CMP_PAIRS(CMP_CONDITIONS, N)
CMP_PAIRS(CMP_CONDITIONS, L)
#define CMP_BYTE_RESULT(on, op, pn, K, u, v, w) unsigned char v_##on##_##pn, w_##on##_##pn;
#define CMP_BYTE_RESULTS(pn, K, a, b, x) COMPARE8_OPS(CMP_BYTE_RESULT, pn, K, 0, 0, 0)
#pragma udata cmpl_w
CMP_BYTE_PAIRS(CMP_BYTE_RESULTS, 0)
#pragma udata cmpl_t
CMP_PAIRS(CMP_TEST_RESULT, N)
CMP_PAIRS(CMP_TEST_RESULT, B)
CMP_PAIRS(CMP_TEST_RESULT, L)
#pragma udata

#define CMP_PAIR(pn, K, a, b, x)                                          \
    CMP_LOAD(pn, K, a, b)                                                 \
    COMPARE8_OPS(CMP_VALUE, pn, K, N, 0, 0)                               \
    COMPARE8_OPS(CMP_VALUE, pn, K, B, 0, 0)                               \
    COMPARE8_OPS(CMP_VALUE, pn, K, L, 0, 0)                               \
    COMPARE8_OPS(CMP_VALUE, pn, K, M, 0, 0)                               \
    COMPARE8_OPS(CMP_VALUE, pn, K, X, 0, 0)                               \
    COMPARE8_OPS(CMP_VALUE, pn, K, Y, 0, 0)                               \
    COMPARE8_OPS(CMP_IF, pn, K, N, 0, 0)                                  \
    COMPARE8_OPS(CMP_IF, pn, K, L, 0, 0)                                  \
    CMP_TESTS(pn, K, N)                                                   \
    CMP_TESTS(pn, K, B)                                                   \
    CMP_TESTS(pn, K, L)

/* W holds the byte: n8 + 1 computed in 8 bits. */
#define CMP_W(K) ((CMP_BYTE_T(K))(n8_##K + 1))
#define CMP_BYTE_CMP(on, op, pn, K, u, v, w)                              \
    v_##on##_##pn = l_##K##_a op CMP_W(K);                                \
    w_##on##_##pn = CMP_W(K) op l_##K##_a;
#define CMP_BYTE_PAIR(pn, K, a, b, x)                                     \
    l_##K##_a = a;                                                        \
    n8_##K = (CMP_BYTE_T(K))((b) - 1);                                    \
    COMPARE8_OPS(CMP_BYTE_CMP, pn, K, 0, 0, 0)

void byte_pairs(void)
{
    CMP_KINDS(CMP_LOCALS)
    CMP_BYTE_PAIRS(CMP_BYTE_PAIR, 0)
}

#ifdef CMP_COND_VALUES
/* e ? a : b of the width: from a carry (lt, ge) and from a zero flag
 * (eq, ne), into banked RAM and through access RAM. */
#define CMP_COND_NEAR(K) near BENCH_T(K) NV_##K;
#pragma udata access cmpl_cond_near
CMP_KINDS(CMP_COND_NEAR)
#define CMP_COND_RESULT(pn, K, a, b, x) BENCH_T(K) q_lt_##pn, q_ge_##pn, q_eq_##pn, q_ne_##pn;
#pragma udata cmpl_q
CMP_PAIRS(CMP_COND_RESULT, 0)
#pragma udata
#define CMP_COND_PAIR(pn, K, a, b, x)                                     \
    N_##K##_a = a;                                                        \
    N_##K##_b = b;                                                        \
    q_lt_##pn = (B_##pn##_a < B_##pn##_b) ? B_##pn##_a : B_##pn##_b;      \
    q_ge_##pn = (B_##pn##_a >= B_##pn##_b) ? B_##pn##_a : B_##pn##_b;     \
    NV_##K = (N_##K##_a == N_##K##_b) ? 0x123456 : 0x654321;              \
    q_eq_##pn = NV_##K;                                                   \
    NV_##K = (N_##K##_a != N_##K##_b) ? N_##K##_a : N_##K##_b;            \
    q_ne_##pn = NV_##K;

void cond_values(void)
{
    CMP_PAIRS(CMP_COND_PAIR, 0)
}
#endif

#endif

#ifdef CMP_POINTER
#define CMP_ROM(pn, K, a, b, x) rom BENCH_T(K) R_##pn##_a = a, R_##pn##_b = b;
CMP_PAIRS(CMP_ROM, 0)
#pragma udata cmpl_r1
CMP_PAIRS(CMP_RESULTS, P)
CMP_PAIRS(CMP_RESULTS, Q)
#pragma udata cmpl_r2
CMP_PAIRS(CMP_RESULTS, R)
CMP_PAIRS(CMP_RESULTS, T)
#pragma udata cmpl_c1
CMP_PAIRS(CMP_CONDITIONS, R)
#pragma udata cmpl_t
CMP_PAIRS(CMP_TEST_RESULT, U)
#pragma udata

#define CMP_PAIR(pn, K, a, b, x)                                          \
    CMP_LOAD(pn, K, a, b)                                                 \
    COMPARE8_OPS(CMP_VALUE, pn, K, P, 0, 0)                               \
    COMPARE8_OPS(CMP_VALUE, pn, K, Q, 0, 0)                               \
    COMPARE8_OPS(CMP_VALUE, pn, K, R, 0, 0)                               \
    COMPARE8_OPS(CMP_VALUE, pn, K, T, 0, 0)                               \
    COMPARE8_OPS(CMP_IF, pn, K, R, 0, 0)                                  \
    CMP_TESTS(pn, K, U)
#endif

void pairs(void)
{
    CMP_KINDS(CMP_LOCALS)
    CMP_PAIRS(CMP_PAIR, 0)
}

void main(void)
{
    CMP_PAIRS(CMP_SET, 0)
    pairs();
#ifdef CMP_MEMORY
    byte_pairs();
#endif
#ifdef CMP_COND_VALUES
    cond_values();
#endif
}
