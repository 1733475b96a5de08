/* 24- and 32-bit *, / and % in the non-extended build, whose math library
 * routines take their operands in the math registers: every operator on
 * the operand pairs of math_cases.h in banked RAM (B) and in frame slots
 * (L), and every operator by the constants of trad_long_cases.h into
 * banked results (K) and into an access-RAM value first (J); 24-bit
 * logic and subtraction with a product in the math registers. Last, a
 * multiplication by 0, and a product, a quotient and a remainder tested
 * in place. */

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif
#include "math_cases.h"
#include "trad_long_cases.h"

/* Each name carries its width: the pairs of both widths share names. */
#define OPERANDS(pn, K, a, b, w) BENCH_T(K) a_##pn##_##w, b_##pn##_##w;
#pragma udata tl_operands24
MATH_PAIRS_24(OPERANDS, 24)
#pragma udata tl_operands32
MATH_PAIRS_32(OPERANDS, 32)

#define RESULT(on, op, pn, K, kw) BENCH_T(K) r_##kw##_##on##_##pn;
#define RESULTS24(pn, K, a, b, kn) MATH_OPS(RESULT, pn##_24, K, kn)
#define RESULTS32(pn, K, a, b, kn) MATH_OPS(RESULT, pn##_32, K, kn)
#pragma udata tl_b24
MATH_PAIRS_24(RESULTS24, B)
#pragma udata tl_l24
MATH_PAIRS_24(RESULTS24, L)
#pragma udata tl_b32
MATH_PAIRS_32(RESULTS32, B)
#pragma udata tl_l32
MATH_PAIRS_32(RESULTS32, L)

#define VALUE(vn, K, v, w, y, z) BENCH_T(K) v_##vn##_##w;
#pragma udata tl_values
TRAD_LONG_VALUES_24(VALUE, 24, 0, 0)
TRAD_LONG_VALUES_32(VALUE, 32, 0, 0)

#define CRESULT(cn, k, on, vn, K, w) BENCH_T(K) r_K_##on##_##vn##_##w##_##cn;
#define CRESULTS(vn, K, v, on, w, y) TRAD_LONG_CONSTANTS(CRESULT, on, vn, K, w)
#pragma udata tl_mul24
TRAD_LONG_VALUES_24(CRESULTS, mul, 24, 0)
#pragma udata tl_div24
TRAD_LONG_VALUES_24(CRESULTS, div, 24, 0)
#pragma udata tl_mod24
TRAD_LONG_VALUES_24(CRESULTS, mod, 24, 0)
#pragma udata tl_mul32
TRAD_LONG_VALUES_32(CRESULTS, mul, 32, 0)
#pragma udata tl_div32
TRAD_LONG_VALUES_32(CRESULTS, div, 32, 0)
#pragma udata tl_mod32
TRAD_LONG_VALUES_32(CRESULTS, mod, 32, 0)

/* The same into an access-RAM destination first (J). */
#define JRESULT(cn, k, on, vn, K, w) BENCH_T(K) r_J_##on##_##vn##_##w##_##cn;
#define JRESULTS(vn, K, v, on, w, y) TRAD_LONG_CONSTANTS(JRESULT, on, vn, K, w)
#pragma udata tl_jmul24
TRAD_LONG_VALUES_24(JRESULTS, mul, 24, 0)
#pragma udata tl_jdiv24
TRAD_LONG_VALUES_24(JRESULTS, div, 24, 0)
#pragma udata tl_jmod24
TRAD_LONG_VALUES_24(JRESULTS, mod, 24, 0)
#pragma udata tl_jmul32
TRAD_LONG_VALUES_32(JRESULTS, mul, 32, 0)
#pragma udata tl_jdiv32
TRAD_LONG_VALUES_32(JRESULTS, div, 32, 0)
#pragma udata tl_jmod32
TRAD_LONG_VALUES_32(JRESULTS, mod, 32, 0)
#pragma udata access tl_near
near short long n_24;
near long n_32;

/* Logic and subtraction with a product read in the math registers, into
 * banked results (X). */
#define LRESULT(ln, pn, kn) K_##pn r_##kn##_##ln##_##pn;
#define LRESULTS(pn, K, a, b, kn) TRAD_LONG_LOGIC(LRESULT, pn, kn)
/* The kind of each pair, for the results of its name. */
#define LKIND(pn, K, a, b, x) typedef BENCH_T(K) K_##pn;
MATH_PAIRS_24(LKIND, 0)
#pragma udata tl_logicx
MATH_PAIRS_24(LRESULTS, X)

