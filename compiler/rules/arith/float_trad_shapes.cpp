// Shapes of the non-extended build's floating-point rules (see the header).
#include "float_trad_shapes.h"

#include <cstdint>

#include "attrib.h"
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

// Emits the code of float constants, steps by 1.0, binary operators and compound assignments whose
// operands go to the math library in two register groups, A at AARGB2sym and B at BARGB2sym. The
// usual path is to emit the kids' code, fill A with the left operand and B with the right one,
// call the routine that s_routine picks, and move A, or an answer in W, to where it belongs.
// Values lie low byte first. The helpers depend on where the previous one left a pointer: an FSR0
// or TBLPTR read stops on byte 3 and the write-back walks down from there. FSR2 addresses the
// frame, so a walk that moves it also brings it back.
constexpr int kBytes = 4;
// The single-precision patterns of 1.0 and 0.0.
constexpr uint32_t kOne = 0x3F800000;
constexpr uint32_t kZero = 0;

// The library routine of the node's operator.
symbol_t *s_routine(const regsyms_t &R, const pcodell_t *p)
{
    // Steps share the add and subtract routines because flt_step puts 1.0 in B: x++ is A + 1.0 and
    // x-- is A - 1.0. A truth test shares the equality routine, with 0.0 as the other operand. An
    // operator of another width or family reaches the assertion.
    if (pcodell_op_width(p->opcode) == PCODELL_WF) {
        switch (pcodell_op_family(p->opcode)) {
        case PCODELL_FAM_COP: case PCODELL_FAM_PREINC: case PCODELL_FAM_PSTINC: return R.FPA32sym;
        case PCODELL_FAM_SUB: case PCODELL_FAM_PREDEC: case PCODELL_FAM_PSTDEC: return R.FPS32sym;
        case PCODELL_FAM_MUL: return R.FPM32sym;
        case PCODELL_FAM_DIV: return R.FPD32sym;
        case PCODELL_FAM_LT: return R.TALT32sym;
        case PCODELL_FAM_GT: return R.TAGT32sym;
        case PCODELL_FAM_EQ: case PCODELL_FAM_TST: return R.TAEQ32sym;
        default: break;
        }
    }
    KV_ASSERT(!"float rule on another operator");
    return nullptr;
}

// The float pattern of a constant node.
uint32_t s_bits(const pcodell_t *k)
{
    // The node's word is converted here before it is emitted, whereas kOne and kZero are already
    // in the emitted format and must not pass through this function.
    return get_float_representation(static_cast<uint32_t>(k->data.expr.cnst.value.value.word));
}

void s_mov(ozx_list_t &out, symbol_t *from, int32_t from_offset, symbol_t *to, int32_t to_offset)
{
    ozxMovFFX(out, 1, from, from_offset, to, to_offset);
}

// For operands addressed by name, whose offsets advance together. Indirect registers such as
// POSTINC0 need s_mov byte by byte, since there the pointer advances and not the offset.
void s_copy4(ozx_list_t &out, symbol_t *from, int32_t from_offset, symbol_t *to, int32_t to_offset)
{
    ozxMovFFX(out, kBytes, from, from_offset, to, to_offset);
}

void s_wreg_step(ozx_list_t &out, bool up)
{
    // W is the index that PLUSW2 adds to FSR2. MOVFF does not touch W, so the index survives the
    // copies between two steps.
    const regsyms_t &R = regsyms(out.u);
    out.inst(izx_opWF(up ? INST_INCF : INST_DECF, R.WREGsym, 0, OZX_W));
}

// The four bytes at FSR0 into `to`, FSR0 left on byte 3.
void s_read_fsr0(ozx_list_t &out, symbol_t *to)
{
    const regsyms_t &R = regsyms(out.u);
    // Byte 3 is read through INDF0 so that FSR0 stays on it; s_write_fsr0_down and s_keep start
    // from that position.
    for (int i = 0; i < kBytes; i++)
        s_mov(out, i < 3 ? R.POSTINC0sym : R.INDF0sym, 0, to, i);
}

// `from` into the four bytes below FSR0 (on byte 3), from byte 3 down;
// FSR0 ends on byte 0 (`below`: one byte under it).
void s_write_fsr0_down(ozx_list_t &out, symbol_t *from, bool below)
{
    const regsyms_t &R = regsyms(out.u);
    // With the float at 0x100, FSR0 enters at 0x103 and ends at 0x100, or at 0x0FF when `below`
    // makes the last store a POSTDEC0 too.
    for (int i = 3; i >= 0; i--)
        s_mov(out, from, i, i > 0 || below ? R.POSTDEC0sym : R.INDF0sym, 0);
}

