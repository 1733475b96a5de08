/* Width conversions through the frame: every kind's lowest, highest and
 * byte-pattern value in an automatic local, converted by assignment into
 * an automatic local of every kind and copied out; the results are those
 * of convert.c. */
#include "convert_data.h"

#ifdef __EXTENDEDZX__
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif
#endif

/* One local of each kind to convert from and one to convert into. */
#define LOCALS(n, K, lo, hi, pat) auto BENCH_T(K) from_##n, to_##n;
#define CONVERT_VALUE(n, tn, v)  \
    from_##n = n##_##v;          \
    to_##tn = from_##n;          \
    n##_##v##_##tn = to_##tn;
#define CONVERT_ONE(n, K, tn, TK) CONVERT_VALUE(n, tn, lo) CONVERT_VALUE(n, tn, hi) CONVERT_VALUE(n, tn, pat)
#define CONVERT(n, K, lo, hi, pat) BENCH_TARGETS(CONVERT_ONE, n, K)

void main(void)
{
    BENCH_KINDS(LOCALS)
    BENCH_KINDS(LOAD)
    BENCH_KINDS(CONVERT)
}
