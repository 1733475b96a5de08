/* 24-bit *, / and % by variables and their compound forms: the cases of
 * math_cases.h in the kinds that math_body.h lists. */
#define MATH_PAIRS MATH_PAIRS_24
#define MATH_NEAR near short long n_S24; near unsigned short long n_U24;

#include "math_body.h"
