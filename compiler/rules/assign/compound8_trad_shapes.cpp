// Shapes of the non-extended build's byte compound assignments (see the
// header).
#include "compound8_trad_shapes.h"

#include <cstdint>

#include "attrib.h"
#include "brg_costs.h"
#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "ozx.h"
#include "ozx_emit.h"
#include "ozx_list.h"
#include "ozx_ops.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"

namespace {

// The include file named by the guards' internal-error reports.
const char *const kGuardFile = "genzx-arith-assign8";

// Both multiplications can share one path because the low byte of a product does not depend on the
// sign: 0xFE * 3 is 762 (0x2FA) unsigned and -6 (0xFA) signed.
bool s_is_mul(const brg_ctx_t &c)
{
    return c.p->opcode == I_MUL8AS || c.p->opcode == I_MUL8AU;
}

// The rule's constant byte (the node's right child).
uint32_t s_m(const brg_ctx_t &c)
{
    return brg_u8(c.p->right);
}

void s_check(bool holds, const char *text)
{
    if (!holds)
        _assert(text, kGuardFile, __LINE__);
}

// MOVLW with the low 8 bits of a frame offset: W addresses the slot
// through PLUSW2.
void s_point(brg_ctx_t &c, int32_t k)
{
    // PLUSW2 adds W to FSR2 as a signed byte, so masking keeps a negative offset usable: -3
    // becomes 0xFD. The load destroys W, so no operand may be waiting there.
    c.out.inst(izx_MOVLW(k & 0xFF));
}

// The operation of a non-multiplying node on sym+offset with destination
// `dest`: the operator's instruction for I_cop8A, SUBWF for I_SUB8A.
void s_op(brg_ctx_t &c, symbol_t *sym, int32_t offset, int dest)
{
    // SUBWF computes file register minus W, so the target has to be the file operand and the right
    // side has to be in W already.
    if (c.p->opcode == I_SUB8A)
        c.out.inst(izx_opWF(INST_SUBWF, sym, offset, dest));
    else
        ozxcopWF(c.out, brg_cop(c.p), sym, offset, dest, 0);
}

// The byte at sym+offset combined with W in place; with C8_WREG the new
// byte also in W (OP f,W; MOVWF f). A multiplication leaves the product's
// low byte in PRODL and stores it.
void s_in_place(brg_ctx_t &c, symbol_t *sym, int32_t offset, c8_res_t res)
{
    const regsyms_t &R = regsyms(c.u);
    if (s_is_mul(c)) {
        c.out.inst(izx_MULWF(sym, offset));
        ozxMovFFX(c.out, 1, R.PRODLsym, 0, sym, offset);
    } else if (res == C8_WREG) {
        // MOVWF affects no status flags, so the flags set by OP f,W still describe the stored
        // byte.
        s_op(c, sym, offset, OZX_W);
        c.out.inst(izx_MOVWF(sym, offset));
    } else {
        s_op(c, sym, offset, OZX_F);
    }
}

// W := the right operand (kid 1).
void s_load_w(brg_ctx_t &c, c8_src_t src)
{
    const regsyms_t &R = regsyms(c.u);
    const attrib_t &r = c.kid[1];
    switch (src) {
    case C8_W: break;
    case C8_BANKED:
        ozxBanksel(c.out, r.sym, r.offset);
        c.out.inst(izx_opWF(INST_MOVF, r.sym, r.offset, OZX_W));
        break;
    case C8_ACCESS: c.out.inst(izx_opWF(INST_MOVF, r.sym, r.offset, OZX_W)); break;
    case C8_STK0: c.out.inst(izx_opWF(INST_MOVF, R.INDF2sym, 0, OZX_W)); break;
    case C8_STK:
        s_point(c, r.offset);
        // W is index and destination at once: MOVF reads PLUSW2 with the offset in W and only then
        // replaces W with the byte.
        c.out.inst(izx_opWF(INST_MOVF, R.PLUSW2sym, 0, OZX_W));
        break;
    case C8_FSR0: c.out.inst(izx_opWF(INST_MOVF, R.INDF0sym, 0, OZX_W)); break;
    case C8_TBLPTR:
        c.out.inst(izx_TBLRD());
        c.out.inst(izx_opWF(INST_MOVF, R.TABLATsym, 0, OZX_W));
        break;
    }
}

// The own offset word of a slot result: 0 for slot 0, else the target's.
void s_slot_result(brg_ctx_t &c, c8_slot_t slot)
{
    c.self.offset = slot == C8_SLOT0 ? 0 : c.kid[0].offset;
}

// The slot's byte into INDF1 (MOVLW k; MOVFF PLUSW2,INDF1), `work` on it,
// then `from` back into the slot (MOVLW k; MOVFF from,PLUSW2).
template <typename Work>
void s_through_scratch(brg_ctx_t &c, int32_t k, symbol_t *from, Work work)
{
    const regsyms_t &R = regsyms(c.u);
    s_point(c, k);
    ozxMovFFX(c.out, 1, R.PLUSW2sym, 0, R.INDF1sym, 0);
    work();
    // `work` may leave anything in W, so k is loaded again; without it the copy back would go to
    // the wrong offset.
    s_point(c, k);
    ozxMovFFX(c.out, 1, from, 0, R.PLUSW2sym, 0);
}

} // namespace

