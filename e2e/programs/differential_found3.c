/* Faults that random programs found (e2e/differential), third set, one
 * group each: a structure conditional (wider than 4 bytes) whose value
 * goes unused, as a statement, as a for loop's first and last
 * expression, as a comma's left operand, cast to void and as an arm of
 * another such conditional: only the chosen arm runs, and a call in it
 * runs once; a 24-bit product added to, subtracted from or xor-ed with
 * a frame slot as the operand of a 32-bit division, which the
 * non-extended build computes from the product's registers into
 * registers that overlap them; a structure conditional whose second arm
 * is a call, its value in a temporary. Runs in both builds. */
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

/* A structure conditional computed into a temporary (passed by value,
 * returned, assigned to a local, through a pointer or to an element)
 * whose second arm is a call: the first arm's copy into the temporary
 * came before the call in the code, so the temporary seemed live across
 * the call, and the bytes saved before it were put back over its result.
 * pass(p, k) is p with k added to its member a. */
struct rec {
    signed char a;
    long c;
    signed char e;
};
struct rec rs = {0x69, 0x11223344L, 0x33}, rt = {0x40, -2L, 0x44}, ru = {0x21, 0x01020304L, 0x22};
struct rec rd, rarr[3];
struct rec *rp = &rd;
unsigned char ri = 1;
int r_arg, r_first, r_ret, r_local, r_ptr, r_index, r_both, r_nested, r_member;
long r_long;

struct rec pass(struct rec p, unsigned short k)
{
    p.a += k;
    return p;
}

struct rec choose(unsigned char c)
{
    return c ? rs : pass(rt, 3);
}

void result_arms(void)
{
    struct rec l;
    r_arg = pass(off ? rs : (175, pass(rs, 1)), 32l).a;
    r_first = pass(on ? pass(rs, 2) : rt, 0).a;
    r_ret = choose(off).a;
    l = off ? rs : pass(rt, 4);
    r_local = l.a;
    *rp = off ? rs : pass(rt, 5);
    r_ptr = rd.a;
    rarr[ri] = off ? rs : pass(rt, 6);
    r_index = rarr[1].a;
    r_both = pass(off ? pass(rs, 7) : pass(rt, 8), 0).a;
    r_nested = pass(off ? rs : (off ? rt : pass(rt, 9)), 0).a;
    r_long = pass(off ? rt : pass(ru, 10), 0).c;
    r_member = (off ? rs : pass(rt, 11)).a;
}

void main(void)
{
    unused_conditionals();
    products();
    result_arms();
}
