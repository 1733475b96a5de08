// Shapes of the non-extended build's byte compound division and modulo
// (see the header).
#include "compound_div8_trad_shapes.h"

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

namespace {

void s_movff(brg_ctx_t &c, symbol_t *src, int32_t src_off, symbol_t *dst, int32_t dst_off)
{
    ozxMovFFX(c.out, 1, src, src_off, dst, dst_off);
}

// The operand of the target byte, with the MOVLW a frame slot k needs.
struct s_byte {
    symbol_t *sym;
    int32_t offset;
};
// Asking for slot k emits its MOVLW, so the operand returned holds only until W changes and must
// be requested again after that. For D8T_ROM the caller does the TBLRD beforehand and the TBLWT
// after a change.
s_byte s_target(brg_ctx_t &c, d8_target_t t)
{
    const regsyms_t &R = regsyms(c.u);
    const attrib_t &k = c.kid[0];
    switch (t) {
    case D8T_RAM: return {k.sym, k.offset};
    case D8T_STK0: return {R.INDF2sym, 0};
    case D8T_STK: c.out.inst(izx_MOVLW(k.offset & 0xFF)); return {R.PLUSW2sym, 0};
    case D8T_FSR0: return {R.INDF0sym, 0};
    case D8T_ROM: return {R.TABLATsym, 0};
    }
    return {nullptr, 0};
}

// The own words of a target that is a variable or a frame slot.
void s_result(brg_ctx_t &c, d8_target_t t)
{
    if (t == D8T_RAM) {
        c.self.sym = c.kid[0].sym;
        c.self.offset = c.kid[0].offset;
    } else if (t == D8T_STK0) {
        c.self.offset = 0;
    } else if (t == D8T_STK) {
        c.self.offset = c.kid[0].offset;
    }
}

// The divisor's byte for its load and its sign test; a banked byte is
// tested after its BANKSEL, a frame slot after its MOVLW.
s_byte s_divisor(brg_ctx_t &c, d8_divisor_t d)
{
    const regsyms_t &R = regsyms(c.u);
    const attrib_t &k = c.kid[1];
    switch (d) {
    case D8D_ACCESS:
    case D8D_BANKED: return {k.sym, k.offset};
    case D8D_STK0: return {R.INDF2sym, 0};
    case D8D_STK: c.out.inst(izx_MOVLW(k.offset & 0xFF)); return {R.PLUSW2sym, 0};
    case D8D_BARG:
    case D8D_CNST: break;
    }
    return {R.BARGB0sym, 0};
}

// Tests bit 7 of the divisor so that the instruction emitted next, the caller's NEGF, runs only
// for a negative one; nothing may come between the two. A D8D_BARG divisor is tested in TABLAT,
// where d8_lib saved it before the call.
void s_sign_test(brg_ctx_t &c, d8_divisor_t d)
{
    const regsyms_t &R = regsyms(c.u);
    int access = 0;
    s_byte b{R.TABLATsym, 0};
    if (d == D8D_BANKED) {
        ozxBanksel(c.out, c.kid[1].sym, c.kid[1].offset);
        access = 1;
    }
    if (d != D8D_BARG)
        b = s_divisor(c, d);
    c.out.node(objBTFBCLiteral(b.sym, b.offset, access, 7, 2, c.out.line, c.out.file));
}

} // namespace