#pragma udata tl_misc
unsigned short long one24;
short long r_zero24;
long r_zero32;
unsigned char t_mul24, t_div24, t_mod24, t_mul32, t_div32, t_mod32;
unsigned char long_done;
#pragma udata

#define SET(pn, K, a, b, w) \
    a_##pn##_##w = a;       \
    b_##pn##_##w = b;
#define COMPUTE_B(on, op, pw, K, x) r_B_##on##_##pw = a_##pw op b_##pw;
#define PAIR_B24(pn, K, a, b, x) MATH_OPS(COMPUTE_B, pn##_24, K, 0)
#define PAIR_B32(pn, K, a, b, x) MATH_OPS(COMPUTE_B, pn##_32, K, 0)
/* The frame-slot operands: one pair of locals of each kind, loaded for
 * each pair. */
#define COMPUTE_L(on, op, pw, K, x) r_L_##on##_##pw = la_##K op lb_##K;
#define PAIR_L(pw, K)                  \
    la_##K = a_##pw;                   \
    lb_##K = b_##pw;                   \
    MATH_OPS(COMPUTE_L, pw, K, 0)
#define PAIR_L24(pn, K, a, b, x) PAIR_L(pn##_24, K)
#define PAIR_L32(pn, K, a, b, x) PAIR_L(pn##_32, K)
#define LOGIC(ln, pn, K)                                                   \
    r_X_##ln##_##pn = TRAD_LONG_LOGIC_##ln(a_##pn##_24, b_##pn##_24, * one24);
#define LOGICS(pn, K, a, b, x) TRAD_LONG_LOGIC(LOGIC, pn, K)
#define SET_VALUE(vn, K, v, w, y, z) v_##vn##_##w = v;
#define BY(cn, k, op, on, vn, w) r_K_##on##_##vn##_##w##_##cn = v_##vn##_##w op (k);
#define BY_NEAR(cn, k, op, on, vn, w) \
    n_##w = v_##vn##_##w op (k);      \
    r_J_##on##_##vn##_##w##_##cn = n_##w;
#define BY_ALL_NEAR(vn, K, v, w, y, z)                                             \
    TRAD_LONG_CONSTANTS(BY_NEAR, *, mul, vn, w) TRAD_LONG_CONSTANTS(BY_NEAR, /, div, vn, w) \
    TRAD_LONG_CONSTANTS(BY_NEAR, %, mod, vn, w)
#define BY_ALL(vn, K, v, w, y, z) \
    TRAD_LONG_CONSTANTS(BY, *, mul, vn, w) TRAD_LONG_CONSTANTS(BY, /, div, vn, w) TRAD_LONG_CONSTANTS(BY, %, mod, vn, w)

void main(void)
{
    auto short long la_S24, lb_S24;
    auto unsigned short long la_U24, lb_U24;
    auto long la_S32, lb_S32;
    auto unsigned long la_U32, lb_U32;

    MATH_PAIRS_24(SET, 24)
    MATH_PAIRS_32(SET, 32)
    TRAD_LONG_VALUES_24(SET_VALUE, 24, 0, 0)
    TRAD_LONG_VALUES_32(SET_VALUE, 32, 0, 0)
    MATH_PAIRS_24(PAIR_B24, 0)
    MATH_PAIRS_32(PAIR_B32, 0)
    MATH_PAIRS_24(PAIR_L24, 0)
    MATH_PAIRS_32(PAIR_L32, 0)
    TRAD_LONG_VALUES_24(BY_ALL, 24, 0, 0)
    TRAD_LONG_VALUES_32(BY_ALL, 32, 0, 0)
    one24 = 1;
    MATH_PAIRS_24(LOGICS, 0)
    TRAD_LONG_VALUES_24(BY_ALL_NEAR, 24, 0, 0)
    TRAD_LONG_VALUES_32(BY_ALL_NEAR, 32, 0, 0)
    r_zero24 = v_s1_24 * 0;
    r_zero32 = v_s1_32 * 0;
    /* Results tested where the library left them. */
    t_mul24 = (a_s1_24 * b_s1_24) ? 1 : 2;
    t_div24 = (a_u2_24 / b_u2_24) ? 1 : 2;
    t_mod24 = (a_u0_24 % b_u0_24) ? 1 : 2;
    t_mul32 = (a_s1_32 * b_s1_32) ? 1 : 2;
    t_div32 = (a_u2_32 / b_u2_32) ? 1 : 2;
    t_mod32 = (a_u0_32 % b_u0_32) ? 1 : 2;
    long_done = 1;
}
