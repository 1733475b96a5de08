/* Calls whose arguments contain calls of the same function, or of a
 * function that calls it, with statically stored parameters of 8, 16 and
 * 32 bits and of a structure type (all of them with -scs and -sco; k16's
 * first and last with any default class): every
 * argument must reach the callee as C computes it, although each call
 * stores its arguments into the same parameter places. */
unsigned char f8(unsigned char a, unsigned char b) { return (unsigned char)(a << 4) ^ b; }
unsigned char g8(unsigned char x) { return f8(x, 1); }
unsigned int f16(unsigned int a, unsigned int b) { return a - b; }
static unsigned int g16(unsigned int x) { return f16(x, 0x0101); }
unsigned int k16(static unsigned int a, unsigned char b, static unsigned char c)
{
    return (a - b) ^ c;
}

unsigned long f32(unsigned long a, unsigned long b) { return a - b; }
struct P { unsigned char lo, hi; };
struct P mk(unsigned char lo, unsigned char hi) { struct P p; p.lo = lo; p.hi = hi; return p; }
unsigned char sp(struct P p, struct P q) { return (unsigned char)(p.lo - q.hi) ^ p.hi; }
unsigned long r32a, r32b;
unsigned char r8h, r8i;
unsigned char r8a, r8b, r8c, r8d, r8e, r8f, r8g;
unsigned int r16a, r16b, r16c, r16d, r16e, r16f, r16g, r16h, r16i;
unsigned char v8 = 0x0C;
unsigned int v16 = 0x4000;

void main(void)
{
    r8a = f8(1, f8(2, 3));
    r8b = f8(f8(4, 5), 6);
    r8c = f8(7, 8) + f8(9, 1);
    r8d = f8(0x0A, g8(4));
    r8e = f8(1, f8(2, f8(3, 4)));
    r8f = f8(v8, 2 + f8(3, v8));
    r8g = f8(g8(5), g8(6));
    r16a = f16(0x1234, f16(0x5678, 0x0111));
    r16b = f16(f16(0x0100, 2), f16(0x0030, 4));
    r16c = f16(v16, g16(0x2222));
    r16d = f16(0x9000, f16(0x0800, f16(0x0070, 6)));
    r16e = f16(3, 1) + f16(0x0200, 0x0100);
    r16f = k16(k16(0x1000, 1, 2), 3, 8);
    r16g = k16(0x0500, k16(0x0020, 1, 1), 0x10);
    r16h = k16(k16(0x0100, 2, 3), k16(0x0040, 5, 6), k16(0x0007, 8, 9));
    r32a = f32(f32(0x12345678, 0x01010101), f32(0x00100000, 0x00000001));
    r32b = f32(0x80000000, f32(0x40000000, f32(0x20000000, 7)));
    r8h = sp(mk(0x30, 0x05), mk(0x01, 0x02));
    r8i = sp(mk(sp(mk(0x30, 0x05), mk(0x01, 0x02)), 0x11), mk(0x01, sp(mk(0x40, 0x00), mk(0, 0x10))));
    r16i = k16(v16, v8, (unsigned char)f16(0x0055, 0x0011));
}
