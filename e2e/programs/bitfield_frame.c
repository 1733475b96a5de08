/* Bit-fields of structures in the function's frame: constants stored into
 * fields of one and several bits, in the structure's first byte and at
 * member offset 1, for a structure at frame offset 0, one further up and
 * one passed by value; W stored, and fields stepped with their old values
 * used, wrapping at the ends of their widths. The bytes around every field
 * must keep their other bits. */
#include "bitfield_frame_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

/* Byte 0: a at bit 0, s at 1, m at 2-4, n at 5-7; byte 1: a2 at bit 0,
 * f at 1-5, lo at 6-7. */
struct frame_bits {
    unsigned char a : 1;
    signed char s : 1;
    unsigned char m : 3;
    signed char n : 3;
    unsigned char a2 : 1;
    signed char f : 5;
    unsigned char lo : 2;
};

#define BYTE(x, i) (((unsigned char *)&(x))[i])

#define RESULT(st, fld, k) unsigned char v_##st##_##fld;
FRAME_STORES(RESULT)
unsigned char w;
unsigned char s_c0_0, s_c0_1, s_c1_0, s_c1_1;
unsigned char r_old_m, r_old_n, r_f, r_n;
unsigned char e_c0_0, e_c0_1, e_c1_0, e_c1_1, r_gap;
unsigned char p_0, p_1, p_n;

/* A structure passed by value lies below the frame pointer. */
void by_value(struct frame_bits v)
{
    v.m = 13;
    p_n = (v.n = 3);
    v.a2 = 1;
    v.lo = 2;
    p_0 = BYTE(v, 0);
    p_1 = BYTE(v, 1);
}

void main(void)
{
    auto struct frame_bits c0;
    auto unsigned char gap;
    auto struct frame_bits c1;
    w = 0x2B;
    gap = 0x77;
    BYTE(c0, 0) = 0x5A;
    BYTE(c0, 1) = 0xC3;
    BYTE(c1, 0) = 0xA5;
    BYTE(c1, 1) = 0x3C;

#define STORE(st, fld, k) v_##st##_##fld = (st.fld = k);
    FRAME_STORES(STORE)
    s_c0_0 = BYTE(c0, 0);
    s_c0_1 = BYTE(c0, 1);
    s_c1_0 = BYTE(c1, 0);
    s_c1_1 = BYTE(c1, 1);

    /* 7 steps up to 0, -4 down to 3. */
    c0.m = 7;
    r_old_m = c0.m++;
    c1.n = -4;
    r_old_n = c1.n--;
    c1.f = w;
    r_f = c1.f;
    r_n = c1.n;
    e_c0_0 = BYTE(c0, 0);
    e_c0_1 = BYTE(c0, 1);
    e_c1_0 = BYTE(c1, 0);
    e_c1_1 = BYTE(c1, 1);
    r_gap = gap;
    by_value(c1);
}
