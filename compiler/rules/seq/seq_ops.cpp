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

// The registers by their place: regsym.h's, then RETVAL, TBLPTRDEREF and
// the non-extended build's math registers (null in the extended build).
#define SQ_REGISTER_REF(r) &regsyms_t::r##sym,
// s_register indexes this table with the location's base code minus SQ_REG, so the order of the
// entries must stay that of the register codes.
symbol_t *regsyms_t::*const kRegisters[] = {
    REGSYM_REGISTERS(SQ_REGISTER_REF) &regsyms_t::RETVALsym, &regsyms_t::TBLPTRDEREFsym,
    SQ_REGISTER_REF(AARGB0) SQ_REGISTER_REF(AARGB1) SQ_REGISTER_REF(AARGB2) SQ_REGISTER_REF(AARGB3)
    SQ_REGISTER_REF(AARGB4) SQ_REGISTER_REF(AARGB5) SQ_REGISTER_REF(AARGB6) SQ_REGISTER_REF(AARGB7)
    SQ_REGISTER_REF(BARGB0) SQ_REGISTER_REF(BARGB1) SQ_REGISTER_REF(BARGB2) SQ_REGISTER_REF(BARGB3)
    SQ_REGISTER_REF(REMB0) SQ_REGISTER_REF(REMB1) SQ_REGISTER_REF(REMB2) SQ_REGISTER_REF(REMB3)};
#undef SQ_REGISTER_REF

// A resolved byte location: a symbol plus offset, or a frame slot.
struct at_t {
    // Null for a frame slot, which is known by its offset alone.
    symbol_t *sym = nullptr;
    // The full offset; seq_slot wraps it only when a slot instruction is made.
    int32_t off = 0;
    bool slot = false;
    bool banked = false;
};

// A packed location holds its base code in bits 24 to 31, the slot and banked flags in bits 16 and
// 17, and a signed addend in the low 16 bits. An addend stored as 0xFFFF therefore reads back as
// -1.
int s_base(sq_loc l) { return static_cast<int>((static_cast<uint32_t>(l) >> 24) & 0xFF); }
int s_flags(sq_loc l) { return static_cast<int>((static_cast<uint32_t>(l) >> 16) & 3); }
int32_t s_plus(sq_loc l) { return static_cast<int16_t>(static_cast<uint32_t>(l) & 0xFFFF); }

// Gives null for a code that is not a frame role. s_at and sq_res_loc test for that; callers that
// read a field straight from the result need a frame role.
attrib_t *s_frame(brg_ctx_t &c, int base)
{
    switch (base) {
    case SQ_R: return &c.self;
    case SQ_K0: return &c.kid[0];
    case SQ_K1: return &c.kid[1];
    case SQ_K2: return &c.kid[2];
    default: return nullptr;
    }
}

symbol_t *s_register(const unit_t &u, int base)
{
    return regsyms(u).*kRegisters[base - SQ_REG];
}

// Turns a packed location into symbol and offset at the time of the call, so it sees the frames as
// they stand then. This matters for r, whose frame the sq_res calls change.
at_t s_at(brg_ctx_t &c, sq_loc l)
{
    at_t a;
    a.slot = (s_flags(l) & SQ_SLOT) != 0;
    a.banked = (s_flags(l) & SQ_BANKED) != 0;
    int base = s_base(l);
    // Codes from SQ_REG up are registers, whose offset is the addend alone. Lower codes are
    // frames, whose own offset is added: "s+1" with a source at offset 2 gives 3.
    if (base >= SQ_REG) {
        a.sym = s_register(c.u, base);
        a.off = s_plus(l);
        return a;
    }
    // A base that names no frame leaves a null symbol and offset 0.
    if (attrib_t *f = s_frame(c, base)) {
        a.sym = a.slot ? nullptr : f->sym;
        a.off = f->offset + s_plus(l);
    }
    return a;
}

int s_banked(const at_t &a) { return a.banked ? 1 : 0; }

// Slots compare by offset alone and never equal a symbol's location. The offsets are compared
// unwrapped, so slots 1 and 97 differ although seq_slot encodes both as 1. The banked flag plays
// no part.
bool s_same(const at_t &a, const at_t &b)
{
    return a.slot == b.slot && a.off == b.off && (a.slot || a.sym == b.sym);
}

