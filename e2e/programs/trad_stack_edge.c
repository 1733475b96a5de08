/* A structure behind a pointer copied into a frame object whose last byte
 * is the last byte of the software stack's bank, on a stack that may span
 * banks (-ls): the copy walks the frame pointer along the object into the
 * next bank, and the frame pointer must come back exactly, high byte
 * included. The program climbs the stack with frames of known sizes until
 * the object of one of the `top` functions (behind 0 to 5 pad bytes) ends
 * on that byte, then reads the copy, and a caller's local after the
 * return. Non-extended build. */
#include "trad_stack_edge.h"

/* The first free byte of the software stack, and the frame pointer (the
 * compiler declares the registers). */
#define SP ((unsigned int)FSR1H << 8 | FSR1L)
#define FP ((unsigned int)FSR2H << 8 | FSR2L)

struct B { unsigned char a, b, c, d, e, f, g, h, i, j, z; };

struct B src = {TE_SRC};
struct B *srcp = &src;

unsigned int end;       /* the stack bank's last byte */
unsigned char saved;    /* bytes a frame saves below its frame pointer */
unsigned int left;      /* bytes still to climb */
unsigned int before;

unsigned char r_b, r_z, r_sum, r_edge, r_after, r_pad;

/* Every byte of the copy and the place of its last byte, read after the
 * copy through the frame pointer. The frame fills the stack, so nothing
 * may be pushed: the sum is added up in place. */
#define READ(s)                                                               \
    r_b = s.b;                                                                \
    r_z = s.z;                                                                \
    r_sum = s.a;                                                              \
    r_sum += s.b; r_sum += s.c; r_sum += s.d; r_sum += s.e; r_sum += s.f;     \
    r_sum += s.g; r_sum += s.h; r_sum += s.i; r_sum += s.j; r_sum += s.z;     \
    r_edge = (unsigned char)(unsigned int)&s.z;

void top0(void)
{
    auto struct B s;
    s = *srcp;
    READ(s)
}

#define TOP(k)                     \
    void top##k(void)              \
    {                              \
        auto unsigned char pad[k]; \
        auto struct B s;           \
        pad[0] = TE_PAD;           \
        s = *srcp;                 \
        READ(s)                    \
        r_pad = pad[0];            \
    }
TOP(1)
TOP(2)
TOP(3)
TOP(4)
TOP(5)

void climb(void);

#define HOP(n)                      \
    void hop##n(void)               \
    {                               \
        auto unsigned char pad[n];  \
        pad[0] = 0;                 \
        climb();                    \
    }
HOP(64)
HOP(16)
HOP(4)

/* No frame of its own: each hop takes its locals and the saved frame
 * pointer; the pad before the object takes the rest. */
void climb(void)
{
    left = end - 10 - saved - SP;
    if (left >= 64 + saved)
        hop64();
    else if (left >= 16 + saved)
        hop16();
    else if (left >= 4 + saved)
        hop4();
    else if (left == 0)
        top0();
    else if (left == 1)
        top1();
    else if (left == 2)
        top2();
    else if (left == 3)
        top3();
    else if (left == 4)
        top4();
    else
        top5();
}

void probe(void)
{
    auto unsigned char c;
    saved = (unsigned char)(FP - before);
}

void main(void)
{
    auto unsigned char mine = TE_MINE;
    end = SP | 0xFF;
    before = SP;
    probe();
    climb();
    r_after = mine;
}
