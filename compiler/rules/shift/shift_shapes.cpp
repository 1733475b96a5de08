// Shapes of the shift rules that call the engine's shift routines.
#include "shift_shapes.h"

#include <cstdint>

#include "attrib.h"
#include "brg.h"
#include "brg_costs.h"
#include "diag.h"
#include "izx.h"
#include "ozx.h"
#include "ozx_emit.h"
#include "ozx_ops.h"
#include "ozx_list.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"
#include "seq/seq.h"
#include "seq/seq_ops.h"

namespace {

// A place as the routines name it: the symbol, offset and banked flag.
struct s_where {
    symbol_t *sym;
    int32_t offset;
    int banked;
};

s_where s_operand(const regsyms_t &R, const attrib_t &a, shift_place_t at)
{
    switch (at) {
    case SHIFT_ACCESS: return {a.sym, a.offset, 0};
    case SHIFT_BANKED: return {a.sym, a.offset, 1};
    case SHIFT_FSR0: return {R.INDF0sym, 0, 0};
    case SHIFT_TBLPTR: return {R.TBLPTRDEREFsym, 0, 0};
    case SHIFT_W: return {R.WREGsym, 0, 0};
    case SHIFT_STK: return {R.INDF2sym, a.offset, 0};
    }
    KV_ASSERT(false);
    return {nullptr, 0, 0};
}

bool s_pointer(shift_place_t at)
{
    return at == SHIFT_FSR0 || at == SHIFT_TBLPTR;
}

bool s_left(const pcodell_t *p)
{
    return pcodell_op_family(p->opcode) == PCODELL_FAM_SHL;
}

// The kids' code: a value reached through a pointer is loaded last, so
// that the count's code cannot move the pointer; otherwise the count comes
// last, so that a count in W is still there.
void s_kids(brg_ctx_t &c, const attrib_t &value, shift_place_t at, const attrib_t &count)
{
    if (s_pointer(at)) {
        c.out.node(count.ilist);
        c.out.node(value.ilist);
    } else {
        c.out.node(value.ilist);
        c.out.node(count.ilist);
    }
}

// The own frame after a shift in place.
void s_result(brg_ctx_t &c, const attrib_t &obj, shift_place_t at)
{
    if (!s_pointer(at)) {
        c.self.sym = obj.sym;
        c.self.offset = obj.offset;
    }
}

// One rotate through the carry of the 16-bit value lo:hi in place: left
// from the low byte up, right from the high byte down.
void s_rotate16(brg_ctx_t &c, bool left, sq_loc lo, sq_loc hi)
{
    sq_dest(c, left ? INST_RLCF : INST_RRCF, left ? lo : hi, SQ_F);
    sq_dest(c, left ? INST_RLCF : INST_RRCF, left ? hi : lo, SQ_F);
}

} // namespace

void shift_in_place(brg_ctx_t &c, const attrib_t &obj, shift_place_t at, const attrib_t &count, shift_place_t count_at)
{
    const regsyms_t &R = regsyms(c.u);
    const s_where v = s_operand(R, obj, at), k = s_operand(R, count, count_at);
    const int n = pcodell_op_bytes(c.p->opcode);
    const bool left = s_left(c.p);
    s_kids(c, obj, at, count);
    if (n == 2) {
        if (left)
            ozxSHL16A(c.out, v.sym, v.offset, v.banked, k.sym, k.offset, k.banked, 0);
        else
            ozxSHR16A(c.out, 0, v.sym, v.offset, v.banked, k.sym, k.offset, k.banked);
    } else {
        KV_ASSERT(n == 3 || n == 4);
        if (left)
            ozxSHLLongA(c.out, n, 1, v.sym, v.offset, v.banked, k.sym, k.offset, k.banked);
        else
            ozxSHRLongA(c.out, 0, n, 1, v.sym, v.offset, v.banked, k.sym, k.offset, k.banked);
    }
    s_result(c, obj, at);
}

void shift_in_place_const(brg_ctx_t &c, const attrib_t &obj, shift_place_t at, const attrib_t &count)
{
    const regsyms_t &R = regsyms(c.u);
    const s_where v = s_operand(R, obj, at);
    const int n = pcodell_op_bytes(c.p->opcode);
    const bool left = s_left(c.p);
    s_kids(c, obj, at, count);
    if (n == 2) {
        const int32_t k = count.icnst & 0xFFFF;
        if (left)
            ozxSHL16A_Iconst(c.out, v.sym, v.offset, v.banked, k);
        else
            ozxSHR16A_Iconst(c.out, 0, v.sym, v.offset, v.banked, k);
    } else {
        KV_ASSERT(n == 3 || n == 4);
        if (left)
            ozxSHLLongA_Iconst(c.out, n, v.sym, v.offset, v.banked, count.icnst);
        else
            ozxSHRLongA_Iconst(c.out, 0, n, v.sym, v.offset, v.banked, count.icnst);
    }
    s_result(c, obj, at);
}