// The node whose operator the text reads, and its constant (seq.h).
const pcodell_t *s_op(brg_ctx_t &c, bool mov) { return mov ? c.p : seq_operator_node(c.p); }
// With mov set the constant is the node's right child; otherwise it is looked for at the operator
// node, which may lie below a conversion or a test.
gcnst_t s_cnst(brg_ctx_t &c, bool mov)
{
    return seq_node_constant(mov ? c.p->right : seq_constant_node(seq_operator_node(c.p)));
}
int s_cop(brg_ctx_t &c, bool mov) { return s_op(c, mov)->data.expr.cop; }

// SQ_CNST and SQ_CNST_MOV stand for the node's constant, and other codes for a frame's general
// constant. The result is a copy, so callers keep it in a local before passing its address on.
gcnst_t s_gconst(brg_ctx_t &c, int g)
{
    if (g == SQ_CNST || g == SQ_CNST_MOV)
        return s_cnst(c, g == SQ_CNST_MOV);
    return s_frame(c, g)->gcnst;
}

// Gives the exponent of a power of two, or -1 for any other value, 0 included.
int s_log2(uint32_t v)
{
    // v & (v - 1) clears the lowest set bit: 8 & 7 is 0, so 8 passes, while 12 & 11 is 8, so 12 is
    // refused.
    if (v == 0 || (v & (v - 1)) != 0)
        return -1;
    int n = 0;
    while (v > 1) {
        v >>= 1;
        n++;
    }
    return n;
}

// The fields of a packed literal or condition.
int s_kind(int64_t l) { return static_cast<int>((static_cast<uint64_t>(l) >> 56) & 0xFF); }
// Literals and conditions share one layout: the kind in bits 56 to 63, this flag in bit 55, the
// kid's code in 48 to 54, the negation in 47, the subtrahend in 32 to 46 and a signed number in
// the low 32 bits. The fields are shifted as unsigned values, so a negative packed word brings in
// no sign bits.
bool s_mov(int64_t l) { return ((static_cast<uint64_t>(l) >> 55) & 1) != 0; }
int s_kid(int64_t l) { return static_cast<int>((static_cast<uint64_t>(l) >> 48) & 0x7F); }
bool s_neg(int64_t l) { return ((static_cast<uint64_t>(l) >> 47) & 1) != 0; }
int32_t s_minus(int64_t l) { return static_cast<int32_t>((static_cast<uint64_t>(l) >> 32) & 0x7FFF); }
int32_t s_n(int64_t l) { return static_cast<int32_t>(static_cast<uint32_t>(l)); }

// Works out the value by its kind, then subtracts, then negates. For a constant byte of 5 with
// subtrahend 1 and the negation set, that is 5, 4, and finally 252 as the low byte of -4.
int32_t s_lit(brg_ctx_t &c, sq_lit l)
{
    const int32_t n = s_n(l);
    int32_t v = 0;
    switch (s_kind(l)) {
    case SQL_NUM: v = n; break;
    case SQL_M: v = seq_member_offset(c.p) + n; break;
    case SQL_STEP: v = static_cast<int32_t>((static_cast<uint32_t>(c.p->data.expr.step) >> (8 * n)) & 0xFF); break;
    case SQL_C:
        v = static_cast<int32_t>((static_cast<uint32_t>(s_cnst(c, s_mov(l)).value.ival) >> (8 * n)) & 0xFF);
        break;
    case SQL_LOG2: {
        uint32_t b = static_cast<uint32_t>(s_cnst(c, s_mov(l)).value.ival) & 0xFF;
        // For this kind n is a character that selects what is measured, not a number. A constant
        // of 0xF7 has the complement 0x08, and 0xF8 has the negation 0x08, so both give exponent
        // 3.
        b = n == '~' ? b ^ 0xFF : n == '-' ? (0u - b) & 0xFF : b;
        int e = s_log2(b);
        if (e < 0)
            _assert("rule code: log2 of a constant that is no power of two", __FILE__, __LINE__);
        v = e;
        break;
    }
    case SQL_KICNST:
        v = static_cast<int32_t>((static_cast<uint32_t>(s_frame(c, s_kid(l))->icnst) >> (8 * n)) & 0xFF);
        break;
    case SQL_KBIT: v = s_frame(c, s_kid(l))->bit_offset; break;
    // The two offset kinds differ in range: at offset 100 this one keeps the low byte, 100, while
    // the slot operand below wraps at 96 and gives 4.
    case SQL_KOFF: v = static_cast<int32_t>(static_cast<uint32_t>(s_frame(c, s_kid(l))->offset + n) & 0xFF); break;
    case SQL_SLOT: v = seq_slot(s_frame(c, s_kid(l))->offset + n); break;
    default: break;
    }
    v -= s_minus(l);
    if (s_neg(l))
        v = static_cast<int32_t>((0u - static_cast<uint32_t>(v)) & 0xFF);
    return v;
}

