/* The work of the interrupt programs, which main and the interrupt
 * functions do alike, one round per loop pass or per interrupt. A quick
 * round: calls with parameters, temporaries held across calls, a rom table
 * read through TBLPTR and TABLAT, an 8-bit product read from PRODH:PRODL,
 * a 16-bit quotient and remainder (the run-time library and its data), a
 * walk through a pointer (FSR0), and a churn through a work area that the
 * caller passes, of any size, which main and an interrupt function may
 * share (the interrupt function then keeps it by its save= list). A full
 * round adds 32-bit products, quotients and remainders and floats. A
 * round's results do not depend on what the work area held before.
 *
 * The programs include this file for kvcc, once per set of names
 * (IRQ_NAME, irq_ by default; IRQ_QUICK_ONLY leaves out the full round),
 * so that a set can be compiled under a "#pragma tmpdata" of its own; the
 * bench's host side includes it with IRQ_HOST defined to compute the
 * expected results from the same code.
 * Every operation is written at its width with casts, so that both read it
 * alike (kvcc does not promote to int; the host does). */
#ifndef E2E_IRQ_WORK_TYPES
#define E2E_IRQ_WORK_TYPES

#ifdef IRQ_HOST
typedef uint8_t irq_u8;
typedef uint16_t irq_u16;
typedef uint32_t irq_u32;
#define IRQ_ROM const
#define IRQ_FN static
/* The high byte of the 8-bit product a * b, which the core leaves in PRODH. */
#define IRQ_PRODH(a, b) ((irq_u8)(((irq_u16)(a) * (irq_u16)(b)) >> 8))
#else
typedef unsigned char irq_u8;
typedef unsigned int irq_u16;
typedef unsigned long irq_u32;
#define IRQ_ROM rom
#define IRQ_FN
extern near unsigned char PRODH;
#define IRQ_PRODH(a, b) PRODH
#endif

/* What the rounds accumulate. */
struct irq_state {
    irq_u16 w;
    irq_u32 l;
    float f;
    irq_u8 b;
};

#endif

#ifndef IRQ_NAME
#define IRQ_NAME(n) irq_##n
#endif

/* CRC-8 (polynomial 0x1D) of the values 0 to 15 shifted into the high
 * nibble. */
IRQ_ROM irq_u8 IRQ_NAME(table)[16] = {0x00, 0x1D, 0x3A, 0x27, 0x74, 0x69, 0x4E, 0x53,
                                      0xE8, 0xF5, 0xD2, 0xCF, 0x9C, 0x81, 0xA6, 0xBB};

/* A table byte times a, the 16-bit product taken as PRODL and PRODH. */
IRQ_FN irq_u16 IRQ_NAME(mix)(irq_u8 a, irq_u16 b)
{
    irq_u8 t, lo, hi;
    t = IRQ_NAME(table)[a & 15];
    lo = (irq_u8)(t * a);
    hi = IRQ_PRODH(t, a);
    return (irq_u16)((irq_u16)(((irq_u16)hi << 8 | lo) ^ b) + t);
}

/* Rotates and folds n bytes from p. */
IRQ_FN irq_u8 IRQ_NAME(walk)(irq_u8 *p, irq_u8 n)
{
    irq_u8 s;
    s = 0;
    while (n--)
        s = (irq_u8)((irq_u8)(s << 1 | s >> 7) ^ *p++);
    return s;
}

/* Fills the work area from the seed, then folds it. */
IRQ_FN irq_u8 IRQ_NAME(churn)(irq_u8 *work, irq_u16 size, irq_u8 seed)
{
    irq_u16 i;
    irq_u8 v, r;
    v = seed;
    for (i = 0; i < size; i++) {
        v = (irq_u8)(v * 5u + 1u);
        work[i] = v;
    }
    r = 0;
    for (i = 0; i < size; i++)
        r = (irq_u8)((irq_u8)(r + work[i]) ^ (irq_u8)i);
    return r;
}

IRQ_FN void IRQ_NAME(quick)(struct irq_state *s, irq_u8 k, irq_u8 *work, irq_u16 size)
{
    irq_u8 c;
    s->w = (irq_u16)(IRQ_NAME(mix)(k, s->w) + IRQ_NAME(mix)((irq_u8)(s->w >> 8), (irq_u16)k));
    s->w = (irq_u16)(s->w + s->w / (irq_u16)(k | 3) + s->w % 7u);
    c = IRQ_NAME(churn)(work, size, k);
    s->b = (irq_u8)(s->b + (irq_u8)(c + IRQ_NAME(walk)(work, size < 16 ? (irq_u8)size : 16)));
}

#ifndef IRQ_QUICK_ONLY
IRQ_FN irq_u32 IRQ_NAME(scale)(irq_u32 x, irq_u16 d)
{
    return (irq_u32)(x * 7u + x / d + x % d);
}

IRQ_FN float IRQ_NAME(fstep)(float f, irq_u8 k)
{
    float t;
    t = f * 0.75f;
    return t + (float)k;
}

IRQ_FN void IRQ_NAME(round)(struct irq_state *s, irq_u8 k, irq_u8 *work, irq_u16 size)
{
    IRQ_NAME(quick)(s, k, work, size);
    s->l = IRQ_NAME(scale)(s->l + (irq_u32)s->w, (irq_u16)(k | 0x100));
    s->f = IRQ_NAME(fstep)(s->f, k);
    s->w = (irq_u16)(s->w + (irq_u16)s->f);
}
#endif