// The frame slot at k read into reg+0..3 (`read`) or written from it,
// W stepped with INCF from MOVLW k.
void s_stk_up(ozx_list_t &out, int32_t k, symbol_t *reg, bool read)
{
    const regsyms_t &R = regsyms(out.u);
    // PLUSW2 takes W as a signed offset, so the mask also serves slots below FSR2: k = -2 gives
    // 0xFE, and the increments go on to 0xFF, 0x00 and 0x01, that is -2 to +1.
    out.inst(izx_MOVLW(k & 0xFF));
    for (int i = 0; i < kBytes; i++) {
        if (i > 0)
            s_wreg_step(out, true);
        if (read)
            s_mov(out, R.PLUSW2sym, 0, reg, i);
        else
            s_mov(out, reg, i, R.PLUSW2sym, 0);
    }
}

// The frame slot at k into reg+0..3 with a MOVLW per byte.
void s_stk_literal_read(ozx_list_t &out, int32_t k, symbol_t *reg)
{
    const regsyms_t &R = regsyms(out.u);
    for (int i = 0; i < kBytes; i++) {
        // The offset is loaded afresh for each byte, so nothing here depends on what W held
        // before.
        out.inst(izx_MOVLW((k + i) & 0xFF));
        s_mov(out, R.PLUSW2sym, 0, reg, i);
    }
}

// Frame slot 0 read into, or written from, reg+0..3: bytes 0 and 1
// through POSTINC2 and POSTDEC2 (FSR2 back where it was), 2 and 3 through
// PLUSW2.
void s_stk0_walk(ozx_list_t &out, symbol_t *reg, bool read)
{
    const regsyms_t &R = regsyms(out.u);
    for (int i = 0; i < kBytes; i++) {
        // Byte 0 moves FSR2 up to 1 and byte 1, accessed there, moves it back to 0. PLUSW2 then
        // counts from the original frame address with W = 2 and 3.
        symbol_t *slot = i == 0 ? R.POSTINC2sym : i == 1 ? R.POSTDEC2sym : R.PLUSW2sym;
        if (i == 2)
            out.inst(izx_MOVLW(2));
        if (i == 3)
            s_wreg_step(out, true);
        if (read)
            s_mov(out, slot, 0, reg, i);
        else
            s_mov(out, reg, i, slot, 0);
    }
}

// TBLPTR onto the software stack and back (FSR1 ends as it was).
void s_save_tblptr(ozx_list_t &out)
{
    const regsyms_t &R = regsyms(out.u);
    // FSR1 points at the first free byte, so the three pushes take it from S to S+3, with the
    // upper byte on top.
    s_mov(out, R.TBLPTRLsym, 0, R.POSTINC1sym, 0);
    s_mov(out, R.TBLPTRHsym, 0, R.POSTINC1sym, 0);
    s_mov(out, R.TBLPTRUsym, 0, R.POSTINC1sym, 0);
}
void s_restore_tblptr(ozx_list_t &out)
{
    const regsyms_t &R = regsyms(out.u);
    // Only steps FSR1 from the free byte S+3 back to S+2, where the upper byte lies. The bytes
    // come off in the reverse order of s_save_tblptr, and the last one uses INDF1 so that FSR1
    // stays at S.
    out.inst(izx_opWF(INST_MOVF, R.POSTDEC1sym, 0, OZX_F));
    s_mov(out, R.POSTDEC1sym, 0, R.TBLPTRUsym, 0);
    s_mov(out, R.POSTDEC1sym, 0, R.TBLPTRHsym, 0);
    s_mov(out, R.INDF1sym, 0, R.TBLPTRLsym, 0);
}

