/* Bit-fields of every width at every bit offset, unsigned and signed, in
 * banked RAM, through a pointer (FSR0) and in a structure passed by value:
 * read, stored from constants and from W, incremented and decremented past
 * their ends, and tested in conditions. Each field shares its byte with
 * pad fields, whose bits must survive every store. */
#include "bitfield_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

struct res {
    unsigned char v0, v1, v2, v3;
};

#define DATA(n, w, b, h, sg) BF_STRUCT(n, w, b, h, sg) struct bf_##n s_##n; struct res ra_##n, rb_##n, rc_##n;
#pragma udata bitfield_a
BF_CASES_A(DATA)
#pragma udata bitfield_b
BF_CASES_B(DATA)
#pragma udata bitfield_c
BF_CASES_C(DATA)
#pragma udata bitfield_d
BF_CASES_D(DATA)
#pragma udata

/* x is the field's largest value plus one, as a byte: a store of it wraps
 * to the smallest. */
#define TEST(n, w, b, h, sg)                                        \
    void test_##n(struct bf_##n *q, struct bf_##n v, unsigned char x) \
    {                                                               \
        unsigned char c = 0;                                        \
        ra_##n.v0 = v.f;                                             \
        s_##n.f = BF_MAX(w, sg);                                    \
        ra_##n.v1 = s_##n.f;                                         \
        ra_##n.v2 = (s_##n.f = x);                                   \
        ra_##n.v3 = *(unsigned char *)q;                             \
        rb_##n.v0 = q->f++;                                          \
        rb_##n.v1 = --q->f;                                          \
        q->f--;                                                     \
        if (q->f == BF_MAX(w, sg))                                  \
            c |= 1;                                                 \
        if (s_##n.f)                                                \
            c |= 2;                                                 \
        if (!q->f)                                                  \
            c |= 4;                                                 \
        if (q->f > 0)                                               \
            c |= 8;                                                 \
        rb_##n.v2 = c;                                               \
        rb_##n.v3 = *(unsigned char *)q;                             \
        rc_##n.v0 = (q->f = x);                                      \
        q->f = x - 1;                                               \
        rc_##n.v1 = *(unsigned char *)q;                             \
        rc_##n.v2 = ++q->f;                                          \
        rc_##n.v3 = s_##n.f;                                         \
    }
BF_CASES(TEST)

#define RUN(n, w, b, h, sg)                    \
    *(unsigned char *)&s_##n = 0xA5;           \
    test_##n(&s_##n, s_##n, BF_MAX(w, sg) + 1);

void main(void)
{
    BF_CASES(RUN)
}
