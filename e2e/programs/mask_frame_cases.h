/* Single-bit tests of frame bytes and 24-bit switches on frame values and
 * on values held in place, written once for kvcc and for the bench's host
 * side, which defines MK_AUTO empty and the MK_ types as host types before
 * it includes this file. MASK_FRAME_CASES lists X(result, call). */
#ifndef E2E_MASK_FRAME_CASES_H
#define E2E_MASK_FRAME_CASES_H

/* Every bit of the byte at frame offset 0, tested for being set. */
MK_U8 set_at0(MK_U8 v)
{
    MK_AUTO MK_U8 l;
    MK_AUTO MK_U8 r;
    l = v;
    r = 0;
    if (l & 0x01) r |= 0x01;
    if (l & 0x02) r |= 0x02;
    if (l & 0x04) r |= 0x04;
    if (l & 0x08) r |= 0x08;
    if (l & 0x10) r |= 0x10;
    if (l & 0x20) r |= 0x20;
    if (l & 0x40) r |= 0x40;
    if (l & 0x80) r |= 0x80;
    return r;
}

/* Every bit of the byte at frame offset 0, tested for being clear. */
MK_U8 clear_at0(MK_U8 v)
{
    MK_AUTO MK_U8 l;
    MK_AUTO MK_U8 r;
    l = v;
    r = 0;
    if (!(l & 0x01)) r |= 0x01;
    if (!(l & 0x02)) r |= 0x02;
    if (!(l & 0x04)) r |= 0x04;
    if (!(l & 0x08)) r |= 0x08;
    if (!(l & 0x10)) r |= 0x10;
    if (!(l & 0x20)) r |= 0x20;
    if (!(l & 0x40)) r |= 0x40;
    if (!(l & 0x80)) r |= 0x80;
    return r;
}

/* The byte at frame offset 3: set and clear tests in every spelling. */
MK_U8 spelled_at3(MK_U8 v)
{
    MK_AUTO MK_U8 a, b, c, l, r;
    a = 0;
    b = 0;
    c = 0;
    l = v;
    r = 0;
    if ((l & 0x01) != 0) r |= 0x01;
    if ((l & 0x02) == 0) r |= 0x02;
    if (!!(l & 0x04)) r |= 0x04;
    if (!(l & 0x08)) r |= 0x08;
    if (!((l & 0x10) == 0)) r |= 0x10;
    if (!((l & 0x20) != 0)) r |= 0x20;
    if (l & 0x40) r |= 0x40;
    if (!!!(l & 0x80)) r |= 0x80;
    return r | a | b | c;
}

/* A parameter's bits (below the frame) and masks used as values. */
MK_U8 values(MK_U8 v)
{
    MK_AUTO MK_U8 l, t, r;
    l = v;
    r = 0;
    t = (l & 0x80) != 0;
    if (t) r |= 0x01;
    t = !(l & 0x01);
    if (t) r |= 0x02;
    t = (l & 0x10) == 0;
    if (t) r |= 0x04;
    if (v & 0x40) r |= 0x08;
    if (!(v & 0x02)) r |= 0x10;
    return r;
}

struct MK_S {
    MK_U8 a, m, c;
};

/* Members of frame structures, one at offset 0 and one above it. */
MK_U8 members(MK_U8 v)
{
    MK_AUTO struct MK_S s;
    MK_AUTO MK_U8 r;
    MK_AUTO struct MK_S t;
    s.a = v;
    s.m = v ^ 0xFF;
    t.a = v ^ 0x0F;
    t.c = v;
    r = 0;
    if (s.a & 0x01) r |= 0x01;
    if (!(s.m & 0x02)) r |= 0x02;
    if (s.m & 0x04) r |= 0x04;
    if ((s.a & 0x80) == 0) r |= 0x08;
    if (t.a & 0x08) r |= 0x10;
    if (!(t.a & 0x10)) r |= 0x20;
    if (t.c & 0x40) r |= 0x40;
    if (!(t.c & 0x20)) r |= 0x80;
    return r;
}

/* Dense signed cases around 0, with a default. */
MK_U8 dense24(MK_S24 v)
{
    MK_AUTO MK_U8 pad;
    MK_AUTO MK_S24 l;
    pad = 0;
    l = v;
    switch (l) {
    case -2: return 1;
    case -1: return 2;
    case 0: return 3;
    case 1: return 4;
    case 2: return 5;
    default: return 9 + pad;
    }
}