// Takes both forms of one instruction and makes the one that suits the location, wrapping the
// offset only for the slot form.
void s_file(brg_ctx_t &c, const at_t &a, inst_t *(*on_sym)(symbol_t *, int32_t), inst_t *(*on_slot)(uint8_t))
{
    c.out.inst(a.slot ? on_slot(seq_slot(a.off)) : on_sym(a.sym, a.off));
}

void s_load_w(brg_ctx_t &c, const gcnst_t *g, int k)
{
    // Works on a copy, because a float is relabelled below as an integer with the same bit pattern
    // before its byte is loaded.
    gcnst_t v = *g;
    if (v.type == FLOAT_CONST) {
        v.type = INT_CONST;
        v.value.ival = static_cast<int32_t>(v.value.bits);
    }
    if (v.type == RELOC_CONST && k == 3) {
        // An address has three bytes; its byte 3 is 0.
        c.out.inst(izx_MOVLW(0));
        return;
    }
    switch (k) {
    case 0: ozxLoadLiteralW(c.out, &v); break;
    case 1: ozxLoadLiteralHighW(c.out, &v); break;
    case 2: ozxLoadLiteralUpperW(c.out, &v); break;
    default: ozxLoadLiteralVeryUpperW(c.out, &v); break;
    }
}

// Calls op once, with F when the operand is also the target, else with W followed by a MOVWF to
// the target. For "copWF [x] into [d]" with both at offset 2 there is one instruction; with d at 3
// there are two.
template <typename Op> void s_into(brg_ctx_t &c, const at_t &x, sq_loc to, Op op)
{
    at_t t = s_at(c, to);
    bool in_place = s_same(x, t);
    op(in_place ? SQ_F : SQ_W);
    if (!in_place)
        s_file(c, t, izx_MOVWF, izx_MOVWF_idx);
}

} // namespace

// Belongs after the calls that emit code: a head copied while the list is still empty would leave
// the frame without the code added later.
void sq_done(brg_ctx_t &c) { c.self.ilist = c.out.head; }

bool sq_holds(brg_ctx_t &c, sq_cond k, int64_t v, sq_loc la, sq_loc lb)
{
    // The meaning of n depends on the kind: a comparison character, a bit number, a byte number or
    // an operator. The frame f may be null and is read only by the kinds that test a kid.
    const int n = s_n(k);
    const attrib_t *f = s_frame(c, s_kid(k));
    auto cmp = [&](int64_t x) {
        switch (n) {
        case '<': return x < v;
        case 'l': return x <= v;
        case 'g': return x >= v;
        default: return x == v;
        }
    };
    // The constant is compared as an unsigned number widened to 64 bits, so 0xFFFFFFFF counts as
    // 4294967295 and not as -1.
    auto cnst = [&]() { return static_cast<uint32_t>(s_cnst(c, s_mov(k)).value.ival); };
    switch (s_kind(k)) {
    // A nonzero v asks for equal offsets and 0 for different ones.
    case SQC_SLOTS: return (v != 0) == (s_at(c, la).off == s_at(c, lb).off);
    case SQC_ICNST_LOW: return static_cast<int64_t>(static_cast<uint32_t>(f->icnst) & 0xFF) == v;
    case SQC_ICNST_BIT: return static_cast<int64_t>((static_cast<uint32_t>(f->icnst) >> n) & 1) == v;
    case SQC_SIGNED: return (f->bitf_flags & 1) != 0;
    case SQC_GCNST_BIT: return static_cast<int64_t>((static_cast<uint32_t>(f->gcnst.value.ival) >> n) & 1) == v;
    case SQC_RELOC: return (f->gcnst.type == RELOC_CONST) == (v != 0);
    case SQC_NOT_FLOAT: return f->gcnst.type != FLOAT_CONST;
    // Here v selects the question: 0 asks for the same symbol and offset, 1 for a difference in
    // either, and 2 for the same symbol whatever the offsets.
    case SQC_SAME: {
        at_t a = s_at(c, la), b = s_at(c, lb);
        bool same = v == 2 ? a.sym == b.sym : s_same(a, b);
        return same != (v == 1);
    }
    case SQC_STEP: {
        uint32_t step = static_cast<uint32_t>(c.p->data.expr.step);
        // A negative n compares the whole step, and otherwise byte n of it: a step of 0x0102 has
        // byte 1 equal to 1.
        if (n >= 0)
            step = (step >> (8 * n)) & 0xFF;
        return static_cast<int64_t>(step) == v;
    }
    // With v 0 the operator must be n; with v nonzero it must be another one.
    case SQC_COP: return (s_cop(c, s_mov(k)) == n) != (v != 0);
    case SQC_POW2: {
        uint32_t b = cnst() & 0xFF;
        b = n == '~' ? b ^ 0xFF : n == '-' ? (0u - b) & 0xFF : b;
        return s_log2(b) >= 0;
    }
    case SQC_C_BIT: return static_cast<int64_t>((cnst() >> n) & 1) == v;
    case SQC_C_BYTE: return static_cast<int64_t>((cnst() >> (8 * n)) & 0xFF) == v;
    case SQC_M_CMP: return cmp(seq_member_offset(c.p));
    case SQC_C_CMP: return cmp(cnst());
    // An unknown kind does not hold, so sq_assert reports it through _assert.
    default: return false;
    }
}

