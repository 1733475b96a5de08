/* The body of the wide plain-shift programs: the value behind FSR0 and in
 * program memory shifted by a frame count into access RAM and banked RAM,
 * signed values too (SHIFTW_PLAIN), and with WIDE32 a 32-bit frame value
 * at offset 0 shifted into banked RAM. */
#include "shift_wide_common.h"

rom T r = V;
rom ST sr = (ST)V;

#pragma udata shiftw_p0
T shl_fa[SHIFTW_COUNTS];
#pragma udata shiftw_p1
T shl_fb[SHIFTW_COUNTS];
#pragma udata shiftw_p2
T shl_ra[SHIFTW_COUNTS];
#pragma udata shiftw_p3
T shl_rb[SHIFTW_COUNTS];
#pragma udata shiftw_p4
T shr_fa[SHIFTW_COUNTS];
#pragma udata shiftw_p5
T shr_fb[SHIFTW_COUNTS];
#pragma udata shiftw_p6
T shr_ra[SHIFTW_COUNTS];
#pragma udata shiftw_p7
T shr_rb[SHIFTW_COUNTS];
#pragma udata shiftw_p8
T sshr_fa[SHIFTW_COUNTS];
#pragma udata shiftw_p9
T sshr_ra[SHIFTW_COUNTS];
#ifdef WIDE32
#pragma udata shiftw_p10
T shl_ss[SHIFTW_COUNTS];
#endif
#pragma udata

#ifdef WIDE32
/* The frame value at offset 0, the count at offset 4. */
void frame_shift(void)
{
    auto T v;
    auto unsigned char n;
    v = V;
    o = shl_ss;
    for (n = 0; n != SHIFTW_COUNTS; n++) {
        b_out = v << n;
        *o = b_out;
        o++;
    }
}
#endif

void main(void)
{
    auto unsigned char c;
    auto unsigned char k;
    q = &u;
    sq = &s;
    rq = &r;
    srq = &sr;
    EACH(shl_fa, n_out = *q << k; *o = n_out; o++)
    EACH(shl_fb, b_out = *q << c; *o = b_out; o++)
    EACH(shl_ra, n_out = *rq << k; *o = n_out; o++)
    EACH(shl_rb, b_out = *rq << k; *o = b_out; o++)
    EACH(shr_fa, n_out = *q >> c; *o = n_out; o++)
    EACH(shr_fb, b_out = *q >> k; *o = b_out; o++)
    EACH(shr_ra, n_out = *rq >> c; *o = n_out; o++)
    EACH(shr_rb, b_out = *rq >> k; *o = b_out; o++)
    EACH(sshr_fa, ns_out = *sq >> k; *o = ns_out; o++)
    EACH(sshr_ra, ns_out = *srq >> k; *o = ns_out; o++)
#ifdef WIDE32
    frame_shift();
#endif
}
