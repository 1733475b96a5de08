/* 16-bit comparisons of a value in a frame slot beside a widened byte in
 * a frame slot, the access bank, banked RAM, behind a pointer, in program
 * memory or in W (compare16_wide.h). */
#include "compare16_wide.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#pragma udata compare16_wide_ll
COMPARE16_WIDE_PAIRS(RESULTS, LL)
#pragma udata compare16_wide_ln
COMPARE16_WIDE_PAIRS(RESULTS, LN)
#pragma udata compare16_wide_lb
COMPARE16_WIDE_PAIRS(RESULTS, LB)
#pragma udata compare16_wide_lp
COMPARE16_WIDE_PAIRS(RESULTS, LP)
#pragma udata compare16_wide_lr
COMPARE16_WIDE_PAIRS(RESULTS, LR)
#pragma udata compare16_wide_lw
COMPARE16_WIDE_PAIRS(RESULTS, LW)
#pragma udata

void local_pairs(void)
{
    WIDE_LOCALS
    COMPARE16_WIDE_PAIRS(PAIR, LL)
    COMPARE16_WIDE_PAIRS(PAIR, LN)
    COMPARE16_WIDE_PAIRS(PAIR, LB)
    COMPARE16_WIDE_PAIRS(PAIR, LP)
    COMPARE16_WIDE_PAIRS(PAIR, LR)
    COMPARE16_WIDE_PAIRS(W_PAIR, LW)
}

void main(void)
{
    COMPARE16_WIDE_PAIRS(SET, 0)
    local_pairs();
}
