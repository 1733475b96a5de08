/* The operands of the 16-bit operator programs: each kind of both signs
 * in the access bank (N) and in banked RAM (B), pointers to them (P), the
 * byte widened to 16 bits (w), and each pair's left operand in program
 * memory (R). The section of the banked operands stays current for
 * what follows. */
#ifndef E2E_ARITH16_OPERANDS_H
#define E2E_ARITH16_OPERANDS_H

#include "arith16_cases.h"

#pragma udata access arith16_near
near unsigned int N_U16_a, N_U16_b, N_U16_r;
near int N_S16_a, N_S16_b, N_S16_r;
near unsigned char N_w;
#pragma udata arith16_operands
unsigned int B_U16_a, B_U16_b, B_U16_r;
int B_S16_a, B_S16_b, B_S16_r;
unsigned int *P_U16_a, *P_U16_b;
int *P_S16_a, *P_S16_b;
unsigned char B_w;
#define ROM_OPERAND(pn, K, a, b, unused) rom BENCH_T(K) R_##pn = a;
ARITH16_PAIRS(ROM_OPERAND, 0)

#endif
