/* Recursion: each level's argument and locals in its own frame on the
 * software stack, results handed back up in W, PRODH:PRODL and __RETVAL0;
 * mutual recursion, recursion through a function pointer and a value of
 * every width carried down and back through many frames. */
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

unsigned char r_sum, r_sum0, r_even7, r_even10, r_ptr;
signed char r_neg;
unsigned int r_fib;
unsigned long r_down;
unsigned short long r_down24;
unsigned int r_down16;

/* 1 + 2 + ... + n, 8 bits. */
unsigned char sum_to(unsigned char n)
{
    if (n == 0)
        return 0;
    return n + sum_to(n - 1);
}

/* -1 - 2 - ... - n, with a local kept across the call. */
signed char neg_sum(signed char n)
{
    signed char here;
    here = n;
    if (n == 0)
        return 0;
    return neg_sum(n - 1) - here;
}

unsigned char is_odd(unsigned char n);
unsigned char is_even(unsigned char n)
{
    if (n == 0)
        return 1;
    return is_odd(n - 1);
}
unsigned char is_odd(unsigned char n)
{
    if (n == 0)
        return 0;
    return is_even(n - 1);
}

unsigned char (*step)(unsigned char);
unsigned char through_pointer(unsigned char n)
{
    if (n == 0)
        return 0x40;
    return step(n - 1) + 1;
}

unsigned int fib(unsigned char n)
{
    if (n < 2)
        return n;
    return fib(n - 1) + fib(n - 2);
}

unsigned long down32(unsigned long x, unsigned char n)
{
    if (n == 0)
        return x;
    return down32(x, n - 1);
}
unsigned short long down24(unsigned char n, unsigned short long x)
{
    if (n == 0)
        return x;
    return down24(n - 1, x);
}
unsigned int down16(unsigned char n, unsigned int x)
{
    if (n == 0)
        return x;
    return down16(n - 1, x);
}

void main(void)
{
    r_sum = sum_to(20);
    r_sum0 = sum_to(0);
    r_neg = neg_sum(10);
    r_even7 = is_even(7);
    r_even10 = is_even(10);
    step = through_pointer;
    r_ptr = through_pointer(5);
    r_fib = fib(12);
    r_down = down32(0xFEDCBA98, 12);
    r_down24 = down24(12, 0x800001);
    r_down16 = down16(12, 0x8001);
}
