/* Float relations through the math library: all six on the pairs of
 * FLOAT_COMPARE_PAIRS (float_ops_cases.h), as a value (v_) and as the
 * condition of an if (k_), and the truth test of FLOAT_TRUTHS. */
#include "float_ops_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define RESULT(rn, op, pn, x, y) unsigned char v_##rn##_##pn, k_##rn##_##pn;
#define RESULTS(pn, a, b, x) FLOAT_RELATIONS(RESULT, pn, x, 0)
#define TRUTH(tn, f, x) float f_##tn; unsigned char k_##tn, n_##tn;
#pragma udata float_operands
FLOAT_COMPARE_PAIRS(FLOAT_DECLARE_PAIR, 0)
FLOAT_TRUTHS(TRUTH, 0)
#pragma udata float_results
FLOAT_COMPARE_PAIRS(RESULTS, 0)
#pragma udata

void main(void)
{
#define COMPARE(rn, op, pn, x, y)             \
    v_##rn##_##pn = a_##pn op b_##pn;        \
    k_##rn##_##pn = 0;                       \
    if (a_##pn op b_##pn)                    \
        k_##rn##_##pn = 1;
#define ALL(pn, a, b, x) FLOAT_RELATIONS(COMPARE, pn, x, 0)
#define TEST(tn, f, x)  \
    f_##tn = f;         \
    k_##tn = 0;         \
    if (f_##tn)         \
        k_##tn = 1;     \
    n_##tn = 0;         \
    if (!f_##tn)        \
        n_##tn = 1;
    FLOAT_COMPARE_PAIRS(FLOAT_SET_PAIR, 0)
    FLOAT_COMPARE_PAIRS(ALL, 0)
    FLOAT_TRUTHS(TEST, 0)
}
