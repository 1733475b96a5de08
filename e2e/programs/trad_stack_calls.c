/* Calls with arguments on the software stack: parameters of 8 to 32 bits
 * pushed from the caller's frame, from constants and from a nested call's
 * result, results of 8 to 32 bits and a member of a returned aggregate,
 * a call through a function pointer and a frame address as argument. */
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif
/* At six bytes it is wider than the widest integer used here, so a call returning it cannot be
   handled as a 32-bit result. */
struct S6 { unsigned char a[6]; };
struct S6 gs6 = {{11, 22, 33, 44, 55, 66}};
unsigned char first8(unsigned char a, unsigned char b) { return a; }
unsigned char second8(unsigned char a, unsigned char b) { return b; }
unsigned int bump16(unsigned char a, unsigned int b) { b += 3; return b; }
unsigned short long add24(unsigned short long a, unsigned short long b) { return a + b; }
unsigned long add32(unsigned long a, unsigned long b) { return a + b; }
unsigned long sub32(unsigned long a, unsigned int b) { return a - b; }
unsigned long widen(unsigned char a) { return a; }
unsigned char k8(void) { return 0xA5; }
unsigned int k16(void) { return 0xABCD; }
/* The value fits in 16 bits, so the top byte of the 24-bit result must come back as zero. */
unsigned short long k24(void) { return 0xFF01; }
unsigned long k32(void) { return 0x12FF0034; }
unsigned long copy32(unsigned long a) { auto unsigned long t; t = a; return t; }
/* The argument is ignored: any k yields a copy of gs6, so a[3] of the result is 44. */
struct S6 get6(unsigned int k) { return gs6; }
struct S6 pass6(unsigned int k) { return get6(k); }
void put(unsigned char *p) { *p = 9; }
unsigned long (*fp)(unsigned long, unsigned long);
struct S6 (*gp)(unsigned int);
unsigned char (*fp8)(unsigned char, unsigned char);
unsigned int (*fp16)(unsigned char, unsigned int);
unsigned char g8 = 0x42; unsigned int g16 = 0x0FFE; unsigned long g32 = 0x80000001;
far unsigned long (*ffp)(unsigned long, unsigned long);
unsigned char r8a, r8b, r8c, r8d, r8e, r8f, r8g, r8h, r8i; unsigned int r16, r16b, r16c, r16d; unsigned short long r24a, r24b; unsigned long r32a, r32b, r32c, r32d, r32e, r32f, r32g, r32h, r32i;
void main(void)
{
    auto unsigned char x8; auto unsigned int x16; auto unsigned short long x24; auto unsigned long x32;
    auto unsigned char c;
    x8 = 5; x16 = 0x1234; x24 = 0x123456; x32 = 0x12345678;
    r8a = first8(x8, 7);
    r8b = second8(1, first8(2, 3));
    r16 = bump16(x8, x16);
    r24a = add24(x24, 0xFF);
    r24b = k24();
    r32a = add32(x32, 0x10000);
    /* The 16-bit argument is zero-extended before subtracting: 0x12345678 - 0x1234 = 0x12344444. */
    r32b = sub32(x32, x16);
    r32c = widen(x8);
    r32d = k32();
    r32e = copy32(x32);
    fp = add32;
    r32f = fp(x32, 1);
    r8c = get6(x16).a[3];
    gp = get6;
    r8e = gp(2).a[5];
    /* The result of one call must survive the other: 0x12345679 + 0x12345676 = 0x2468ACEF. */
    r32g = add32(x32, 1) + sub32(x32, 2);
    r8f = first8(second8(4, 5), 6);
    r8g = pass6(3).a[0];
    ffp = add32;
    /* The sum wraps modulo 2^32, giving 0x11345678. */
    r32h = ffp(x32, 0xFF000000);
    r8h = k8();
    r16b = k16();
    fp8 = second8;
    r8i = fp8(x8, g8);
    fp16 = bump16;
    /* 0x0FFE + 3 = 0x1001, so the carry must reach the high byte of the parameter changed in
       place. */
    r16c = fp16(g8, g16);
    /* Wraps past 16 bits to 2. */
    r16d = bump16(0, 0xFFFF);
    /* The top bit is carried out and dropped, leaving 2. */
    r32i = add32(g32, g32);
    /* c has no value until put stores 9 through its frame address, so the read below must follow
       the call. */
    put(&c);
    r8d = c;
}
