/* Float + - * / through the math library: FLOAT_PAIRS and the signed
 * zeros of FLOAT_ZERO_PAIRS (float_ops_cases.h), operands and results in
 * banked RAM; one expression whose operands are results of calls; and
 * operands in program memory, the access bank, a frame slot, through a
 * pointer, a float constant and an int converted on the way (r_place_*,
 * with the values of pair p0: 1.5 and 2.25). */
#include "float_ops_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define RESULT(on, op, pn, x, y) float r_##on##_##pn;
#define RESULTS(pn, a, b, x) FLOAT_ARITH_OPS(RESULT, pn, x, 0)
#define ZERO_RESULTS(pn, a, b, x) RESULT(add, +, pn, x, 0) RESULT(sub, -, pn, x, 0) RESULT(mul, *, pn, x, 0)
#pragma udata float_operands
FLOAT_PAIRS(FLOAT_DECLARE_PAIR, 0)
FLOAT_ZERO_PAIRS(FLOAT_DECLARE_PAIR, 0)
float r_nested;
float r_place_rom, r_place_near, r_place_local, r_place_ptr, r_place_const, r_place_int;
float *ptr_b;
int ten;
#pragma udata access float_near
near float near_b;
#pragma udata float_results
FLOAT_PAIRS(RESULTS, 0)
#pragma udata float_zero_results
FLOAT_ZERO_PAIRS(ZERO_RESULTS, 0)
#pragma udata
rom float rom_a = 1.5;

void main(void)
{
    float local_b;

#define COMPUTE(on, op, pn, x, y) r_##on##_##pn = a_##pn op b_##pn;
#define ALL(pn, a, b, x) FLOAT_ARITH_OPS(COMPUTE, pn, x, 0)
#define ZERO(pn, a, b, x) COMPUTE(add, +, pn, x, 0) COMPUTE(sub, -, pn, x, 0) COMPUTE(mul, *, pn, x, 0)
    FLOAT_PAIRS(FLOAT_SET_PAIR, 0)
    FLOAT_ZERO_PAIRS(FLOAT_SET_PAIR, 0)
    FLOAT_PAIRS(ALL, 0)
    FLOAT_ZERO_PAIRS(ZERO, 0)
    r_nested = (a_p0 + b_p0) * (a_p1 - b_p1) / b_p7;
    near_b = 2.25;
    local_b = 2.25;
    ptr_b = &b_p0;
    ten = 10;
    r_place_rom = rom_a - b_p0;
    r_place_near = a_p0 * near_b;
    r_place_local = local_b / a_p0;
    r_place_ptr = *ptr_b + a_p0;
    r_place_const = a_p0 * 0.5;
    r_place_int = a_p0 + ten;
}
