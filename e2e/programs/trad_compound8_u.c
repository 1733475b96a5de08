/* 8-bit compound assignments of unsigned char in the non-extended build. */

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif
#define TRAD_C8_T unsigned char
#define TRAD_C8_ONLY_U8(x) x
#define TRAD_C8_ONLY_S8(x)
#include "trad_compound8.h"
