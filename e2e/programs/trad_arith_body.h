/* The body of the non-extended build's arithmetic programs on frame
 * operands: main() with the automatic x (frame offset 0) and y above it of
 * the program's kind TRAD_T computes every case of TRAD_OPS_A, TRAD_OPS_B
 * and TRAD_OPS_C for each pair of TRAD_PAIRS into r_<case>_<pair> (each
 * list's results in a section of their own), then does
 * the steps of TRAD_STEPS on each value of TRAD_VALUES. TRAD_EXTRA(pair,
 * b) runs before a pair's cases; TRAD_BYTE_T is the type of the cases of
 * TRAD_OPS_BYTE. Every program sets trad_done last. */
#include "trad_arith_cases.h"

#define RESULT(on, e, pn, T, unused) T r_##on##_##pn;
#define RESULTS_A(pn, K, a, b, unused) TRAD_OPS_A(RESULT, pn, BENCH_T(K), 0)
#define RESULTS_B(pn, K, a, b, unused) TRAD_OPS_B(RESULT, pn, BENCH_T(K), 0)
#define RESULTS_C(pn, K, a, b, unused) TRAD_OPS_C(RESULT, pn, BENCH_T(K), 0)
#define RESULTS_BYTE(pn, K, a, b, unused) TRAD_OPS_BYTE(RESULT, pn, TRAD_BYTE_T, 0)
#pragma udata trad_results_a
TRAD_PAIRS(RESULTS_A, 0)
#pragma udata trad_results_b
TRAD_PAIRS(RESULTS_B, 0)
#pragma udata trad_results_c
TRAD_PAIRS(RESULTS_C, 0)
TRAD_PAIRS(RESULTS_BYTE, 0)

#define STEP_RESULT(sn, pre, d, vn, K) \
    BENCH_T(K) r_##sn##_xv_##vn, r_##sn##_x_##vn, r_##sn##_yv_##vn, r_##sn##_y_##vn, \
        r_##sn##_s_##vn, r_##sn##_t_##vn;
#define STEP_RESULTS(vn, K, v, unused) TRAD_STEPS(STEP_RESULT, vn, K)
#pragma udata trad_steps
TRAD_VALUES(STEP_RESULTS, 0)
unsigned char trad_done;
#pragma udata

#define X x
#define Y y
#define COMPUTE(on, e, pn, K, unused) r_##on##_##pn = e;
#define PAIR(pn, K, a, b, unused)     \
    x = a;                            \
    y = b;                            \
    TRAD_EXTRA(pn, b)                 \
    TRAD_OPS_A(COMPUTE, pn, K, 0)     \
    TRAD_OPS_B(COMPUTE, pn, K, 0)     \
    TRAD_OPS_C(COMPUTE, pn, K, 0)     \
    TRAD_OPS_BYTE(COMPUTE, pn, K, 0)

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
#define VALUE(vn, K, v, unused) TRAD_STEPS(STEP, vn, v)

void main(void)
{
    auto TRAD_T x, y;
    TRAD_PAIRS(PAIR, 0)
    TRAD_VALUES(VALUE, 0)
    trad_done = 1;
}
