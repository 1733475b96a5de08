/* The body of the plain-shift programs (shift32.c, shift32_24.c): the
 * value V of type T shifted left and right by every constant count of
 * COUNTS and by the run-time counts of RUN_COUNTS, into a destination:
 * banked to banked (bb), access RAM to access RAM (nn), banked to access
 * RAM (bn), frame slot to frame slot (ss), a signed operand (sg; right
 * shifts fill with zeros), through FSR0 (fp) and from program memory (rp).
 * Run-time counts: banked (rb) and access-RAM (rn) operands by a count of
 * their own kind, slots by a slot count (rs), FSR0 by an access-RAM (rf),
 * banked (rfb) and slot (rfs) count, program memory likewise (rr, rrb,
 * rrs) and into access RAM (rra). */
#include "shift_common.h"

rom T r = V;

#pragma udata shift_shl_bb
DECLARE(shl, bb)
#pragma udata shift_shl_nn
DECLARE(shl, nn)
#pragma udata shift_shl_bn
DECLARE(shl, bn)
#pragma udata shift_shl_ss
DECLARE(shl, ss)
#pragma udata shift_shl_fp
DECLARE(shl, fp)
#pragma udata shift_shl_rp
DECLARE(shl, rp)
#pragma udata shift_shr_bb
DECLARE(shr, bb)
#pragma udata shift_shr_nn
DECLARE(shr, nn)
#pragma udata shift_shr_bn
DECLARE(shr, bn)
#pragma udata shift_shr_ss
DECLARE(shr, ss)
#pragma udata shift_shr_sg
DECLARE(shr, sg)
#pragma udata shift_shr_fp
DECLARE(shr, fp)
#pragma udata shift_shr_rp
DECLARE(shr, rp)
#pragma udata shift_run_shl_a
DECLARE_RUN(rshl, rb) DECLARE_RUN(rshl, rn) DECLARE_RUN(rshl, rs) DECLARE_RUN(rshl, rf) DECLARE_RUN(rshl, rfb)
#pragma udata shift_run_shl_b
DECLARE_RUN(rshl, rfs) DECLARE_RUN(rshl, rr) DECLARE_RUN(rshl, rrb) DECLARE_RUN(rshl, rrs) DECLARE_RUN(rshl, rra)
#pragma udata shift_run_shr_a
DECLARE_RUN(rshr, rb) DECLARE_RUN(rshr, rn) DECLARE_RUN(rshr, rs) DECLARE_RUN(rshr, rf) DECLARE_RUN(rshr, rfb)
#pragma udata shift_run_shr_b
DECLARE_RUN(rshr, rfs) DECLARE_RUN(rshr, rr) DECLARE_RUN(rshr, rrb) DECLARE_RUN(rshr, rrs) DECLARE_RUN(rshr, rra)
#pragma udata

#define BY_CONST(op, OPR, k)                   \
    op##_bb_##k = u OPR k;                     \
    n_in = u;                                  \
    n_out = n_in OPR k;                        \
    op##_nn_##k = n_out;                       \
    n_out = u OPR k;                           \
    op##_bn_##k = n_out;                       \
    l = u;                                     \
    m = l OPR k;                               \
    op##_ss_##k = m;                           \
    op##_fp_##k = *q OPR k;                    \
    op##_rp_##k = *rq OPR k;
#define SIGNED(op, OPR, k) op##_sg_##k = s OPR k;
#define BY_COUNT(op, OPR, k)                   \
    count = k;                                 \
    n_count = k;                               \
    c = k;                                     \
    op##_rb_##k = u OPR count;                 \
    n_in = u;                                  \
    n_out = n_in OPR n_count;                  \
    op##_rn_##k = n_out;                       \
    l = u;                                     \
    m = l OPR c;                               \
    op##_rs_##k = m;                           \
    op##_rf_##k = *q OPR n_count;              \
    op##_rfb_##k = *q OPR count;               \
    op##_rfs_##k = *q OPR c;                   \
    op##_rr_##k = *rq OPR n_count;             \
    op##_rrb_##k = *rq OPR count;              \
    op##_rrs_##k = *rq OPR c;                  \
    n_out = *rq OPR n_count;                   \
    op##_rra_##k = n_out;

void main(void)
{
    T l, m;
    unsigned char c;
    q = &u;
    rq = &r;
    COUNTS(BY_CONST, shl, <<)
    COUNTS(BY_CONST, shr, >>)
    COUNTS(SIGNED, shr, >>)
    RUN_COUNTS(BY_COUNT, rshl, <<)
    RUN_COUNTS(BY_COUNT, rshr, >>)
}
