/* 8-bit shifts and complements of frame values: locals at slot 0 and
 * above and parameters below the frame pointer, shifted by run-time counts
 * in the frame, in W, in PRODL, behind FSR0 and in program memory, and by
 * every constant count 0 to 9, as expressions and as assignments in place;
 * targets behind FSR0 and in program memory shifted by frame counts;
 * signed bytes (right shifts fill with zeros). Then 16-bit shift-assigns
 * of the frame value at slot 0 and complements of 16-bit frame values. */
#include "trad_shift8.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#pragma udata access tshift8_near
near unsigned char z, one, x8;
near unsigned int n16;
#pragma udata

unsigned char g, h, gc, gt;
signed char sg;
unsigned char *p, *pt;
rom unsigned char rk[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
rom unsigned char rt = 0;
rom unsigned char *q, *qt;

#define DECLARE_RUN(name, d, v, x, k) unsigned char r_##name##_##v##_##k;
#define DECLARE_RUN_A(v, x, k) TSHIFT8_RUN_A(DECLARE_RUN, v, x, k)
#define DECLARE_RUN_B(v, x, k) TSHIFT8_RUN_B(DECLARE_RUN, v, x, k)
#define DECLARE_CONST_OP(name, d, v, x, k) unsigned char r_##name##_##v##_##k;
#define DECLARE_CONST(v, x, k) TSHIFT8_CONST_OPS(DECLARE_CONST_OP, v, x, k)
#define DECLARE_COM(name, v, x) unsigned char r_##name##_##v;

#pragma udata tshift8_run_a_a5
TSHIFT8_COUNTS(DECLARE_RUN_A, a5, 0xA5)
#pragma udata tshift8_run_b_a5
TSHIFT8_COUNTS(DECLARE_RUN_B, a5, 0xA5)
#pragma udata tshift8_const_a5
TSHIFT8_COUNTS(DECLARE_CONST, a5, 0xA5)
TSHIFT8_COM_OPS(DECLARE_COM, a5, 0xA5)
#pragma udata tshift8_run_a_5a
TSHIFT8_COUNTS(DECLARE_RUN_A, 5a, 0x5A)
#pragma udata tshift8_run_b_5a
TSHIFT8_COUNTS(DECLARE_RUN_B, 5a, 0x5A)
#pragma udata tshift8_const_5a
TSHIFT8_COUNTS(DECLARE_CONST, 5a, 0x5A)
TSHIFT8_COM_OPS(DECLARE_COM, 5a, 0x5A)
#pragma udata tshift16
#define DECLARE16(name, v, x, k) unsigned int r16_##name##_##v##_##k;
#define DECLARE16_K(v, x, k) TSHIFT16_OPS(DECLARE16, v, x, k)
#define DECLARE16_V(v, x) TSHIFT16_COUNTS(DECLARE16_K, v, x)                                       \
    unsigned int r16_cn_##v, r16_cb_##v; unsigned char r16_clo_##v, r16_clo0_##v;
TSHIFT16_VALUES(DECLARE16_V)
#pragma udata

/* Value in W, count in slot 0, in slot 1 or in a parameter. */
unsigned char op_wl0(unsigned char v, unsigned char k) { auto unsigned char c; c = k; g = v; return g << c; }
unsigned char op_wr0(unsigned char v, unsigned char k) { auto unsigned char c; c = k; g = v; return g >> c; }
unsigned char op_wlp(unsigned char v, unsigned char k) { g = v; return g << k; }
unsigned char op_wl1(unsigned char v, unsigned char k) { auto unsigned char a, c; c = k; g = v; return g << c; }
unsigned char op_wrp(unsigned char v, unsigned char k) { g = v; return g >> k; }
/* Value and count both computed into W. */
unsigned char op_ww(unsigned char v, unsigned char k) { g = v; h = k; return (g | z) << (h | z); }
/* Frame value, count in PRODL. */
unsigned char op_ml0(unsigned char v, unsigned char k) { auto unsigned char a; a = v; h = k; return a << (h * one); }
unsigned char op_mr0(unsigned char v, unsigned char k) { auto unsigned char a; a = v; h = k; return a >> (h * one); }
unsigned char op_mlp(unsigned char v, unsigned char k) { h = k; return v << (h * one); }
unsigned char op_mrp(unsigned char v, unsigned char k) { h = k; return v >> (h * one); }
/* Frame value, count behind FSR0 (p points at gc). */
unsigned char op_fl0(unsigned char v, unsigned char k) { auto unsigned char a; a = v; gc = k; return a << *p; }
unsigned char op_fr0(unsigned char v, unsigned char k) { auto unsigned char a; a = v; gc = k; return a >> *p; }
unsigned char op_flp(unsigned char v, unsigned char k) { gc = k; return v << *p; }
unsigned char op_frp(unsigned char v, unsigned char k) { gc = k; return v >> *p; }
unsigned char op_fkeep(unsigned char v, unsigned char k)
{
    auto unsigned char a;
    a = v;
    gc = k;
    g = a << *p;
    return gc;
}
unsigned char op_swr0(unsigned char v, unsigned char k) { auto unsigned char c; c = k; sg = v; return sg >> c; }
/* Frame value, count in program memory (q points at rk[k]). */
unsigned char op_tl0(unsigned char v, unsigned char k) { auto unsigned char a; a = v; return a << *q; }
unsigned char op_tr0(unsigned char v, unsigned char k) { auto unsigned char a; a = v; return a >> *q; }
unsigned char op_tlp(unsigned char v, unsigned char k) { return v << *q; }
unsigned char op_trp(unsigned char v, unsigned char k) { return v >> *q; }
/* Slot 0 shifted in place by a count in W. */
unsigned char op_xl0(unsigned char v, unsigned char k) { auto unsigned char a; a = v; h = k; a <<= h; return a; }
unsigned char op_xr0(unsigned char v, unsigned char k) { auto unsigned char a; a = v; h = k; a >>= h; return a; }
unsigned char op_sxr0(unsigned char v, unsigned char k) { auto signed char a; a = v; h = k; a >>= h; return a; }
unsigned char op_sfr0(unsigned char v, unsigned char k) { auto signed char a; a = v; gc = k; return a >> *p; }
/* A byte behind FSR0 (pt points at gt) and in program memory (qt points
 * at rt) shifted in place by a count in slot 0 or in a parameter. */
unsigned char op_xlf(unsigned char v, unsigned char k) { auto unsigned char a; a = k; gt = v; *pt <<= a; return gt; }
unsigned char op_xrf(unsigned char v, unsigned char k) { auto unsigned char a; a = k; gt = v; *pt >>= a; return gt; }
unsigned char op_xlfp(unsigned char v, unsigned char k) { gt = v; *pt <<= k; return gt; }
unsigned char op_xrfp(unsigned char v, unsigned char k) { gt = v; *pt >>= k; return gt; }
unsigned char op_xlt(unsigned char v, unsigned char k) { auto unsigned char a; a = k; *qt = v; *qt <<= a; return *qt; }
unsigned char op_xrt(unsigned char v, unsigned char k) { auto unsigned char a; a = k; *qt = v; *qt >>= a; return *qt; }
unsigned char op_xltp(unsigned char v, unsigned char k) { *qt = v; *qt <<= k; return *qt; }
unsigned char op_xrtp(unsigned char v, unsigned char k) { *qt = v; *qt >>= k; return *qt; }

/* Every constant count on slots 0, 1 and 2, a parameter and a signed slot,
 * as expressions and in place; the slots are set again after each
 * assignment in place. */
#define SHIFTED(t, name, v, k)                                                                     \
    r_##name##l_##v##_##k = t << k;                                                                \
    r_##name##r_##v##_##k = t >> k;
#define IN_PLACE(t, name, v, k)                                                                    \
    t <<= k;                                                                                       \
    r_##name##l_##v##_##k = t;                                                                     \
    t = c;                                                                                         \
    t >>= k;                                                                                       \
    r_##name##r_##v##_##k = t;                                                                     \
    t = c;
#define CONST_K(v, x, k)                                                                           \
    SHIFTED(a, ca, v, k)                                                                           \
    SHIFTED(b, cb, v, k)                                                                           \
    SHIFTED(n, cn, v, k)                                                                           \
    SHIFTED(c, cp, v, k)                                                                           \
    SHIFTED(s, cs, v, k)                                                                           \
    IN_PLACE(a, xa, v, k)                                                                          \
    IN_PLACE(b, xb, v, k)                                                                          \
    IN_PLACE(d, xp, v, k)
#define CONST_FUNCTION(v, x)                                                                       \
    void consts_##v(unsigned char c, unsigned char d)                                              \
    {                                                                                              \
        auto unsigned char a, b, n;                                                                \
        auto signed char s;                                                                        \
        a = c;                                                                                     \
        b = c;                                                                                     \
        n = c;                                                                                     \
        s = c;                                                                                     \
        TSHIFT8_COUNTS(CONST_K, v, x)                                                              \
        r_coma_##v = ~a;                                                                           \
        r_comn_##v = ~n;                                                                           \
        r_comp_##v = ~c;                                                                           \
    }
TSHIFT8_VALUES(CONST_FUNCTION)

/* x <<= n of the 16-bit value at slot 0, the count in access RAM, in a
 * slot and in a parameter. */
unsigned int op16_ix(unsigned int v, unsigned char k) { auto unsigned int i; i = v; x8 = k; i <<= x8; return i; }
unsigned int op16_in(unsigned int v, unsigned char k)
{
    auto unsigned int i;
    auto unsigned char n;
    i = v;
    n = k;
    i <<= n;
    return i;
}
unsigned int op16_ip(unsigned int v, unsigned char k) { auto unsigned int i; i = v; i <<= k; return i; }
/* The complement of the 16-bit slot 2 into access and banked RAM, and the
 * low bytes of the complements of slots 2 and 0. */
#define COM16_FUNCTION(v, x)                                                                       \
    void com16_##v(unsigned int w)                                                                 \
    {                                                                                              \
        auto unsigned int i, j;                                                                    \
        i = w;                                                                                     \
        j = w;                                                                                     \
        n16 = ~j;                                                                                  \
        r16_cn_##v = n16;                                                                          \
        r16_cb_##v = ~j;                                                                           \
        r16_clo_##v = ~j;                                                                          \
        r16_clo0_##v = ~i;                                                                         \
    }
TSHIFT16_VALUES(COM16_FUNCTION)

#define CALL(name, d, v, x, k) r_##name##_##v##_##k = op_##name(x, k);
#define RUN_K(v, x, k)                                                                             \
    q = &rk[k];                                                                                    \
    TSHIFT8_RUN_A(CALL, v, x, k) TSHIFT8_RUN_B(CALL, v, x, k)
#define RUN_V(v, x) TSHIFT8_COUNTS(RUN_K, v, x) consts_##v(x, x);
#define CALL16(name, v, x, k) r16_##name##_##v##_##k = op16_##name(x, k);
#define RUN16_K(v, x, k) TSHIFT16_OPS(CALL16, v, x, k)
#define RUN16_V(v, x) TSHIFT16_COUNTS(RUN16_K, v, x) com16_##v(x);

void main(void)
{
    z = 0;
    one = 1;
    p = &gc;
    pt = &gt;
    qt = &rt;
    TSHIFT8_VALUES(RUN_V)
    TSHIFT16_VALUES(RUN16_V)
}
