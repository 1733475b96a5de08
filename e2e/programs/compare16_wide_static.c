/* 16-bit comparisons of a value in the access bank or banked RAM beside a
 * widened byte in the access bank or banked RAM (compare16_wide.h). */
#include "compare16_wide.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#pragma udata compare16_wide_nn
COMPARE16_WIDE_PAIRS(RESULTS, NN)
#pragma udata compare16_wide_bb
COMPARE16_WIDE_PAIRS(RESULTS, BB)
#pragma udata compare16_wide_bn
COMPARE16_WIDE_PAIRS(RESULTS, BN)
#pragma udata

void static_pairs(void)
{
    WIDE_LOCALS
    COMPARE16_WIDE_PAIRS(PAIR, NN)
    COMPARE16_WIDE_PAIRS(PAIR, BB)
    COMPARE16_WIDE_PAIRS(PAIR, BN)
}

void main(void)
{
    COMPARE16_WIDE_PAIRS(SET, 0)
    static_pairs();
}
