/* Unsigned 8-bit arithmetic on frame bytes in the non-extended build
 * (trad_arith_body.h); the bytes also doubled to 16 bits. */

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif
#define TRAD_T unsigned char
#define TRAD_PAIRS TRAD_PAIRS_U8
#define TRAD_VALUES TRAD_VALUES_U8
#define TRAD_OPS_A TRAD8_OPS
#define TRAD_OPS_B(O, x, y, z)
#define TRAD_OPS_C(O, x, y, z)
#define TRAD_OPS_BYTE TRAD8_UNSIGNED_OPS
#define TRAD_BYTE_T unsigned int
#define TRAD_EXTRA(pn, b)
#include "trad_arith_body.h"
