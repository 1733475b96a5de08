/* A program for ruskrun's test: main sets globals of one, two and four
 * bytes, then the start-up reaches _stop. */
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

unsigned char small;
unsigned int word;
unsigned long wide;

void main(void)
{
    small = 0x5A;
    word = 0x1234;
    wide = 0x89ABCDEFUL;
}
