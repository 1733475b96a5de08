/* Conversions between integers of every kind and floats: each kind's
 * lowest, highest and byte-pattern value converted to a float and back,
 * from static variables and through automatic locals, and two fractional
 * floats truncated into every kind. */
#include "widths.h"

#ifdef __EXTENDEDZX__
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif
#endif

float f_pos = 100.75, f_neg = -100.75;

/* n_vmin, n_vmax, n_vpat: the kind's three values; _f and _sf their floats
 * (from the static, through a local), _back and _sback converted back. */
#define DECLARE_VALUE(n, K, name, value)       \
    BENCH_T(K) n##_##name = value;             \
    float n##_##name##_f, n##_##name##_sf;     \
    BENCH_T(K) n##_##name##_back, n##_##name##_sback;
#define DECLARE(n, K, lo, hi, pat)             \
    DECLARE_VALUE(n, K, vmin, lo)              \
    DECLARE_VALUE(n, K, vmax, hi)              \
    DECLARE_VALUE(n, K, vpat, pat)             \
    BENCH_T(K) n##_pos, n##_neg;
/* In two sections: the variables do not fit one bank. */
#define NARROW_S8(x) x
#define NARROW_U8(x) x
#define NARROW_S16(x) x
#define NARROW_U16(x) x
#define NARROW_S24(x)
#define NARROW_U24(x)
#define NARROW_S32(x)
#define NARROW_U32(x)
#define DECLARE_NARROW(n, K, lo, hi, pat) NARROW_##K(DECLARE(n, K, lo, hi, pat))
#define DECLARE_WIDE(n, K, lo, hi, pat) WIDE_##K(DECLARE(n, K, lo, hi, pat))
#define WIDE_S8(x)
#define WIDE_U8(x)
#define WIDE_S16(x)
#define WIDE_U16(x)
#define WIDE_S24(x) x
#define WIDE_U24(x) x
#define WIDE_S32(x) x
#define WIDE_U32(x) x
#pragma udata trad_float_narrow
BENCH_KINDS(DECLARE_NARROW)
#pragma udata trad_float_wide
BENCH_KINDS(DECLARE_WIDE)
#pragma udata

#define LOCALS(n, K, lo, hi, pat) auto BENCH_T(K) n##_x;

#define CONVERT_VALUE(n, name)                 \
    n##_##name##_f = n##_##name;               \
    n##_##name##_back = n##_##name##_f;        \
    n##_x = n##_##name;                        \
    f = n##_x;                                 \
    n##_##name##_sf = f;                       \
    n##_x = f;                                 \
    n##_##name##_sback = n##_x;
#define CONVERT(n, K, lo, hi, pat)             \
    CONVERT_VALUE(n, vmin)                     \
    CONVERT_VALUE(n, vmax)                     \
    CONVERT_VALUE(n, vpat)                     \
    n##_pos = f_pos;                           \
    n##_neg = f_neg;

void main(void)
{
    auto float f;
    BENCH_KINDS(LOCALS)
    BENCH_KINDS(CONVERT)
}
