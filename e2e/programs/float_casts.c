/* Conversions through the math library: floats to every integer kind
 * (FLOAT_TO_INTEGER) and integers of every kind to float
 * (INTEGER_TO_FLOAT), float_ops_cases.h. */
#include "float_ops_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define TO_INTEGER(n, K, v, x) float f_##n; BENCH_T(K) i_##n;
#define TO_FLOAT(n, K, v, x) BENCH_T(K) j_##n; float g_##n;
#pragma udata float_to_integer
FLOAT_TO_INTEGER(TO_INTEGER, 0)
#pragma udata integer_to_float
INTEGER_TO_FLOAT(TO_FLOAT, 0)
#pragma udata

void main(void)
{
#define CONVERT_TO_INTEGER(n, K, v, x) \
    f_##n = v;                         \
    i_##n = (BENCH_T(K))f_##n;
#define CONVERT_TO_FLOAT(n, K, v, x) \
    j_##n = v;                       \
    g_##n = (float)j_##n;
    FLOAT_TO_INTEGER(CONVERT_TO_INTEGER, 0)
    INTEGER_TO_FLOAT(CONVERT_TO_FLOAT, 0)
}
