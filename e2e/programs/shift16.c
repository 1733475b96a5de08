/* 16-bit shifts: every value of shift16.h shifted left and right by every
 * constant count and by run-time counts, between banked and access-RAM
 * variables and frame slots in every direction, a slot shifted into
 * itself, signed operands (right shifts fill with zeros either way), and
 * operands read through FSR0, from program memory and zero-extended from
 * a byte; 1 shifted by a run-time count. */
#include "shift16.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define VALUE_VARS(v, x) unsigned int u_##v = x; int s_##v = (int)x; rom unsigned int r_##v = x;
SHIFT16_VALUES(VALUE_VARS)
unsigned int *q;
rom unsigned int *rq;
unsigned char byte = 0xA5;

#pragma udata access shift16_near
near unsigned int n_in, n_out;
#pragma udata

/* By the constant k, in one direction: banked to banked, access RAM to
 * access RAM, slot to slot, a slot into itself, slot to banked, banked to
 * slot, and a signed banked operand. */
/* Result suffixes: bb banked to banked, nn access RAM to access RAM, ss
 * slot to slot, in a slot into itself, sb slot to banked, bs banked to
 * slot, sg a signed banked operand. */
#define DECLARE_CONST(op, v, k)                                                      \
    unsigned int op##_##v##_##k##_bb, op##_##v##_##k##_nn, op##_##v##_##k##_ss,      \
        op##_##v##_##k##_in, op##_##v##_##k##_sb, op##_##v##_##k##_bs, op##_##v##_##k##_sg;
#define DECLARE_SHL(v, x, k) DECLARE_CONST(shl, v, k)
#define DECLARE_SHR(v, x, k) DECLARE_CONST(shr, v, k)
#define DECLARE_COUNT(op, v, k) \
    unsigned int op##_##v##_##k##_bb, op##_##v##_##k##_ss, op##_##v##_##k##_in, op##_##v##_##k##_sb;
#define DECLARE_RUN(v, x, k) DECLARE_COUNT(rshl, v, k) DECLARE_COUNT(rshr, v, k)
/* Through FSR0 (fp), from program memory (rp), both into a slot. */
#define DECLARE_POINTED(v, x, k)                                                     \
    unsigned int shl_##v##_##k##_fp, shl_##v##_##k##_rp, shr_##v##_##k##_fp, shr_##v##_##k##_rp;
/* 1 shifted by a run-time count, through the math library. */
#define DECLARE_POW2(v, x, k) unsigned int pow2_##k;
/* The byte zero-extended into a slot. */
#define DECLARE_BYTE(v, x, k) unsigned int shl_byte_##k, shr_byte_##k;

/* A bank's worth of results a section. */
#pragma udata shift16_shl_a55a
SHIFT16_COUNTS(DECLARE_SHL, a55a, 0xA55A)
#pragma udata shift16_shl_8001
SHIFT16_COUNTS(DECLARE_SHL, 8001, 0x8001)
#pragma udata shift16_shl_ffff
SHIFT16_COUNTS(DECLARE_SHL, ffff, 0xFFFF)
#pragma udata shift16_shr_a55a
SHIFT16_COUNTS(DECLARE_SHR, a55a, 0xA55A)
#pragma udata shift16_shr_8001
SHIFT16_COUNTS(DECLARE_SHR, 8001, 0x8001)
#pragma udata shift16_shr_ffff
SHIFT16_COUNTS(DECLARE_SHR, ffff, 0xFFFF)
#pragma udata shift16_run_a55a
SHIFT16_RUN_COUNTS(DECLARE_RUN, a55a, 0xA55A)
#pragma udata shift16_run_8001
SHIFT16_RUN_COUNTS(DECLARE_RUN, 8001, 0x8001)
#pragma udata shift16_run_ffff
SHIFT16_RUN_COUNTS(DECLARE_RUN, ffff, 0xFFFF)
#pragma udata shift16_ptr_a55a
SHIFT16_COUNTS(DECLARE_POINTED, a55a, 0xA55A)
#pragma udata shift16_ptr_8001
SHIFT16_COUNTS(DECLARE_POINTED, 8001, 0x8001)
#pragma udata shift16_ptr_ffff
SHIFT16_COUNTS(DECLARE_POINTED, ffff, 0xFFFF)
#pragma udata shift16_byte
SHIFT16_COUNTS(DECLARE_BYTE, byte, 0xA5)
SHIFT16_RUN_COUNTS(DECLARE_POW2, one, 1)
#pragma udata

unsigned char count;

#define BY_CONST(v, x, k, op, OPR)                                     \
    op##_##v##_##k##_bb = u_##v OPR k;                                   \
    n_in = u_##v;                                                      \
    n_out = n_in OPR k;                                                \
    op##_##v##_##k##_nn = n_out;                                         \
    l = u_##v;                                                         \
    m = l OPR k;                                                       \
    op##_##v##_##k##_ss = m;                                             \
    l = l OPR k;                                                       \
    op##_##v##_##k##_in = l;                                             \
    l = u_##v;                                                         \
    op##_##v##_##k##_sb = l OPR k;                                       \
    m = u_##v OPR k;                                                   \
    op##_##v##_##k##_bs = m;                                             \
    op##_##v##_##k##_sg = s_##v OPR k;
#define SHL_CONST(v, x, k) BY_CONST(v, x, k, shl, <<)
#define SHR_CONST(v, x, k) BY_CONST(v, x, k, shr, >>)
#define POINTED(v, x, k, op, OPR)                                      \
    q = &u_##v;                                                        \
    m = *q OPR k;                                                      \
    op##_##v##_##k##_fp = m;                                           \
    rq = &r_##v;                                                       \
    m = *rq OPR k;                                                     \
    op##_##v##_##k##_rp = m;
#define POINTED_BOTH(v, x, k) POINTED(v, x, k, shl, <<) POINTED(v, x, k, shr, >>)
#define BYTE(v, x, k)                                                  \
    m = (unsigned int)byte << k;                                       \
    shl_byte_##k = m;                                                  \
    m = (unsigned int)byte >> k;                                       \
    shr_byte_##k = m;

/* By the run-time count k: banked to banked, slot to slot, a slot into
 * itself, slot to banked. */
#define BY_COUNT(v, x, k, op, OPR)                                     \
    r##op##_##v##_##k##_bb = u_##v OPR count;                            \
    l = u_##v;                                                         \
    m = l OPR count;                                                   \
    r##op##_##v##_##k##_ss = m;                                          \
    l = l OPR count;                                                   \
    r##op##_##v##_##k##_in = l;                                          \
    l = u_##v;                                                         \
    r##op##_##v##_##k##_sb = l OPR count;
#define RUN(v, x, k) count = k; BY_COUNT(v, x, k, shl, <<) BY_COUNT(v, x, k, shr, >>)

#define POW2(v, x, k) count = k; pow2_##k = (unsigned int)1 << count;
#define SHIFT(v, x)                                                    \
    SHIFT16_COUNTS(SHL_CONST, v, x)                                    \
    SHIFT16_COUNTS(SHR_CONST, v, x)                                    \
    SHIFT16_COUNTS(POINTED_BOTH, v, x)                                 \
    SHIFT16_RUN_COUNTS(RUN, v, x)

void main(void)
{
    unsigned int l, m;
    SHIFT16_VALUES(SHIFT)
    SHIFT16_COUNTS(BYTE, byte, 0xA5)
    SHIFT16_RUN_COUNTS(POW2, one, 1)
}