void shift_into(brg_ctx_t &c, const attrib_t &src, shift_place_t at, const attrib_t &count, shift_place_t count_at,
                int banked)
{
    const regsyms_t &R = regsyms(c.u);
    const s_where s = s_operand(R, src, at), k = s_operand(R, count, count_at);
    const int n = pcodell_op_bytes(c.p->opcode);
    KV_ASSERT(n == 3 || n == 4);
    s_kids(c, src, at, count);
    attrib_t &d = c.self;
    if (s_left(c.p))
        ozxSHLLong(c.out, n, d.sym, d.offset, banked, s.sym, s.offset, s.banked, k.sym, k.offset, k.banked);
    else
        ozxSHRLong(c.out, n, 0, d.sym, d.offset, banked, s.sym, s.offset, s.banked, k.sym, k.offset, k.banked);
}

void shift16_by_const(brg_ctx_t &c, const attrib_t &src, int count, int banked)
{
    const regsyms_t &R = regsyms(c.u);
    KV_ASSERT(count >= 8 && count <= 16);
    const bool left = s_left(c.p);
    const attrib_t &d = c.self;
    // The byte that survives, the byte it lands in, the byte that empties.
    const ozx_reg_t from{src.sym, src.offset + (left ? 0 : 1)};
    const ozx_reg_t to{d.sym, d.offset + (left ? 1 : 0)};
    const ozx_reg_t vacated{d.sym, d.offset + (left ? 0 : 1)};
    c.out.node(src.ilist);
    if (count <= 10 || count == 16) {
        ozx_banksel(c.out, d.sym, d.offset, banked);
        if (count == 16) {
            ozx_f(c.out, INST_CLRF, {d.sym, d.offset});
            ozx_f(c.out, INST_CLRF, {d.sym, d.offset + 1});
        } else {
            ozx_movff(c.out, from.sym, from.offset, to.sym, to.offset);
            ozx_f(c.out, INST_CLRF, vacated);
            for (int i = 8; i < count; i++) {
                ozx_bit(c.out, INST_BCF, {R.STATUSsym, 0}, OZX_CARRY);
                ozx_wf(c.out, left ? INST_RLCF : INST_RRCF, to, OZX_F);
            }
        }
    } else {
        // The byte is read into W and turned there before the vacated byte
        // is cleared (in place they are the same pair): a nibble swap for
        // 12 and 13, rotates without the carry for 14 and 15 (the second
        // one before the clear), then rotates through the carry for 11 and
        // 13, whose stray bits the mask removes.
        const int rotate = left ? INST_RRNCF : INST_RLNCF;
        const int carry_rotate = left ? INST_RLCF : INST_RRCF;
        const ozx_reg_t w{R.WREGsym, 0};
        ozx_banksel(c.out, src.sym, src.offset, banked);
        ozx_wf(c.out, count == 11 ? INST_MOVF : count <= 13 ? INST_SWAPF : rotate, from, OZX_W);
        if (count == 14)
            ozx_wf(c.out, rotate, w, OZX_W);
        ozx_f(c.out, INST_CLRF, vacated);
        for (int i = 0; i < (count == 11 ? 3 : count == 13 ? 1 : 0); i++)
            ozx_wf(c.out, carry_rotate, w, OZX_W);
        const int kept = 16 - count;
        c.out.inst(izx_ANDLW(left ? (0xFF << (8 - kept)) & 0xFF : 0xFF >> (8 - kept)));
        ozx_f(c.out, INST_MOVWF, to);
    }
}

void shl8_w_by_w(brg_ctx_t &c, bool banked)
{
    sAllocTempStorage(c.u, &c.self, 1);
    c.self.size = 1;
    const sq_loc t = SQ_AT(SQ_R, banked ? SQ_BANKED : 0, 0);
    sq_kid(c, 1);
    if (banked)
        sq_banksel(c, SQ_AT(SQ_R, 0, 0));
    sq_movwf(c, t);
    sq_kid(c, 0);
    if (banked)
        sq_banksel(c, SQ_AT(SQ_R, 0, 0));
    sq_shift_w_by(c, true, t);
    sq_done(c);
}

void shift16_gconst_by_w(brg_ctx_t &c, bool left)
{
    KV_ASSERT(c.kid[0].gcnst.type != FLOAT_CONST);
    const sq_loc lo = SQ_AT(SQ_R, SQ_SLOT, 0), hi = SQ_AT(SQ_R, SQ_SLOT, 1);
    const sq_loc counter = SQ_AT(SQ_REG_INDF1, 0, 0);
    sq_kid(c, 0);
    sq_kid(c, 1);
    sq_movwf(c, counter);
    sq_load_w(c, SQ_K0, 0);
    sq_movwf(c, lo);
    sq_load_w(c, SQ_K0, 1);
    sq_movwf(c, hi);
    sq_branch_lit(c, objBranchLiteral, 4);
    sq_bit(c, INST_BCF, SQ_AT(SQ_REG_STATUS, 0, 0), 0);
    s_rotate16(c, left, lo, hi);
    sq_dest(c, INST_DECF, counter, SQ_F);
    sq_branch_lit(c, objBNNLiteral, -4);
    sq_done(c);
}

