/* Wrong code that random programs found, one group of cases each, in
 * globals and in frame slots: compound division and remainder whose sides
 * differ in signedness; a 24-bit product divided and multiplied at 32
 * bits; a divisor computed from a value and a constant; a 16-bit shift
 * by a count that comes out 0 only when the code is selected. Runs in
 * both builds. */
#include "fuzz_found_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define OPERANDS(n, DK, dv, op, VK, vv) BENCH_T(VK) v_##n = vv; BENCH_T(DK) r_g_##n = dv;
FUZZ_DIVMOD(OPERANDS)
#define RESULT(n, DK, dv, op, VK, vv) BENCH_T(DK) r_l_##n;
FUZZ_DIVMOD(RESULT)

void divmod(void)
{
#define LOCAL(n, DK, dv, op, VK, vv) auto BENCH_T(DK) l_##n;
    FUZZ_DIVMOD(LOCAL)
#define STEP(n, DK, dv, op, VK, vv) \
    r_g_##n op## = v_##n;           \
    l_##n = dv;                     \
    l_##n op## = v_##n;             \
    r_l_##n = l_##n;
    FUZZ_DIVMOD(STEP)
}

#define FACTORS(n, a, b, d) unsigned short long a_##n = a, b_##n = b; unsigned int r_g_##n, r_l_##n;
FUZZ_WIDE_PRODUCT(FACTORS)

void wide_product(void)
{
#define FACTOR_LOCALS(n, a, b, d) auto unsigned short long la_##n, lb_##n;
    FUZZ_WIDE_PRODUCT(FACTOR_LOCALS)
#define QUOTIENT(n, a, b, d)                                  \
    r_g_##n = (a_##n * b_##n) / (unsigned long)d;             \
    la_##n = a_##n;                                           \
    lb_##n = b_##n;                                           \
    r_l_##n = (la_##n * lb_##n) / (unsigned long)d;
    FUZZ_WIDE_PRODUCT(QUOTIENT)
}

#define CHAIN(n, a, b, k) unsigned short long ca_##n = a; unsigned long r_g_##n, r_l_##n;
FUZZ_PRODUCT_CHAIN(CHAIN)

void product_chain(void)
{
#define CHAIN_LOCALS(n, a, b, k) auto unsigned long l_##n;
    FUZZ_PRODUCT_CHAIN(CHAIN_LOCALS)
#define CHAIN_STEP(n, a, b, k)                                         \
    r_g_##n = ca_##n * (unsigned short long)b * (unsigned long)k;      \
    l_##n = ca_##n * (unsigned short long)b * (unsigned long)k;        \
    r_l_##n = l_##n;
    FUZZ_PRODUCT_CHAIN(CHAIN_STEP)
}

#define DIVISOR_OPERAND(n, K, d, op, v, iop, k) BENCH_T(K) dv_##n = v; BENCH_T(K) r_##n;
FUZZ_DIVISOR_BY_CONSTANT(DIVISOR_OPERAND)

void divisor_by_constant(void)
{
#define DIVISOR_STEP(n, K, d, op, v, iop, k) r_##n = (BENCH_T(K))d op (dv_##n iop (BENCH_T(K))k);
    FUZZ_DIVISOR_BY_CONSTANT(DIVISOR_STEP)
}

unsigned char z_one = 1;
unsigned int z_a = 0x1234, r_zl, r_zr;

void zero_count(unsigned int b)
{
    r_zl = (z_a + b) << (z_one % 1);
    r_zr = (z_a + b) >> (z_one % 1);
}

void main(void)
{
    divmod();
    wide_product();
    product_chain();
    divisor_by_constant();
    zero_count(3);
}
