/* Signed 8-bit arithmetic on frame bytes in the non-extended build
 * (trad_arith_body.h). */

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif
#define TRAD_T signed char
#define TRAD_PAIRS TRAD_PAIRS_S8
#define TRAD_VALUES TRAD_VALUES_S8
#define TRAD_OPS_A TRAD8_OPS
#define TRAD_OPS_B TRAD8_SIGNED_OPS
#define TRAD_OPS_C(O, x, y, z)
#define TRAD_OPS_BYTE(O, x, y, z)
#define TRAD_BYTE_T signed char
#define TRAD_EXTRA(pn, b)
#include "trad_arith_body.h"
