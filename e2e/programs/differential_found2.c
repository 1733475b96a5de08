/* More faults that random programs found (e2e/differential), one group
 * each: a structure conditional whose arm is a comma ending in a call or
 * in another conditional, assigned to a global and to a frame slot,
 * passed, returned and read by member (the comma's left side runs only
 * when its arm is taken, and before the call's arguments); a value in
 * PRODL (a negation, a product, a call's result) compared with a compound
 * assignment of a frame slot, which computes in PRODL too, with every
 * relation and in both orders; a call's result added to or subtracted
 * from a value whose computation calls too; the value of a shifting
 * assignment of the frame's first slot. Runs in both builds. */
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

struct rec {
    int a;
    signed char b;
    short long c;
};
struct rec base = {0x1234, -5, 0x345678}, other = {0x0F0F, 9, 0x0A0B0C};
struct rec r_taken, r_skipped, r_else, r_nested, r_inner, r_test, r_deep, r_ret, r_local;
unsigned char on = 1, off = 0;
int s_taken, s_skipped, s_else, s_pass, s_member, s_nested, s_inner, s_test, s_deep, s_ret, s_local;
int r_pass, r_member;

struct rec make(int k)
{
    struct rec t;
    t = base;
    t.a = k;
    return t;
}

int sum(struct rec v)
{
    return v.a + v.b;
}

struct rec choose(unsigned char c)
{
    return c ? (s_ret = 10, make(1000)) : other;
}

void call_arms(void)
{
    struct rec l;
    int k = 0;
    r_taken = on ? (s_taken = 1, make(100)) : other;
    r_skipped = off ? (s_skipped = 2, make(200)) : other;
    r_else = off ? other : (k = 300, make(k));
    s_else = k;
    r_pass = sum(on ? (s_pass = 4, make(400)) : other);
    r_member = (on ? (s_member = 5, make(500)) : other).a;
    r_nested = on ? (s_nested = 6, off ? other : make(600)) : base;
    r_inner = on ? (s_inner = 7, on ? (k = 700, make(k)) : other) : base;
    r_test = off ? base : (s_test = 8, on > off ? make(800) : other);
    r_deep = on ? (s_deep = 9, (k = 900, make(k))) : other;
    r_ret = choose(1);
    l = on ? (s_local = 11, make(1100)) : other;
    r_local = l;
}

signed char zs = 5, ws = 3;
unsigned char zu = 5, wu = 3;
int zi = 5;
unsigned char cmp_s[12], cmp_u[12], cmp_p[12], cmp_f[12], cmp_i[12];
signed char slot_s;
unsigned char slot_u;
int slot_i;

unsigned char three(void)
{
    return 3;
}

/* Each relation of -z with l *= 3 (l = 2 first: -5 against 6), then with
 * the operands swapped; the frame slot must hold 6 after each. */
void slot_products(void)
{
    signed char s;
    unsigned char u;
    int i;
    s = 2; cmp_s[0] = -zs < (s *= 3);
    s = 2; cmp_s[1] = -zs > (s *= 3);
    s = 2; cmp_s[2] = -zs <= (s *= 3);
    s = 2; cmp_s[3] = -zs >= (s *= 3);
    s = 2; cmp_s[4] = -zs == (s *= 3);
    s = 2; cmp_s[5] = -zs != (s *= 3);
    s = 2; cmp_s[6] = (s *= 3) < -zs;
    s = 2; cmp_s[7] = (s *= 3) > -zs;
    s = 2; cmp_s[8] = (s *= 3) <= -zs;
    s = 2; cmp_s[9] = (s *= 3) >= -zs;
    s = 2; cmp_s[10] = (s *= 3) == -zs;
    s = 2; cmp_s[11] = (s *= 3) != -zs;
    slot_s = s;
    u = 2; cmp_u[0] = -zu < (u *= 3);
    u = 2; cmp_u[1] = -zu > (u *= 3);
    u = 2; cmp_u[2] = -zu <= (u *= 3);
    u = 2; cmp_u[3] = -zu >= (u *= 3);
    u = 2; cmp_u[4] = -zu == (u *= 3);
    u = 2; cmp_u[5] = -zu != (u *= 3);
    u = 2; cmp_u[6] = (u *= 3) < -zu;
    u = 2; cmp_u[7] = (u *= 3) > -zu;
    u = 2; cmp_u[8] = (u *= 3) <= -zu;
    u = 2; cmp_u[9] = (u *= 3) >= -zu;
    u = 2; cmp_u[10] = (u *= 3) == -zu;
    u = 2; cmp_u[11] = (u *= 3) != -zu;
    slot_u = u;
    /* A product (15) and a call's result (3), both in PRODL. */
    s = 2; cmp_p[0] = zs * ws < (s *= 3);
    s = 2; cmp_p[1] = zs * ws > (s *= 3);
    u = 2; cmp_p[2] = zu * wu < (u *= 3);
    u = 2; cmp_p[3] = zu * wu > (u *= 3);
    s = 2; cmp_p[4] = (s *= 3) < zs * ws;
    u = 2; cmp_p[5] = (u *= 3) > zu * wu;
    u = 2; cmp_f[0] = three() < (u *= 3);
    u = 2; cmp_f[1] = three() > (u *= 3);
    u = 2; cmp_f[2] = three() == (u *= 3);
    s = 2; cmp_f[3] = (signed char)three() < (s *= 3);
    s = 2; cmp_f[4] = (signed char)three() >= (s *= 3);
    u = 2; cmp_f[5] = (u *= 3) <= three();
    /* 16 bits: -5 against 6. */
    i = 2; cmp_i[0] = -zi < (i *= 3);
    i = 2; cmp_i[1] = -zi > (i *= 3);
    i = 2; cmp_i[2] = -zi == (i *= 3);
    i = 2; cmp_i[3] = (i *= 3) < -zi;
    i = 2; cmp_i[4] = (i *= 3) > -zi;
    i = 2; cmp_i[5] = (i *= 3) != -zi;
    slot_i = i;
}

int g_hundred = 100, g_two = 2;
signed char r_sum8;
int r_call_sum, r_call_diff;
unsigned char sh_k = 3;
unsigned char r_shl, r_shr, r_shifts;

int hundred(void)
{
    return g_hundred;
}

int two(void)
{
    return g_two;
}

/* A call's result in PRODL:PRODH added to or subtracted from a value whose
 * computation calls a function too: 100 + 2, 7 * 100 + 2, 7 * 100 - 2. */
void call_sums(void)
{
    int l, x = 7;
    r_sum8 = (l = hundred()) + two();
    l = x * hundred() + two();
    r_call_sum = l;
    l = x * hundred() - two();
    r_call_diff = l;
}

/* The value of a shifting assignment of the frame's first slot, which the
 * non-extended build copies into a temporary while the product is
 * computed: (7 << 3) < 15 and (56 >> 3) > 15 are 0, after a statement
 * whose comparisons leave another slot's offset behind. */
void slot_shifts(void)
{
    signed char l, l2, t;
    unsigned char x;
    x = 0;
    l2 = 56;
    l = 7; t = zs * ws; l <<= sh_k; if (x != (t < l) || l != l2) r_shifts++;
    x = 1;
    l = 7; x = (l <<= sh_k) < zs * ws;
    r_shl = x;
    x = 1;
    l = 56; x = (l >>= sh_k) > zs * ws;
    r_shr = x;
}

void main(void)
{
    call_arms();
    slot_products();
    call_sums();
    slot_shifts();
}
