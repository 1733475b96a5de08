// Shapes of the comparison rules whose code depends on the constant.
#include "compare_shapes.h"

#include <cstdint>

#include "attrib.h"
#include "diag.h"
#include "obj.h"
#include "pcodell.h"
#include "reduce.h"
#include "seq/seq.h"
#include "seq/seq_ops.h"

namespace {

// Byte `byte` of kid `kid`'s object in `place` (not through FSR0).
sq_loc s_byte(int kid, operand_place_t place, int byte)
{
    // Access and banked RAM get the same form, so for OPND_BANKED the caller must emit the BANKSEL
    // before any instruction that uses the result.
    return SQ_AT(SQ_K0 + kid, place == OPND_FRAME ? SQ_SLOT : 0, byte);
}

} // namespace

void signed_compare_gcnst(brg_ctx_t &c, int x_kid, operand_place_t place, difference_t diff)
{
    // s_byte has no form for an object reached through FSR0.
    KV_ASSERT(place != OPND_FSR0);
    const int g_kid = 1 - x_kid, g = SQ_K0 + g_kid;
    const int bytes = pcodell_op_bytes(c.p->opcode);
    const int top = bytes - 1;
    // Each byte takes two one-word instructions, and the displacement counts from the branch
    // itself, hence the extra 1: 3 for one byte, 5 for two, 9 for four.
    const int past = 2 * bytes + 1; // the subtraction's words
    if (bytes == 1) {
        sq_kid(c, 0);
        sq_kid(c, 1);
    } else {
        sq_kid(c, g_kid);
        sq_kid(c, x_kid);
    }
    if (place == OPND_BANKED)
        sq_banksel(c, s_byte(x_kid, place, 0));
    const gcnst_t &k = c.kid[g_kid].gcnst; // no float: the rules' guard
    const bool address = k.type == RELOC_CONST;
    // Used for integers only; an address gets its sign from the emitted code. The sign bit is
    // taken at the node's width: bit 7 for one byte, bit 15 for two.
    const bool negative = ((static_cast<uint32_t>(k.value.ival) >> (8 * bytes - 1)) & 1) != 0;
    const sq_loc x_top = s_byte(x_kid, place, top);
    if (diff == DIFF_X_MINUS_G) {
        if (address) {
            // RLCF leaves the rotated byte in W, so the top byte is loaded again before the XORWF.
            sq_load_w(c, g, top);
            sq_dest(c, INST_RLCF, SQ_AT(SQ_REG_WREG, 0, 0), SQ_W);
            sq_load_w(c, g, top);
            sq_dest(c, INST_XORWF, x_top, SQ_W);
            sq_branch_lit(c, objBNLiteral, past);
        } else {
            // This carry is the result when the branch is taken: a non-negative x is not below a
            // negative g (set), and a negative x is below a non-negative g (clear).
            sq_bit(c, negative ? INST_BSF : INST_BCF, SQ_AT(SQ_REG_STATUS, 0, 0), 0);
            sq_dest(c, INST_MOVF, x_top, SQ_W);
            sq_branch_lit(c, negative ? objBNNLiteral : objBNLiteral, past);
        }
        // Loading W between the bytes must leave the carry alone, since SUBWFB takes the borrow of
        // the byte before from it.
        for (int i = 0; i < bytes; i++) {
            sq_load_w(c, g, i);
            sq_dest(c, i == 0 ? INST_SUBWF : INST_SUBWFB, s_byte(x_kid, place, i), SQ_W);
        }
    } else {
        // The carry now holds x's sign, which is also the result when the signs differ: clear
        // means x is the greater.
        sq_dest(c, INST_RLCF, x_top, SQ_W);
        if (address) {
            sq_load_w(c, g, top);
            sq_dest(c, INST_XORWF, x_top, SQ_W);
            sq_branch_lit(c, objBNLiteral, past);
        } else {
            sq_branch_lit(c, negative ? objBNCLiteral : objBCLiteral, past);
        }
        sq_dest(c, INST_MOVF, s_byte(x_kid, place, 0), SQ_W);
        // SUBLW takes no borrow in, so the carry left by the sign test does not disturb byte 0.
        // For 300 - 301, 44 - 45 borrows, then 1 - 1 less the borrow borrows again, and the carry
        // ends clear.
        sq_sublw_g(c, g);
        for (int i = 1; i < bytes; i++) {
            sq_load_w(c, g, i);
            sq_dest(c, INST_SUBFWB, s_byte(x_kid, place, i), SQ_W);
        }
    }
    sq_done(c);
}

