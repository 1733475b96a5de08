/* 8- and 16-bit comparisons (trad_compare.h): banked pairs, frame-slot
 * pairs, a frame byte against 1, a signed word against an unsigned byte,
 * unsigned words against constants and masked tests of frame words. */
#include "trad_compare.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

void main(void)
{
    auto unsigned char l_U8, m_U8;
    auto signed char l_S8, m_S8;
    auto unsigned int l_U16, m_U16;
    auto int l_S16, m_S16;

    COMPARE8_PAIRS(TC_SET, 8)
    COMPARE16_PAIRS(TC_SET, 16)
    TRAD_COMPARE_WIDE(TC_WIDE_SET, 0)
    COMPARE16_VALUES_U16(TC_VALUE_SET, 0, 0, 0)
    COMPARE8_PAIRS(TC_PAIR_B, 8)
    COMPARE16_PAIRS(TC_PAIR_B, 16)
    COMPARE8_PAIRS(TC_PAIR_L, 8)
    COMPARE8_PAIRS(TC_PAIR_E, 8)
    COMPARE16_PAIRS(TC_PAIR_L, 16)
    TRAD_COMPARE_MASKED(TC_MASKED, 0)
    TRAD_COMPARE_WIDE(TC_WIDE, 0)
    TRAD_COMPARE_CONSTANTS16(TC_K16, 0)
    compare_done = 1;
}
