// The generated calls of straight-line code texts (seq_ops.h): each resolves
// its operands against the rule's frames, as the text names them, and emits.
#include "seq_ops.h"

#include <cstdint>

#include "attrib.h"
#include "const.h"
#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "obj.h"
#include "ozx.h"
#include "ozx_list.h"
#include "ozx_ops.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"
#include "seq.h"

namespace {

// A resolved byte location: a symbol plus offset, or a frame slot.
struct at_t {
    symbol_t *sym = nullptr;
    int32_t off = 0;
    bool slot = false;
    bool banked = false;
};

attrib_t *s_frame(sq_t &q, int8_t role)
{
    switch (role) {
    case SQ_D: return q.d;
    case SQ_S: return q.s;
    case SQ_R: return &q.c.self;
    case SQ_K0: return &q.c.kid[0];
    case SQ_K1: return &q.c.kid[1];
    case SQ_K2: return &q.c.kid[2];
    default: return nullptr;
    }
}

at_t s_at(sq_t &q, const sq_loc &l)
{
    at_t a;
    a.slot = (l.flags & SQ_SLOT) != 0;
    a.banked = (l.flags & SQ_BANKED) != 0;
    if (l.base == SQ_REG) {
        a.sym = l.reg != nullptr ? *l.reg : nullptr;
        a.off = l.plus;
        return a;
    }
    if (attrib_t *f = s_frame(q, l.base)) {
        a.sym = a.slot ? nullptr : f->sym;
        a.off = f->offset + l.plus;
    }
    return a;
}

int s_banked(const at_t &a) { return a.banked ? 1 : 0; }

bool s_same(const at_t &a, const at_t &b)
{
    return a.slot == b.slot && a.off == b.off && (a.slot || a.sym == b.sym);
}

const gcnst_t *s_gconst(sq_t &q, int8_t g)
{
    if (g == SQ_CNST)
        return &q.cnst;
    if (g == SQ_S)
        return &q.s->gcnst;
    return &s_frame(q, g)->gcnst;
}

int s_log2(uint32_t v)
{
    if (v == 0 || (v & (v - 1)) != 0)
        return -1;
    int n = 0;
    while (v > 1) {
        v >>= 1;
        n++;
    }
    return n;
}

int32_t s_lit(sq_t &q, const sq_lit &l)
{
    int32_t v = 0;
    switch (l.kind) {
    case SQL_NUM: v = l.n; break;
    case SQL_M: v = seq_member_offset(q.c.p) + l.n; break;
    case SQL_STEP: v = static_cast<int32_t>((static_cast<uint32_t>(q.c.p->data.expr.step) >> (8 * l.n)) & 0xFF); break;
    case SQL_C: v = static_cast<int32_t>((static_cast<uint32_t>(q.cnst.value.ival) >> (8 * l.n)) & 0xFF); break;
    case SQL_LOG2: {
        uint32_t b = static_cast<uint32_t>(q.cnst.value.ival) & 0xFF;
        b = l.n == '~' ? b ^ 0xFF : l.n == '-' ? (0u - b) & 0xFF : b;
        int e = s_log2(b);
        if (e < 0)
            _assert("rule code: log2 of a constant that is no power of two", __FILE__, __LINE__);
        v = e;
        break;
    }
    case SQL_KICNST:
        v = static_cast<int32_t>((static_cast<uint32_t>(s_frame(q, l.kid)->icnst) >> (8 * l.n)) & 0xFF);
        break;
    case SQL_KBIT: v = s_frame(q, l.kid)->bit_offset; break;
    case SQL_KOFF: v = static_cast<int32_t>(static_cast<uint32_t>(s_frame(q, l.kid)->offset + l.n) & 0xFF); break;
    case SQL_SLOT: v = seq_slot(s_frame(q, l.kid)->offset + l.n); break;
    default: break;
    }
    v -= l.minus;
    if (l.neg)
        v = static_cast<int32_t>((0u - static_cast<uint32_t>(v)) & 0xFF);
    return v;
}

void s_file(sq_t &q, const at_t &a, inst_t *(*on_sym)(symbol_t *, int32_t), inst_t *(*on_slot)(uint8_t))
{
    q.c.out.inst(a.slot ? on_slot(seq_slot(a.off)) : on_sym(a.sym, a.off));
}

void s_load_w(sq_t &q, const gcnst_t *g, int k)
{
    gcnst_t v = *g;
    if (v.type == FLOAT_CONST) {
        v.type = INT_CONST;
        v.value.ival = static_cast<int32_t>(v.value.bits);
    }
    if (v.type == RELOC_CONST && k == 3) {
        // An address has three bytes; its byte 3 is 0.
        q.c.out.inst(izx_MOVLW(0));
        return;
    }
    switch (k) {
    case 0: ozxLoadLiteralW(q.c.out, &v); break;
    case 1: ozxLoadLiteralHighW(q.c.out, &v); break;
    case 2: ozxLoadLiteralUpperW(q.c.out, &v); break;
    default: ozxLoadLiteralVeryUpperW(q.c.out, &v); break;
    }
}

template <typename Op> void s_into(sq_t &q, const at_t &x, const sq_loc &to, Op op)
{
    at_t t = s_at(q, to);
    bool in_place = s_same(x, t);
    op(in_place ? SQ_F : SQ_W);
    if (!in_place)
        s_file(q, t, izx_MOVWF, izx_MOVWF_idx);
}

int s_cop(sq_t &q) { return q.op->data.expr.cop; }

} // namespace

