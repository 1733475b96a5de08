// Shapes of the non-extended build's arithmetic rules (arith_shapes.h).
#include "arith_trad_shapes.h"

#include <cstdint>

#include "attrib.h"
#include "brg_costs.h"
#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "obj.h"
#include "ozx.h"
#include "ozx_emit.h"
#include "ozx_list.h"
#include "ozx_ops.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"
#include "main/stack_trad_shapes.h"

namespace {

constexpr int DEST_W = 0;
constexpr int DEST_F = 1;

// A byte operand of an instruction: the register or RAM byte, and the
// access bit a bit test on it takes (1: banked RAM).
struct s_byte_t {
    symbol_t *sym;
    int32_t offset;
    int banked;
};

// How a frame operand of n bytes is reached: the byte at offset 0 as
// INDF2, two bytes there walked (FSR2 ends as it was), any other offset
// through PLUSW2.
stk_form_t s_form(arith_opnd_t kind, int n)
{
    KV_ASSERT(kind == ARITH_SLOT0 || kind == ARITH_SLOT);
    if (kind == ARITH_SLOT)
        return STK_INDEXED;
    return n == 1 ? STK_BYTEWISE : STK_WALK;
}

// Byte i of an n-byte operand, with the MOVLW a frame byte off offset 0
// needs emitted first.
s_byte_t s_byte(ozx_list_t &out, const attrib_t &f, arith_opnd_t kind, int i, int n)
{
    const regsyms_t &R = regsyms(out.u);
    switch (kind) {
    case ARITH_RAM: return {f.sym, f.offset + i, 0};
    case ARITH_BANKED: return {f.sym, f.offset + i, 1};
    case ARITH_SLOT0:
    case ARITH_SLOT: return {stk_operand(out, s_form(kind, n), kind == ARITH_SLOT ? f.offset : 0, i, n), 0, 0};
    case ARITH_TABLAT:
    case ARITH_TBLPTR: return {R.TABLATsym, 0, 0};
    case ARITH_FSR0: return {R.INDF0sym, 0, 0};
    default: break;
    }
    KV_ASSERT(!"operand kind");
    return {};
}

// The frame byte at the kid's offset, or at offset 0.
s_byte_t s_frame_byte(ozx_list_t &out, const attrib_t &f, arith_opnd_t kind)
{
    KV_ASSERT(kind == ARITH_SLOT0 || kind == ARITH_SLOT);
    return s_byte(out, f, kind, 0, 1);
}

void s_op(ozx_list_t &out, int opcode, const s_byte_t &x, int dest)
{
    out.inst(izx_opWF(opcode, x.sym, x.offset, dest));
}

// ------------------------------------------------------------ math library

enum s_math_op_t { S_MUL, S_DIV, S_MOD };

// The library operation of a 16-bit multiply or an 8- or 16-bit divide or
// modulo.
s_math_op_t s_math_op(int opcode)
{
    const int width = pcodell_op_width(opcode);
    if ((width == PCODELL_W8 || width == PCODELL_W16) && !pcodell_op_is_compound(opcode)) {
        switch (pcodell_op_family(opcode)) {
        case PCODELL_FAM_MUL:
            if (width == PCODELL_W16)
                return S_MUL;
            break;
        case PCODELL_FAM_DIV: return S_DIV;
        case PCODELL_FAM_MOD: return S_MOD;
        default: break;
        }
    }
    KV_ASSERT(!"math operator");
    return S_DIV;
}

// The registers of an n-byte operation: A, B and the remainder, each named
// by its least significant byte.
struct s_math_regs_t {
    symbol_t *a, *b, *rem;
};

s_math_regs_t s_math_regs(const regsyms_t &R, int n)
{
    if (n == 1)
        return {R.AARGB0sym, R.BARGB0sym, R.REMB0sym};
    KV_ASSERT(n == 2);
    return {R.AARGB1sym, R.BARGB1sym, R.REMB1sym};
}

symbol_t *s_routine(const regsyms_t &R, s_math_op_t op, int n, bool is_signed)
{
    if (op == S_MUL)
        return is_signed ? R.FXM1616Ssym : R.FXM1616Usym;
    if (n == 1)
        return is_signed ? R.FXD0808Ssym : R.FXD0808Usym;
    return is_signed ? R.FXD1616Ssym : R.FXD1616Usym;
}

bool s_in_register(arith_opnd_t kind)
{
    return kind == ARITH_AARG || kind == ARITH_BARG;
}

// Operands whose code must run right before the instructions that use
// them: a math register, TABLAT, or a pointer register's target.
bool s_late(arith_opnd_t kind)
{
    return s_in_register(kind) || kind == ARITH_TABLAT || kind == ARITH_FSR0 || kind == ARITH_TBLPTR;
}

// The n bytes of an operand into a math register. A signed divisor at
// offset 0 of two bytes keeps FSR2 on its high byte (`hold`), which the
// sign test then reads through POSTDEC2.
void s_math_load(ozx_list_t &out, const attrib_t &f, arith_opnd_t kind, int n, symbol_t *reg, bool hold)
{
    const regsyms_t &R = regsyms(out.u);
    switch (kind) {
    case ARITH_RAM:
    case ARITH_BANKED: ozxMovFFX(out, n, f.sym, f.offset, reg, 0); return;
    case ARITH_SLOT0:
    case ARITH_SLOT:
        if (hold && kind == ARITH_SLOT0 && n == 2) {
            ozxMovFFX(out, 1, R.POSTINC2sym, 0, reg, 0);
            ozxMovFFX(out, 1, R.INDF2sym, 0, reg, 1);
        } else {
            stk_copy_out(out, s_form(kind, n), kind == ARITH_SLOT ? f.offset : 0, n, reg, 0);
        }
        return;
    case ARITH_TBLPTR: out.inst(izx_TBLRD()); break;
    default: break;
    }
    const s_byte_t x = s_byte(out, f, kind, 0, n);
    KV_ASSERT(n == 1);
    ozxMovFFX(out, 1, x.sym, x.offset, reg, 0);
}

// The 2's complement of the n-byte remainder, skipped by a bit test on
// bit 7 of the divisor's top byte when it is clear.
void s_negate_remainder_if(ozx_list_t &out, const s_byte_t &sign, symbol_t *rem, int n)
{
    out.node(objBTFBCLiteral(sign.sym, sign.offset, sign.banked, 7, n == 1 ? 2 : 5, out.line, out.file));
    out.inst(izx_NEGF(rem, 0));
    if (n == 2) {
        out.inst(izx_opWF(INST_COMF, rem, 1, DEST_F));
        out.inst(izx_MOVLW(0));
        out.inst(izx_opWF(INST_ADDWFC, rem, 1, DEST_F));
    }
}

void s_math(brg_ctx_t &c, const attrib_t &a, arith_opnd_t akind, const attrib_t &b, arith_opnd_t bkind, bool store)
{
    const regsyms_t &R = regsyms(c.u);
    const int opcode = c.p->opcode;
    const int n = pcodell_op_bytes(opcode);
    const bool is_signed = pcodell_op_sign(opcode) == PCODELL_SIGNED;
    const s_math_op_t op = s_math_op(opcode);
    const s_math_regs_t r = s_math_regs(R, n);
    // Which register each operand takes: the dividend A, the divisor B; a
    // factor the one the other factor leaves free.
    symbol_t *areg = bkind == ARITH_AARG ? r.b : r.a;
    symbol_t *breg = akind == ARITH_BARG ? r.a : r.b;
    KV_ASSERT(op == S_MUL || (akind != ARITH_BARG && bkind != ARITH_AARG));

    if (s_late(akind) && !s_late(bkind)) {
        c.out.node(b.ilist);
        c.out.node(a.ilist);
    } else {
        c.out.node(a.ilist);
        c.out.node(b.ilist);
    }
    const bool sign_fix = op == S_MOD && is_signed;
    if (!s_in_register(akind))
        s_math_load(c.out, a, akind, n, areg, false);
    if (!s_in_register(bkind))
        s_math_load(c.out, b, bkind, n, breg, sign_fix);
    else if (sign_fix)
        ozxMovFFX(c.out, 1, r.b, n - 1, R.TABLATsym, 0); // the divisor's sign outlives the call here
    ozxCallCMATHZX(c.out, s_routine(R, op, n, is_signed));
    if (sign_fix) {
        // The divisor's top byte, reached again after the call.
        s_byte_t sign{};
        switch (bkind) {
        case ARITH_BARG: sign = {R.TABLATsym, 0, 0}; break;
        case ARITH_BANKED:
            ozxBanksel(c.out, b.sym, b.offset);
            sign = {b.sym, b.offset + n - 1, 1};
            break;
        case ARITH_SLOT0: sign = {n == 1 ? R.INDF2sym : R.POSTDEC2sym, 0, 0}; break;
        default: sign = s_byte(c.out, b, bkind, n - 1, n); break;
        }
        s_negate_remainder_if(c.out, sign, r.rem, n);
    }
    if (store)
        ozxMovFFX(c.out, n, r.a, 0, c.self.sym, c.self.offset);
}

// ------------------------------------------------------------ 16-bit RAM and frame

// The byte instruction of operation byte i (0 low, 1 high) of an I_cop16
// or I_SUB16 node on x.
void s_op16(ozx_list_t &out, int opcode, int cop, int i, const s_byte_t &x, int dest)
{
    if (opcode == I_SUB16)
        out.inst(izx_opWF(i == 0 ? INST_SUBWF : INST_SUBWFB, x.sym, x.offset, dest));
    else if (i == 0)
        ozxcopWF(out, cop, x.sym, x.offset, dest, x.banked);
    else
        ozxcopWFNext(out, cop, x.sym, x.offset, dest, x.banked);
}

} // namespace

