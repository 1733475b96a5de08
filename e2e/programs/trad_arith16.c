/* 16-bit arithmetic of the non-extended build with frame operands: the
 * operators of trad_arith_cases.h on automatic values, x at frame offset 0
 * and y at offset 2, and variables in access and banked RAM, each pair in
 * a function of its own; the quotient by 256 taken to a byte; a byte
 * zero-extended and doubled; ++ and -- before and after on x and y. */
#include "trad_steps.h"

#pragma udata access trad16_near
near int n_S16;
near unsigned int n_U16;
#pragma udata trad16_operands
int b_S16;
unsigned int b_U16;

#pragma udata trad16_s_ram
TRAD16_PAIRS_S(RESULTS, TRAD16_OPS_RAM)
TRAD16_PAIRS_S(RESULTS, TRAD16_SIGNED_OPS)
#pragma udata trad16_s_math
TRAD16_PAIRS_S(RESULTS, TRAD16_OPS_MATH)
#pragma udata trad16_u_ram
TRAD16_PAIRS_U(RESULTS, TRAD16_OPS_RAM)
#pragma udata trad16_u_math
TRAD16_PAIRS_U(RESULTS, TRAD16_OPS_MATH)

/* The quotient by 256 as a byte: of x (h) and of y (g). */
#define BYTE_RESULT(pn, K, a, b, T) T r_h_##pn, r_g_##pn;
/* A byte doubled, at offset 0 (c) and off it (d). */
#define DOUBLE_RESULT(vn, K, v, unused) unsigned int r_c2_##vn, r_d2_##vn;
#pragma udata trad16_bytes
TRAD16_PAIRS_S(BYTE_RESULT, signed char)
TRAD16_PAIRS_U(BYTE_RESULT, unsigned char)
TRAD8_VALUES(DOUBLE_RESULT, 0)
#pragma udata trad16_steps_u
TRAD16_VALUES_U(STEP_RESULTS, 0)
#pragma udata trad16_steps_s
TRAD16_VALUES_S(STEP_RESULTS, 0)
unsigned char trad16_done;
#pragma udata

/* The variables N and B of the pair's kind hold the pair's b. */
#define PAIR_EXTRA(pn, K, b) \
    N = b;                   \
    B = b;
#define N n_S16
#define B b_S16
TRAD16_PAIRS_S(PAIR_FUNCTION, TRAD16_OPS)
TRAD16_PAIRS_S(PAIR_FUNCTION, TRAD16_SIGNED_OPS)
#undef N
#undef B
#define N n_U16
#define B b_U16
TRAD16_PAIRS_U(PAIR_FUNCTION, TRAD16_OPS)

#define BYTE(pn, K, a, b, unused) \
    void byte_##pn(void)          \
    {                             \
        auto BENCH_T(K) x, y;     \
        x = a;                    \
        y = b;                    \
        r_h_##pn = x / 256;       \
        r_g_##pn = y / 256;       \
    }
TRAD16_PAIRS(BYTE, 0)

#define DOUBLE(vn, K, v, unused)         \
    void double_##vn(void)               \
    {                                    \
        auto unsigned char c, d;         \
        c = (unsigned char)(v);          \
        d = (unsigned char)(v);          \
        r_c2_##vn = (unsigned int)c * 2; \
        r_d2_##vn = (unsigned int)d * 2; \
    }
TRAD8_VALUES(DOUBLE, 0)
TRAD16_VALUES(STEP_FUNCTION, 0)

#define CALL_BYTE(pn, K, a, b, unused) byte_##pn();
#define CALL_DOUBLE(vn, K, v, unused) double_##vn();

void main(void)
{
    TRAD16_PAIRS(CALL_PAIR_FUNCTION, TRAD16_OPS)
    TRAD16_PAIRS_S(CALL_PAIR_FUNCTION, TRAD16_SIGNED_OPS)
    TRAD16_PAIRS(CALL_BYTE, 0)
    TRAD8_VALUES(CALL_DOUBLE, 0)
    TRAD16_VALUES(CALL_STEP_FUNCTION, 0)
    trad16_done = 1;
}
