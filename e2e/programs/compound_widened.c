/* 16- and 32-bit +=, -=, &=, |= and ^= with operands widened from bytes
 * and with the 16-bit values that arrive in W and the carry, on the
 * software stack and in PRODH:PRODL, into frame slots, the access bank and
 * banked RAM. Results are named r_<target>_<form>_<operation>_<case>. */
#include "compound_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#pragma udata access compound_w_near
near unsigned char N_x, N_y;
near signed char N_c;
near int N_three;
near unsigned int N_U16_t;
near int N_S16_t;
near unsigned long N_U32_t;
near long N_S32_t;
#pragma udata compound_w_operands
unsigned int B_U16_t;
int B_S16_t;
unsigned long B_U32_t;
long B_S32_t;
unsigned char B_x;
unsigned int B_u;
#pragma udata

/* A call whose value comes back in PRODH:PRODL. */
unsigned int pass16(unsigned int v)
{
    return v;
}

/* The 16-bit forms as C: zx, cy, sx, mg, pr. */
#define WIDE16_zx (unsigned int)N_x
#define WIDE16_cy ((unsigned int)N_x + (unsigned int)N_y)
#define WIDE16_sx N_c
#define WIDE16_mg (N_c * N_three)
#define WIDE16_pr pass16(N_x)

/* Per form, its results into the frame slot (L), the access bank (N) and
 * banked RAM (B). */
#define RESULT16(on, op, fn, wn, K)                                              \
    BENCH_T(K) r_L_##fn##_##on##_##wn, r_N_##fn##_##on##_##wn, r_B_##fn##_##on##_##wn;
#define RESULTS16(wn, K, a, x, y, c, fn) COMPOUND_OPS(RESULT16, fn, wn, K)
#pragma udata compound_w_zx
COMPOUND_WIDE16(RESULTS16, zx)
#pragma udata compound_w_cy
COMPOUND_WIDE16(RESULTS16, cy)
#pragma udata compound_w_sx
COMPOUND_WIDE16(RESULTS16, sx)
#pragma udata compound_w_mg
COMPOUND_WIDE16(RESULTS16, mg)
#pragma udata compound_w_pr
COMPOUND_WIDE16(RESULTS16, pr)

/* 32 bits: the byte (zb) and the int (zu) into banked RAM (B), the access
 * bank (N), and the value of the banked assignment used (V). */
#define RESULT32(on, op, wn, K, tn) BENCH_T(K) r_##tn##_zb_##on##_##wn, r_##tn##_zu_##on##_##wn;
#define RESULTS32(wn, K, a, x, u, tn) COMPOUND_OPS(RESULT32, wn, K, tn)
#pragma udata compound_w_32b
COMPOUND_WIDE32(RESULTS32, B)
#pragma udata compound_w_32n
COMPOUND_WIDE32(RESULTS32, N)
#pragma udata compound_w_32v
COMPOUND_WIDE32(RESULTS32, V)
#pragma udata

#define AT16(on, op, fn, wn, K, a)                                               \
    L_##K##_t = a; L_##K##_t op WIDE16_##fn; r_L_##fn##_##on##_##wn = L_##K##_t;  \
    N_##K##_t = a; N_##K##_t op WIDE16_##fn; r_N_##fn##_##on##_##wn = N_##K##_t;  \
    B_##K##_t = a; B_##K##_t op WIDE16_##fn; r_B_##fn##_##on##_##wn = B_##K##_t;
#define FORM16(fn, v, wn, K, a) COMPOUND_OPS(AT16, fn, wn, K, a)
#define CASE16(wn, K, a, x, y, c, unused)                                        \
    N_x = x; N_y = y; N_c = c;                                                   \
    COMPOUND_WIDE16_FORMS(FORM16, wn, K, a)

#define AT32(on, op, wn, K, a)                                                   \
    B_##K##_t = a; B_##K##_t op (unsigned char)B_x; r_B_zb_##on##_##wn = B_##K##_t; \
    B_##K##_t = a; B_##K##_t op B_u; r_B_zu_##on##_##wn = B_##K##_t;              \
    N_##K##_t = a; N_##K##_t op (unsigned char)B_x; r_N_zb_##on##_##wn = N_##K##_t; \
    N_##K##_t = a; N_##K##_t op B_u; r_N_zu_##on##_##wn = N_##K##_t;              \
    B_##K##_t = a; r_V_zb_##on##_##wn = (B_##K##_t op (unsigned char)B_x);        \
    B_##K##_t = a; r_V_zu_##on##_##wn = (B_##K##_t op B_u);
#define CASE32(wn, K, a, x, u, unused)                                           \
    B_x = x; B_u = u;                                                            \
    COMPOUND_OPS(AT32, wn, K, a)

void main(void)
{
    unsigned int L_U16_t;
    int L_S16_t;
    N_three = 3;
    COMPOUND_WIDE16(CASE16, 0)
    COMPOUND_WIDE32(CASE32, 0)
}
