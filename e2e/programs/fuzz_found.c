/* Wrong code that random programs found, one group of cases each, in
 * globals and in frame slots: compound division and remainder whose sides
 * differ in signedness. Runs in both builds. */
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

void main(void)
{
    divmod();
}