namespace {

// The loop of a 16-bit shift by the count in W: a carry-clear rotate of
// lo:hi, then W counted down, back 4 while `again` branches.
void s_loop16(brg_ctx_t &c, bool left, sq_loc lo, sq_loc hi, ocode_t *(*again)(int32_t, long, const char *))
{
    sq_bit(c, INST_BCF, SQ_AT(SQ_REG_STATUS, 0, 0), 0);
    s_rotate16(c, left, lo, hi);
    sq_dest(c, INST_DECF, SQ_AT(SQ_REG_WREG, 0, 0), SQ_W);
    sq_branch_lit(c, again, -4);
}

// Kid 0's two slot bytes copied into the own slot, unless it is the same.
void s_copy_slot16(brg_ctx_t &c)
{
    if (c.kid[0].offset == c.self.offset)
        return;
    sq_movss(c, SQ_AT(SQ_K0, SQ_SLOT, 0), SQ_AT(SQ_R, SQ_SLOT, 0));
    sq_movss(c, SQ_AT(SQ_K0, SQ_SLOT, 1), SQ_AT(SQ_R, SQ_SLOT, 1));
}

const sq_loc kSlotLo = SQ_AT(SQ_R, SQ_SLOT, 0), kSlotHi = SQ_AT(SQ_R, SQ_SLOT, 1);

} // namespace

void shift16_stk_by_w(brg_ctx_t &c, bool left, bool count_z)
{
    sq_kid(c, 0);
    sq_kid(c, 1);
    s_copy_slot16(c);
    if (count_z)
        sq_branch_lit(c, objBZLiteral, 6);
    else
        sq_branch_lit(c, objBranchLiteral, 4);
    s_loop16(c, left, kSlotLo, kSlotHi, count_z ? objBNZLiteral : objBNNLiteral);
    sq_done(c);
}

void shift16_stk_const(brg_ctx_t &c, bool left, int count)
{
    KV_ASSERT(count >= 3 && count <= 6);
    sq_kid(c, 0);
    if (count == 4 && c.kid[0].offset != c.self.offset) {
        // The byte that takes the other's nibble, then that other byte.
        const int into = left ? 1 : 0, other = 1 - into;
        sq_dest(c, INST_SWAPF, SQ_AT(SQ_K0, SQ_SLOT, into), SQ_W);
        sq_oplw(c, INST_ANDLW, left ? 0xF0 : 0x0F);
        sq_movwf(c, SQ_AT(SQ_R, SQ_SLOT, into));
        sq_dest(c, INST_SWAPF, SQ_AT(SQ_K0, SQ_SLOT, other), SQ_W);
        sq_oplw(c, INST_ANDLW, left ? 0x0F : 0xF0);
        sq_dest(c, INST_IORWF, SQ_AT(SQ_R, SQ_SLOT, into), SQ_F);
        sq_dest(c, INST_SWAPF, SQ_AT(SQ_K0, SQ_SLOT, other), SQ_W);
        sq_oplw(c, INST_ANDLW, left ? 0xF0 : 0x0F);
        sq_movwf(c, SQ_AT(SQ_R, SQ_SLOT, other));
    } else {
        s_copy_slot16(c);
        sq_movlw(c, count);
        s_loop16(c, left, kSlotLo, kSlotHi, objBNZLiteral);
    }
    sq_done(c);
}

void shift16_by_icnst(brg_ctx_t &c, bool left)
{
    sq_kid(c, 1);
    sq_kid(c, 0);
    if ((static_cast<uint32_t>(c.kid[1].icnst) & 0xFF) != 0) {
        sq_movlw(c, SQ_LIT(SQL_KICNST, SQ_K1, 0, 0, 0, 0));
        s_loop16(c, left, SQ_AT(SQ_R, 0, 0), SQ_AT(SQ_R, 0, 1), objBNZLiteral);
    }
    sq_done(c);
}

void shift_bit1_const(brg_ctx_t &c, bool left)
{
    sq_kid(c, 0);
    const bool kept = seq_node_constant(RIGHT_CHILD(c.p)).value.ival == 0 || (!left && (c.kid[0].bitf_flags & 1) != 0);
    if (!kept) {
        sq_banksel(c, SQ_AT(SQ_K0, 0, 0));
        sq_bit(c, INST_BCF, SQ_AT(SQ_K0, SQ_BANKED, 0), SQ_LIT(SQL_KBIT, SQ_K0, 0, 0, 0, 0));
    }
    sq_done(c);
}