void d8_lib(brg_ctx_t &c, cmp_op_t op, int is_signed, d8_target_t t, d8_divisor_t d, int negative)
{
    const regsyms_t &R = regsyms(c.u);
    KV_ASSERT(op == CMP_DIV || op == CMP_MOD);
    // A pointer target is set up after a divisor in memory, so that FSR0 or TBLPTR still holds
    // when used. A computed divisor comes last instead, leaving BARGB0 ready, and a constant takes
    // no code from kid 1.
    const bool through_pointer = t == D8T_FSR0 || t == D8T_ROM;
    if (through_pointer && d != D8D_BARG && d != D8D_CNST)
        c.out.node(c.kid[1].ilist);
    c.out.node(c.kid[0].ilist);
    if (d == D8D_BARG || (!through_pointer && d != D8D_CNST))
        c.out.node(c.kid[1].ilist);
    const bool remainder = op == CMP_MOD, sign = remainder && is_signed != 0;

    if (t == D8T_ROM)
        c.out.inst(izx_TBLRD());
    s_byte x = s_target(c, t);
    // The dividend must leave TABLAT before a computed divisor is saved there below, or a D8T_ROM
    // target's old value would be lost.
    s_movff(c, x.sym, x.offset, R.AARGB0sym, 0);
    if (d == D8D_CNST) {
        uint32_t k = brg_u8(c.p->right);
        if (k == 0)
            c.out.inst(izx_CLRF(R.BARGB0sym, 0));
        else if (k == 0xFF)
            c.out.inst(izx_SETF(R.BARGB0sym, 0));
        else {
            c.out.inst(izx_MOVLW(static_cast<int32_t>(k)));
            c.out.inst(izx_MOVWF(R.BARGB0sym, 0));
        }
    } else if (d == D8D_BARG) {
        if (sign)
            s_movff(c, R.BARGB0sym, 0, R.TABLATsym, 0);
    } else {
        s_byte r = s_divisor(c, d);
        s_movff(c, r.sym, r.offset, R.BARGB0sym, 0);
    }
    ozxCallCMATHZX(c.out, is_signed ? R.FXD0808Ssym : R.FXD0808Usym);
    if (sign) {
        if (d != D8D_CNST)
            s_sign_test(c, d);
        // A constant's sign is known beforehand through `negative`, so its NEGF is emitted without
        // a test or left out.
        if (d != D8D_CNST || negative)
            c.out.inst(izx_NEGF(R.REMB0sym, 0));
    }
    // The k in W is not expected to survive the call, so slot k gets a second MOVLW. FSR0 and
    // TBLPTR are not reloaded, so the library routine has to leave them alone.
    x = s_target(c, t);
    s_movff(c, remainder ? R.REMB0sym : R.AARGB0sym, 0, x.sym, x.offset);
    if (t == D8T_ROM)
        c.out.inst(izx_TBLWT());
    s_result(c, t);
}

void d8_field(brg_ctx_t &c, cmp_op_t op, int is_signed, d8_target_t t, d8_divisor_t d)
{
    const regsyms_t &R = regsyms(c.u);
    // D8D_BARG is excluded: its sign is tested in TABLAT, which for D8T_ROM must keep the old byte
    // until the field is merged.
    KV_ASSERT((t == D8T_FSR0 || t == D8T_ROM) && (d == D8D_ACCESS || d == D8D_BANKED));
    c.out.node(c.kid[1].ilist);
    c.out.node(c.kid[0].ilist);
    const attrib_t &f = c.kid[0];
    const int b = f.bit_offset, w = f.bit_width;
    KV_ASSERT(b >= 0 && w >= 1 && b + w <= 8);
    // With b = 2 and w = 3, m is 0x07, in_place 0x1C, others 0xE3 and above 0xF8.
    const int32_t m = (1 << w) - 1, in_place = (m << b) & 0xFF, others = ~in_place & 0xFF, above = ~m & 0xFF;
    const bool field_signed = (f.bitf_flags & 1) != 0;
    symbol_t *byte = t == D8T_ROM ? R.TABLATsym : R.INDF0sym;
    // The result register, and the byte after it that keeps the new
    // value right-aligned while the byte is rewritten.
    symbol_t *r = op == CMP_MOD ? R.REMB0sym : R.AARGB0sym;
    auto sign_extend = [&] {
        if (!field_signed)
            return;
        // The test governs the IORLW after it: with w = 3, a field of 5 has bit 2 set and becomes
        // 0xFD (-3), while 2 stays 2.
        c.out.node(objBTFBCLiteral(R.WREGsym, 0, 0, w - 1, 2, c.out.line, c.out.file));
        c.out.inst(izx_IORLW(above));
    };

    if (t == D8T_ROM)
        c.out.inst(izx_TBLRD());
    c.out.inst(izx_opWF(INST_MOVF, byte, 0, OZX_W));
    // Masking first lets the rotations act as shifts: 0xB4 & 0x1C is 0x14, and two rotations right
    // give 5.
    c.out.inst(izx_ANDLW(in_place));
    for (int i = 0; i < b; i++)
        c.out.inst(izx_opWF(INST_RRNCF, R.WREGsym, 0, OZX_F));
    sign_extend();
    c.out.inst(izx_MOVWF(R.AARGB0sym, 0));
    s_movff(c, c.kid[1].sym, c.kid[1].offset, R.BARGB0sym, 0);
    ozxCallCMATHZX(c.out, is_signed ? R.FXD0808Ssym : R.FXD0808Usym);
    if (op == CMP_MOD && is_signed) {
        s_sign_test(c, d);
        c.out.inst(izx_NEGF(R.REMB0sym, 0));
    }
    c.out.inst(izx_opWF(INST_MOVF, r, 0, OZX_W));
    // Cutting the result to the field's width keeps it off the neighbouring bits; as b + w is at
    // most 8, rotating it left then wraps nothing round.
    c.out.inst(izx_ANDLW(m));
    c.out.inst(izx_MOVWF(r, 0));
    c.out.inst(izx_MOVWF(r, 1));
    for (int i = 0; i < b; i++)
        c.out.inst(izx_opWF(INST_RLNCF, r, 0, OZX_F));
    if (others == 0xFF) {
        c.out.inst(izx_opWF(INST_MOVF, byte, 0, OZX_W));
    } else {
        // Continuing the example with an unsigned 5 / 2: 0xB4 & 0xE3 keeps 0xA0, the quotient 2
        // has been rotated to 8, and the byte becomes 0xA8.
        c.out.inst(izx_MOVLW(others));
        c.out.inst(izx_opWF(INST_ANDWF, byte, 0, OZX_W));
    }
    c.out.inst(izx_opWF(INST_IORWF, r, 0, OZX_W));
    c.out.inst(izx_MOVWF(byte, 0));
    if (t == D8T_ROM)
        c.out.inst(izx_TBLWT());
    // The node's value is the field as stored, cut to w bits and then sign-extended, and it ends
    // in W.
    c.out.inst(izx_opWF(INST_MOVF, r, 1, OZX_W));
    sign_extend();
}

