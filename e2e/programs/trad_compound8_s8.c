/* Signed byte /= and %= in the non-extended build, by variables and by
 * constants, on every kind of target. */

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif
#define TC8_T signed char
#define TC8_PAIRS TC8_PAIRS_S8
#define TC8_VALUES TC8_VALUES_S8
#define TC8_CONSTS TC8_CONSTS_S8
#include "trad_compound8_body.h"