// ------------------------------------------------------------ 8-bit on frame bytes

void stk8_with_w(brg_ctx_t &c, const attrib_t &stk, const attrib_t &w, arith_opnd_t kind)
{
    const regsyms_t &R = regsyms(c.u);
    const int opcode = c.p->opcode;
    const bool w_left = &w == &c.kid[0];
    c.out.node(stk.ilist);
    s_byte_t x{R.INDF2sym, 0, 0};
    if (kind == ARITH_SLOT) {
        x = s_frame_byte(c.out, stk, kind);
        ozxMovFFX(c.out, 1, x.sym, x.offset, R.POSTINC1sym, 0);
    }
    c.out.node(w.ilist);
    if (kind == ARITH_SLOT) {
        c.out.inst(izx_opWF(INST_MOVF, R.POSTDEC1sym, 0, DEST_F));
        x = {R.INDF1sym, 0, 0};
    }
    switch (opcode) {
    case I_cop8: ozxcopWF(c.out, c.p->data.expr.cop, x.sym, x.offset, DEST_W, 0); break;
    case I_SUB8:
        if (w_left) {
            c.out.inst(izx_BSF(R.STATUSsym, 0, 0)); // no borrow in
            s_op(c.out, INST_SUBFWB, x, DEST_W);
        } else {
            s_op(c.out, INST_SUBWF, x, DEST_W);
        }
        break;
    case I_MUL8S:
    case I_MUL8U: c.out.inst(izx_MULWF(x.sym, x.offset)); break;
    default: KV_ASSERT(!"operator of a byte with W");
    }
}