// Kept forms: the old value into the own destination d, the new (in A)
// back into the float. A destination that is A itself gets the old value
// through B.
void s_keep(brg_ctx_t &c, flt_read_t read)
{
    const regsyms_t &R = regsyms(c.u);
    ozx_list_t &out = c.out;
    const attrib_t &v = c.kid[0];
    symbol_t *d = c.self.sym;
    const int32_t doff = c.self.offset;
    // At this point A holds the new value and the float in memory still holds the old one. Copying
    // the old value straight into A would destroy the new one before it is stored.
    const bool into_a = d == R.AARGB2sym;
    switch (read) {
    case FLT_R_NAME:
        // The old value has to leave v before the next copy overwrites it. B can hold it because
        // the library call has already consumed the 1.0 there.
        s_copy4(out, v.sym, v.offset, into_a ? R.BARGB2sym : d, into_a ? 0 : doff);
        s_copy4(out, R.AARGB2sym, 0, v.sym, v.offset);
        if (into_a)
            s_copy4(out, R.BARGB2sym, 0, R.AARGB2sym, 0);
        break;
    case FLT_R_FSR0: {
        // FSR0 is on byte 3: the old bytes walk down, the new ones up.
        symbol_t *fresh = R.AARGB2sym;
        // Here it is the new value that moves to B, which frees A to receive the old bytes
        // directly in the loop below.
        if (into_a) {
            s_copy4(out, R.AARGB2sym, 0, R.BARGB2sym, 0);
            fresh = R.BARGB2sym;
        }
        // Ends with FSR0 on byte 0, which is where the upward loop starts; after that loop FSR0 is
        // on byte 3 again.
        for (int i = 3; i >= 0; i--)
            s_mov(out, i > 0 ? R.POSTDEC0sym : R.INDF0sym, 0, d, doff + i);
        for (int i = 0; i < kBytes; i++)
            s_mov(out, fresh, i, i < 3 ? R.POSTINC0sym : R.INDF0sym, 0);
        break;
    }
    default: {
        const int32_t k = read == FLT_R_STK0_WALK ? 0 : v.offset;
        // The remaining read forms are all frame slots and are reached through PLUSW2, whatever
        // pointer the read used. W starts at the top byte: k = 4 gives 7, 6, 5, 4.
        out.inst(izx_MOVLW((k + 3) & 0xFF));
        if (into_a) {
            // Exchanges the slot byte by byte in one pass: the old byte goes to B, then the new
            // one from A takes its place under the same index. A can take the old value only once
            // the last new byte has left it.
            for (int i = 3; i >= 0; i--) {
                s_mov(out, R.PLUSW2sym, 0, R.BARGB2sym, i);
                s_mov(out, R.AARGB2sym, i, R.PLUSW2sym, 0);
                if (i > 0)
                    s_wreg_step(out, false);
            }
            s_copy4(out, R.BARGB2sym, 0, R.AARGB2sym, 0);
            break;
        }
        // Two passes share one index. The old bytes are saved from k+3 down to k, and as W then
        // equals k the new bytes can go up from there without another MOVLW.
        for (int i = 3; i >= 0; i--) {
            s_mov(out, R.PLUSW2sym, 0, d, doff + i);
            if (i > 0)
                s_wreg_step(out, false);
        }
        for (int i = 0; i < kBytes; i++) {
            if (i > 0)
                s_wreg_step(out, true);
            s_mov(out, R.AARGB2sym, i, R.PLUSW2sym, 0);
        }
        break;
    }
    }
}

} // namespace

void flt_const(brg_ctx_t &c, flt_reg_t reg)
{
    const regsyms_t &R = regsyms(c.u);
    ozxMovLiteralFloat(c.out, reg == FLT_A ? R.AARGB2sym : R.BARGB2sym, 0, 0, s_bits(c.p));
}

