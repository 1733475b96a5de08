/* 32-bit *, / and % by variables and their compound forms: the cases of
 * math_cases.h in the kinds that math_body.h lists. */
#define MATH_PAIRS MATH_PAIRS_32
#define MATH_NEAR near long n_S32; near unsigned long n_U32;

#include "math_body.h"
