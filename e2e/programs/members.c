/* Structure members of every kind read and written where a structure can
 * live: a static structure in banked RAM and in the access bank, a local
 * in the frame, one reached through a pointer (FSR0), one in program
 * memory with a 16-bit and with a 24-bit address, and through pointers to
 * both; an aggregate member copied between them; addresses of members
 * taken through pointers. */
#include "widths.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

/* Every kind as a member after a pad byte, so that no member but pad sits
 * at offset 0, then an aggregate member of 3 bytes. */
#define MEMBER(n, K, lo, hi, pat) BENCH_T(K) n;
struct all {
    unsigned char pad;
    BENCH_KINDS(MEMBER)
    struct { unsigned char b[3]; } agg;
};

#define PAT(n, K, lo, hi, pat) pat,
#define HI(n, K, lo, hi, pat) hi,
rom struct all rs = {0x11, BENCH_KINDS(PAT) {{1, 2, 3}}};
far rom struct all fs = {0x22, BENCH_KINDS(HI) {{4, 5, 6}}};

/* Results: r_<place>_<kind>. */
#define RESULT(place) \
    BENCH_T_S8 r_##place##_s8; BENCH_T_U8 r_##place##_u8; BENCH_T_S16 r_##place##_s16; \
    BENCH_T_U16 r_##place##_u16; BENCH_T_S24 r_##place##_s24; BENCH_T_U24 r_##place##_u24; \
    BENCH_T_S32 r_##place##_s32; BENCH_T_U32 r_##place##_u32;
#pragma udata members_a
struct all st;
RESULT(st) RESULT(loc)
#pragma udata members_b
struct all pt;
RESULT(ptr) RESULT(rom)
#pragma udata members_c
RESULT(far) RESULT(rptr) RESULT(fptr)
#pragma udata access members_near
near struct all nst;
#pragma udata members_d
RESULT(near)
struct all *p;
rom struct all *rp;
far rom struct all *fp;
unsigned char agg_st[3], agg_loc[3], agg_ptr[3], agg_far[3];
unsigned char addr_u8, addr_rom_u8;
unsigned long addr_u32, addr_far_u32;
#pragma udata

#define STORE_STATIC(n, K, lo, hi, pat) st.n = pat; nst.n = lo;
#define READ_STATIC(n, K, lo, hi, pat) r_st_##n = st.n; r_near_##n = nst.n;
#define THROUGH_POINTER(n, K, lo, hi, pat) p->n = hi; r_ptr_##n = p->n;
#define FROM_ROM(n, K, lo, hi, pat) r_rom_##n = rs.n; r_far_##n = fs.n; r_rptr_##n = rp->n; r_fptr_##n = fp->n;
#define LOCAL(n, K, lo, hi, pat) l.n = lo; r_loc_##n = l.n;

void copy3(unsigned char *to, unsigned char *from)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

void locals(void)
{
    struct all l;
    BENCH_KINDS(LOCAL)
    l.agg = fs.agg;
    copy3(agg_loc, l.agg.b);
}

void main(void)
{
    unsigned char *q;
    rom unsigned char *rq;
    BENCH_KINDS(STORE_STATIC)
    BENCH_KINDS(READ_STATIC)
    p = &pt;
    BENCH_KINDS(THROUGH_POINTER)
    rp = &rs;
    fp = &fs;
    BENCH_KINDS(FROM_ROM)
    locals();

    /* Aggregate members: from program memory into a static structure and
     * through the pointer. */
    st.agg = rs.agg;
    copy3(agg_st, st.agg.b);
    p->agg = st.agg;
    copy3(agg_ptr, pt.agg.b);
    nst.agg = fp->agg;
    copy3(agg_far, nst.agg.b);

    /* Addresses of members through the pointers. */
    q = &p->u8;
    *q = 0x5C;
    addr_u8 = pt.u8;
    rq = &rp->u8;
    addr_rom_u8 = *rq;
    *(unsigned long *)&p->u32 = 0x0A0B0C0D;
    addr_u32 = pt.u32;
    addr_far_u32 = *&fp->u32;
}
