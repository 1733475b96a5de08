/* 16-bit *, / and % by variables and their compound forms: the cases of
 * math_cases.h in the kinds that math_body.h lists. Also the signed
 * quotient by 256 of a negative value converted to a signed char. */
#define MATH_PAIRS MATH_PAIRS_16
#define MATH_NEAR near int n_S16; near unsigned int n_U16;

/* A signed quotient by 256 converted to a signed char. */
#define BY256_DATA(vn, v) int q_##vn; signed char r_T_##vn;
#define MATH_EXTRA_DATA MATH_BY256(BY256_DATA)
#define BY256(vn, v) q_##vn = v; r_T_##vn = (signed char)(q_##vn / 256);
#define MATH_EXTRA MATH_BY256(BY256)

#include "math_body.h"