void sq_assert(brg_ctx_t &c, sq_cond k, int64_t v, sq_loc a, sq_loc b, const char *text)
{
    if (!sq_holds(c, k, v, a, b))
        _assert(text, __FILE__, __LINE__);
}


// Appends the code that the kid's rule left in its ilist, so the order of these calls among the
// others fixes where the kid's code runs.
void sq_kid(brg_ctx_t &c, int i) { c.out.node(c.kid[i].ilist); }

void sq_inst(brg_ctx_t &c, inst_t *(*make)()) { c.out.inst(make()); }

void sq_store(brg_ctx_t &c, int which, int k, sq_loc x)
{
    const gcnst_t gv = s_gconst(c, which);
    const gcnst_t *g = &gv;
    at_t l = s_at(c, x);
    // A symbol's location is left to ozxStoreLiteralF; the choice of instructions below is for
    // slots only.
    if (!l.slot) {
        ozxStoreLiteralF(c.out, l.sym, l.off, 0, g, k);
        return;
    }
    uint8_t slot = seq_slot(l.off);
    if (g->type == RELOC_CONST) {
        // Byte 3 of an address is 0, so it is cleared directly without going through W.
        if (k == 3) {
            c.out.inst(izx_CLRF_idx(slot));
            return;
        }
        s_load_w(c, g, k);
        c.out.inst(izx_MOVWF_idx(slot));
        return;
    }
    uint32_t v = g->type == FLOAT_CONST ? g->value.bits : static_cast<uint32_t>(g->value.ival);
    // Picks the byte to store, which decides the instruction. For 0x0000FF61, byte 0 is 97 and
    // takes MOVLW and MOVWF, byte 1 is 255 and takes SETF, and byte 2 is 0 and takes CLRF. Only
    // the first of these changes W.
    uint32_t b = (v >> (8 * k)) & 0xFF;
    if (b == 0) {
        c.out.inst(izx_CLRF_idx(slot));
    } else if (b == 255) {
        c.out.inst(izx_SETF_idx(slot));
    } else {
        c.out.inst(izx_MOVLW(static_cast<int32_t>(b)));
        c.out.inst(izx_MOVWF_idx(slot));
    }
}

void sq_load_w(brg_ctx_t &c, int g, int k)
{
    const gcnst_t v = s_gconst(c, g);
    s_load_w(c, &v, k);
}

// A negative count means the size of frame s, so one rule can copy objects whose size is known
// only while compiling.
void sq_movff(brg_ctx_t &c, int times, int s, sq_loc a, sq_loc b)
{
    at_t x = s_at(c, a), y = s_at(c, b);
    ozxMovFFX(c.out, times < 0 ? s_frame(c, s)->size : times, x.sym, x.off, y.sym, y.off);
}

// The source is taken as a slot whatever its flags say, since only its offset is used.
void sq_movsf(brg_ctx_t &c, sq_loc a, sq_loc b)
{
    at_t x = s_at(c, a), y = s_at(c, b);
    ozxMovSF(c.out, seq_slot(x.off), y.sym, y.off);
}

void sq_movss(brg_ctx_t &c, sq_loc a, sq_loc b)
{
    at_t x = s_at(c, a), y = s_at(c, b);
    ozxMovSS(c.out, seq_slot(x.off), seq_slot(y.off));
}

