/* Values that the optimiser's data-flow passes must keep while they take
 * what nothing reads: stores overwritten before any read, copies through
 * copies, a counting loop, a store through a pointer read back under the
 * variable's name, results in W and through a callee's dead locals, a
 * value that an if may replace, two stores to a volatile byte, and a
 * conditional value that tests flags. */
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

unsigned char over, chain_a, chain_b, chain_c, chain_d, sum, count, via_ptr, target;
unsigned char ret_w, after_call, kept_or_cleared, twice, from_flags;
volatile unsigned char vol;
unsigned char *ptr;

unsigned char add3(unsigned char x)
{
    unsigned char dead;
    dead = x + 7;
    dead = x;
    return x + 3;
}

void side(unsigned char x)
{
    unsigned char t;
    t = x;
    t = t + 1;
    after_call = t;
}

void main(void)
{
    unsigned char i, s, t;
    over = 1;
    over = 2;
    chain_a = 9;
    chain_b = chain_a;
    chain_c = chain_b;
    chain_d = chain_c + 1;
    s = 0;
    i = 0;
    while (i != 10) {
        s = s + i;
        i = i + 1;
    }
    sum = s;
    count = i;
    ptr = &target;
    *ptr = 5;
    via_ptr = target;
    ret_w = add3(4);
    side(ret_w);
    t = chain_d;
    if (t != 10)
        t = 0;
    kept_or_cleared = t;
    vol = 1;
    vol = 2;
    twice = vol;
    from_flags = (sum != 45) ? 1 : 2;
}
