/* The data of the conversion programs: every kind's lowest, highest and
 * byte-pattern value, and their conversions into every kind, n_v_tn for
 * value v of kind n converted to kind tn. */
#ifndef E2E_CONVERT_DATA_H
#define E2E_CONVERT_DATA_H

#include "widths.h"

#define SOURCE(n, K, lo, hi, pat) BENCH_T(K) n##_lo, n##_hi, n##_pat;
BENCH_KINDS(SOURCE)

/* The results of one source kind fill a section of their own: all of them
 * together are more than one bank holds. */
#define RESULT_ONE(n, K, tn, TK) BENCH_T(TK) n##_lo_##tn, n##_hi_##tn, n##_pat_##tn;
#pragma udata convert_s8
BENCH_TARGETS(RESULT_ONE, s8, S8)
#pragma udata convert_u8
BENCH_TARGETS(RESULT_ONE, u8, U8)
#pragma udata convert_s16
BENCH_TARGETS(RESULT_ONE, s16, S16)
#pragma udata convert_u16
BENCH_TARGETS(RESULT_ONE, u16, U16)
#pragma udata convert_s24
BENCH_TARGETS(RESULT_ONE, s24, S24)
#pragma udata convert_u24
BENCH_TARGETS(RESULT_ONE, u24, U24)
#pragma udata convert_s32
BENCH_TARGETS(RESULT_ONE, s32, S32)
#pragma udata convert_u32
BENCH_TARGETS(RESULT_ONE, u32, U32)
#pragma udata

#define LOAD(n, K, lo, hi, pat) n##_lo = lo; n##_hi = hi; n##_pat = pat;

#endif