void stk8_to_w(brg_ctx_t &c, const attrib_t &stk, arith_opnd_t kind, arith_unary_t op)
{
    const regsyms_t &R = regsyms(c.u);
    c.out.node(stk.ilist);
    const s_byte_t x = s_frame_byte(c.out, stk, kind);
    static const int kOpcodes[] = {INST_COMF, INST_INCF, INST_DECF, INST_INCF};
    s_op(c.out, kOpcodes[op], x, DEST_W);
    if (op == ARITH_INC_NEG)
        c.out.inst(izx_NEGF(R.WREGsym, 0));
}

// ------------------------------------------------------------ math library

void math_binary_call(brg_ctx_t &c, const attrib_t &a, arith_opnd_t akind, const attrib_t &b, arith_opnd_t bkind)
{
    s_math(c, a, akind, b, bkind, false);
}

void math_quotient_to_dest(brg_ctx_t &c, const attrib_t &a, arith_opnd_t akind, const attrib_t &b,
                           arith_opnd_t bkind)
{
    s_math(c, a, akind, b, bkind, true);
}

void mod8_by_cnst(brg_ctx_t &c, const attrib_t &a)
{
    const regsyms_t &R = regsyms(c.u);
    const uint32_t v = brg_u8(c.p->right);
    c.out.node(a.ilist);
    gcnst_t k{};
    k.type = INT_CONST;
    k.value.ival = static_cast<int32_t>(v);
    ozxStoreLiteralF(c.out, R.BARGB0sym, 0, 0, &k, 0);
    ozxCallCMATHZX(c.out, R.FXD0808Ssym);
    if (v & 0x80)
        c.out.inst(izx_NEGF(R.REMB0sym, 0)); // a negative divisor: C's remainder is the other sign
}

