/* 8-bit *, / and % by variables and their compound forms: the cases of
 * math_cases.h in the kinds that math_body.h lists. */
#define MATH_PAIRS MATH_PAIRS_8
#define MATH_NEAR near signed char n_S8; near unsigned char n_U8;

#include "math_body.h"
