/* Width conversions: the lowest, the highest and a byte pattern of every
 * kind, converted by assignment into every kind (sign and zero extension,
 * truncation, the same width with the other signedness). */
#include "widths.h"

/* The code is built for the extended instruction set, which the device
 * runs only with its extended-mode setting on. */
#pragma config XINST = ON

#define SOURCE(n, K, lo, hi, pat) BENCH_T(K) n##_lo, n##_hi, n##_pat;
BENCH_KINDS(SOURCE)

#define RESULT_ONE(n, K, tn, TK) BENCH_T(TK) n##_lo_##tn, n##_hi_##tn, n##_pat_##tn;
#define RESULT(n, K, lo, hi, pat) BENCH_TARGETS(RESULT_ONE, n, K)
BENCH_KINDS(RESULT)

#define LOAD(n, K, lo, hi, pat) n##_lo = lo; n##_hi = hi; n##_pat = pat;
#define CONVERT_ONE(n, K, tn, TK) n##_lo_##tn = n##_lo; n##_hi_##tn = n##_hi; n##_pat_##tn = n##_pat;
#define CONVERT(n, K, lo, hi, pat) BENCH_TARGETS(CONVERT_ONE, n, K)

void main(void)
{
    BENCH_KINDS(LOAD)
    BENCH_KINDS(CONVERT)
}
