/* Assignments of every width and storage kind: constants at the edges of
 * each kind into banked globals, then copies through the access bank, a
 * static, an automatic local and program memory; an initialised global
 * shows the start-up's copy of initialised data. */
#include "widths.h"

/* The code is built for the extended instruction set, which the device
 * runs only with its extended-mode setting on. */
#ifdef __EXTENDEDZX__
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif
#endif

#define DECLARE_NEAR(n, K, lo, hi, pat) near BENCH_T(K) n##_near;
#pragma udata access bench_near
BENCH_KINDS(DECLARE_NEAR)
#pragma udata

#define DECLARE(n, K, lo, hi, pat)                     \
    BENCH_T(K) n##_min, n##_max, n##_pat;              \
    BENCH_T(K) n##_from_near;                          \
    BENCH_T(K) n##_init = pat;                         \
    rom BENCH_T(K) n##_rom = hi;                       \
    BENCH_T(K) n##_from_rom;                           \
    static BENCH_T(K) n##_static;                      \
    BENCH_T(K) n##_from_static;                        \
    BENCH_T(K) n##_from_local;
BENCH_KINDS(DECLARE)

#define ASSIGN(n, K, lo, hi, pat)                      \
    n##_min = lo;                                      \
    n##_max = hi;                                      \
    n##_pat = pat;                                     \
    n##_near = n##_max;                                \
    n##_from_near = n##_near;                          \
    n##_from_rom = n##_rom;                            \
    n##_static = n##_pat;                              \
    n##_from_static = n##_static;                      \
    {                                                  \
        BENCH_T(K) local = n##_min;                    \
        n##_from_local = local;                        \
    }

void main(void)
{
    BENCH_KINDS(ASSIGN)
}