void c8_access_w(brg_ctx_t &c)
{
    const attrib_t &x = c.kid[0];
    c.out.node(x.ilist);
    c.out.node(c.kid[1].ilist);
    s_in_place(c, x.sym, x.offset, C8_WREG);
    c.self.sym = x.sym;
    c.self.offset = x.offset;
}

void c8_slot0_w(brg_ctx_t &c, c8_res_t res)
{
    const regsyms_t &R = regsyms(c.u);
    c.out.node(c.kid[0].ilist);
    c.out.node(c.kid[1].ilist);
    s_in_place(c, R.INDF2sym, 0, res);
    if (res == C8_SLOT)
        c.self.offset = 0;
}

// Both kids' code is finished before the slot is copied to INDF1, so it cannot overwrite the
// scratch byte. The operand has to be loaded inside the work step: one already in W (C8_W) would
// have been replaced by k.
void c8_slot_mem(brg_ctx_t &c, c8_src_t src, c8_res_t res)
{
    const regsyms_t &R = regsyms(c.u);
    c.out.node(c.kid[0].ilist);
    c.out.node(c.kid[1].ilist);
    const bool mul = s_is_mul(c);
    // MULWF leaves INDF1 at the old value, so a multiplication copies back PRODL instead. With 20
    // in the slot and 13 on the right the product is 260 (0x104), and the slot becomes 4.
    s_through_scratch(c, c.kid[0].offset, mul ? R.PRODLsym : R.INDF1sym, [&] {
        s_load_w(c, src);
        if (mul)
            c.out.inst(izx_MULWF(R.INDF1sym, 0));
        else
            s_op(c, R.INDF1sym, 0, OZX_F);
    });
    if (res == C8_SLOT)
        s_slot_result(c, C8_SLOTK);
}

// Kid 0's pointer load follows kid 1's code so that FSR0 still holds at the operation. W is loaded
// after both, so the operand must be one that kid 0's code leaves alone.
void c8_fsr0_mem(brg_ctx_t &c, c8_src_t src, c8_res_t res)
{
    const regsyms_t &R = regsyms(c.u);
    c.out.node(c.kid[1].ilist);
    c.out.node(c.kid[0].ilist);
    s_load_w(c, src);
    s_in_place(c, R.INDF0sym, 0, res);
}

void c8_rom_mem(brg_ctx_t &c, c8_src_t src, c8_res_t res)
{
    const regsyms_t &R = regsyms(c.u);
    c.out.node(c.kid[1].ilist);
    c.out.node(c.kid[0].ilist);
    s_load_w(c, src);
    // The target is read only after the operand is in W, because an operand fetched through TABLAT
    // would overwrite it; TBLRD itself leaves W alone.
    c.out.inst(izx_TBLRD());
    s_in_place(c, R.TABLATsym, 0, res);
    c.out.inst(izx_TBLWT());
}