/* Sparse unsigned cases at the bounds and with zero bytes, no default. */
MK_U8 sparse24(MK_U24 v)
{
    MK_AUTO MK_U24 l;
    MK_AUTO MK_U8 r;
    l = v;
    r = 7;
    switch (l) {
    case 0xFFFFFF: r = 1; break;
    case 0: r = 2; break;
    case 0x010000: r = 3; break;
    case 0x0000FF: r = 4; break;
    case 0x00FF00: r = 5; break;
    case 0x800000: r = 6; break;
    }
    return r;
}

/* The signed bounds. */
MK_U8 bounds24(MK_S24 v)
{
    MK_AUTO MK_S24 l;
    l = v;
    switch (l) {
    case 0x7FFFFF: return 1;
    case -0x800000: return 2;
    default: return 3;
    }
}

/* One case, on the parameter (a frame value below FSR2). */
MK_U8 one24(MK_S24 v)
{
    switch (v) {
    case 0x123456: return 1;
    }
    return 4;
}

MK_S24 ident24(MK_S24 v)
{
    return v;
}

/* Values held in place: a call's result, a product, a remainder. */
MK_U8 call24(MK_S24 v)
{
    switch (ident24(v)) {
    case 0: return 1;
    case -1: return 2;
    case 0x7FFFFF: return 3;
    case -0x800000: return 4;
    case 0x0100FF: return 5;
    default: return 6;
    }
}

MK_U8 prod24(MK_S24 a, MK_S24 b)
{
    switch (a * b) {
    case 0x123400: return 1;
    case -6: return 2;
    case 0: return 3;
    default: return 4;
    }
}

MK_U8 rem24(MK_S24 a, MK_S24 b)
{
    switch (a % b) {
    case 0: return 1;
    case -1: return 2;
    case 0x1233: return 3;
    default: return 4;
    }
}

#define MASK_FRAME_CASES(X)                                                        \
    X(s0_a5, set_at0(0xA5)) X(s0_5a, set_at0(0x5A)) X(s0_00, set_at0(0))          \
    X(s0_ff, set_at0(0xFF)) X(c0_a5, clear_at0(0xA5)) X(c0_5a, clear_at0(0x5A))   \
    X(c0_00, clear_at0(0)) X(c0_ff, clear_at0(0xFF)) X(k3_a5, spelled_at3(0xA5))  \
    X(k3_5a, spelled_at3(0x5A)) X(k3_00, spelled_at3(0)) X(k3_ff, spelled_at3(0xFF)) \
    X(v_81, values(0x81)) X(v_52, values(0x52))         \
    X(v_00, values(0)) X(v_ff, values(0xFF)) X(n_a5, members(0xA5))             \
    X(n_5a, members(0x5A)) X(n_00, members(0)) X(n_ff, members(0xFF))             \
    X(d_m3, dense24(-3)) X(d_m2, dense24(-2)) X(d_m1, dense24(-1))               \
    X(d_0, dense24(0)) X(d_1, dense24(1)) X(d_2, dense24(2)) X(d_3, dense24(3))  \
    X(d_100, dense24(0x100)) X(d_m100, dense24(-0x100))                          \
    X(p_ff, sparse24(0xFFFFFF)) X(p_0, sparse24(0)) X(p_1, sparse24(0x010000))   \
    X(p_2, sparse24(0xFF)) X(p_3, sparse24(0xFF00)) X(p_4, sparse24(0x800000))   \
    X(p_5, sparse24(0xFFFF)) X(p_6, sparse24(0x010001))                          \
    X(b_max, bounds24(0x7FFFFF)) X(b_min, bounds24(-0x800000))                   \
    X(b_7e, bounds24(0x7FFFFE)) X(b_m7f, bounds24(-0x7FFFFF))                    \
    X(o_hit, one24(0x123456)) X(o_miss, one24(0x123457)) X(o_low, one24(0x56))   \
    X(k_0, call24(0)) X(k_m1, call24(-1)) X(k_max, call24(0x7FFFFF))             \
    X(k_min, call24(-0x800000)) X(k_1ff, call24(0x0100FF)) X(k_1, call24(1))     \
    X(m_hit, prod24(0x1234, 0x100)) X(m_neg, prod24(-2, 3)) X(m_0, prod24(0, -5)) \
    X(m_1, prod24(1, 1)) X(r_0, rem24(10, 5)) X(r_m1, rem24(-7, 3))              \
    X(r_hit, rem24(0x0DD927, 0x2345)) X(r_1, rem24(7, -3))

#endif
