/* Faults that random programs found (e2e/differential), one group each:
 * a bit-field of a structure wider than 4 bytes that a call returns,
 * directly and through a function pointer; a signed bit-field divided by
 * an unsigned value at least as wide, which divides the field's value
 * taken as unsigned, in a global, through a pointer and in a frame slot;
 * a member of a conditional structure, (c ? s : t).m, plain and a
 * bit-field, of a small and a wide structure, with a call and another
 * conditional for an arm; elements whose index divides or shifts right a
 * 16-bit value wider than an address on the way (FSR0H keeps four bits);
 * a comparison of constants folded further, which computes in its plain
 * char type; an element whose index subtracts a frame slot from an
 * element read through FSR0, or that from a frame slot (the address is
 * computed in FSR0, which the subtraction must not overwrite before it
 * reads the high byte). Runs in both builds. */
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

struct wide {
    int a;
    signed char s : 4;
    short long c;
    unsigned char u : 3;
};
struct wide w = {0x1234, -3, 0x56789A, 5};
struct wide (*maker)(unsigned char);
signed char r_call_s;
unsigned char r_call_u, r_call_sum, r_call_fp;
int r_call_neg;

struct wide make(unsigned char k)
{
    struct wide t;
    t = w;
    t.u = k;
    return t;
}

void call_fields(void)
{
    maker = make;
    r_call_s = make(6).s;
    r_call_u = make(6).u;
    r_call_sum = make(2).u + make(3).u;
    r_call_neg = make(1).s < 0;
    r_call_fp = maker(7).u;
}

struct fields {
    signed char a : 3;
    unsigned char pad : 2;
    int s : 3;
};
struct fields g_mod = {-4, 1, -3}, g_div = {-4, 2, -2}, g_ptr = {-3, 3, -1};
unsigned long v_long = 163;
unsigned char v_char = 100;
unsigned int v_int = 3;
signed char r_mod_a, r_div_a, r_div_s, r_ptr_a, r_ptr_s, r_slot_a, r_slot_s;
unsigned char r_pad;

void divided_fields(void)
{
    struct fields l = {-4, 3, -2};
    struct fields *p = &g_ptr;
    g_mod.a %= v_long;
    g_div.a /= v_char;
    g_div.s /= v_int;
    p->a /= v_char;
    p->s %= v_long;
    l.a %= v_long;
    l.s /= v_char;
    r_mod_a = g_mod.a;
    r_div_a = g_div.a;
    r_div_s = g_div.s;
    r_ptr_a = g_ptr.a;
    r_ptr_s = g_ptr.s;
    r_slot_a = l.a;
    r_slot_s = l.s;
    r_pad = g_mod.pad + g_div.pad + g_ptr.pad + l.pad;
}

struct pair {
    int a;
    signed char b : 4;
    short long c;
};
struct small {
    int a;
    signed char b;
};
struct pair p1 = {0x1111, -2, 0x222222}, p2 = {0x3333, 5, 0x444444};
struct small s1 = {0x55AA, 7}, s2 = {0x1234, -9};
unsigned char pick = 1;
int r_cond_a1, r_cond_a2, r_cond_s, r_cond_nest;
signed char r_cond_b1, r_cond_b2, r_cond_sb;
short long r_cond_c;

struct pair first_pair(void)
{
    return p1;
}

void conditional_members(void)
{
    r_cond_a1 = (pick ? p1 : p2).a;
    r_cond_a2 = (!pick ? p1 : p2).a;
    r_cond_b1 = (pick ? p1 : p2).b;
    r_cond_b2 = (!pick ? p1 : p2).b;
    r_cond_c = (pick ? first_pair() : p2).c;
    r_cond_s = (pick ? s1 : s2).a;
    r_cond_sb = (pick > 1 ? s1 : s2).b;
    r_cond_nest = (pick ? (pick > 1 ? s1 : s2) : s1).a;
}

char ix_b[8];
int ix_w[8];
long ix_l[4];
unsigned int ix_u = 65428;
signed char ix_c = -108;
int r_ix_read;

void wide_indexes(void)
{
    ix_b[(ix_u >> 5) - 2040] = 7;
    ix_b[ix_u / 16 - 4086] = 8;
    ix_w[(int)ix_c / 32 + 4] = 0x1234;
    ix_l[ix_u % 5000 - 426] = 0x12345678;
    r_ix_read = ix_w[(ix_u >> 13) - 6];
}

long r_fold_not, r_fold_neg, r_fold_shift;

void folded_tests(void)
{
    r_fold_not = ~(13444082L > 32);
    r_fold_neg = -(5 < 7);
    r_fold_shift = (5 > 3) << 7;
}

int sub_from[2] = {0, 2};
unsigned int sub_at = 1;
unsigned char sub_a[8], sub_b[8], sub_c[8];

void subtracted_indexes(void)
{
    unsigned int one = 1, five = 5;
    sub_a[sub_from[sub_at & 1] - one] = 1;
    sub_b[five - sub_from[sub_at & 1]] = 2;
    sub_c[sub_from[sub_at & 1] - 70u + one & 7] = 3;
}

/* Indexes shifted right by a count a call returns, from a 16-bit value
   above 4096 in a variable and in a frame slot: the shift must not run in
   FSR0, whose high byte keeps four bits. */
unsigned char sh_a[16], sh_b[16];
unsigned int sh_u = 0xF123;
unsigned char sh_n = 12;

unsigned char sh_count(void)
{
    return sh_n;
}

void shifted_indexes(void)
{
    unsigned int l = sh_u;
    sh_a[sh_u >> sh_count()] = 1;
    sh_b[l >> sh_count()] = 2;
}

/* One-bit fields of structures reached through a pointer or a variable
   index, changed by compound assignments. */
struct one_bit {
    unsigned char a;
    unsigned b : 2;
    unsigned c : 1;
    unsigned d : 3;
};
struct one_bit ob[4] = {{0, 1, 1, 3}, {0, 1, 0, 3}, {0, 1, 1, 3}, {0, 1, 1, 3}};
unsigned char ob_i = 1;

void one_bit_fields(void)
{
    struct one_bit *p = &ob[0];
    p->c ^= 1;
    ob[ob_i].c += 1;
    ob[ob_i + 1].c <<= 1;
    ob[ob_i + 2].c >>= 1;
}

void main(void)
{
    call_fields();
    divided_fields();
    conditional_members();
    wide_indexes();
    folded_tests();
    subtracted_indexes();
    shifted_indexes();
    one_bit_fields();
}
