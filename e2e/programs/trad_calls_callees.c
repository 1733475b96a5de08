/* The callees of trad_calls.c: f calls h and then reads its own locals and
 * parameters back, g and k call nothing, isr is an interrupt function that
 * is never raised; only its activation record counts. */
#include "trad_calls.h"

unsigned char f_result, g_result, h_result, k_result, isr_result;

void h(unsigned char a, unsigned char b)
{
    unsigned char x[3];
    x[0] = a;
    x[1] = b;
    x[2] = 0x5A;
    h_result = x[0] ^ x[1] ^ x[2];
}

void f(unsigned char a, unsigned char b)
{
    unsigned char y[3];
    y[0] = a;
    y[1] = b;
    y[2] = 0x0F;
    h(0xFF, 0xEE);
    f_result = y[0] + y[1] + y[2] + a + b;
}

void g(unsigned char a)
{
    unsigned char z[4];
    z[0] = a;
    z[1] = 0x11;
    z[2] = 0x22;
    z[3] = 0x33;
    g_result = z[0] | z[1] | z[2] | z[3];
}

void k(void)
{
    unsigned char w[2];
    w[0] = 0x70;
    w[1] = 0x07;
    k_result = w[0] + w[1];
}

void isr(void)
{
    unsigned char v[2];
    v[0] = 1;
    v[1] = 2;
    isr_result = v[0] + v[1];
}
#pragma interrupt isr
