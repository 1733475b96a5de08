/* 8-bit compound assignments of unsigned char in the non-extended build. */
#define TRAD_C8_T unsigned char
#define TRAD_C8_ONLY_U8(x) x
#define TRAD_C8_ONLY_S8(x)
#include "trad_compound8.h"