void signed_compare24_icnst(brg_ctx_t &c, int x_kid, operand_place_t place)
{
    const int i_kid = 1 - x_kid;
    constexpr int kPast = 7; // the subtraction's words
    sq_kid(c, i_kid);
    sq_kid(c, x_kid);
    if (place == OPND_BANKED)
        sq_banksel(c, s_byte(x_kid, place, 0));
    if (place == OPND_FSR0)
        sq_movlw(c, 2);
    const bool negative = ((static_cast<uint32_t>(c.kid[i_kid].icnst) >> 23) & 1) != 0;
    sq_bit(c, negative ? INST_BSF : INST_BCF, SQ_AT(SQ_REG_STATUS, 0, 0), 0);
    // Through FSR0 the emitted operands for bytes 0 and 1 advance the pointer, so they must be
    // used once each and in ascending order. The early read of the top byte goes through PLUSW0,
    // which does not move FSR0.
    auto x = [&](int byte) {
        if (place != OPND_FSR0)
            return s_byte(x_kid, place, byte);
        return byte < 2 ? SQ_AT(SQ_REG_POSTINC0, 0, 0) : SQ_AT(SQ_REG_INDF0, 0, 0);
    };
    auto i_byte = [&](int byte) { return SQ_LIT(SQL_KICNST, SQ_K0 + i_kid, byte, 0, 0, 0); };
    sq_dest(c, INST_MOVF, place == OPND_FSR0 ? SQ_AT(SQ_REG_PLUSW0, 0, 0) : x(2), SQ_W);
    sq_oplw(c, INST_XORLW, i_byte(2));
    sq_branch_lit(c, objBNLiteral, kPast);
    for (int b = 0; b < 3; b++) {
        sq_movlw(c, i_byte(b));
        sq_dest(c, b == 0 ? INST_SUBWF : INST_SUBWFB, x(b), SQ_W);
    }
    sq_done(c);
}

void equal16_const(brg_ctx_t &c, operand_place_t place)
{
    sq_kid(c, 0);
    if (place == OPND_BANKED)
        sq_banksel(c, s_byte(0, place, 0));
    auto x = [&](int byte) {
        if (place != OPND_FSR0)
            return s_byte(0, place, byte);
        return byte == 0 ? SQ_AT(SQ_REG_POSTINC0, 0, 0) : SQ_AT(SQ_REG_POSTDEC0, 0, 0);
    };
    const gcnst_t g = seq_node_constant(seq_constant_node(seq_operator_node(c.p)));
    const uint32_t k = static_cast<uint32_t>(g.value.ival);
    for (int b = 0; b < 2; b++) {
        const bool zero = ((k >> (8 * b)) & 0xFF) == 0;
        // The branch skips byte 1's code, one word for MOVF or two for MOVLW and XORWF, plus 1 for
        // the branch itself. When it is taken Z is still clear from byte 0, so the result reads as
        // unequal.
        if (b == 1)
            sq_branch_lit(c, objBNZLiteral, zero ? 2 : 3);
        // MOVF alone sets Z for a zero byte, so no XOR is needed.
        if (zero) {
            sq_dest(c, INST_MOVF, x(b), SQ_W);
        } else {
            sq_movlw(c, SQ_LIT(SQL_C, 0, b, 0, 0, 0));
            sq_dest(c, INST_XORWF, x(b), SQ_W);
        }
    }
    sq_done(c);
}
