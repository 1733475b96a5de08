/* Floating point in the non-extended build, through the math library of
 * tradlib_float.asm: + - * / of the pairs of float_ops_cases.h and the
 * signed zeros (+ - * only), the compound assignments of the same pairs,
 * the relations < > == (and their negations) and the truth test as
 * conditions, and ++ and -- of a float in banked RAM, in frame slot 0 and
 * slot k, through a pointer and in program memory, before and after. */

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif
#include "float_ops_cases.h"

#define RESULT(on, op, pn, x, y) float x##_##on##_##pn;
#define RESULTS(pn, a, b, x) FLOAT_ARITH_OPS(RESULT, pn, x, 0)
#define ZERO_RESULTS(pn, a, b, x) RESULT(add, +, pn, r, 0) RESULT(sub, -, pn, r, 0) RESULT(mul, *, pn, r, 0) \
    RESULT(add, +, pn, c, 0) RESULT(sub, -, pn, c, 0) RESULT(mul, *, pn, c, 0)
#define KRESULT(rn, op, pn, x, y) unsigned char k_##rn##_##pn;
#define KRESULTS(pn, a, b, x) FLOAT_RELATIONS(KRESULT, pn, x, 0)
#define TRESULT(tn, f, x) unsigned char k_##tn, n_##tn;
#pragma udata trad_float_operands
FLOAT_PAIRS(FLOAT_DECLARE_PAIR, 0)
FLOAT_ZERO_PAIRS(FLOAT_DECLARE_PAIR, 0)
FLOAT_COMPARE_PAIRS(FLOAT_DECLARE_PAIR, 0)
#define TRUTH_DECLARE(tn, f, x) float t_##tn;
FLOAT_TRUTHS(TRUTH_DECLARE, 0)
#pragma udata trad_float_results
FLOAT_PAIRS(RESULTS, r)
#pragma udata trad_float_compound
FLOAT_PAIRS(RESULTS, c)
#pragma udata trad_float_results2
FLOAT_ZERO_PAIRS(ZERO_RESULTS, 0)
FLOAT_COMPARE_PAIRS(KRESULTS, 0)
FLOAT_TRUTHS(TRESULT, 0)
/* Steps: s_<place>_<form>, the value of the expression, and the object
 * after it. */
float g, *gp, s_g_pi, s_g_pd, s_g_ri, s_g_rd, o_g;
float s_l0_pi, s_l0_pd, o_l0, s_lk_pi, s_lk_pd, o_lk;
float s_p_pi, s_p_ri, o_p, s_m_pi, s_m_pd, s_m_ri, o_m;
#pragma udata
rom float m = 2.5;
rom float *mp;

void main(void)
{
    auto float l0, lk;

#define COMPUTE(on, op, pn, x, y) r_##on##_##pn = a_##pn op b_##pn; c_##on##_##pn = a_##pn; c_##on##_##pn op##= b_##pn;
#define ALL(pn, a, b, x) FLOAT_ARITH_OPS(COMPUTE, pn, x, 0)
#define ZERO(pn, a, b, x) COMPUTE(add, +, pn, x, 0) COMPUTE(sub, -, pn, x, 0) COMPUTE(mul, *, pn, x, 0)
#define RELATE(rn, op, pn, x, y) k_##rn##_##pn = 0; if (a_##pn op b_##pn) k_##rn##_##pn = 1;
#define RELATIONS(pn, a, b, x) FLOAT_RELATIONS(RELATE, pn, x, 0)
#define TRUTH_SET(tn, f, x) t_##tn = f;
#define TRUTH(tn, f, x)                 \
    k_##tn = 0; if (t_##tn) k_##tn = 1; \
    n_##tn = 0; if (!t_##tn) n_##tn = 1;
    FLOAT_PAIRS(FLOAT_SET_PAIR, 0)
    FLOAT_ZERO_PAIRS(FLOAT_SET_PAIR, 0)
    FLOAT_COMPARE_PAIRS(FLOAT_SET_PAIR, 0)
    FLOAT_TRUTHS(TRUTH_SET, 0)
    FLOAT_PAIRS(ALL, 0)
    FLOAT_ZERO_PAIRS(ZERO, 0)
    FLOAT_COMPARE_PAIRS(RELATIONS, 0)
    FLOAT_TRUTHS(TRUTH, 0)

    /* From 2.5: 2.5, 3.5, 2.5, then ++ to 3.5 and -- to 2.5. */
    g = 2.5;
    s_g_pi = g++;
    s_g_pd = g--;
    s_g_ri = ++g;
    s_g_rd = --g;
    g++;
    g--;
    g--;
    o_g = g;
    l0 = 2.5;
    lk = -0.5;
    s_l0_pi = l0++;
    s_l0_pd = l0--;
    l0--;
    o_l0 = l0;
    s_lk_pi = lk++;
    s_lk_pd = lk--;
    lk++;
    o_lk = lk;
    gp = &g;
    g = 2.5;
    s_p_pi = (*gp)++;
    s_p_ri = ++*gp;
    (*gp)--;
    o_p = g;
    mp = &m;
    s_m_pi = (*mp)++;
    s_m_pd = (*mp)--;
    s_m_ri = ++*mp;
    o_m = *mp;
}