// `read` and `write` must fit together: the FLT_W_FSR0 forms need FSR0 on byte 3, as FLT_R_FSR0
// and FLT_R_STK0_FSR0 leave it, and need it to keep that position across the library call.
void flt_step(brg_ctx_t &c, flt_read_t read, flt_write_t write, int banksel)
{
    const regsyms_t &R = regsyms(c.u);
    ozx_list_t &out = c.out;
    const attrib_t &v = c.kid[0];
    out.node(v.ilist);
    // Comes after the kid's code so that a bank selected in there does not replace this one.
    if (banksel)
        ozxBanksel(out, c.self.sym, c.self.offset);
    switch (read) {
    case FLT_R_NAME: s_copy4(out, v.sym, v.offset, R.AARGB2sym, 0); break;
    case FLT_R_FSR0: s_read_fsr0(out, R.AARGB2sym); break;
    case FLT_R_STK_STEP: s_stk_up(out, v.offset, R.AARGB2sym, true); break;
    case FLT_R_STK_LIT: s_stk_literal_read(out, v.offset, R.AARGB2sym); break;
    case FLT_R_STK0_FSR0:
        // Copies both bytes of FSR2, so slot 0 is read by the FSR0 walk while the frame pointer
        // itself stays put.
        ozxMovFFX(out, 2, R.FSR2Lsym, 0, R.FSR0Lsym, 0);
        s_read_fsr0(out, R.AARGB2sym);
        break;
    case FLT_R_STK0_WALK: s_stk0_walk(out, R.AARGB2sym, true); break;
    }
    ozxMovLiteralFloat(out, R.BARGB2sym, 0, 0, kOne);
    ozxCallCMATHZX(out, s_routine(R, c.p));
    switch (write) {
    case FLT_W_NAME: s_copy4(out, R.AARGB2sym, 0, v.sym, v.offset); break;
    case FLT_W_FSR0_BELOW: s_write_fsr0_down(out, R.AARGB2sym, true); break;
    case FLT_W_FSR0: s_write_fsr0_down(out, R.AARGB2sym, false); break;
    case FLT_W_STK_UP: s_stk_up(out, v.offset, R.AARGB2sym, false); break;
    // Stores the same four bytes as FLT_W_STK_UP in the opposite order: offset 1 gives W = 4, 3,
    // 2, 1.
    case FLT_W_STK_DOWN:
        out.inst(izx_MOVLW((v.offset + 3) & 0xFF));
        for (int i = 3; i >= 0; i--) {
            s_mov(out, R.AARGB2sym, i, R.PLUSW2sym, 0);
            if (i > 0)
                s_wreg_step(out, false);
        }
        break;
    case FLT_W_STK0: s_stk0_walk(out, R.AARGB2sym, false); break;
    case FLT_W_KEEP: s_keep(c, read); break;
    }
}

void flt_step_rom(brg_ctx_t &c)
{
    c.out.node(c.kid[0].ilist);
    // The post forms pass the node's own destination, since their result is the old value; the pre
    // forms have no destination to pass.
    switch (c.p->opcode) {
    case I_PREINCFROM: ozxPreIncROMFloat(c.out); break;
    case I_PREDECFROM: ozxPreDecROMFloat(c.out); break;
    case I_PSTINCFROM: ozxPstIncROMFloat(c.out, c.self.sym, c.self.offset); break;
    case I_PSTDECFROM: ozxPstDecROMFloat(c.out, c.self.sym, c.self.offset); break;
    default: KV_ASSERT(!"program-memory float step on another operator");
    }
}

void flt_binary(brg_ctx_t &c, flt_left_t left, flt_right_t right, flt_result_t result)
{
    const regsyms_t &R = regsyms(c.u);
    ozx_list_t &out = c.out;
    const attrib_t &l = c.kid[0];
    // The order of evaluation protects A. A left operand that ends in A is computed last, as the
    // right operand's code may use A; a named left operand is computed first and copied to A only
    // after both kids' code. With 0.0 on the right, kid 1 is not looked at.
    if (right == FLT_B_ZERO) {
        out.node(l.ilist);
    } else if (left == FLT_L_AARG) {
        out.node(c.kid[1].ilist);
        out.node(l.ilist);
    } else {
        out.node(l.ilist);
        out.node(c.kid[1].ilist);
    }
    if (right == FLT_B_ZERO)
        ozxMovLiteralFloat(out, R.BARGB2sym, 0, 0, kZero);
    if (left == FLT_L_NAME)
        s_copy4(out, l.sym, l.offset, R.AARGB2sym, 0);
    if (right == FLT_B_STK)
        s_stk_literal_read(out, c.kid[1].offset, R.BARGB2sym);
    // FSR2 goes from 0 to 3 over the first three bytes, and reading byte 3 with POSTDEC2 leaves it
    // at 2. The two MOVFs after the loop exist only to bring it back to 0; without them later
    // frame accesses would be off by two.
    if (right == FLT_B_STK0) {
        for (int i = 0; i < kBytes; i++)
            s_mov(out, i < 3 ? R.POSTINC2sym : R.POSTDEC2sym, 0, R.BARGB2sym, i);
        out.inst(izx_opWF(INST_MOVF, R.POSTDEC2sym, 0, OZX_F));
        out.inst(izx_opWF(INST_MOVF, R.POSTDEC2sym, 0, OZX_F));
    }
    ozxCallCMATHZX(out, s_routine(R, c.p));
    // FLT_RES_FLAG inverts a 0 or 1 in W, turning "equal" into "not equal": 1 becomes 0 and 0
    // becomes 1. Any other result form leaves the answer where the routine put it.
    if (result == FLT_RES_DEST)
        s_copy4(out, R.AARGB2sym, 0, c.self.sym, c.self.offset);
    else if (result == FLT_RES_FLAG)
        out.inst(izx_XORLW(1));
}

