/* Unsigned 16-bit arithmetic on frame values and variables in the
 * non-extended build (trad_arith_body.h). */

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif
#define TRAD_T unsigned int
#define TRAD_PAIRS TRAD_PAIRS_U16
#define TRAD_VALUES TRAD_VALUES_U16
#define TRAD_OPS_A TRAD16_OPS_RAM
#define TRAD_OPS_B TRAD16_OPS_MATH
#define TRAD_OPS_C(O, x, y, z)
#define TRAD_OPS_BYTE TRAD16_BYTE_OPS
#define TRAD_BYTE_T unsigned char
/* The pair's b in access and in banked RAM. */
#pragma udata access trad_near
near unsigned int N;
#pragma udata trad_banked
unsigned int B;
#define TRAD_EXTRA(pn, b) N = b; B = b;
#include "trad_arith_body.h"