sq_t sq_seq(brg_ctx_t &c)
{
    const pcodell_t *op = seq_operator_node(c.p);
    return sq_t{c, &c.self, &c.kid[0], op, seq_node_constant(seq_constant_node(op))};
}

sq_t sq_mov(brg_ctx_t &c) { return sq_t{c, &c.kid[0], &c.kid[1], c.p, seq_node_constant(c.p->right)}; }

void sq_done(sq_t &q) { q.c.self.ilist = q.c.out.head; }

bool sq_holds(sq_t &q, const sq_cond &k)
{
    const attrib_t *f = k.role >= SQ_D && k.role <= SQ_K2 ? s_frame(q, k.role) : nullptr;
    auto cmp = [&](int64_t x) {
        switch (k.n) {
        case '<': return x < k.v;
        case 'l': return x <= k.v;
        case 'g': return x >= k.v;
        default: return x == k.v;
        }
    };
    switch (k.kind) {
    case SQC_SLOTS: return (k.v != 0) == (s_at(q, k.a).off == s_at(q, k.b).off);
    case SQC_ICNST_LOW: return static_cast<int64_t>(static_cast<uint32_t>(f->icnst) & 0xFF) == k.v;
    case SQC_ICNST_BIT: return static_cast<int64_t>((static_cast<uint32_t>(f->icnst) >> k.n) & 1) == k.v;
    case SQC_SIGNED: return (f->bitf_flags & 1) != 0;
    case SQC_GCNST_BIT: return static_cast<int64_t>((static_cast<uint32_t>(f->gcnst.value.ival) >> k.n) & 1) == k.v;
    case SQC_RELOC: return (f->gcnst.type == RELOC_CONST) == (k.v != 0);
    case SQC_NOT_FLOAT: return f->gcnst.type != FLOAT_CONST;
    case SQC_SAME: {
        at_t a = s_at(q, k.a), b = s_at(q, k.b);
        bool same = k.v == 2 ? a.sym == b.sym : s_same(a, b);
        return same != (k.v == 1);
    }
    case SQC_STEP: {
        uint32_t v = static_cast<uint32_t>(q.c.p->data.expr.step);
        if (k.n >= 0)
            v = (v >> (8 * k.n)) & 0xFF;
        return static_cast<int64_t>(v) == k.v;
    }
    case SQC_COP: return (s_cop(q) == k.n) != (k.v != 0);
    case SQC_POW2: {
        uint32_t b = static_cast<uint32_t>(q.cnst.value.ival) & 0xFF;
        b = k.n == '~' ? b ^ 0xFF : k.n == '-' ? (0u - b) & 0xFF : b;
        return s_log2(b) >= 0;
    }
    case SQC_C_BIT: return static_cast<int64_t>((static_cast<uint32_t>(q.cnst.value.ival) >> k.n) & 1) == k.v;
    case SQC_C_BYTE: return static_cast<int64_t>((static_cast<uint32_t>(q.cnst.value.ival) >> (8 * k.n)) & 0xFF) == k.v;
    case SQC_M_CMP: return cmp(seq_member_offset(q.c.p));
    case SQC_C_CMP: return cmp(static_cast<uint32_t>(q.cnst.value.ival));
    default: return false;
    }
}

