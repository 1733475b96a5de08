/* The body of the wide compound-shift programs: the value behind FSR0 and
 * in program memory shifted in place by a frame count (SHIFTW_ASSIGN and
 * the width's own list), each program-memory shift on a copy of its own;
 * with WIDE24 a 24-bit frame value at offset 0 shifted left by 8. */
#include "shift_wide_common.h"

T t;
ST st;
rom T rl[SHIFTW_COUNTS] = {V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V};
rom T rr[SHIFTW_COUNTS] = {V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V};
#ifdef WIDE32
rom T rl0[SHIFTW_COUNTS] = {V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V};
#endif

#pragma udata shiftw_a0
T cshl_fp[SHIFTW_COUNTS];
#pragma udata shiftw_a1
T cshr_fp[SHIFTW_COUNTS];
#pragma udata shiftw_a2
T csshr_fp[SHIFTW_COUNTS];
#pragma udata shiftw_a3
T cshl_rp[SHIFTW_COUNTS];
#pragma udata shiftw_a4
T cshr_rp[SHIFTW_COUNTS];
#ifdef WIDE32
#pragma udata shiftw_a5
T cshl_fp0[SHIFTW_COUNTS];
#pragma udata shiftw_a6
T cshl_rp0[SHIFTW_COUNTS];
#endif
#pragma udata

#ifdef WIDE24
T stk_shl8;

/* The frame value at offset 0. */
void frame_shift(void)
{
    auto T v;
    v = V;
    v <<= 8;
    stk_shl8 = v;
}
#endif

void main(void)
{
    auto unsigned char c;
    auto unsigned char k;
    EACH(cshl_fp, t = V; q = &t; *q <<= k; *o = t; o++)
    EACH(cshr_fp, t = V; q = &t; *q >>= k; *o = t; o++)
    EACH(csshr_fp, st = (ST)V; sq = &st; *sq >>= k; *o = st; o++)
    rq = rl;
    EACH(cshl_rp, *rq <<= k; *o = *rq; o++; rq++)
    rq = rr;
    EACH(cshr_rp, *rq >>= k; *o = *rq; o++; rq++)
#ifdef WIDE32
    EACH(cshl_fp0, t = V; q = &t; *q <<= c; *o = t; o++)
    rq = rl0;
    EACH(cshl_rp0, *rq <<= c; *o = *rq; o++; rq++)
#endif
#ifdef WIDE24
    frame_shift();
#endif
}