void divmod16_by_cnst(brg_ctx_t &c, const attrib_t &k, arith_opnd_t kind)
{
    const int opcode = c.p->opcode;
    const int is_signed = pcodell_op_sign(opcode) == PCODELL_SIGNED;
    const int banked = kind == ARITH_BANKED;
    const int32_t v = k.icnst & 0xFFFF;
    c.out.node(k.ilist);
    c.out.node(c.kid[0].ilist);
    if (s_math_op(opcode) == S_DIV)
        ozxDIV16A_Iconst(c.out, is_signed, c.self.sym, c.self.offset, banked, v);
    else
        ozxMOD16A_Iconst(c.out, is_signed, c.self.sym, c.self.offset, banked, v);
}

// ------------------------------------------------------------ increments

void stk8_step(brg_ctx_t &c, const attrib_t &ptr, arith_opnd_t kind, int down, step_value_t value)
{
    const regsyms_t &R = regsyms(c.u);
    const int op = down ? INST_DECF : INST_INCF;
    c.out.node(ptr.ilist);
    const s_byte_t x = s_frame_byte(c.out, ptr, kind);
    if (value == STEP_OLD && kind == ARITH_SLOT) {
        // W holds the offset while the byte changes: the old value waits in PRODL.
        ozxMovFFX(c.out, 1, x.sym, x.offset, R.PRODLsym, 0);
        s_op(c.out, op, x, DEST_F);
        c.out.inst(izx_opWF(INST_MOVF, R.PRODLsym, 0, DEST_W));
        return;
    }
    if (value == STEP_OLD)
        s_op(c.out, INST_MOVF, x, DEST_W);
    s_op(c.out, op, x, DEST_F);
    if (value == STEP_OBJECT)
        c.self.offset = kind == ARITH_SLOT ? ptr.offset : 0;
}

void stk16_step(brg_ctx_t &c, const attrib_t &ptr, int down, step_value_t value)
{
    const regsyms_t &R = regsyms(c.u);
    const int op = down ? INST_DECF : INST_INCF;
    const attrib_t &d = c.self;
    const int32_t k = ptr.offset;
    c.out.node(ptr.ilist);
    const s_byte_t low{stk_byte(c.out, k), 0, 0};
    if (value == STEP_OLD)
        ozxMovFFX(c.out, 1, low.sym, low.offset, d.sym, d.offset);
    s_op(c.out, op, low, DEST_F);
    if (value == STEP_NEW)
        ozxMovFFX(c.out, 1, low.sym, low.offset, d.sym, d.offset);
    stk_byte(c.out, k + 1, true);
    if (value == STEP_OLD)
        ozxMovFFX(c.out, 1, R.PLUSW2sym, 0, d.sym, d.offset + 1);
    // INCF leaves the carry set on a wrap to 0, DECF clear on a borrow.
    c.out.node(down ? objBCLiteral(2, c.out.line, c.out.file) : objBNCLiteral(2, c.out.line, c.out.file));
    c.out.inst(izx_opWF(op, R.PLUSW2sym, 0, DEST_F));
    if (value == STEP_NEW)
        ozxMovFFX(c.out, 1, R.PLUSW2sym, 0, d.sym, d.offset + 1);
}

// ------------------------------------------------------------ 16-bit RAM and frame

