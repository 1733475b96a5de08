/* Assignments of every width between static and stack locations: constants
 * at the edges of each kind into automatic locals, the locals into banked
 * and access-bank globals, globals into locals, locals into locals and a
 * chain of assignments through a local. Runs in both builds. */
#include "widths.h"

#ifdef __EXTENDEDZX__
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif
#endif

#define DECLARE_NEAR(n, K, lo, hi, pat) near BENCH_T(K) n##_near;
#pragma udata access trad_moves_near
BENCH_KINDS(DECLARE_NEAR)
#pragma udata

#define DECLARE(n, K, lo, hi, pat)                                  \
    BENCH_T(K) n##_src = pat;                                       \
    BENCH_T(K) n##_lo, n##_hi, n##_pat, n##_copy, n##_chain, n##_from_near;
BENCH_KINDS(DECLARE)

#define LOCALS(n, K, lo, hi, pat) auto BENCH_T(K) n##_a, n##_b;

#define MOVES(n, K, lo, hi, pat)                                    \
    n##_a = lo;                                                     \
    n##_lo = n##_a;                                                 \
    n##_a = hi;                                                     \
    n##_near = n##_a;                                               \
    n##_hi = n##_a;                                                 \
    n##_b = n##_src;                                                \
    n##_pat = n##_b;                                                \
    n##_a = n##_b;                                                  \
    n##_copy = n##_a;                                               \
    n##_b = n##_near;                                               \
    n##_from_near = n##_b;                                          \
    n##_chain = n##_b = n##_a = lo;

void main(void)
{
    BENCH_KINDS(LOCALS)
    BENCH_KINDS(MOVES)
}