void sq_assert(sq_t &q, const sq_cond &k, const char *text)
{
    if (!sq_holds(q, k))
        _assert(text, __FILE__, __LINE__);
}

void sq_kid(sq_t &q, int i) { q.c.out.node(q.c.kid[i].ilist); }

void sq_inst(sq_t &q, inst_t *(*make)()) { q.c.out.inst(make()); }

void sq_store(sq_t &q, int8_t which, int k, sq_loc x)
{
    const gcnst_t *g = s_gconst(q, which);
    at_t l = s_at(q, x);
    if (!l.slot) {
        ozxStoreLiteralF(q.c.out, l.sym, l.off, 0, g, k);
        return;
    }
    uint8_t slot = seq_slot(l.off);
    if (g->type == RELOC_CONST) {
        if (k == 3) {
            q.c.out.inst(izx_CLRF_idx(slot));
            return;
        }
        s_load_w(q, g, k);
        q.c.out.inst(izx_MOVWF_idx(slot));
        return;
    }
    uint32_t v = g->type == FLOAT_CONST ? g->value.bits : static_cast<uint32_t>(g->value.ival);
    uint32_t b = (v >> (8 * k)) & 0xFF;
    if (b == 0) {
        q.c.out.inst(izx_CLRF_idx(slot));
    } else if (b == 255) {
        q.c.out.inst(izx_SETF_idx(slot));
    } else {
        q.c.out.inst(izx_MOVLW(static_cast<int32_t>(b)));
        q.c.out.inst(izx_MOVWF_idx(slot));
    }
}

void sq_load_w(sq_t &q, int8_t g, int k) { s_load_w(q, s_gconst(q, g), k); }

void sq_movff(sq_t &q, int times, sq_loc a, sq_loc b)
{
    at_t x = s_at(q, a), y = s_at(q, b);
    ozxMovFFX(q.c.out, times < 0 ? q.s->size : times, x.sym, x.off, y.sym, y.off);
}

void sq_movsf(sq_t &q, sq_loc a, sq_loc b)
{
    at_t x = s_at(q, a), y = s_at(q, b);
    ozxMovSF(q.c.out, seq_slot(x.off), y.sym, y.off);
}

void sq_movss(sq_t &q, sq_loc a, sq_loc b)
{
    at_t x = s_at(q, a), y = s_at(q, b);
    ozxMovSS(q.c.out, seq_slot(x.off), seq_slot(y.off));
}

void sq_movwf(sq_t &q, sq_loc x) { s_file(q, s_at(q, x), izx_MOVWF, izx_MOVWF_idx); }
void sq_clrf(sq_t &q, sq_loc x) { s_file(q, s_at(q, x), izx_CLRF, izx_CLRF_idx); }
void sq_setf(sq_t &q, sq_loc x) { s_file(q, s_at(q, x), izx_SETF, izx_SETF_idx); }
void sq_negf(sq_t &q, sq_loc x) { s_file(q, s_at(q, x), izx_NEGF, izx_NEGF_idx); }
void sq_mulwf(sq_t &q, sq_loc x) { s_file(q, s_at(q, x), izx_MULWF, izx_MULWF_idx); }

static void s_dest(sq_t &q, int opcode, const at_t &l, int dest)
{
    q.c.out.inst(l.slot ? izx_opWF_idx(opcode, seq_slot(l.off), dest) : izx_opWF(opcode, l.sym, l.off, dest));
}

void sq_dest(sq_t &q, int opcode, sq_loc x, int dest) { s_dest(q, opcode, s_at(q, x), dest); }

void sq_dest_into(sq_t &q, int opcode, sq_loc x, sq_loc to)
{
    at_t l = s_at(q, x);
    s_into(q, l, to, [&](int d) { s_dest(q, opcode, l, d); });
}

void sq_bit(sq_t &q, int op, sq_loc x, sq_lit b)
{
    at_t l = s_at(q, x);
    int bit = static_cast<int>(s_lit(q, b));
    if (l.slot)
        q.c.out.inst(op == INST_BSF   ? izx_BSF_idx(seq_slot(l.off), bit)
                     : op == INST_BCF ? izx_BCF_idx(seq_slot(l.off), bit)
                                      : izx_BTG_idx(seq_slot(l.off), bit));
    else
        q.c.out.inst(op == INST_BSF   ? izx_BSF(l.sym, l.off, bit)
                     : op == INST_BCF ? izx_BCF(l.sym, l.off, bit)
                                      : izx_BTG(l.sym, l.off, bit));
}

