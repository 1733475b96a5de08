/* Calls of the non-extended build with statically stored parameters and
 * locals (compiled with -scs or -sco): the callers store the arguments
 * into the callees' parameter aliases, defined in the other module
 * (trad_calls_callees.c). With overlaid activation records, each
 * function's locals must survive the calls it makes; records of functions
 * that are never active together may share bytes. */
#include "trad_calls.h"

unsigned char r_f, r_g, r_h, r_k, r_twice;

void main(void)
{
    f(0x10, 0x21);
    r_f = f_result;
    g(0x40);
    r_g = g_result;
    r_h = h_result;
    k();
    r_k = k_result;
    f(0x01, 0x02);
    r_twice = f_result;
}
