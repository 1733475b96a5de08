/* Assignments of every width through pointers (FSR0): stores from banked
 * RAM, from a constant and from an automatic local, reads into banked RAM
 * and into a local, and conversions from every kind into every kind with
 * both sides reached through pointers. */
#include "widths.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define DECLARE(n, K, lo, hi, pat)                          \
    BENCH_T(K) n##_src, n##_stored, n##_read, n##_const;    \
    BENCH_T(K) n##_local_stored, n##_from_local;            \
    BENCH_T(K) *n##_p;
BENCH_KINDS(DECLARE)

#define THROUGH(n, K, lo, hi, pat)                          \
    n##_src = pat;                                          \
    n##_p = &n##_stored;                                    \
    *n##_p = n##_src;                                       \
    n##_read = *n##_p;                                      \
    n##_p = &n##_const;                                     \
    *n##_p = hi;                                            \
    {                                                       \
        BENCH_T(K) local = lo;                              \
        n##_p = &n##_local_stored;                          \
        *n##_p = local;                                     \
        local = *n##_p;                                     \
        n##_from_local = local;                             \
    }

void main(void)
{
    BENCH_KINDS(THROUGH)
}
