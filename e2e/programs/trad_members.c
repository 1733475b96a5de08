/* Structure members of 8 to 32 bits read, written, added and combined by
 * compound assignment where a structure lives on the software stack or
 * behind a pointer: a local at frame offset 0 and one above other locals,
 * a structure parameter, a structure through a pointer parameter and one
 * in the access bank through a pointer to it (a smaller one, to fit); a
 * nested structure with an array member in each; members of structures
 * that calls return. Runs in both builds. */
#include "trad_members_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define MEMBER(n, K, pat, opd, a, b) BENCH_T(K) n;
#define NESTED        \
    struct {              \
        unsigned char b[3]; \
        unsigned int w;   \
    } in;
struct M {
    unsigned char pad;
    TM_KINDS(MEMBER, 0, 0)
    NESTED
};
struct MN {
    unsigned char pad;
    TM_KINDS_NEAR(MEMBER, 0, 0)
    NESTED
};

#define OPERAND(n, K, pat, opd, a, b) BENCH_T(K) g_##n = opd;
TM_KINDS(OPERAND, 0, 0)

#define RESULT_OP(on, op, n, pat, place, K) BENCH_T(K) r_##place##_##on##_##n;
#define RESULT_KIND(n, K, pat, opd, place, b) \
    BENCH_T(K) r_##place##_rd_##n, r_##place##_sum_##n; TM_OPS(RESULT_OP, n, pat, place, K)
#define RESULTS(place, KINDS) \
    KINDS(RESULT_KIND, place, 0) unsigned char r_##place##_nb; unsigned int r_##place##_nw;

#pragma udata trad_members_f0
RESULTS(f0, TM_KINDS)
#pragma udata trad_members_fk
RESULTS(fk, TM_KINDS)
#pragma udata trad_members_par
RESULTS(par, TM_KINDS)
#pragma udata trad_members_ptr
RESULTS(ptr, TM_KINDS)
struct M target;
#pragma udata trad_members_near_r
RESULTS(near, TM_KINDS_NEAR)
struct M argument;
#pragma udata access trad_members_near
near struct MN near_target;
#pragma udata

/* One kind in one place, the member reached as s n. */
#define APPLY(on, op, n, pat, place, s) \
    s n = pat;                          \
    s n op g_##n;                       \
    r_##place##_##on##_##n = s n;
#define ON(n, K, pat, opd, place, s)    \
    s n = pat;                          \
    r_##place##_rd_##n = s n;           \
    r_##place##_sum_##n = s n + g_##n;  \
    TM_OPS(APPLY, n, pat, place, s)
#define KINDS_AND_NESTED(place, s, KINDS) \
    KINDS(ON, place, s)                   \
    s in.b[2] = TM_NB;              \
    r_##place##_nb = s in.b[2];     \
    s in.w = TM_NW0;                \
    s in.w += TM_NW1;               \
    r_##place##_nw = s in.w;

void frame0(void)
{
    auto struct M l;
    KINDS_AND_NESTED(f0, l., TM_KINDS)
}

void framek(void)
{
    auto unsigned char c[3];
    auto struct M l;
    c[0] = 1;
    KINDS_AND_NESTED(fk, l., TM_KINDS)
}

void parameter(unsigned char k, struct M s)
{
    KINDS_AND_NESTED(par, s., TM_KINDS)
}

void pointer(struct M *p)
{
    KINDS_AND_NESTED(ptr, p->, TM_KINDS)
}

void near_pointer(near struct MN *q)
{
    KINDS_AND_NESTED(near, q->, TM_KINDS_NEAR)
}

/* Members of structures returned by calls: 2 bytes (PRODL:PRODH in the
 * non-extended build), 3 and 4 bytes (the math registers); a bit-field in
 * the last byte. */
struct S2 { unsigned char a, b; };
struct S3 { unsigned char a, b, c; };
struct S4 { unsigned char a, b; unsigned int w; };
struct S4B { unsigned char a, b, c; unsigned char lo : 4, hi : 4; };
struct S2 s2 = {TM_R2A, TM_R2B};
struct S3 s3 = {TM_R3A, TM_R3B, TM_R3C};
struct S4 s4 = {TM_R4A, TM_R4B, TM_R4W};
struct S4B s4b = {0, 0, 0, TM_R4LO, TM_R4HI};
unsigned char r_ret2_b, r_ret3_a, r_ret3_c, r_ret4_b, r_ret4_hi;
unsigned int r_ret4_w;
struct S2 get2(void) { return s2; }
struct S3 get3(unsigned char k) { return s3; }
struct S4 get4(void) { return s4; }
struct S4B get4b(void) { return s4b; }

void main(void)
{
    frame0();
    framek();
    parameter(7, argument);
    pointer(&target);
    near_pointer(&near_target);
    r_ret2_b = get2().b;
    r_ret3_a = get3(1).a;
    r_ret3_c = get3(2).c;
    r_ret4_b = get4().b;
    r_ret4_w = get4().w;
    r_ret4_hi = get4b().hi;
}
