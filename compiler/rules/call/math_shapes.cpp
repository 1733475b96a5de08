// Shapes of the compound multiply, divide and modulo rules.
#include "math_shapes.h"

#include <cstdint>

#include "attrib.h"
#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "obj.h"
#include "ozx.h"
#include "ozx_list.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"
#include "seq/seq.h"

namespace {

// Emits the instruction sequences for compound multiply, divide and modulo, with one shape per
// kind of destination. Each shape places the kids' code, pushes the destination's old value low
// byte first through FSR1, calls the routine chosen from the opcode, and pops the result from its
// top byte down. FSR1 is the state the steps share: it must end on the result's low byte, where
// the right operand began, or the software stack drifts. The bit-field shape handles one byte and
// adds masking and rotation around the same call.
constexpr int DEST_W = 0;
constexpr int DEST_F = 1;

// The operand width of the node's operator in bytes.
int s_bytes(const brg_ctx_t &c)
{
    int n = pcodell_op_bytes(c.p->opcode);
    // The shapes move the result's low byte outside their loops, so a width of 0 would still move
    // one byte.
    if (n < 1 || n > 4)
        _assert("math operand width", __FILE__, __LINE__);
    return n;
}

void s_movff(ozx_list_t &out, symbol_t *src, int32_t src_offset, symbol_t *dst, int32_t dst_offset)
{
    ozxMovFFX(out, 1, src, src_offset, dst, dst_offset);
}

// MOVF POSTDEC1,F: FSR1 steps back to the top byte of the n-byte result.
void s_to_top_byte(ozx_list_t &out)
{
    const regsyms_t &R = regsyms(out.u);
    // The call leaves FSR1 one past the result, so for two bytes at s and s+1 this steps it from
    // s+2 to s+1. Only the decrement is wanted: with F as the destination the byte read goes back
    // where it was and W is kept.
    out.inst(izx_opWF(INST_MOVF, R.POSTDEC1sym, 0, DEST_F));
}

// The right operand's code and the left operand's (kid 0) in the order of
// the destination's kind: a RAM or frame-slot destination's code first, a
// destination that FSR0 or TBLPTR addresses last, next to its use.
void s_kids(brg_ctx_t &c, bool pointer_last)
{
    // The right operand's code may itself use FSR0 or TBLPTR, so the code that loads the
    // destination's pointer has to follow it. In both orders the right operand is on the stack
    // before the shape pushes the left one.
    if (pointer_last) {
        c.out.node(c.kid[1].ilist);
        c.out.node(c.kid[0].ilist);
    } else {
        c.out.node(c.kid[0].ilist);
        c.out.node(c.kid[1].ilist);
    }
}

void s_call(brg_ctx_t &c)
{
    const regsyms_t &R = regsyms(c.u);
    ozxCallCMATHZX(c.out, math_routine(R, c.p->opcode));
}

} // namespace

// Products share one routine per width because the low n bytes do not depend on sign: 0xFFFF * 2
// gives 0xFFFE whether 0xFFFF is read as -1 or 65535. Quotients and remainders do depend on it:
// 0xFE / 2 is 0xFF signed but 0x7F unsigned.
symbol_t *math_routine(const regsyms_t &R, int opcode)
{
    switch (opcode) {
    case I_DIV8S: case I_DIV8AS: return R.__div08ssym;
    case I_DIV8U: case I_DIV8AU: return R.__div08usym;
    case I_MOD8S: case I_MOD8AS: return R.__mod08ssym;
    case I_MOD8U: case I_MOD8AU: return R.__mod08usym;
    case I_MUL16S: case I_MUL16U: case I_MUL16AS: case I_MUL16AU: return R.__mul16sym;
    case I_DIV16S: case I_DIV16AS: return R.__div16ssym;
    case I_DIV16U: case I_DIV16AU: return R.__div16usym;
    case I_MOD16S: case I_MOD16AS: return R.__mod16ssym;
    case I_MOD16U: case I_MOD16AU: return R.__mod16usym;
    case I_MUL24S: case I_MUL24U: case I_MUL24AS: case I_MUL24AU: return R.__mul24sym;
    case I_DIV24S: case I_DIV24AS: return R.__div24ssym;
    case I_DIV24U: case I_DIV24AU: return R.__div24usym;
    case I_MOD24S: case I_MOD24AS: return R.__mod24ssym;
    case I_MOD24U: case I_MOD24AU: return R.__mod24usym;
    case I_MUL32S: case I_MUL32U: case I_MUL32AS: case I_MUL32AU: return R.__mul32sym;
    case I_DIV32S: case I_DIV32AS: return R.__div32ssym;
    case I_DIV32U: case I_DIV32AU: return R.__div32usym;
    case I_MOD32S: case I_MOD32AS: return R.__mod32ssym;
    case I_MOD32U: case I_MOD32AU: return R.__mod32usym;
    default: _assert("operator without a math routine", __FILE__, __LINE__);
    }
    return nullptr;
}

