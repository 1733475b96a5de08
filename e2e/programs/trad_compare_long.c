/* 24- and 32-bit comparisons (trad_compare.h): banked pairs, a 24-bit
 * product in the math registers against banked values and constants, and
 * quotients tested where the library left them. */
#include "trad_compare.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

void main(void)
{
    COMPARE24_PAIRS(TC_SET, 24)
    COMPARE32_PAIRS(TC_SET, 32)
    COMPARE24_VALUES_U24(TC_VALUE_SET, 0, 0, 0)
    COMPARE24_VALUES_S24(TC_VALUE_SET, 0, 0, 0)
    one24 = 1;
    one32 = 1;
    COMPARE24_PAIRS(TC_PAIR_B, 24)
    COMPARE32_PAIRS(TC_PAIR_B, 32)
    COMPARE24_PAIRS(TC_PAIR_M, 24)
    COMPARE24_CONSTANTS(TC_C24, 0)
    /* Quotients in the math registers tested against zero: 0xFF / 1 and
     * 0 / 1 at 24 bits, 0x10000 / 1 and 0 / 1 at 32 bits. */
    r_Q = 0;
    if (a_u1_24 / one24)
        r_Q |= 1;
    if (a_u0_24 / one24)
        r_Q |= 2;
    if (a_u2_32 / one32)
        r_Q |= 4;
    if (a_u0_32 / one32)
        r_Q |= 8;
    compare_done = 1;
}