void sq_file(brg_ctx_t &c, inst_t *(*on_sym)(symbol_t *, int32_t), inst_t *(*on_slot)(uint8_t), sq_loc x)
{
    s_file(c, s_at(c, x), on_sym, on_slot);
}

void sq_movwf(brg_ctx_t &c, sq_loc x) { sq_file(c, izx_MOVWF, izx_MOVWF_idx, x); }
void sq_clrf(brg_ctx_t &c, sq_loc x) { sq_file(c, izx_CLRF, izx_CLRF_idx, x); }
void sq_setf(brg_ctx_t &c, sq_loc x) { sq_file(c, izx_SETF, izx_SETF_idx, x); }

static void s_dest(brg_ctx_t &c, int opcode, const at_t &l, int dest)
{
    c.out.inst(l.slot ? izx_opWF_idx(opcode, seq_slot(l.off), dest) : izx_opWF(opcode, l.sym, l.off, dest));
}

void sq_dest(brg_ctx_t &c, int opcode, sq_loc x, int dest) { s_dest(c, opcode, s_at(c, x), dest); }

// The operand is resolved once and shared by the comparison with the target and by the
// instruction, so both see the same location.
void sq_dest_into(brg_ctx_t &c, int opcode, sq_loc x, sq_loc to)
{
    at_t l = s_at(c, x);
    s_into(c, l, to, [&](int d) { s_dest(c, opcode, l, d); });
}

void sq_bit(brg_ctx_t &c, int op, sq_loc x, sq_lit b)
{
    at_t l = s_at(c, x);
    int bit = static_cast<int>(s_lit(c, b));
    // Finds the row of the instruction's opcode and uses its slot or symbol form. An opcode
    // without a row reaches the assertion below, whose condition is false for any string.
    for (int i = 0; i < izxgen::kBitFormCount; ++i) {
        const izxgen::bit_form_t &form = izxgen::kBitForms[i];
        if (form.opcode == op) {
            c.out.inst(l.slot ? form.on_slot(seq_slot(l.off), bit) : form.on_sym(l.sym, l.off, bit));
            return;
        }
    }
    KV_ASSERT(!"bit instruction");
}

void sq_oplw(brg_ctx_t &c, int opcode, sq_lit v) { c.out.inst(izx_opLW(opcode, s_lit(c, v))); }
void sq_movlw(brg_ctx_t &c, sq_lit v) { c.out.inst(izx_MOVLW(s_lit(c, v))); }

// The flag next selects the operator's form for a higher byte. Only the symbol forms are given the
// banked flag; a slot has no use for it.
static void s_copwf(brg_ctx_t &c, bool mov, bool next, const at_t &l, int d)
{
    int cop = s_cop(c, mov);
    if (l.slot)
        (next ? ozxcopWFNext_idx : ozxcopWF_idx)(c.out, cop, seq_slot(l.off), d);
    else
        (next ? ozxcopWFNext : ozxcopWF)(c.out, cop, l.sym, l.off, d, s_banked(l));
}

void sq_copwf(brg_ctx_t &c, bool mov, bool next, sq_loc x, int dest) { s_copwf(c, mov, next, s_at(c, x), dest); }

void sq_copwf_into(brg_ctx_t &c, bool mov, bool next, sq_loc x, sq_loc to)
{
    at_t l = s_at(c, x);
    s_into(c, l, to, [&](int d) { s_copwf(c, mov, next, l, d); });
}

void sq_coplw(brg_ctx_t &c, bool mov, sq_lit v) { ozxcopLW(c.out, s_cop(c, mov), s_lit(c, v)); }

// Unlike sq_coplw, this hands the whole general constant to the routine instead of a number, so an
// address can still be relocated. An operator other than these four stops at _assert.
void sq_coplw_g(brg_ctx_t &c, bool mov, int which)
{
    const gcnst_t gv = s_gconst(c, which);
    const gcnst_t *g = &gv;
    switch (s_cop(c, mov)) {
    case B_ADD: ozxAddLiteralW(c.out, g); break;
    case B_AND: ozxAndLiteralW(c.out, g); break;
    case B_OR: ozxORLiteralW(c.out, g); break;
    case B_XOR: ozxXORLiteralW(c.out, g); break;
    default: _assert("0", __FILE__, __LINE__);
    }
}

void sq_sublw(brg_ctx_t &c, sq_lit v) { c.out.inst(izx_SUBLW(s_lit(c, v))); }
void sq_sublw_g(brg_ctx_t &c, int g)
{
    const gcnst_t v = s_gconst(c, g);
    ozxSubLiteralW(c.out, &v);
}