void math_assign_ram(brg_ctx_t &c, const attrib_t &dst)
{
    const regsyms_t &R = regsyms(c.u);
    const int n = s_bytes(c);
    s_kids(c, false);
    for (int i = 0; i < n; i++)
        s_movff(c.out, dst.sym, dst.offset + i, R.POSTINC1sym, 0);
    s_call(c);
    if (n == 1) {
        call_pop_argframe(c.out, 1);
    } else {
        s_to_top_byte(c.out);
        // The highest byte lies nearest the top of the stack, so offsets run down: 3, 2, 1 for
        // four bytes. Byte 0 is read through INDF1 below, without a further decrement, which
        // leaves FSR1 balanced.
        for (int i = n - 1; i >= 1; i--)
            s_movff(c.out, R.POSTDEC1sym, 0, dst.sym, dst.offset + i);
    }
    s_movff(c.out, R.INDF1sym, 0, dst.sym, dst.offset);
    c.self.sym = dst.sym;
    c.self.offset = dst.offset;
}

void math_assign_slot(brg_ctx_t &c, const attrib_t &dst)
{
    const regsyms_t &R = regsyms(c.u);
    const int n = s_bytes(c);
    s_kids(c, false);
    for (int i = 0; i < n; i++)
        ozxMovSF(c.out, seq_slot(dst.offset + i), R.POSTINC1sym, 0);
    s_call(c);
    if (n == 1) {
        call_pop_argframe(c.out, 1);
    } else {
        s_to_top_byte(c.out);
        // MOVSF takes a frame slot only as its source, so each result byte returns through W and
        // an indexed MOVWF. W's earlier content is lost.
        for (int i = n - 1; i >= 1; i--) {
            c.out.inst(izx_opWF(INST_MOVF, R.POSTDEC1sym, 0, DEST_W));
            c.out.inst(izx_MOVWF_idx(seq_slot(dst.offset + i)));
        }
    }
    c.out.inst(izx_opWF(INST_MOVF, R.INDF1sym, 0, DEST_W));
    c.out.inst(izx_MOVWF_idx(seq_slot(dst.offset)));
    c.self.offset = dst.offset;
}

void math_assign_fsr0(brg_ctx_t &c)
{
    const regsyms_t &R = regsyms(c.u);
    const int n = s_bytes(c);
    s_kids(c, true);
    // The last byte is read through INDF0 so that FSR0 stays on the top byte: for four bytes at p
    // it stops at p+3. The write-back then steps down to p. FSR0 is not reloaded after the call,
    // so the routine has to preserve it.
    for (int i = 0; i < n - 1; i++)
        s_movff(c.out, R.POSTINC0sym, 0, R.POSTINC1sym, 0);
    s_movff(c.out, R.INDF0sym, 0, R.POSTINC1sym, 0);
    s_call(c);
    if (n == 1) {
        call_pop_argframe(c.out, 1);
    } else {
        s_to_top_byte(c.out);
        for (int i = 0; i < n - 1; i++)
            s_movff(c.out, R.POSTDEC1sym, 0, R.POSTDEC0sym, 0);
    }
    s_movff(c.out, R.INDF1sym, 0, R.INDF0sym, 0);
}

void math_assign_tblptr(brg_ctx_t &c)
{
    const regsyms_t &R = regsyms(c.u);
    const int n = s_bytes(c);
    s_kids(c, true);
    for (int i = 0; i < n; i++) {
        // The last read does not increment, so TBLPTR stays on the top byte, ready for the
        // descending writes. TABLAT holds one byte at a time and must be pushed before the next
        // read replaces it.
        c.out.inst(i < n - 1 ? izx_TBLRDPOSTINC() : izx_TBLRD());
        s_movff(c.out, R.TABLATsym, 0, R.POSTINC1sym, 0);
    }
    s_call(c);
    if (n == 1) {
        call_pop_argframe(c.out, 1);
    } else {
        s_to_top_byte(c.out);
        for (int i = 0; i < n - 1; i++) {
            // TABLAT has to be loaded before the table write, which stores it and then steps
            // TBLPTR down.
            s_movff(c.out, R.POSTDEC1sym, 0, R.TABLATsym, 0);
            c.out.inst(izx_TBLWTPOSTDEC());
        }
    }
    s_movff(c.out, R.INDF1sym, 0, R.TABLATsym, 0);
    c.out.inst(izx_TBLWT());
}

