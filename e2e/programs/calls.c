/* Calls of every kind: arguments of 1 to 4 bytes and structures pushed on
 * the software stack, results of every width in W, PRODH:PRODL, __RETVAL0
 * and, for structures, through FSR0; direct calls and calls through 16-
 * and 24-bit function pointers; parameters read in the callee beside its
 * locals; results used as arguments and waiting in temporaries across a
 * second call. */
#include "widths.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

/* For every kind: the lowest, highest and pattern value through the
 * identity (one argument), from the middle of three arguments and from
 * the first of two, as constants returned, through a local, through a
 * 16-bit and a 24-bit function pointer. */
#define RESULTS_A(n, K, lo, hi, pat) BENCH_T(K) r_id_lo_##n, r_id_hi_##n, r_id_pat_##n, r_mid_##n;
#define RESULTS_B(n, K, lo, hi, pat) BENCH_T(K) r_first_##n, r_const_##n, r_local_##n, r_fp_##n;
#define RESULTS_C(n, K, lo, hi, pat) BENCH_T(K) r_ffp_##n, r_nested_##n, r_arg_##n;
#define VALUES(n, K, lo, hi, pat)                                                    \
    BENCH_T(K) v_lo_##n = lo, v_hi_##n = hi, v_pat_##n = pat;                        \
    BENCH_T(K) (*fp_##n)(BENCH_T(K));                                                \
    far BENCH_T(K) (*ffp_##n)(BENCH_T(K));
#define FUNCTIONS(n, K, lo, hi, pat)                                                 \
    BENCH_T(K) id_##n(BENCH_T(K) x) { return x; }                                    \
    BENCH_T(K) mid_##n(unsigned char a, BENCH_T(K) x, unsigned long c) { return x; } \
    BENCH_T(K) first_##n(BENCH_T(K) x, unsigned int b) { return x; }                 \
    BENCH_T(K) const_##n(void) { return hi; }                                        \
    BENCH_T(K) local_##n(unsigned char a)                                            \
    {                                                                                \
        BENCH_T(K) t;                                                                \
        t = lo;                                                                      \
        return t;                                                                    \
    }
#pragma udata calls_a
BENCH_KINDS(RESULTS_A)
#pragma udata calls_b
BENCH_KINDS(RESULTS_B)
#pragma udata calls_c
BENCH_KINDS(RESULTS_C)
#pragma udata calls_values
BENCH_KINDS(VALUES)
#pragma udata
BENCH_KINDS(FUNCTIONS)

/* Structures: passed and returned by value, a 6-byte one through the
 * caller's region with fewer argument bytes than the result, an 8-byte
 * one with more, a 2- and a 4-byte one in PRODH:PRODL and __RETVAL0. */
struct s6 { unsigned char a; unsigned int b; unsigned short long c; };
struct s8 { unsigned long x; unsigned long y; };
struct s2 { unsigned char lo; unsigned char hi; };
struct s4 { unsigned int p; unsigned int q; };
struct s6 g6 = {0xA5, 0xBEEF, 0x123456}, r6, r6_copy;
struct s8 g8 = {0x89ABCDEF, 0x01234567}, r8;
struct s2 g2 = {0x12, 0xFE}, r2;
struct s4 g4 = {0xCAFE, 0x0001}, r4;
unsigned char r6_member;

struct s6 make6(unsigned char a) { return g6; }
struct s6 pass6(struct s6 v) { return v; }
struct s8 swap8(unsigned char pad, struct s8 v) { return v; }
struct s6 from8(struct s8 v, unsigned int w) { return g6; }
struct s2 make2(void) { return g2; }
struct s4 make4(struct s4 v) { return v; }
unsigned char take6(struct s6 v, unsigned char k) { return k; }

/* Arithmetic on parameters and a result waiting across a second call. */
unsigned char r_sum3, r_twice;
signed char r_sdiff, r_sdiff2;
unsigned char sum3(unsigned char a, unsigned char b, unsigned char c) { return a + b + c; }
signed char sdiff(signed char a, signed char b) { return a - b; }
unsigned char r_take6;

#define RUN(n, K, lo, hi, pat)                                                       \
    r_id_lo_##n = id_##n(v_lo_##n);                                                  \
    r_id_hi_##n = id_##n(v_hi_##n);                                                  \
    r_id_pat_##n = id_##n(pat);                                                      \
    r_mid_##n = mid_##n(0xFF, v_pat_##n, 0xFFFFFFFF);                                \
    r_first_##n = first_##n(v_hi_##n, 0);                                            \
    r_const_##n = const_##n();                                                       \
    r_local_##n = local_##n(1);                                                      \
    fp_##n = id_##n;                                                                 \
    r_fp_##n = fp_##n(v_lo_##n);                                                     \
    ffp_##n = id_##n;                                                                \
    r_ffp_##n = ffp_##n(v_hi_##n);                                                   \
    r_nested_##n = id_##n(first_##n(id_##n(v_pat_##n), 7));                         \
    r_arg_##n = id_##n(const_##n());

void main(void)
{
    BENCH_KINDS(RUN)
    r6 = make6(3);
    r6_copy = pass6(r6);
    r6_member = make6(0).a;
    r8 = swap8(1, g8);
    r6 = from8(r8, 2);
    r2 = make2();
    r4 = make4(g4);
    r_take6 = take6(g6, 0x5A);
    r_sum3 = sum3(100, 100, 100);
    r_twice = sum3(1, 2, 3) + sum3(4, 5, 6);
    r_sdiff = sdiff(-128, 1);
    r_sdiff2 = sdiff(127, -1);
}