// Only the destination's banked flag is passed on; those of a and b are not used.
void sq_mul16(brg_ctx_t &c, sq_loc d, sq_loc a, sq_loc b)
{
    at_t x = s_at(c, d), y = s_at(c, a), z = s_at(c, b);
    ozxMul16(c.out, x.sym, x.off, s_banked(x), y.sym, y.off, z.sym, z.off);
}

void sq_mul16a(brg_ctx_t &c, sq_loc d, int kid)
{
    at_t x = s_at(c, d);
    ozxMUL16A_Iconst(c.out, x.sym, x.off, s_banked(x), s_frame(c, kid)->icnst);
}

// The first operand comes from one of three places: a negative kid means the location al,
// otherwise it is that kid's integer constant or, with gconst, its general constant. The second
// operand is always the location bl.
void sq_op16(brg_ctx_t &c, bool mov, int n, sq_loc dl, sq_loc al, int kid, bool gconst, sq_loc bl)
{
    const bool none = s_base(dl) == SQ_NONE;
    at_t d = none ? at_t{} : s_at(c, dl);
    at_t b = s_at(c, bl);
    // A null symbol tells the routines that there is no destination; the offset and flag then keep
    // their defaults.
    symbol_t *dsym = none ? nullptr : d.sym;
    int cop = s_cop(c, mov);
    if (kid < 0) {
        at_t a = s_at(c, al);
        ozxopF16(c.out, cop, n, dsym, d.off, s_banked(d), a.sym, a.off, s_banked(a), b.sym, b.off, s_banked(b));
    } else if (!gconst) {
        ozxopLiteral16(c.out, cop, n, dsym, d.off, s_banked(d), s_frame(c, kid)->icnst, b.sym, b.off, s_banked(b));
    } else {
        ozxopGconst16(c.out, cop, n, dsym, d.off, s_banked(d), &s_frame(c, kid)->gcnst, b.sym, b.off,
                      s_banked(b));
    }
}

// The parameter form selects the routine, and with it the meaning of the locations. Forms 0 and 1
// take destination, first and second operand. The higher forms change tl in place, and fl is then
// the optional place for a copy. Even forms use the node's operator and odd ones subtract.
void sq_long(brg_ctx_t &c, bool mov, int form, int n, sq_loc fl, sq_loc tl, sq_loc bl, int kid)
{
    at_t first = s_base(fl) == SQ_NONE ? at_t{} : s_at(c, fl);
    at_t t = s_at(c, tl);
    // A kid of 0 or more replaces the second operand by that kid's integer constant, which only
    // forms 4 and 5 read.
    at_t b = kid < 0 ? s_at(c, bl) : at_t{};
    int32_t k = kid < 0 ? 0 : s_frame(c, kid)->icnst;
    int cop = s_cop(c, mov);
    // The two-byte routines exist only in place and take no copy location, so first is dropped
    // here.
    if (n == 2) {
        switch (form) {
        case 2: ozxcop16A(c.out, cop, t.sym, t.off, s_banked(t), b.sym, b.off, s_banked(b)); break;
        case 3: ozxSUB16A(c.out, t.sym, t.off, s_banked(t), b.sym, b.off, s_banked(b)); break;
        case 4: ozxcop16A_Iconst(c.out, cop, t.sym, t.off, s_banked(t), k); break;
        default: ozxSUB16A_Iconst(c.out, t.sym, t.off, s_banked(t), k); break;
        }
        return;
    }
    switch (form) {
    case 0:
        ozxcopLong(c.out, cop, n, first.sym, first.off, s_banked(first), t.sym, t.off, s_banked(t), b.sym, b.off,
                   s_banked(b));
        break;
    case 1:
        ozxSUBLong(c.out, n, first.sym, first.off, s_banked(first), t.sym, t.off, s_banked(t), b.sym, b.off,
                   s_banked(b));
        break;
    case 2:
        ozxcopLongA(c.out, cop, n, first.sym, first.off, s_banked(first), t.sym, t.off, s_banked(t), b.sym, b.off,
                    s_banked(b));
        break;
    case 3:
        ozxSUBLongA(c.out, n, first.sym, first.off, s_banked(first), t.sym, t.off, s_banked(t), b.sym, b.off,
                    s_banked(b));
        break;
    case 4:
        ozxcopLongA_Iconst(c.out, cop, n, first.sym, first.off, s_banked(first), t.sym, t.off, s_banked(t), k);
        break;
    default:
        ozxSUBLongA_Iconst(c.out, n, first.sym, first.off, s_banked(first), t.sym, t.off, s_banked(t), k);
        break;
    }
}

