/* 8-bit compound assignments of signed char in the non-extended build. */

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif
#define TRAD_C8_T signed char
#define TRAD_C8_ONLY_U8(x)
#define TRAD_C8_ONLY_S8(x) x
#include "trad_compound8.h"
