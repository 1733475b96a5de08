/* Float + - * / through the math library: FLOAT_PAIRS and the signed
 * zeros of FLOAT_ZERO_PAIRS (float_ops_cases.h), operands and results in
 * banked RAM, and one expression whose operands are results of calls. */
#include "float_ops_cases.h"

#pragma config XINST = ON

#define RESULT(on, op, pn, x, y) float r_##on##_##pn;
#define RESULTS(pn, a, b, x) FLOAT_ARITH_OPS(RESULT, pn, x, 0)
#define ZERO_RESULTS(pn, a, b, x) RESULT(add, +, pn, x, 0) RESULT(sub, -, pn, x, 0) RESULT(mul, *, pn, x, 0)
#pragma udata float_operands
FLOAT_PAIRS(FLOAT_DECLARE_PAIR, 0)
FLOAT_ZERO_PAIRS(FLOAT_DECLARE_PAIR, 0)
float r_nested;
#pragma udata float_results
FLOAT_PAIRS(RESULTS, 0)
#pragma udata float_zero_results
FLOAT_ZERO_PAIRS(ZERO_RESULTS, 0)
#pragma udata

void main(void)
{
#define COMPUTE(on, op, pn, x, y) r_##on##_##pn = a_##pn op b_##pn;
#define ALL(pn, a, b, x) FLOAT_ARITH_OPS(COMPUTE, pn, x, 0)
#define ZERO(pn, a, b, x) COMPUTE(add, +, pn, x, 0) COMPUTE(sub, -, pn, x, 0) COMPUTE(mul, *, pn, x, 0)
    FLOAT_PAIRS(FLOAT_SET_PAIR, 0)
    FLOAT_ZERO_PAIRS(FLOAT_SET_PAIR, 0)
    FLOAT_PAIRS(ALL, 0)
    FLOAT_ZERO_PAIRS(ZERO, 0)
    r_nested = (a_p0 + b_p0) * (a_p1 - b_p1) / b_p7;
}