void flt_assign_var(brg_ctx_t &c)
{
    const regsyms_t &R = regsyms(c.u);
    const attrib_t &t = c.kid[0];
    c.out.node(t.ilist);
    c.out.node(c.kid[1].ilist);
    // The node's value is the variable itself, so whoever uses the result reads it from there,
    // after the store at the end.
    c.self.sym = t.sym;
    c.self.offset = t.offset;
    // Nothing here loads B, so kid 1's code must have left the right operand there. A is filled
    // only now because that code may use it.
    s_copy4(c.out, t.sym, t.offset, R.AARGB2sym, 0);
    ozxCallCMATHZX(c.out, s_routine(R, c.p));
    s_copy4(c.out, R.AARGB2sym, 0, t.sym, t.offset);
}

void flt_assign_fsr0(brg_ctx_t &c)
{
    const regsyms_t &R = regsyms(c.u);
    const attrib_t &r = c.kid[1];
    // The right operand comes first because its code may change FSR0, which kid 0's code sets for
    // the read and the write-back.
    c.out.node(r.ilist);
    c.out.node(c.kid[0].ilist);
    s_read_fsr0(c.out, R.AARGB2sym);
    s_copy4(c.out, r.sym, r.offset, R.BARGB2sym, 0);
    ozxCallCMATHZX(c.out, s_routine(R, c.p));
    // Starts on byte 3, where s_read_fsr0 stopped, and leaves FSR0 on the float's low byte.
    s_write_fsr0_down(c.out, R.AARGB2sym, false);
}

void flt_assign_rom(brg_ctx_t &c, int constant)
{
    const regsyms_t &R = regsyms(c.u);
    ozx_list_t &out = c.out;
    const attrib_t &r = c.kid[1];
    // A constant right operand is taken from the tree below, so its kid's code is not emitted.
    if (!constant)
        out.node(r.ilist);
    out.node(c.kid[0].ilist);
    const uint32_t bits = constant ? s_bits(c.p->right) : 0;
    // Byte i of the right operand into B: a constant byte through W (no
    // MOVLW when W already holds it), else a MOVFF.
    auto load_b = [&](int i) {
        if (!constant) {
            s_mov(out, r.sym, r.offset + i, R.BARGB2sym, i);
            return;
        }
        const uint32_t b = (bits >> (8 * i)) & 0xFF;
        // For 1.0 the bytes are 00, 00, 80, 3F: one MOVLW 0 serves bytes 0 and 1, then 0x80 and
        // 0x3F are loaded. This holds as long as nothing between two calls changes W; the TBLRD
        // and MOVFF of read_a do not.
        if (i == 0 || b != ((bits >> (8 * (i - 1))) & 0xFF))
            out.inst(izx_MOVLW(static_cast<int32_t>(b)));
        out.inst(izx_MOVWF(R.BARGB2sym, i));
    };
    auto read_a = [&](int i) {
        // The last read does not advance, so TBLPTR stays on byte 3 for the write-back.
        out.inst(i < 3 ? izx_TBLRDPOSTINC() : izx_TBLRD());
        s_mov(out, R.TABLATsym, 0, R.AARGB2sym, i);
    };
    if (c.p->opcode == I_DIVFA) {
        // Division loads the operands one after the other: the constant
        // before the reads, a RAM value after them.
        for (int i = 0; i < kBytes && constant; i++)
            load_b(i);
        for (int i = 0; i < kBytes; i++)
            read_a(i);
        for (int i = 0; i < kBytes && !constant; i++)
            load_b(i);
    } else {
        // Operators other than division interleave the two loads: a constant byte goes to B before
        // the matching table read, a RAM byte after it.
        for (int i = 0; i < kBytes; i++) {
            if (constant)
                load_b(i);
            read_a(i);
            if (!constant)
                load_b(i);
        }
    }
    // The write-back needs TBLPTR on byte 3, so its position is kept on the software stack across
    // the call. The operands are in A and B, so these three bytes do not get in their way.
    s_save_tblptr(out);
    ozxCallCMATHZX(out, s_routine(R, c.p));
    s_restore_tblptr(out);
    // TABLAT is filled before each table write. The pointer steps down after bytes 3, 2 and 1 and
    // stays on byte 0.
    for (int i = 3; i >= 0; i--) {
        s_mov(out, R.AARGB2sym, i, R.TABLATsym, 0);
        out.inst(i > 0 ? izx_TBLWTPOSTDEC() : izx_TBLWT());
    }
}