void sq_oplw(sq_t &q, int opcode, sq_lit v) { q.c.out.inst(izx_opLW(opcode, s_lit(q, v))); }
void sq_movlw(sq_t &q, sq_lit v) { q.c.out.inst(izx_MOVLW(s_lit(q, v))); }

static void s_copwf(sq_t &q, bool next, const at_t &l, int d)
{
    int cop = s_cop(q);
    if (l.slot)
        (next ? ozxcopWFNext_idx : ozxcopWF_idx)(q.c.out, cop, seq_slot(l.off), d);
    else
        (next ? ozxcopWFNext : ozxcopWF)(q.c.out, cop, l.sym, l.off, d, s_banked(l));
}

void sq_copwf(sq_t &q, bool next, sq_loc x, int dest) { s_copwf(q, next, s_at(q, x), dest); }

void sq_copwf_into(sq_t &q, bool next, sq_loc x, sq_loc to)
{
    at_t l = s_at(q, x);
    s_into(q, l, to, [&](int d) { s_copwf(q, next, l, d); });
}

void sq_coplw(sq_t &q, sq_lit v) { ozxcopLW(q.c.out, s_cop(q), s_lit(q, v)); }

void sq_coplw_g(sq_t &q, int8_t which)
{
    const gcnst_t *g = s_gconst(q, which);
    switch (s_cop(q)) {
    case B_ADD: ozxAddLiteralW(q.c.out, g); break;
    case B_AND: ozxAndLiteralW(q.c.out, g); break;
    case B_OR: ozxORLiteralW(q.c.out, g); break;
    case B_XOR: ozxXORLiteralW(q.c.out, g); break;
    default: _assert("0", __FILE__, __LINE__);
    }
}

void sq_sublw(sq_t &q, sq_lit v) { q.c.out.inst(izx_SUBLW(s_lit(q, v))); }
void sq_sublw_g(sq_t &q, int8_t g) { ozxSubLiteralW(q.c.out, s_gconst(q, g)); }

void sq_mul16(sq_t &q, sq_loc d, sq_loc a, sq_loc b)
{
    at_t x = s_at(q, d), y = s_at(q, a), z = s_at(q, b);
    ozxMul16(q.c.out, x.sym, x.off, s_banked(x), y.sym, y.off, z.sym, z.off);
}

void sq_mul16a(sq_t &q, sq_loc d, int8_t kid)
{
    at_t x = s_at(q, d);
    ozxMUL16A_Iconst(q.c.out, x.sym, x.off, s_banked(x), s_frame(q, kid)->icnst);
}

void sq_op16(sq_t &q, int n, sq_loc dl, sq_loc al, int8_t kid, bool gconst, sq_loc bl)
{
    at_t d = dl.base == SQ_NONE ? at_t{} : s_at(q, dl);
    at_t b = s_at(q, bl);
    symbol_t *dsym = dl.base == SQ_NONE ? nullptr : d.sym;
    int cop = s_cop(q);
    if (kid < 0) {
        at_t a = s_at(q, al);
        ozxopF16(q.c.out, cop, n, dsym, d.off, s_banked(d), a.sym, a.off, s_banked(a), b.sym, b.off, s_banked(b));
    } else if (!gconst) {
        ozxopLiteral16(q.c.out, cop, n, dsym, d.off, s_banked(d), s_frame(q, kid)->icnst, b.sym, b.off, s_banked(b));
    } else {
        ozxopGconst16(q.c.out, cop, n, dsym, d.off, s_banked(d), &s_frame(q, kid)->gcnst, b.sym, b.off,
                      s_banked(b));
    }
}

