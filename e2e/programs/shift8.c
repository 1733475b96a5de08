/* 8-bit shifts and complement: every value of shift8.h shifted left and
 * right by every constant count, as expressions and as assignments in
 * place, of banked, access-RAM and automatic operands, unsigned and signed
 * (right shifts fill with zeros either way); then by run-time counts; and
 * the complement of every width of widths.h. */
#include "shift8.h"
#include "widths.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define VALUE_VARS(v, x)                                               \
    unsigned char u_##v = x;                                           \
    signed char s_##v = (signed char)x;
SHIFT8_VALUES(VALUE_VARS)

#pragma udata access shift8_near
#define NEAR_VARS(v, x) near unsigned char n_##v;
SHIFT8_VALUES(NEAR_VARS)
#pragma udata

#define DECLARE_K(v, x, k)                                             \
    unsigned char ushl_##v##_##k, ushr_##v##_##k, sshl_##v##_##k,      \
        sshr_##v##_##k, nshl_##v##_##k, nshr_##v##_##k, lshl_##v##_##k, \
        lshr_##v##_##k, ashl_##v##_##k, ashr_##v##_##k, pshl_##v##_##k, pshr_##v##_##k;
#define DECLARE_R(v, x, k)                                             \
    unsigned char rshl_##v##_##k, rshr_##v##_##k, rashl_##v##_##k,     \
        rashr_##v##_##k, rlshl_##v##_##k, rlshr_##v##_##k, rpshl_##v##_##k, rpshr_##v##_##k;
/* The results of one value fill most of a bank: a section each. */
#define DECLARE(v, x) SHIFT8_COUNTS(DECLARE_K, v, x) SHIFT8_RUN_COUNTS(DECLARE_R, v, x)
#pragma udata shift8_a5
DECLARE(a5, 0xA5)
#pragma udata shift8_ff
DECLARE(ff, 0xFF)
#pragma udata shift8_01
DECLARE(01, 0x01)
#pragma udata shift8_80
DECLARE(80, 0x80)
#pragma udata shift8_00
DECLARE(00, 0x00)
#pragma udata

unsigned char count;
unsigned char *p;

/* By the constant k: expressions of banked, signed, access-RAM, local and
 * pointed-to operands; assignments in place of a banked byte and through
 * a pointer. */
#define BY_CONST(v, x, k)                                              \
    ushl_##v##_##k = u_##v << k;                                       \
    ushr_##v##_##k = u_##v >> k;                                       \
    sshl_##v##_##k = s_##v << k;                                       \
    sshr_##v##_##k = s_##v >> k;                                       \
    nshl_##v##_##k = n_##v << k;                                       \
    nshr_##v##_##k = n_##v >> k;                                       \
    ashl_##v##_##k = u_##v;                                            \
    ashl_##v##_##k <<= k;                                              \
    ashr_##v##_##k = u_##v;                                            \
    ashr_##v##_##k >>= k;                                              \
    l = u_##v;                                                         \
    lshl_##v##_##k = l << k;                                           \
    lshr_##v##_##k = l >> k;                                           \
    pshl_##v##_##k = u_##v;                                            \
    p = &pshl_##v##_##k;                                               \
    *p <<= k;                                                          \
    p = &u_##v;                                                        \
    pshr_##v##_##k = *p >> k;

/* By the run-time count k: expressions and assignments in place of a
 * banked byte, of a local and through a pointer. */
#define BY_COUNT(v, x, k)                                              \
    count = k;                                                         \
    rshl_##v##_##k = u_##v << count;                                   \
    rshr_##v##_##k = u_##v >> count;                                   \
    rashl_##v##_##k = u_##v;                                           \
    rashl_##v##_##k <<= count;                                         \
    rashr_##v##_##k = u_##v;                                           \
    rashr_##v##_##k >>= count;                                         \
    l = u_##v;                                                         \
    l <<= count;                                                       \
    rlshl_##v##_##k = l;                                               \
    l = u_##v;                                                         \
    l >>= count;                                                       \
    rlshr_##v##_##k = l;                                               \
    rpshl_##v##_##k = u_##v;                                           \
    p = &rpshl_##v##_##k;                                              \
    *p <<= count;                                                      \
    rpshr_##v##_##k = u_##v;                                           \
    p = &rpshr_##v##_##k;                                              \
    *p >>= count;

#define SHIFT(v, x)                                                    \
    n_##v = u_##v;                                                     \
    SHIFT8_COUNTS(BY_CONST, v, x)                                      \
    SHIFT8_RUN_COUNTS(BY_COUNT, v, x)

/* The complement of every kind's pattern, of a banked variable into
 * another and of a local. */
#define COM_VARS(n, K, lo, hi, pat) BENCH_T(K) n##_v = pat, n##_com, n##_lcom;
BENCH_KINDS(COM_VARS)
#define COMPLEMENT(n, K, lo, hi, pat)                                  \
    n##_com = ~n##_v;                                                  \
    l_##n = n##_v;                                                     \
    l_##n = ~l_##n;                                                    \
    n##_lcom = l_##n;
#define COM_LOCALS(n, K, lo, hi, pat) BENCH_T(K) l_##n;

void main(void)
{
    unsigned char l;
    BENCH_KINDS(COM_LOCALS)
    SHIFT8_VALUES(SHIFT)
    BENCH_KINDS(COMPLEMENT)
}
