/* The body of the compound-shift programs (shift_assign16.c,
 * shift_assign24.c, shift_assign32.c): the value V of type T shifted in
 * place with <<= and >>= by every constant count of COUNTS and by the
 * run-time counts of RUN_COUNTS, in a banked variable (bb), in access RAM
 * (nn), in a frame slot (ss), signed (sg; right shifts fill with zeros),
 * through FSR0 (fp), through FSR0 with the parent reading the result where
 * the pointer was left (pv), and in program memory, the result read the
 * same way (rp). Run-time counts: banked (rb), access-RAM (rn) and slot
 * (rs) objects by a count of their own kind, FSR0 by an access-RAM (rf),
 * banked (rfb) and slot (rfs) count, program memory likewise (rr, rrb,
 * rrs). Each program-memory case has a value of its own. */
#include "shift_common.h"

T w;
#define DECLARE_ROM(op, at, k) rom T r_##op##_##at##_##k = V;

COUNTS(DECLARE_ROM, shl, rp)
COUNTS(DECLARE_ROM, shr, rp)
RUN_COUNTS(DECLARE_ROM, rshl, rr) RUN_COUNTS(DECLARE_ROM, rshl, rrb) RUN_COUNTS(DECLARE_ROM, rshl, rrs)
RUN_COUNTS(DECLARE_ROM, rshr, rr) RUN_COUNTS(DECLARE_ROM, rshr, rrb) RUN_COUNTS(DECLARE_ROM, rshr, rrs)

#pragma udata shift_shl_bb
DECLARE(shl, bb)
#pragma udata shift_shl_nn
DECLARE(shl, nn)
#pragma udata shift_shl_ss
DECLARE(shl, ss)
#pragma udata shift_shl_fp
DECLARE(shl, fp)
#pragma udata shift_shl_pv
DECLARE(shl, pv)
#pragma udata shift_shl_rp
DECLARE(shl, rp)
#pragma udata shift_shr_bb
DECLARE(shr, bb)
#pragma udata shift_shr_nn
DECLARE(shr, nn)
#pragma udata shift_shr_ss
DECLARE(shr, ss)
#pragma udata shift_shr_sg
COUNTS(DECLARE_ONE, shr, sg)
#pragma udata shift_shr_fp
DECLARE(shr, fp)
#pragma udata shift_shr_pv
DECLARE(shr, pv)
#pragma udata shift_shr_rp
DECLARE(shr, rp)
#pragma udata shift_run_shl_a
DECLARE_RUN(rshl, rb) DECLARE_RUN(rshl, rn) DECLARE_RUN(rshl, rs) DECLARE_RUN(rshl, rf) DECLARE_RUN(rshl, rfb)
#pragma udata shift_run_shl_b
DECLARE_RUN(rshl, rfs) DECLARE_RUN(rshl, rr) DECLARE_RUN(rshl, rrb) DECLARE_RUN(rshl, rrs)
#pragma udata shift_run_shr_a
DECLARE_RUN(rshr, rb) DECLARE_RUN(rshr, rn) DECLARE_RUN(rshr, rs) DECLARE_RUN(rshr, rf) DECLARE_RUN(rshr, rfb)
#pragma udata shift_run_shr_b
DECLARE_RUN(rshr, rfs) DECLARE_RUN(rshr, rr) DECLARE_RUN(rshr, rrb) DECLARE_RUN(rshr, rrs)
#pragma udata

#define BY_CONST(op, OPR, k)                   \
    op##_bb_##k = u;                           \
    op##_bb_##k OPR k;                         \
    n_in = u;                                  \
    n_in OPR k;                                \
    op##_nn_##k = n_in;                        \
    l = u;                                     \
    l OPR k;                                   \
    op##_ss_##k = l;                           \
    op##_fp_##k = u;                           \
    q = &op##_fp_##k;                          \
    *q OPR k;                                  \
    w = u;                                     \
    q = &w;                                    \
    op##_pv_##k = (*q OPR k);                  \
    rq = &r_##op##_rp_##k;                     \
    op##_rp_##k = (*rq OPR k);
#define SIGNED(op, OPR, k)                     \
    sl = s;                                    \
    sl OPR k;                                  \
    op##_sg_##k = sl;
#define BY_COUNT(op, OPR, k)                   \
    count = k;                                 \
    n_count = k;                               \
    c = k;                                     \
    op##_rb_##k = u;                           \
    op##_rb_##k OPR count;                     \
    n_in = u;                                  \
    n_in OPR n_count;                          \
    op##_rn_##k = n_in;                        \
    l = u;                                     \
    l OPR c;                                   \
    op##_rs_##k = l;                           \
    op##_rf_##k = u;                           \
    q = &op##_rf_##k;                          \
    *q OPR n_count;                            \
    op##_rfb_##k = u;                          \
    q = &op##_rfb_##k;                         \
    *q OPR count;                              \
    op##_rfs_##k = u;                          \
    q = &op##_rfs_##k;                         \
    *q OPR c;                                  \
    rq = &r_##op##_rr_##k;                     \
    *rq OPR n_count;                           \
    op##_rr_##k = *rq;                         \
    rq = &r_##op##_rrb_##k;                    \
    *rq OPR count;                             \
    op##_rrb_##k = *rq;                        \
    rq = &r_##op##_rrs_##k;                    \
    *rq OPR c;                                 \
    op##_rrs_##k = *rq;

void main(void)
{
    T l;
    ST sl;
    unsigned char c;
    COUNTS(BY_CONST, shl, <<=)
    COUNTS(BY_CONST, shr, >>=)
    COUNTS(SIGNED, shr, >>=)
    RUN_COUNTS(BY_COUNT, rshl, <<=)
    RUN_COUNTS(BY_COUNT, rshr, >>=)
}
