/* Faults that random programs found (e2e/differential), third set, one
 * group each: a structure conditional (wider than 4 bytes) whose value
 * goes unused, as a statement, as a for loop's first and last
 * expression, as a comma's left operand, cast to void and as an arm of
 * another such conditional: only the chosen arm runs, and a call in it
 * runs once; a 24-bit product added to, subtracted from or xor-ed with
 * a frame slot as the operand of a 32-bit division, which the
 * non-extended build computes from the product's registers into
 * registers that overlap them. Runs in both builds. */
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

struct wide {
    long a;
    int b;
};
struct wide ws = {0x11223344L, 0x5566}, wt = {-2L, 7};
unsigned char on = 1, off = 0;
int calls, r_stmt, r_skip, r_comma, r_void, r_nest, r_for;

struct wide count(int k)
{
    calls += k;
    return ws;
}

void unused_conditionals(void)
{
    struct wide l;
    int i, n = 0;
    l = wt;
    on ? count(1) : wt;
    r_stmt = calls;
    off ? count(10) : l;
    on ? l : count(100);
    r_skip = calls;
    r_comma = (on ? count(2) : l, calls + 1000);
    (void)(off ? l : count(4));
    r_void = calls;
    on ? (n = 5, off ? l : count(8)) : count(1000);
    r_nest = calls + n;
    for (i = 0, off ? l : count(16); i < 3; i++, on ? count(32) : l)
        ;
    r_for = calls;
}

unsigned short long p_k = 1000;
signed char p_m = -1;
signed short long r_sum24, r_diff24;
unsigned long r_quot24, r_xor24;

/* p_m * p_k is the unsigned 24-bit 0x1000000 - 1000, l is 0, z is 2. */
void products(void)
{
    unsigned short long l = 0, z = 2;
    r_sum24 = (p_m * p_k + l) % 4294967295u;
    r_diff24 = (p_m * p_k - z) % 4294967295u;
    r_quot24 = (p_m * p_k + l) / 3UL;
    r_xor24 = (p_m * p_k ^ z) % 4294967295u;
}

void main(void)
{
    unused_conditionals();
    products();
}