void sq_bitone(brg_ctx_t &c, bool mov, sq_loc x)
{
    at_t l = s_at(c, x);
    // The bit offset comes from kid 0 whatever location x names.
    const attrib_t *f = &c.kid[0];
    const int32_t v = s_cnst(c, mov).value.ival;
    if (l.slot)
        ozxcopBitfieldOneLiteral_idx(c.out, s_cop(c, mov), seq_slot(l.off), f->bit_offset, v);
    else
        ozxcopBitfieldOneLiteral(c.out, s_cop(c, mov), l.sym, l.off, s_banked(l), f->bit_offset, v);
}

void sq_banksel(brg_ctx_t &c, sq_loc x)
{
    at_t l = s_at(c, x);
    ozxBanksel(c.out, l.sym, l.off);
}

// The width, and for the ordering also the sign, come from the node's own opcode and not from the
// operator node. A test for equality needs no sign.
void sq_cmpl(brg_ctx_t &c, bool equal, sq_loc al, sq_loc bl)
{
    at_t a = s_at(c, al), b = s_at(c, bl);
    int n = pcodell_op_bytes(c.p->opcode);
    if (equal)
        ozxEqual(c.out, n, a.sym, a.off, s_banked(a), b.sym, b.off, s_banked(b));
    else
        ozxCompareLong(c.out, pcodell_op_sign(c.p->opcode) == PCODELL_SIGNED ? 1 : 0, n, a.sym, a.off,
                       s_banked(a), b.sym, b.off, s_banked(b));
}

// Form 0 tests equality with the kid's general constant over the node's width. The other forms
// compare with its integer constant, pass the sign instead, and are given no width.
void sq_cmpk(brg_ctx_t &c, int form, sq_loc xl, int kid)
{
    at_t x = s_at(c, xl);
    const attrib_t *k = s_frame(c, kid);
    int is_signed = pcodell_op_sign(c.p->opcode) == PCODELL_SIGNED ? 1 : 0;
    if (form == 0)
        ozxEqual_Gconst(c.out, pcodell_op_bytes(c.p->opcode), x.sym, x.off, s_banked(x), &k->gcnst);
    else
        (form == 1 ? ozxCompareLong_Iconst1 : ozxCompareLong_Iconst2)(c.out, is_signed, x.sym, x.off,
                                                                       s_banked(x), k->icnst);
}

void sq_laddr(brg_ctx_t &c, inst_t *(*make)(symbol_t *, int32_t), sq_loc x)
{
    at_t l = s_at(c, x);
    c.out.inst(make(l.sym, l.off));
}

// The value n is a literal branch distance, so adding or removing code nodes between the branch
// and its target means changing n too. The symbol form takes its access bit from the symbol.
void sq_btfb(brg_ctx_t &c, bool set, sq_loc x, sq_lit b, int32_t n)
{
    at_t l = s_at(c, x);
    int bit = static_cast<int>(s_lit(c, b));
    if (l.slot)
        c.out.node((set ? objBTFBSLiteral_idx : objBTFBCLiteral_idx)(seq_slot(l.off), bit, n, c.out.line,
                                                                        c.out.file));
    else
        c.out.node((set ? objBTFBSLiteral : objBTFBCLiteral)(l.sym, l.off, izx_access(l.sym), bit, n, c.out.line,
                                                               c.out.file));
}

void sq_branch_lit(brg_ctx_t &c, ocode_t *(*make)(int32_t, long, const char *), int32_t n)
{
    c.out.node(make(n, c.out.line, c.out.file));
}

// The letter 'e' reads the node's else label and 'n' its end label, while any other letter reads
// the label of a jump. The labels sit in different parts of the node, so the letter must suit the
// node's kind.
void sq_branch(brg_ctx_t &c, ocode_t *(*make)(symbol_t *, long, const char *), char label)
{
    symbol_t *lbl = label == 'e'   ? c.p->data.expr.cond.else_label
                    : label == 'n' ? c.p->data.expr.cond.end_label
                                   : c.p->jmp().label;
    c.out.node(make(lbl, c.out.line, c.out.file));
}

