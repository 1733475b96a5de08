/* Bit-fields in every place a structure lives: the access bank, banked
 * RAM (volatile too), program memory with a 16-bit and a 24-bit address
 * and through pointers to both, a local in the frame, a structure passed
 * by value, at member offset 5 through FSR0, through the pointer a call
 * returns and in an indexed array. One-bit fields are copied, negated and
 * toggled; wider ones stored, stepped and read back; a field copied from
 * itself through a pointer keeps its bit; a field assigned its own
 * negation, directly or through a pointer, gives the new bit as the
 * assignment's value. */
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

struct bits {
    unsigned char a : 1;
    signed char s : 1;
    unsigned char m : 3;
    signed char n : 3;
};
struct off {
    unsigned char pad[5];
    unsigned char a : 1;
    signed char s : 1;
    unsigned char m : 3;
    signed char n : 3;
};
struct cell {
    unsigned char pad[2];
    unsigned char m : 3;
    signed char n : 5;
};

/* a = 1, s = -1, m = 5, n = -3: 0xB7; a = 0, s = 0, m = 2, n = 3: 0x68. */
rom struct bits ra = {1, -1, 5, -3};
far rom struct bits fa = {0, 0, 2, 3};

#pragma udata access bitfield_near
near struct bits na;
#pragma udata bitfield_places_a
struct bits ba, bb;
volatile struct bits va;
struct off ob;
struct cell cells[3];
struct bits *p;
struct off *op;
rom struct bits *rp;
far rom struct bits *fp;
unsigned char i, w, one;
#pragma udata bitfield_places_b
unsigned char r_ra_a, r_ra_s, r_ra_m, r_ra_n, r_fa_m, r_fa_n, r_rp_n, r_fp_s;
unsigned char r_rp_post, r_rp_pre, r_ra_byte, r_fp_set, r_fa_byte;
unsigned char r_na_set, r_na_n, r_na_byte, r_na_s, r_na_not_s, r_na_com_a, r_na_com_s;
unsigned char r_copy, r_bb_byte, r_ba_byte, r_va_byte, r_alias, r_na_after;
unsigned char r_local, r_local_n, r_byval, r_op_m, r_ob_byte, r_get, r_bb_after, r_cell, r_cell_byte;
unsigned char r_cond, r_step_s, r_step_s2, r_step_a;
unsigned char r_nn_a, r_nn_a2, r_nn_s, r_nn_s2, r_nb_a, r_nb_s, r_np_a, r_np_to, r_np_from;
unsigned char r_nn_cond, r_nn_byte, r_nl_a, r_nl_s, r_nl_byte, r_not_s, r_comcom_s;
#pragma udata

#define BYTE(x) (*(unsigned char *)&(x))

unsigned char locals(unsigned char v)
{
    struct bits l;
    BYTE(l) = 0;
    l.m = 5;
    l.n = -1;
    l.s = v;
    l.a = 1;
    r_local_n = l.n;
    return BYTE(l);
}

void self_negated_local(void)
{
    struct bits l;
    BYTE(l) = 0;
    r_nl_a = (l.a = !l.a);
    r_nl_s = (l.s = !l.s);
    l.a = !l.a;
    r_nl_byte = BYTE(l);
}

signed char field_n(struct bits v)
{
    return v.n;
}

struct bits *get(void)
{
    return &bb;
}

void main(void)
{
    unsigned char c = 0;
    w = 6;
    one = 1;
    i = 2;

    /* Program memory. */
    r_ra_a = ra.a;
    r_ra_s = ra.s;
    r_ra_m = ra.m;
    r_ra_n = ra.n;
    r_fa_m = fa.m;
    r_fa_n = fa.n;
    rp = &ra;
    fp = &fa;
    r_rp_n = rp->n;
    r_fp_s = fp->s;
    rp->m = w;
    rp->s = 0;
    rp->a++;
    r_rp_post = rp->n--;
    r_rp_pre = ++rp->m;
    r_ra_byte = *(rom unsigned char *)&ra;
    r_fp_set = (fp->n = 13);
    fp->m++;
    r_fa_byte = *(far rom unsigned char *)&fa;

    /* The access bank. */
    BYTE(na) = 0;
    na.a = 1;
    r_na_set = (na.s = 3);
    na.m = w;
    r_na_n = (na.n = w);
    r_na_byte = BYTE(na);
    r_na_s = na.s;
    r_na_not_s = !na.s;
    r_na_com_a = ~na.a;
    r_na_com_s = ~na.s;

    /* One-bit copies and negations. */
    BYTE(bb) = 0;
    BYTE(ba) = 0;
    bb.a = na.a;
    bb.s = !na.a;
    r_copy = (ba.s = bb.a);
    r_bb_byte = BYTE(bb);
    BYTE(va) = 0xFF;
    va.a = bb.s;
    va.s = w;
    va.m = one;
    r_va_byte = BYTE(va);
    BYTE(ba) = 0x03;
    p = &ba;
    ba.a = p->a;
    ba.s = p->s;
    r_alias = BYTE(ba);
    na.a = !na.a;
    p->m = 7;
    p->a = !bb.a;
    r_ba_byte = BYTE(ba);
    r_na_after = BYTE(na);

    /* Frame slots and a structure passed by value. */
    r_local = locals(one);
    r_byval = field_n(na);

    /* Member offset 5 through FSR0. */
    op = &ob;
    BYTE(ob.pad[4]) = 0;
    *(&ob.pad[4] + 1) = 0;
    op->m = 7;
    op->n = -4;
    op->a = 1;
    r_op_m = op->m;
    r_ob_byte = *(&ob.pad[4] + 1);

    /* W kept across the pointer's code: a call, an indexed address. */
    get()->m = w;
    r_get = (get()->n = w);
    r_bb_after = BYTE(bb);
    ((unsigned char *)&cells[2])[2] = 0;
    cells[i].m = w;
    r_cell = (cells[i].n = w + 9);
    r_cell_byte = ((unsigned char *)&cells[2])[2];

    /* Conditions and one-bit steps with their values. */
    if (na.a)
        c |= 1;
    if (!ba.s)
        c |= 2;
    if (p->m == 7)
        c |= 4;
    if (rp->n < 0)
        c |= 8;
    if (fp->m > 2)
        c |= 16;
    if (p->a++)
        c |= 32;
    if (++p->a)
        c |= 64;
    r_cond = c;
    r_step_s = ++p->s;
    r_step_s2 = ++p->s;
    r_step_a = p->a--;

    /* A one-bit field assigned its own negation: the value is the new bit. */
    BYTE(na) = 0;
    r_nn_a = (na.a = !na.a);
    r_nn_a2 = (na.a = !na.a);
    r_nn_s = (na.s = !na.s);
    r_nn_s2 = (na.s = !na.s);
    BYTE(ba) = 0x03;
    r_nb_a = (ba.a = !ba.a);
    r_nb_s = (ba.s = !ba.s);
    p = &ba;
    r_np_a = (p->a = !p->a);
    r_np_to = (p->a = !ba.a);
    r_np_from = (ba.a = !p->a);
    na.a = !na.a;
    c = 0;
    if (na.a = !na.a)
        c |= 1;
    if (na.a = !na.a)
        c |= 2;
    r_nn_cond = c;
    r_nn_byte = BYTE(na);
    self_negated_local();
    r_not_s = !na.s;
    ba.s = one;
    r_comcom_s = ~~ba.s;
}
