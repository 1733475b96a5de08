/* Values that live on the software stack while the program runs: the
 * operands and results of the float conversions, whose result is wider
 * than their operand, of float arithmetic and of the integer math routines,
 * and the arguments and results of calls, a structure among them. The test
 * runs the program with the bytes above FSR1 overwritten after every
 * instruction, as an interrupt does that pushes its context there. */
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

struct rec {
    unsigned char a;
    unsigned int b;
    long c;
};

float r_narrow;       /* the sum of (float)(unsigned char)(i & 7), i = 0 to 63 */
float r_signed;       /* the sum of (float)(signed char)(i - 32), i = 0 to 63 */
float r_wide;         /* int, short long and long converted and added */
float r_product;      /* float arithmetic on converted values */
long r_back;          /* a float converted back to long */
unsigned long r_math; /* 32-bit division, remainder and product */
struct rec r_rec;     /* a structure returned by value */
unsigned long r_mix;  /* a call's result wider than its arguments */

volatile int v_int = -300;
volatile short long v_short_long = 70000;
volatile long v_long = -2000000;
volatile unsigned long v_dividend = 123456789;
volatile unsigned int v_divisor = 1000;

struct rec make(unsigned char a, unsigned int b)
{
    struct rec r;
    r.a = a;
    r.b = b;
    r.c = (long)b * a - 5;
    return r;
}

unsigned long mix(unsigned char a, unsigned char b)
{
    return (unsigned long)a * 65536 + b;
}

void main(void)
{
    unsigned char i;
    r_narrow = 0;
    r_signed = 0;
    for (i = 0; i < 64; i++) {
        r_narrow += (float)(unsigned char)(i & 7);
        r_signed += (float)(signed char)(i - 32);
    }
    r_wide = (float)v_int + (float)v_short_long + (float)v_long;
    r_product = (float)v_int * (float)v_short_long / 4;
    r_back = (long)r_product;
    r_math = v_dividend / v_divisor * 7 + v_dividend % v_divisor;
    r_rec = make(200, 1234);
    r_mix = mix(3, 4) + mix(5, 6);
}
