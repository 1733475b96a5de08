/* Where the compiler's C differs from ISO C, as the guide's section on the
 * dialect tells: each global gets the value the compiler gives it. Built
 * in either build, by default and with -Oi+, the program leaves behind:
 *
 *   global        default   -Oi+   ISO C   what is computed
 *   char_sum          44     300     300   200 + 100 of two unsigned chars
 *   char_product      88     600     600   200 * 3 of an unsigned char
 *   const_sum        -56     200     200   100 + 100, two char constants
 *   const_shift        0     256     256   0x80 << 1, an unsigned char one
 *   int_product   -31072  -31072       -   1000 * 100 overflows a 16-bit int
 *   long_product  100000  100000  100000   1000L * 100
 *   int_shift      16380   16380      -4   -16 >> 2 of an int, a logical shift
 *   char_size          1       1       2   sizeof 'a'
 *   dec_size           2       2       2   sizeof 255
 *   hex_size           1       1       2   sizeof 0xFF
 *   ram_length         0       0       5   a string literal read as data
 *   rom_length         5       5       5   ... and read in program memory
 *   plain_signed       1       1       -   plain char is signed (-k: 0)
 */
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

unsigned char a = 200, b = 100;
int char_sum, char_product, const_sum, const_shift, int_product, int_shift;
long long_product;
unsigned char char_size, dec_size, hex_size, ram_length, rom_length, plain_signed;
int minus_sixteen = -16;
char plain = -1;

static unsigned char ram_strlen(const char *s)
{
    unsigned char n = 0;
    while (*s++)
        n++;
    return n;
}

static unsigned char rom_strlen(const rom char *s)
{
    unsigned char n = 0;
    while (*s++)
        n++;
    return n;
}

void main(void)
{
    char_sum = a + b;
    char_product = a * 3;
    const_sum = 100 + 100;
    const_shift = 0x80 << 1;
    int_product = 1000 * 100;
    long_product = 1000L * 100;
    int_shift = minus_sixteen >> 2;
    char_size = sizeof 'a';
    dec_size = sizeof 255;
    hex_size = sizeof 0xFF;
    ram_length = ram_strlen("hello");
    rom_length = rom_strlen("hello");
    plain_signed = plain < 0;
}