// A frame, when one is given, wins over the letter. The letter 'a' asks for the left child's
// access size, 0 without a child, and other letters for the node's own.
int32_t sq_count(brg_ctx_t &c, int f, char what)
{
    if (f != SQ_NONE)
        return s_frame(c, f)->size;
    switch (what) {
    case 'a': return c.p->left != nullptr ? c.p->left->access_size : 0;
    default: return c.p->access_size;
    }
}

void sq_shift_w_by(brg_ctx_t &c, bool left, sq_loc x)
{
    at_t l = s_at(c, x);
    (left ? ozxSHL8WInPlaceByF : ozxSHR8WInPlaceByF)(c.out, l.sym, l.off, s_banked(l));
}

void sq_shift_by_w(brg_ctx_t &c, bool left, sq_loc x)
{
    at_t l = s_at(c, x);
    (left ? ozxSHL8InPlaceByW : ozxSHR8InPlaceByW)(c.out, l.sym, l.off, s_banked(l));
}

// The count is resolved before the form is chosen, so slots and symbols are shifted by the same
// constant.
void sq_shift_const(brg_ctx_t &c, bool left, sq_loc x, sq_lit count)
{
    at_t l = s_at(c, x);
    int32_t n = s_lit(c, count);
    if (l.slot)
        (left ? ozxSHL8InPlaceByConst_idx : ozxSHR8InPlaceByConst_idx)(c.out, seq_slot(l.off), n);
    else
        (left ? ozxSHL8InPlaceByConst : ozxSHR8InPlaceByConst)(c.out, l.sym, l.off, s_banked(l), n);
}

void sq_shl8prodl(brg_ctx_t &c, sq_lit v) { ozxSHL8WbyConst(c.out, s_lit(c, v)); }

void sq_com32(brg_ctx_t &c, sq_loc dl, sq_loc sl)
{
    at_t d = s_at(c, dl), s = s_at(c, sl);
    ozxCom32(c.out, d.sym, d.off, s_banked(d), s.sym, s.off, s_banked(s));
}

// The routine is named by a member pointer and looked up in the symbols of the unit being
// compiled, so the generated call holds no symbol of its own.
void sq_call(brg_ctx_t &c, symbol_t *regsyms_t::*routine) { ozxCallCMATHZX(c.out, regsyms(c.u).*routine); }

void sq_addfsr(brg_ctx_t &c, bool add, int fsr, sq_lit v)
{
    c.out.inst((add ? izx_ADDFSR : izx_SUBFSR)(fsr, s_lit(c, v)));
}

// Gives the own frame a symbol and offset. Unlike s_at it ignores the slot flag and copies the
// frame's symbol in any case. Later operands that name r resolve to the new location, so the place
// of this call among the emitting ones matters.
void sq_res_loc(brg_ctx_t &c, sq_loc x)
{
    attrib_t *f = s_frame(c, s_base(x));
    c.self.sym = f != nullptr ? f->sym : s_register(c.u, s_base(x));
    c.self.offset = (f != nullptr ? f->offset : 0) + s_plus(x);
}

// Sets the offset alone; the symbol of the own frame stays as it was.
void sq_res_offset(brg_ctx_t &c, sq_loc x) { c.self.offset = s_at(c, x).off; }

// Copies the location together with the bit offset, width and flags, because a later reader of the
// field needs them all from the same frame.
void sq_res_field(brg_ctx_t &c, int role)
{
    const attrib_t *f = s_frame(c, role);
    attrib_t &own = c.self;
    own.sym = f->sym;
    own.offset = f->offset;
    own.bit_offset = f->bit_offset;
    own.bit_width = f->bit_width;
    own.bitf_flags = f->bitf_flags;
}

void sq_res_gcnst(brg_ctx_t &c, int role) { c.self.gcnst = s_frame(c, role)->gcnst; }
void sq_res_icnst(brg_ctx_t &c, int role) { c.self.icnst = s_frame(c, role)->icnst; }
void sq_res_icnst_value(brg_ctx_t &c, int32_t v) { c.self.icnst = v; }
void sq_res_size(brg_ctx_t &c, int role) { c.self.size = s_frame(c, role)->size; }

// The letter 'a' takes the left child's access size, 0 without a child, and 'o' the node's own;
// these replace the v passed in. With any other letter v itself is the size.
void sq_res_size_of(brg_ctx_t &c, char what, int32_t v)
{
    switch (what) {
    case 'a': v = c.p->left != nullptr ? c.p->left->access_size : 0; break;
    case 'o': v = c.p->access_size; break;
    default: break;
    }
    c.self.size = v;
}