void c8_slot_sub_const(brg_ctx_t &c, c8_slot_t slot, c8_const_t m)
{
    const regsyms_t &R = regsyms(c.u);
    switch (m) {
    case C8_FF: s_check(s_m(c) == 0xFF, "RIGHT_CHILD(p)->data.expr.cnst.value.value.int8 == 0xff"); break;
    case C8_ONE: s_check(s_m(c) == 1, "RIGHT_CHILD(p)->data.expr.cnst.value.value.int8 == 1"); break;
    default: s_check(s_m(c) == 0, "RIGHT_CHILD(p)->data.expr.cnst.value.value.int8 == 0"); break;
    }
    c.out.node(c.kid[0].ilist);
    // Set before the early return, so that subtracting 0 still tells the value's user where it is.
    s_slot_result(c, slot);
    if (m == C8_ZERO)
        return;
    symbol_t *t = R.INDF2sym;
    if (slot == C8_SLOTK) {
        s_point(c, c.kid[0].offset);
        t = R.PLUSW2sym;
    }
    // Modulo 256, subtracting 0xFF is adding 1: 5 - 255 is -250, which is 6 as a byte.
    c.out.inst(izx_opWF(m == C8_FF ? INST_INCF : INST_DECF, t, 0, OZX_F));
}

void c8_slot_bits(brg_ctx_t &c)
{
    const regsyms_t &R = regsyms(c.u);
    const bool set = brg_cop(c.p) == B_OR;
    const uint32_t m = s_m(c);
    c.out.node(c.kid[0].ilist);
    s_point(c, c.kid[0].offset);
    // |= 0x81 gives BSF for bits 0 and 7, &= 0xF0 gives BCF for bits 0 to 3. Neither instruction
    // changes W, so the one MOVLW serves them all; a constant that changes nothing leaves just
    // that MOVLW.
    for (int i = 0; i < 8; i++) {
        const bool bit = ((m >> i) & 1) != 0;
        if (set && bit)
            c.out.inst(izx_BSF(R.PLUSW2sym, 0, i));
        else if (!set && !bit)
            c.out.inst(izx_BCF(R.PLUSW2sym, 0, i));
    }
    s_slot_result(c, C8_SLOTK);
}

