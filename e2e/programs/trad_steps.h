/* ++ and -- of the non-extended build's programs on automatic values: for
 * each step of TRAD_STEPS (trad_arith_cases.h) on x (frame offset 0) and
 * y (off it), the value and the operand after it, then the operand after
 * a second step as a statement. The program declares the results
 * r_<step>_{xv,yv,x,y,s,t}_<value>. */
#ifndef E2E_TRAD_STEPS_H
#define E2E_TRAD_STEPS_H

#include "trad_arith_cases.h"

#define STEP_pre_inc(o) ++o
#define STEP_post_inc(o) o++
#define STEP_pre_dec(o) --o
#define STEP_post_dec(o) o--
#define STEP(sn, pre, d, vn, v)        \
    x = v;                             \
    y = v;                             \
    r_##sn##_xv_##vn = STEP_##sn(x);   \
    r_##sn##_yv_##vn = STEP_##sn(y);   \
    r_##sn##_x_##vn = x;               \
    r_##sn##_y_##vn = y;               \
    STEP_##sn(x);                      \
    STEP_##sn(y);                      \
    r_##sn##_s_##vn = x;               \
    r_##sn##_t_##vn = y;
/* A function value_<value> doing every step on the value. */
#define STEP_FUNCTION(vn, K, v, unused) \
    void value_##vn(void)               \
    {                                   \
        auto BENCH_T(K) x, y;           \
        TRAD_STEPS(STEP, vn, v)         \
    }
#define STEP_RESULT(sn, pre, d, vn, K) \
    BENCH_T(K) r_##sn##_xv_##vn, r_##sn##_x_##vn, r_##sn##_yv_##vn, r_##sn##_y_##vn, \
        r_##sn##_s_##vn, r_##sn##_t_##vn;
#define STEP_RESULTS(vn, K, v, unused) TRAD_STEPS(STEP_RESULT, vn, K)
#define CALL_STEP_FUNCTION(vn, K, v, unused) value_##vn();

/* A function OPS_<pair> computing r_<case>_<pair> of every case of OPS
 * on the pair's values in x and y. */
#define X x
#define Y y
#define COMPUTE(on, e, pn, K, unused) r_##on##_##pn = e;
#define PAIR_FUNCTION(pn, K, a, b, OPS) \
    void OPS##_##pn(void)               \
    {                                   \
        auto BENCH_T(K) x, y;           \
        x = a;                          \
        y = b;                          \
        PAIR_EXTRA(pn, K, b)            \
        OPS(COMPUTE, pn, K, 0)          \
    }
#define CALL_PAIR_FUNCTION(pn, K, a, b, OPS) OPS##_##pn();
#define RESULT(on, e, pn, K, unused) BENCH_T(K) r_##on##_##pn;
#define RESULTS(pn, K, a, b, OPS) OPS(RESULT, pn, K, 0)

#endif