void sq_long(sq_t &q, int form, int n, sq_loc fl, sq_loc tl, sq_loc bl, int8_t kid)
{
    at_t first = fl.base == SQ_NONE ? at_t{} : s_at(q, fl);
    at_t t = s_at(q, tl);
    at_t b = kid < 0 ? s_at(q, bl) : at_t{};
    int32_t k = kid < 0 ? 0 : s_frame(q, kid)->icnst;
    int cop = s_cop(q);
    if (n == 2) {
        switch (form) {
        case 2: ozxcop16A(q.c.out, cop, t.sym, t.off, s_banked(t), b.sym, b.off, s_banked(b)); break;
        case 3: ozxSUB16A(q.c.out, t.sym, t.off, s_banked(t), b.sym, b.off, s_banked(b)); break;
        case 4: ozxcop16A_Iconst(q.c.out, cop, t.sym, t.off, s_banked(t), k); break;
        default: ozxSUB16A_Iconst(q.c.out, t.sym, t.off, s_banked(t), k); break;
        }
        return;
    }
    switch (form) {
    case 0:
        ozxcopLong(q.c.out, cop, n, first.sym, first.off, s_banked(first), t.sym, t.off, s_banked(t), b.sym, b.off,
                   s_banked(b));
        break;
    case 1:
        ozxSUBLong(q.c.out, n, first.sym, first.off, s_banked(first), t.sym, t.off, s_banked(t), b.sym, b.off,
                   s_banked(b));
        break;
    case 2:
        ozxcopLongA(q.c.out, cop, n, first.sym, first.off, s_banked(first), t.sym, t.off, s_banked(t), b.sym, b.off,
                    s_banked(b));
        break;
    case 3:
        ozxSUBLongA(q.c.out, n, first.sym, first.off, s_banked(first), t.sym, t.off, s_banked(t), b.sym, b.off,
                    s_banked(b));
        break;
    case 4:
        ozxcopLongA_Iconst(q.c.out, cop, n, first.sym, first.off, s_banked(first), t.sym, t.off, s_banked(t), k);
        break;
    default:
        ozxSUBLongA_Iconst(q.c.out, n, first.sym, first.off, s_banked(first), t.sym, t.off, s_banked(t), k);
        break;
    }
}

void sq_bitone(sq_t &q, sq_loc x)
{
    at_t l = s_at(q, x);
    const attrib_t *f = &q.c.kid[0];
    if (l.slot)
        ozxcopBitfieldOneLiteral_idx(q.c.out, s_cop(q), seq_slot(l.off), f->bit_offset, q.cnst.value.ival);
    else
        ozxcopBitfieldOneLiteral(q.c.out, s_cop(q), l.sym, l.off, s_banked(l), f->bit_offset, q.cnst.value.ival);
}

void sq_banksel(sq_t &q, sq_loc x)
{
    at_t l = s_at(q, x);
    ozxBanksel(q.c.out, l.sym, l.off);
}

void sq_cmpl(sq_t &q, bool equal, sq_loc al, sq_loc bl)
{
    at_t a = s_at(q, al), b = s_at(q, bl);
    int n = pcodell_op_bytes(q.c.p->opcode);
    if (equal)
        ozxEqual(q.c.out, n, a.sym, a.off, s_banked(a), b.sym, b.off, s_banked(b));
    else
        ozxCompareLong(q.c.out, pcodell_op_sign(q.c.p->opcode) == PCODELL_SIGNED ? 1 : 0, n, a.sym, a.off,
                       s_banked(a), b.sym, b.off, s_banked(b));
}

void sq_cmpk(sq_t &q, int form, sq_loc xl, int8_t kid)
{
    at_t x = s_at(q, xl);
    const attrib_t *k = s_frame(q, kid);
    int is_signed = pcodell_op_sign(q.c.p->opcode) == PCODELL_SIGNED ? 1 : 0;
    if (form == 0)
        ozxEqual_Gconst(q.c.out, pcodell_op_bytes(q.c.p->opcode), x.sym, x.off, s_banked(x), &k->gcnst);
    else
        (form == 1 ? ozxCompareLong_Iconst1 : ozxCompareLong_Iconst2)(q.c.out, is_signed, x.sym, x.off,
                                                                       s_banked(x), k->icnst);
}

void sq_laddr(sq_t &q, inst_t *(*make)(symbol_t *, int32_t), sq_loc x)
{
    at_t l = s_at(q, x);
    q.c.out.inst(make(l.sym, l.off));
}

void sq_btfb(sq_t &q, bool set, sq_loc x, sq_lit b, int32_t n)
{
    at_t l = s_at(q, x);
    int bit = static_cast<int>(s_lit(q, b));
    if (l.slot)
        q.c.out.node((set ? objBTFBSLiteral_idx : objBTFBCLiteral_idx)(seq_slot(l.off), bit, n, q.c.out.line,
                                                                        q.c.out.file));
    else
        q.c.out.node((set ? objBTFBSLiteral : objBTFBCLiteral)(l.sym, l.off, izx_access(l.sym), bit, n, q.c.out.line,
                                                               q.c.out.file));
}

