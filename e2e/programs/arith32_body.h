/* The body of the 24- and 32-bit arithmetic programs: the including
 * program defines LONG_CONST (the width's constant operations of
 * arith32_cases.h), declares the operands
 * (N_<kind>_a/b/r in the access bank, B_<kind>_a/b/r banked, P_<kind>_a/b
 * pointers to the banked operands, RP_<kind> a pointer to a program-memory
 * operand, R_<pair> program-memory operands) and the results, and runs
 * PAIR over its pairs, CONST_VALUE or STEP_VALUE over its values in main,
 * whose locals are L_<kind>_a/b/r.
 *
 * Places of the operands: N access bank, B banked, L frame slots, P a
 * pointer on the left, Q a pointer on the right, R program memory on the
 * left; A a result into the access bank, S into a frame slot. Every result
 * is stored in banked RAM. */

/* Binary operators on pairs. */
#define PAIR_RESULT(on, op, pn, K, kn) BENCH_T(K) r_##kn##_##on##_##pn;
#define PAIR_RESULTS(pn, K, a, b, kn) ARITH32_OPS(PAIR_RESULT, pn, K, kn)

/* Constant operations on N, B, L and P, and ++/-- on N, B, L, P and R: the
 * operand after the statement (s), the value (v) and the operand (x)
 * after the expression was used. */
#define CONST_RESULT(cn, e, vn, K, kn) BENCH_T(K) r_##kn##_##cn##_##vn;
#define CONST_RESULTS(vn, K, v, kn) LONG_CONST(CONST_RESULT, 0, 0, vn, K, kn)
#define STEP_RESULT(sn, e, X, vn, K, kn) \
    BENCH_T(K) r_##kn##_##sn##s_##vn, r_##kn##_##sn##v_##vn, r_##kn##_##sn##x_##vn;
#define STEP_RESULTS(vn, K, v, kn) ARITH32_STEPS(STEP_RESULT, x, vn, K, kn)

#define COMPUTE(on, op, pn, K, unused)                                       \
    r_N_##on##_##pn = N_##K##_a op N_##K##_b;                                \
    r_B_##on##_##pn = B_##K##_a op B_##K##_b;                                \
    r_L_##on##_##pn = L_##K##_a op L_##K##_b;                                \
    r_P_##on##_##pn = *P_##K##_a op B_##K##_b;                               \
    r_Q_##on##_##pn = L_##K##_a op *P_##K##_b;                               \
    r_R_##on##_##pn = R_##pn op N_##K##_b;                                   \
    N_##K##_r = B_##K##_a op L_##K##_b;                                      \
    r_A_##on##_##pn = N_##K##_r;                                             \
    L_##K##_r = N_##K##_a op B_##K##_b;                                      \
    r_S_##on##_##pn = L_##K##_r;
#define PAIR(pn, K, a, b, unused)                                            \
    N_##K##_a = a; N_##K##_b = b;                                            \
    B_##K##_a = a; B_##K##_b = b;                                            \
    L_##K##_a = a; L_##K##_b = b;                                            \
    ARITH32_OPS(COMPUTE, pn, K, 0)

#define CONST(cn, e, vn, kn, unused) r_##kn##_##cn##_##vn = e;
#define STEP(sn, e, X, vn, v, kn)                                            \
    X = v; e; r_##kn##_##sn##s_##vn = X;                                     \
    X = v; r_##kn##_##sn##v_##vn = e; r_##kn##_##sn##x_##vn = X;
#define CONST_VALUE(vn, K, v, unused)                                        \
    N_##K##_r = v; B_##K##_r = v; L_##K##_r = v; B_##K##_a = v;              \
    LONG_CONST(CONST, N_##K##_r, BENCH_T(K), vn, N, 0)                       \
    LONG_CONST(CONST, B_##K##_r, BENCH_T(K), vn, B, 0)                       \
    LONG_CONST(CONST, L_##K##_r, BENCH_T(K), vn, L, 0)                       \
    LONG_CONST(CONST, *P_##K##_a, BENCH_T(K), vn, P, 0)
#define STEP_VALUE(vn, K, v, unused)                                         \
    ARITH32_STEPS(STEP, N_##K##_r, vn, v, N)                                 \
    ARITH32_STEPS(STEP, B_##K##_r, vn, v, B)                                 \
    ARITH32_STEPS(STEP, L_##K##_r, vn, v, L)                                 \
    ARITH32_STEPS(STEP, *P_##K##_a, vn, v, P)                                \
    ARITH32_STEPS(STEP, *RP_##K, vn, v, R)
