/* Width conversions: the lowest, the highest and a byte pattern of every
 * kind, converted by assignment into every kind (sign and zero extension,
 * truncation, the same width with the other signedness). */
#include "convert_data.h"

/* The code is built for the extended instruction set, which the device
 * runs only with its extended-mode setting on. */
#ifdef __EXTENDEDZX__
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif
#endif

#define CONVERT_ONE(n, K, tn, TK) n##_lo_##tn = n##_lo; n##_hi_##tn = n##_hi; n##_pat_##tn = n##_pat;
#define CONVERT(n, K, lo, hi, pat) BENCH_TARGETS(CONVERT_ONE, n, K)

void main(void)
{
    BENCH_KINDS(LOAD)
    BENCH_KINDS(CONVERT)
}
