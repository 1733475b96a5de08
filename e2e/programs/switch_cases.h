/* The switch statements and single-bit tests of switch.c, written once for
 * kvcc and for the bench's host side, which defines the SW_ types as
 * fixed-width host types before it includes this file. SWITCH_CASES lists
 * X(result, function, kind, input). */
#ifndef E2E_SWITCH_CASES_H
#define E2E_SWITCH_CASES_H

/* Dense, with a default. */
SW_U8 dense8(SW_U8 v)
{
    SW_U8 r;
    switch (v) {
    case 0: r = 10; break;
    case 1: r = 11; break;
    case 2: r = 12; break;
    case 3: r = 13; break;
    default: r = 99; break;
    }
    return r;
}

/* Sparse signed values at the edges, no default: r stays 7. */
SW_U8 sparse8(SW_S8 v)
{
    SW_U8 r = 7;
    switch (v) {
    case -128: r = 1; break;
    case -1: r = 2; break;
    case 0: r = 3; break;
    case 127: r = 4; break;
    case 0x40: r = 5; break;
    }
    return r;
}

/* 16 bits: fallthrough from case to case into the default. */
SW_U8 fall16(SW_S16 v)
{
    SW_U8 r = 0;
    switch (v) {
    case 0x1234: r += 1; /* fall through */
    case 0: r += 2; /* fall through */
    case -1: r += 4; break;
    case 0x0100: r += 8; /* fall through */
    default: r += 16;
    }
    return r;
}

SW_U8 sparse24(SW_S24 v)
{
    switch (v) {
    case 0x10000: return 1;
    case 0x7FFFFF: return 2;
    case -0x800000: return 3;
    case 0xFF: return 4;
    default: return 5;
    }
}

SW_U8 sparse32(SW_U32 v)
{
    switch (v) {
    case 0x12003400: return 1;
    case 0xFFFFFFFF: return 2;
    case 1: return 3;
    case 0x80000000: return 4;
    }
    return 9;
}

/* Single bits of a parameter (a frame slot) under truth tests and nots. */
SW_U8 bits(SW_U8 v)
{
    SW_U8 r = 0;
    if (v & 0x80) r |= 1;
    if (!(v & 0x08)) r |= 2;
    if (v & 1) r |= 4;
    if (!!(v & 0x40)) r |= 8;
    if ((v & 0x10) != 0) r |= 16;
    return r;
}

#define SWITCH_CASES(X)                                                          \
    X(d0, dense8, U8, 0) X(d2, dense8, U8, 2) X(d3, dense8, U8, 3)               \
    X(d4, dense8, U8, 4) X(d255, dense8, U8, 255)                                \
    X(s_min, sparse8, S8, -128) X(s_m1, sparse8, S8, -1) X(s_0, sparse8, S8, 0)  \
    X(s_max, sparse8, S8, 127) X(s_40, sparse8, S8, 0x40) X(s_5, sparse8, S8, 5) \
    X(f_1234, fall16, S16, 0x1234) X(f_0, fall16, S16, 0) X(f_m1, fall16, S16, -1) \
    X(f_100, fall16, S16, 0x100) X(f_1, fall16, S16, 1) X(f_34, fall16, S16, 0x34) \
    X(t_10000, sparse24, S24, 0x10000) X(t_max, sparse24, S24, 0x7FFFFF)         \
    X(t_min, sparse24, S24, -0x800000) X(t_ff, sparse24, S24, 0xFF)              \
    X(t_0, sparse24, S24, 0) X(t_1ff, sparse24, S24, 0x1FF)                       \
    X(l_a, sparse32, U32, 0x12003400) X(l_ff, sparse32, U32, 0xFFFFFFFF)         \
    X(l_1, sparse32, U32, 1) X(l_top, sparse32, U32, 0x80000000)                 \
    X(l_near, sparse32, U32, 0x12003401) X(l_0, sparse32, U32, 0)                \
    X(b_ff, bits, U8, 0xFF) X(b_0, bits, U8, 0) X(b_81, bits, U8, 0x81)          \
    X(b_58, bits, U8, 0x58)

#endif