void c8_slot_const(brg_ctx_t &c, c8_slot_t slot, int cop, c8_const_t m, c8_res_t res)
{
    const regsyms_t &R = regsyms(c.u);
    static const char *const cop_text[] = {"p->data.expr.cop == B_ADD", "p->data.expr.cop == B_AND",
                                           "p->data.expr.cop == B_OR", "p->data.expr.cop == B_XOR"};
    // `cop` indexes cop_text even when the check holds, so its range is asserted first. The table
    // relies on B_ADD, B_AND, B_OR and B_XOR being 0 to 3 in that order.
    KV_ASSERT(cop >= B_ADD && cop <= B_XOR);
    s_check(brg_cop(c.p) == cop, cop_text[cop]);
    const uint32_t v = s_m(c);
    int bit = -1;
    switch (m) {
    case C8_BIT:
        // An AND mask names its bit by the zero: 0xF7 gives bit 3, as 0x08 does for |= and ^=.
        if (cop == B_AND) {
            bit = ozx_single_clear_bit(v);
            s_check(bit >= 0, "log2 ((unsigned char)~(unsigned char)RIGHT_CHILD(p)->data.expr.cnst.value.value.int8) >= 0");
        } else {
            bit = ozx_single_bit(v);
            s_check(bit >= 0, "log2((unsigned char)RIGHT_CHILD(p)->data.expr.cnst.value.value.int8) >= 0");
        }
        break;
    case C8_FF: s_check(v == 0xFF, "RIGHT_CHILD(p)->data.expr.cnst.value.value.int8 == 0xff"); break;
    case C8_ZERO: s_check(v == 0, "RIGHT_CHILD(p)->data.expr.cnst.value.value.int8 == 0"); break;
    case C8_ONE: s_check(v == 1, "RIGHT_CHILD(p)->data.expr.cnst.value.value.int8 == 1"); break;
    }
    c.out.node(c.kid[0].ilist);
    // C8_ICNST suits only |= 0xFF and &= 0, whose results do not depend on the old byte.
    if (res == C8_ICNST)
        c.self.icnst = cop == B_OR ? 0xFF : 0;
    else
        s_slot_result(c, slot);
    // A constant that leaves the byte as it is: no code at all.
    if (m != C8_BIT && v == ozx_cop_identity_byte(cop))
        return;
    symbol_t *t = R.INDF2sym;
    if (slot == C8_SLOTK) {
        s_point(c, c.kid[0].offset);
        t = R.PLUSW2sym;
    }
    switch (m) {
    case C8_BIT:
        c.out.inst(cop == B_OR ? izx_BSF(t, 0, bit) : cop == B_XOR ? izx_BTG(t, 0, bit) : izx_BCF(t, 0, bit));
        break;
    case C8_FF:
        // &= 0xFF has already returned as an identity, so the last arm is left to +=.
        if (cop == B_OR)
            c.out.inst(izx_SETF(t, 0));
        else if (cop == B_XOR)
            c.out.inst(izx_opWF(INST_COMF, t, 0, OZX_F));
        else
            c.out.inst(izx_opWF(INST_DECF, t, 0, OZX_F)); // += 0xFF: minus 1
        break;
    case C8_ZERO: c.out.inst(izx_CLRF(t, 0)); break; // &= 0
    case C8_ONE: c.out.inst(izx_opWF(INST_INCF, t, 0, OZX_F)); break;
    }
}

void c8_slot_mul_pow2(brg_ctx_t &c, c8_slot_t slot, bool negated)
{
    const regsyms_t &R = regsyms(c.u);
    const uint32_t m = s_m(c);
    // The shift count: 0x10 gives 4; with `negated`, 0xFE is first turned into 2 and gives 1. 0xFF
    // gives 0, so NEGF alone does the work.
    const int n = ozx_single_bit(negated ? (0u - m) & 0xFF : m);
    c.out.node(c.kid[0].ilist);
    s_slot_result(c, slot);
    auto shift = [&](symbol_t *t) {
        if (negated)
            c.out.inst(izx_NEGF(t, 0));
        if (n > 0)
            ozxSHL8InPlaceByConst(c.out, t, 0, 0, n);
    };
    // The shift may need W for itself, for instance to load a MULWF factor, so it cannot run on
    // PLUSW2, whose address depends on W. INDF2 has no such tie.
    if (slot == C8_SLOT0)
        shift(R.INDF2sym);
    else
        s_through_scratch(c, c.kid[0].offset, R.INDF1sym, [&] { shift(R.INDF1sym); });
}

void c8_field_one_stk(brg_ctx_t &c)
{
    const regsyms_t &R = regsyms(c.u);
    const attrib_t &f = c.kid[0];
    const bool sub = c.p->opcode == I_SUB8A;
    // Modulo 2, subtracting an odd number flips the bit: 0 - 1 gives 1 and 1 - 3 gives 0. An even
    // constant would change nothing, so the toggle depends on this check.
    if (sub)
        s_check((s_m(c) & 1) == 1, "(RIGHT_CHILD(p)->data.expr.cnst.value.value.int8 & 0x01)==1");
    c.out.node(f.ilist);
    s_point(c, f.offset);
    if (sub) {
        c.out.inst(izx_BTG(R.PLUSW2sym, 0, f.bit_offset));
        return;
    }
    ozxcopBitfieldOneLiteral(c.out, brg_cop(c.p), R.PLUSW2sym, 0, 0, f.bit_offset, static_cast<int32_t>(s_m(c)));
    c.self.bit_offset = f.bit_offset;
    c.self.bit_width = f.bit_width;
    c.self.bitf_flags = f.bitf_flags;
}
