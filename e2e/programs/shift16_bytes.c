/* 16-bit shifts by every constant from 0 to 16 of a value computed into
 * the destination (a sum whose addition leaves the carry set): left and
 * right, into access RAM (ln, rn: computed in n16 and copied) and banked
 * RAM (lb, rb), and signed right shifts (srn, srb), which fill with
 * zeros. */
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif
#include "shift_wide_cases.h"

unsigned int a16 = SHIFTW_A16, b16 = SHIFTW_B16;
int sa16 = (int)SHIFTW_SA16, sb16 = (int)SHIFTW_SB16;

#pragma udata access shift16_bytes_near
near unsigned int n16;
near int ns16;
#pragma udata

#define DECLARE(k) unsigned int ln_##k, lb_##k, rn_##k, rb_##k;
#define DECLARE_SIGNED(k) int srn_##k, srb_##k;
#pragma udata shift16_bytes_a
SHIFTW_COUNTS16(DECLARE)
#pragma udata shift16_bytes_b
SHIFTW_COUNTS16(DECLARE_SIGNED)
#pragma udata

#define BY(k)                                                                                    \
    n16 = (a16 + b16) << k;                                                                      \
    ln_##k = n16;                                                                                \
    lb_##k = (a16 + b16) << k;                                                                   \
    n16 = (a16 + b16) >> k;                                                                      \
    rn_##k = n16;                                                                                \
    rb_##k = (a16 + b16) >> k;                                                                   \
    ns16 = (sa16 + sb16) >> k;                                                                   \
    srn_##k = ns16;                                                                              \
    srb_##k = (sa16 + sb16) >> k;

void main(void)
{
    SHIFTW_COUNTS16(BY)
}