void sq_branch_lit(sq_t &q, ocode_t *(*make)(int32_t, long, const char *), int32_t n)
{
    q.c.out.node(make(n, q.c.out.line, q.c.out.file));
}

void sq_branch(sq_t &q, ocode_t *(*make)(symbol_t *, long, const char *), char label)
{
    symbol_t *lbl = label == 'e'   ? q.c.p->data.expr.cond.else_label
                    : label == 'n' ? q.c.p->data.expr.cond.end_label
                                   : q.c.p->data.jmp.label;
    q.c.out.node(make(lbl, q.c.out.line, q.c.out.file));
}

int32_t sq_count(sq_t &q, char what)
{
    switch (what) {
    case 'n': return q.s->size;
    case 'd': return q.d->size;
    case 'a': return q.c.p->left != nullptr ? q.c.p->left->access_size : 0;
    default: return q.c.p->access_size;
    }
}

void sq_shift_w_by(sq_t &q, bool left, sq_loc x)
{
    at_t l = s_at(q, x);
    (left ? ozxSHL8WInPlaceByF : ozxSHR8WInPlaceByF)(q.c.out, l.sym, l.off, s_banked(l));
}

void sq_shift_by_w(sq_t &q, bool left, sq_loc x)
{
    at_t l = s_at(q, x);
    (left ? ozxSHL8InPlaceByW : ozxSHR8InPlaceByW)(q.c.out, l.sym, l.off, s_banked(l));
}

void sq_shift_const(sq_t &q, bool left, sq_loc x, sq_lit count)
{
    at_t l = s_at(q, x);
    int32_t n = s_lit(q, count);
    if (l.slot)
        (left ? ozxSHL8InPlaceByConst_idx : ozxSHR8InPlaceByConst_idx)(q.c.out, seq_slot(l.off), n);
    else
        (left ? ozxSHL8InPlaceByConst : ozxSHR8InPlaceByConst)(q.c.out, l.sym, l.off, s_banked(l), n);
}

void sq_shl8prodl(sq_t &q, sq_lit v) { ozxSHL8WbyConst(q.c.out, s_lit(q, v)); }

void sq_com32(sq_t &q, sq_loc dl, sq_loc sl)
{
    at_t d = s_at(q, dl), s = s_at(q, sl);
    ozxCom32(q.c.out, d.sym, d.off, s_banked(d), s.sym, s.off, s_banked(s));
}

void sq_call(sq_t &q, symbol_t *const *routine) { ozxCallCMATHZX(q.c.out, *routine); }

void sq_addfsr(sq_t &q, bool add, int fsr, sq_lit v)
{
    q.c.out.inst((add ? izx_ADDFSR : izx_SUBFSR)(fsr, s_lit(q, v)));
}

void sq_res_loc(sq_t &q, sq_loc x)
{
    attrib_t *f = s_frame(q, x.base);
    q.c.self.sym = f != nullptr ? f->sym : x.reg != nullptr ? *x.reg : nullptr;
    q.c.self.offset = (f != nullptr ? f->offset : 0) + x.plus;
}

void sq_res_offset(sq_t &q, sq_loc x) { q.c.self.offset = s_at(q, x).off; }

void sq_res_field(sq_t &q, int8_t role)
{
    const attrib_t *f = s_frame(q, role);
    attrib_t &own = q.c.self;
    own.sym = f->sym;
    own.offset = f->offset;
    own.bit_offset = f->bit_offset;
    own.bit_width = f->bit_width;
    own.bitf_flags = f->bitf_flags;
}

void sq_res_g(sq_t &q) { q.c.self.gcnst = q.s->gcnst; }
void sq_res_gcnst(sq_t &q, int8_t role) { q.c.self.gcnst = s_frame(q, role)->gcnst; }
void sq_res_icnst(sq_t &q, int8_t role) { q.c.self.icnst = s_frame(q, role)->icnst; }
void sq_res_icnst_value(sq_t &q, int32_t v) { q.c.self.icnst = v; }
void sq_res_size(sq_t &q, int8_t role) { q.c.self.size = s_frame(q, role)->size; }

void sq_res_size_of(sq_t &q, char what, int32_t v)
{
    switch (what) {
    case 'n': v = q.s->size; break;
    case 'a': v = q.c.p->left != nullptr ? q.c.p->left->access_size : 0; break;
    case 'o': v = q.c.p->access_size; break;
    default: break;
    }
    q.c.self.size = v;
}