void ram16_op_stk(brg_ctx_t &c, const attrib_t &r, arith_opnd_t rkind, const attrib_t &s, arith_opnd_t skind,
                  arith_opnd_t dkind)
{
    const int opcode = c.p->opcode;
    const int cop = c.p->data.expr.cop;
    const attrib_t &d = c.self;
    const bool r_banked = rkind == ARITH_BANKED;
    const bool d_banked = dkind == ARITH_BANKED;
    const bool both = r_banked && d_banked;
    // The frame value is the minuend: W holds r's byte, the frame byte is
    // the file operand, and the result always goes through W.
    const bool s_minuend = opcode == I_SUB16 && &s == &c.kid[0];
    const bool in_place = !s_minuend && ozx_same(d.sym, d.offset, r.sym, r.offset);
    c.out.node(r.ilist);
    c.out.node(s.ilist);
    if (r_banked != d_banked)
        ozxBanksel(c.out, r_banked ? r.sym : d.sym, r_banked ? r.offset : d.offset);
    for (int i = 0; i < 2; i++) {
        const s_byte_t rb{r.sym, r.offset + i, r_banked};
        if (s_minuend) {
            if (both)
                ozxBanksel(c.out, r.sym, r.offset);
            s_op(c.out, INST_MOVF, rb, DEST_W);
            s_op16(c.out, opcode, cop, i, s_byte(c.out, s, skind, i, 2), DEST_W);
        } else {
            s_op(c.out, INST_MOVF, s_byte(c.out, s, skind, i, 2), DEST_W);
            // Subtracting a slot off offset 0, the high byte selects the
            // bank of r's high byte (the same bank).
            if (both)
                ozxBanksel(c.out, r.sym, r.offset + (opcode == I_SUB16 && skind == ARITH_SLOT ? i : 0));
            s_op16(c.out, opcode, cop, i, rb, in_place ? DEST_F : DEST_W);
        }
        if (!in_place) {
            if (both)
                ozxBanksel(c.out, d.sym, d.offset);
            c.out.inst(izx_MOVWF(d.sym, d.offset + i));
        }
    }
}

void stk16_op_wzx(brg_ctx_t &c, const attrib_t &s, const attrib_t &w)
{
    const regsyms_t &R = regsyms(c.u);
    const int cop = c.p->data.expr.cop;
    const attrib_t &d = c.self;
    c.out.node(s.ilist);
    c.out.node(w.ilist);
    c.out.inst(izx_MOVWF(R.INDF1sym, 0));
    stk_copy_out(c.out, STK_INDEXED, s.offset, 2, d.sym, d.offset);
    ozxLoadW(c.out, R.INDF1sym, 0, 0);
    ozxcopWF(c.out, cop, d.sym, d.offset, DEST_F, 0);
    // The operand's high byte is 0: a carry to add, a byte to clear, or
    // the copied high byte already the result.
    if (cop == B_ADD) {
        c.out.inst(izx_MOVLW(0));
        c.out.inst(izx_opWF(INST_ADDWFC, d.sym, d.offset + 1, DEST_F));
    } else if (cop == B_AND) {
        c.out.inst(izx_CLRF(d.sym, d.offset + 1));
    }
}

void stk16_negate_to_dest(brg_ctx_t &c, const attrib_t &s, arith_opnd_t kind)
{
    const attrib_t &d = c.self;
    c.out.node(s.ilist);
    stk_copy_out(c.out, s_form(kind, 2), kind == ARITH_SLOT ? s.offset : 0, 2, d.sym, d.offset);
    // NEGF sets the carry when the low byte is 0: the complemented high
    // byte takes it.
    if (kind == ARITH_SLOT0)
        c.out.inst(izx_MOVLW(0));
    c.out.inst(izx_NEGF(d.sym, d.offset));
    c.out.inst(izx_opWF(INST_COMF, d.sym, d.offset + 1, DEST_F));
    if (kind != ARITH_SLOT0)
        c.out.inst(izx_MOVLW(0));
    c.out.inst(izx_opWF(INST_ADDWFC, d.sym, d.offset + 1, DEST_F));
}

void stk8_double_to_dest(brg_ctx_t &c, const attrib_t &s, arith_opnd_t kind)
{
    const attrib_t &d = c.self;
    c.out.node(s.ilist);
    const s_byte_t x = s_frame_byte(c.out, s, kind);
    c.out.inst(izx_CLRF(d.sym, d.offset + 1));
    s_op(c.out, INST_RLCF, x, DEST_W);
    c.out.inst(izx_ANDLW(0xFE));
    c.out.inst(izx_opWF(INST_RLCF, d.sym, d.offset + 1, DEST_F));
    c.out.inst(izx_MOVWF(d.sym, d.offset));
}