void math_assign_field(brg_ctx_t &c, const attrib_t &field, int at)
{
    const regsyms_t &R = regsyms(c.u);
    static const uint8_t kOnes[8] = {1, 3, 7, 15, 31, 63, 127, 255};
    const int b = field.bit_offset;
    const int w = field.bit_width;
    if (w < 1 || w > 8 || b < 0 || b + w > 8)
        _assert("bit-field within one byte", __FILE__, __LINE__);
    const uint8_t ones = kOnes[w - 1];
    // For a 3-bit field at bit 2, ones is 7 and mask is 0x1C. The check above keeps the shifted
    // mask within one byte.
    const uint8_t mask = static_cast<uint8_t>(ones << b);

    // The field's byte as an operand.
    symbol_t *sym = field.sym;
    int32_t off = field.offset;
    if (at == MATH_FIELD_FSR0) {
        sym = R.INDF0sym;
        off = 0;
    } else if (at == MATH_FIELD_TBLPTR) {
        sym = R.TABLATsym;
        off = 0;
    } else if (at != MATH_FIELD_ACCESS && at != MATH_FIELD_BANKED) {
        _assert("bit-field place", __FILE__, __LINE__);
    }

    s_kids(c, at == MATH_FIELD_FSR0 || at == MATH_FIELD_TBLPTR);
    // The bank is selected after the kids' code, which could change it. There is no second
    // selection for the write-back, so the bank has to hold across the call, as does TABLAT for a
    // field in program memory.
    if (at == MATH_FIELD_BANKED)
        ozxBanksel(c.out, sym, off);
    else if (at == MATH_FIELD_TBLPTR)
        c.out.inst(izx_TBLRD());
    c.out.inst(izx_opWF(INST_MOVF, sym, off, DEST_W));
    // Clearing the neighbouring bits first means the rotations bring only zeros in above the
    // field: 0xF7 & 0x1C is 0x14, and two rotations give 0x05.
    c.out.inst(izx_ANDLW(mask));
    for (int i = 0; i < b; i++)
        c.out.inst(izx_opWF(INST_RRNCF, R.WREGsym, 0, DEST_W));
    // A signed field's value: a set top bit is copied into the bits above
    // it. The unsigned operators meet a signed field when a signed
    // destination is divided by an unsigned value at least as wide; they
    // divide the field's value taken as unsigned, as for a signed char and
    // in the non-extended build.
    if (pcodell_op_sign(c.p->opcode) == PCODELL_SIGNED || (field.bitf_flags & 1) != 0) {
        // The branch passes over the IORLW when the field's top bit is clear. For 0x05 with width
        // 3, bit 2 is set, so OR with 0xF8 gives 0xFD, which is -3.
        c.out.node(objBTFBCLiteral(R.WREGsym, 0, 0, w - 1, 2, c.out.line, c.out.file));
        c.out.inst(izx_IORLW(static_cast<uint8_t>(~ones)));
    }
    c.out.inst(izx_MOVWF(R.POSTINC1sym, 0));
    s_call(c);
    call_pop_argframe(c.out, 1);
    // The result is shifted in its stack byte because W is needed for the masks. Bits that do not
    // fit the field may wrap round to the bottom, so the AND with the mask must come after the
    // rotations.
    for (int i = 0; i < b; i++)
        c.out.inst(izx_opWF(INST_RLNCF, R.INDF1sym, 0, DEST_F));
    c.out.inst(izx_MOVLW(mask));
    c.out.inst(izx_opWF(INST_ANDWF, R.INDF1sym, 0, DEST_F));
    // The field is cleared in the destination and the new bits are ORed in: with a result of -1,
    // 0xF7 & 0xE3 is 0xE3, and 0xE3 | 0x1C is 0xFF.
    c.out.inst(izx_MOVLW(static_cast<uint8_t>(~mask)));
    c.out.inst(izx_opWF(INST_ANDWF, sym, off, DEST_F));
    c.out.inst(izx_opWF(INST_MOVF, R.INDF1sym, 0, DEST_W));
    c.out.inst(izx_opWF(INST_IORWF, sym, off, DEST_F));
    // Until here only TABLAT has changed; TBLPTR has not moved since the read, so the write goes
    // to the same address.
    if (at == MATH_FIELD_TBLPTR)
        c.out.inst(izx_TBLWT());

    // Behind a pointer there is no symbol to hand on, so the own frame gets only the field's
    // position, width and flags.
    if (at == MATH_FIELD_ACCESS || at == MATH_FIELD_BANKED) {
        c.self.sym = field.sym;
        c.self.offset = field.offset;
    }
    c.self.bit_offset = field.bit_offset;
    c.self.bit_width = field.bit_width;
    c.self.bitf_flags = field.bitf_flags;
}