void d8_slot_fold(brg_ctx_t &c, d8_target_t t, d8_fold_t f)
{
    const regsyms_t &R = regsyms(c.u);
    KV_ASSERT(t == D8T_STK0 || t == D8T_STK);
    c.out.node(c.kid[0].ilist);
    s_result(c, t);
    const uint32_t k = brg_u8(c.p->right);
    const int32_t o = c.kid[0].offset & 0xFF;
    // A slot k worked on in INDF1, the free byte at the stack pointer.
    auto in_scratch = [&](auto work) {
        if (t == D8T_STK0) {
            work(R.INDF2sym);
            return;
        }
        // `work` may load W for its own use, so it cannot operate on PLUSW2; k is loaded again for
        // the copy back for the same reason.
        c.out.inst(izx_MOVLW(o));
        s_movff(c, R.PLUSW2sym, 0, R.INDF1sym, 0);
        work(R.INDF1sym);
        c.out.inst(izx_MOVLW(o));
        s_movff(c, R.INDF1sym, 0, R.PLUSW2sym, 0);
    };
    switch (f) {
    case D8_DIV_ONE: break;
    case D8_DIV_MINUS_ONE:
    case D8_MOD_ONE: {
        s_byte x = s_target(c, t);
        c.out.inst(f == D8_MOD_ONE ? izx_CLRF(x.sym, x.offset) : izx_NEGF(x.sym, x.offset));
        if (f == D8_MOD_ONE)
            c.self.icnst = 0;
        break;
    }
    case D8_MOD_POW2:
        in_scratch([&](symbol_t *b) {
            // This holds for an unsigned byte and a power of two: 77 % 16 is 0x4D & 0x0F, which is
            // 13.
            c.out.inst(izx_MOVLW(static_cast<int32_t>(k - 1)));
            c.out.inst(izx_opWF(INST_ANDWF, b, 0, OZX_F));
        });
        break;
    case D8_DIV_POW2:
        // 77 / 8 becomes a right shift by 3 and gives 9.
        in_scratch([&](symbol_t *b) { ozxSHR8InPlaceByConst(c.out, b, 0, 0, brg::log2(k)); });
        break;
    }
}
