// Shapes of the 16-bit operations whose code depends on where the result
// goes.
#include "op16_shapes.h"

#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "obj.h"
#include "pcodell.h"
#include "reduce.h"
#include "../seq/seq.h"
#include "../seq/seq_ops.h"

namespace {

// Any k other than 0 selects the second kid, so callers can name the two operands as k and 1 - k.
int s_kid_base(int k) { return k == 0 ? SQ_K0 : SQ_K1; }

// An operand's flags for where it is.
int s_flags(cop_opnd_t where) { return where == COP_SLOT ? SQ_SLOT : where == COP_BANKED ? SQ_BANKED : 0; }

// The own frame is the location of kid k (RAM) or its slot.
bool s_onto(brg_ctx_t &c, int k, bool slot)
{
    if (slot)
        return sq_holds(c, SQ_COND(SQC_SLOTS, 0, 0, 0), 1, SQ_AT(SQ_R, SQ_SLOT, 0),
                        SQ_AT(s_kid_base(k), SQ_SLOT, 0));
    return sq_holds(c, SQ_COND(SQC_SAME, 0, 0, 0), 0, SQ_AT(SQ_R, 0, 0), SQ_AT(s_kid_base(k), 0, 0));
}

// The own frame is the register whose base is reg (the same symbol).
bool s_into_register(brg_ctx_t &c, int reg)
{
    return sq_holds(c, SQ_COND(SQC_SAME, 0, 0, 0), 2, SQ_AT(SQ_R, 0, 0), SQ_AT(reg, 0, 0));
}

int s_cop(const brg_ctx_t &c) { return seq_operator_node(c.p)->data.expr.cop; }

sq_loc s_reg(int reg, int plus) { return SQ_AT(reg, 0, plus); }

} // namespace

// The pointer's kid comes second so that its address is still in FSR0 or TBLPTR when the reads
// begin. The low bytes are combined first, and the carry of an addition must survive until the
// high bytes are; the MOVF, MOVWF and table reads in between leave C alone.
void cop16_via_pointer(brg_ctx_t &c, int ptr, op16_via_t via, cop_opnd_t other)
{
    const int o = s_kid_base(1 - ptr);
    const int of = s_flags(other);
    const bool slot = other == COP_SLOT;
    const int reg = via == OP16_FSR0 ? SQ_REG_FSR0L : SQ_REG_TBLPTRL;
    sq_kid(c, 1 - ptr);
    sq_kid(c, ptr);
    // If the result is the pointer register itself, storing its low byte at once would redirect
    // the second read, so the result is parked elsewhere until both reads are done.
    const bool held = s_into_register(c, reg);
    // The byte read through the pointer into W; the second read steps back
    // for a slot operand.
    auto read = [&](bool first) {
        // With a slot operand the pointer goes p, p + 1 and back to p; without one it ends at p +
        // 2.
        const bool back = !first && slot;
        if (via == OP16_FSR0) {
            sq_dest(c, INST_MOVF, s_reg(back ? SQ_REG_POSTDEC0 : SQ_REG_POSTINC0, 0), SQ_W);
        } else {
            sq_inst(c, back ? izx_TBLRDPOSTDEC : izx_TBLRDPOSTINC);
            sq_dest(c, INST_MOVF, s_reg(SQ_REG_TABLAT, 0), SQ_W);
        }
    };
    // With a slot operand the low byte waits in the byte FSR1 points at, and the high byte can go
    // straight to the result because both reads are over by then. Otherwise both bytes wait in the
    // PROD pair.
    const sq_loc lo = !held ? SQ_AT(SQ_R, 0, 0) : slot ? s_reg(SQ_REG_INDF1, 0) : s_reg(SQ_REG_PRODL, 0);
    const sq_loc hi = held && !slot ? s_reg(SQ_REG_PRODL, 1) : SQ_AT(SQ_R, 0, 1);
    read(true);
    sq_copwf(c, false, false, SQ_AT(o, of, 0), SQ_W);
    sq_movwf(c, lo);
    read(false);
    sq_copwf(c, false, true, SQ_AT(o, of, 1), SQ_W);
    sq_movwf(c, hi);
    if (held && slot) {
        sq_movff(c, 1, SQ_K0, lo, SQ_AT(SQ_R, 0, 0));
    } else if (held) {
        sq_movff(c, 1, SQ_K0, lo, s_reg(reg, 0));
        sq_movff(c, 1, SQ_K0, hi, s_reg(reg, 1));
    }
    sq_done(c);
}

// SUBWF and SUBWFB compute file minus W, so which operand is loaded into W depends on which kid is
// the pointer. The result may not be a slot.
void sub16_via_fsr0(brg_ctx_t &c, int ptr, cop_opnd_t other, cop_opnd_t to)
{
    KV_ASSERT(to != COP_SLOT);
    const int o = s_kid_base(1 - ptr);
    const int of = s_flags(other);
    const bool slot = other == COP_SLOT;
    const bool each = other == COP_BANKED && to == COP_BANKED; // a BANKSEL before each access
    const int df = to == COP_BANKED ? SQ_BANKED : 0;
    const sq_loc second = s_reg(slot ? SQ_REG_POSTDEC0 : SQ_REG_POSTINC0, 0);
    // TABLAT keeps the low byte of the difference while FSR0 is still needed for the second read.
    const sq_loc hold = s_reg(SQ_REG_TABLAT, 0);
    const bool held = s_into_register(c, SQ_REG_FSR0L);
    auto other_bank = [&] {
        if (each)
            sq_banksel(c, SQ_AT(o, 0, 0));
    };
    auto store = [&](sq_loc at) {
        if (each)
            sq_banksel(c, SQ_AT(SQ_R, 0, 0));
        sq_movwf(c, at);
    };
    // MOVFF changes neither W nor the status flags, so this copy can stand between the load of a
    // high byte and its SUBWFB without losing the byte or the borrow.
    auto release = [&] { sq_movff(c, 1, SQ_K0, hold, SQ_AT(SQ_R, 0, 0)); };

    sq_kid(c, 1 - ptr);
    sq_kid(c, ptr);
    if (!each && other == COP_BANKED)
        sq_banksel(c, SQ_AT(o, 0, 0));
    else if (!each && to == COP_BANKED)
        sq_banksel(c, SQ_AT(SQ_R, 0, 0));
    if (ptr == 1) { // the other kid minus the bytes through FSR0
        // With 0x0100 in the other kid and 0x0001 behind FSR0, the low bytes give 0x00 - 0x01 =
        // 0xFF with C clear (a borrow), and the high bytes 0x01 - 0x00 - 1 = 0x00, so the result
        // is 0x00FF.
        sq_dest(c, INST_MOVF, s_reg(SQ_REG_POSTINC0, 0), SQ_W);
        other_bank();
        sq_dest(c, INST_SUBWF, SQ_AT(o, of, 0), SQ_W);
        if (held)
            sq_movwf(c, hold);
        else
            store(SQ_AT(SQ_R, df, 0));
        sq_dest(c, INST_MOVF, second, SQ_W);
        if (held && !slot)
            release();
        other_bank();
        sq_dest(c, INST_SUBWFB, SQ_AT(o, of, 1), SQ_W);
        if (held && slot)
            release();
    } else { // the bytes through FSR0 minus the other kid
        other_bank();
        sq_dest(c, INST_MOVF, SQ_AT(o, of, 0), SQ_W);
        sq_dest(c, INST_SUBWF, s_reg(SQ_REG_POSTINC0, 0), SQ_W);
        if (held)
            sq_movwf(c, hold);
        else
            store(SQ_AT(SQ_R, df, 0));
        other_bank();
        sq_dest(c, INST_MOVF, SQ_AT(o, of, 1), SQ_W);
        sq_dest(c, INST_SUBWFB, second, SQ_W);
        if (held)
            release();
    }
    store(SQ_AT(SQ_R, df, 1));
    sq_done(c);
}

// Combines the 16-bit kid k with the other kid, whose low byte is in W. With OP16_HIGH_CARRY its
// bit 8 is in C, so C must be used or saved before an instruction overwrites it; otherwise its
// high byte counts as zero. The W kid comes second so that kid k's code cannot disturb W or C.
void cop16_w(brg_ctx_t &c, int k, cop_opnd_t from, cop_opnd_t to, op16_high_t high)
{
    const int x = s_kid_base(k);
    const int xf = s_flags(from);
    const int df = s_flags(to);
    const bool slots = from == COP_SLOT && to == COP_SLOT;
    const int cop = s_cop(c);
    KV_ASSERT((from == COP_SLOT) == (to == COP_SLOT));
    KV_ASSERT(high == OP16_HIGH_CARRY || (cop == B_ADD && !slots));
    KV_ASSERT(cop == B_ADD || high == OP16_HIGH_CARRY);
    KV_ASSERT(!slots || cop == B_ADD || cop == B_OR);
    const sq_loc scratch = s_reg(SQ_REG_INDF1, 0);
    auto d = [&](int i) { return SQ_AT(SQ_R, df, i); };
    auto kid = [&](int i) { return SQ_AT(x, xf, i); };

    sq_kid(c, k);
    sq_kid(c, 1 - k);
    const bool onto = s_onto(c, k, slots);
    if (slots && cop == B_OR) {
        if (onto) {
            sq_dest(c, INST_IORWF, kid(0), SQ_F);
        } else {
            sq_dest(c, INST_IORWF, kid(0), SQ_W);
            sq_movwf(c, d(0));
            sq_movss(c, kid(1), d(1));
        }
        // IORWF and the moves leave C as the W kid set it. A clear C skips the BSF, so bit 8 is
        // ORed in without needing a scratch byte.
        sq_branch_lit(c, objBNCLiteral, 2);
        sq_bit(c, INST_BSF, d(1), 0);
        sq_done(c);
        return;
    }
    if (slots && onto) { // B_ADD: each carry steps the high byte
        // The incoming carry is spent before ADDWF replaces it. For W = 0xFF with C set plus
        // 0x0001, the first INCF makes the high byte 1, ADDWF gives 0x00 with a new carry, and the
        // second INCF makes it 2: 0x0200.
        sq_branch_lit(c, objBNCLiteral, 2);
        sq_dest(c, INST_INCF, d(1), SQ_F);
        sq_dest(c, INST_ADDWF, d(0), SQ_F);
        sq_branch_lit(c, objBNCLiteral, 2);
        sq_dest(c, INST_INCF, d(1), SQ_F);
        sq_done(c);
        return;
    }
    if (onto) {
        if (high == OP16_HIGH_CARRY) {
            // Clearing first makes the rotate leave exactly 0 or 1 in the scratch byte, the W
            // kid's high byte. W is untouched, so the low operation can follow.
            sq_clrf(c, scratch);
            sq_dest(c, INST_RLCF, scratch, SQ_F);
        }
        if (cop == B_ADD) {
            if (to == COP_BANKED)
                sq_banksel(c, SQ_AT(SQ_R, 0, 0));
            sq_dest(c, INST_ADDWF, d(0), SQ_F);
            if (high == OP16_HIGH_CARRY)
                sq_dest(c, INST_MOVF, scratch, SQ_W);
            else
                sq_movlw(c, 0);
            // MOVF and MOVLW do not change C, so the carry of the low ADDWF is still there to be
            // added.
            sq_dest(c, INST_ADDWFC, d(1), SQ_F);
        } else {
            if (to == COP_BANKED)
                sq_banksel(c, SQ_AT(x, 0, 0));
            sq_copwf(c, false, false, kid(0), SQ_F);
            sq_dest(c, INST_MOVF, scratch, SQ_W);
            sq_copwf(c, false, true, kid(1), SQ_F);
        }
        sq_done(c);
        return;
    }
    // A copy. Two banked locations: a BANKSEL each time the code turns to
    // the other; one: a BANKSEL of it first.
    const bool both = from == COP_BANKED && to == COP_BANKED;
    int selected = -1;
    // Tracks which location's bank was selected last, so that consecutive accesses to the same one
    // share a BANKSEL. It emits nothing unless both locations are banked.
    auto at = [&](int base) {
        if (both && selected != base)
            sq_banksel(c, SQ_AT(base, 0, 0));
        selected = base;
    };
    if (!both && from == COP_BANKED)
        sq_banksel(c, SQ_AT(x, 0, 0));
    else if (!both && to == COP_BANKED)
        sq_banksel(c, SQ_AT(SQ_R, 0, 0));
    if (cop == B_ADD) {
        at(SQ_R);
        // The result's high byte doubles as the store for bit 8: it becomes 0 or 1 here, and the
        // last ADDWFC adds kid k's high byte and the low carry to it. This must come before the
        // low ADDWF, which overwrites C.
        sq_clrf(c, d(1));
        if (high == OP16_HIGH_CARRY)
            sq_dest(c, INST_RLCF, d(1), SQ_F);
        at(x);
        sq_dest(c, INST_ADDWF, kid(0), SQ_W);
        at(SQ_R);
        sq_movwf(c, d(0));
        at(x);
        sq_dest(c, INST_MOVF, kid(1), SQ_W);
        at(SQ_R);
        sq_dest(c, INST_ADDWFC, d(1), SQ_F);
    } else {
        at(x);
        sq_copwf(c, false, false, kid(0), SQ_W);
        at(SQ_R);
        sq_movwf(c, d(0));
        // Turns C into a byte of 0 or 1 in W. C is still the W kid's bit 8 here because addition
        // took the other branch and the bitwise operations leave C alone.
        sq_clrf(c, s_reg(SQ_REG_WREG, 0));
        sq_dest(c, INST_RLCF, s_reg(SQ_REG_WREG, 0), SQ_W);
        at(x);
        sq_copwf(c, false, true, kid(1), SQ_W);
        at(SQ_R);
        sq_movwf(c, d(1));
    }
    sq_done(c);
}

// Kid k is in a slot and the other kid is the 9-bit value in C and W. For k == 0 the result is the
// slot minus that value, for k == 1 the value minus the slot.
void sub16_w_slot(brg_ctx_t &c, int k)
{
    const int x = s_kid_base(k);
    auto d = [&](int i) { return SQ_AT(SQ_R, SQ_SLOT, i); };
    auto kid = [&](int i) { return SQ_AT(x, SQ_SLOT, i); };
    const bool onto = s_onto(c, k, true);
    sq_kid(c, k);
    sq_kid(c, 1 - k);
    // The carry, bit 8 of the value in W.
    const sq_loc carry = onto ? s_reg(SQ_REG_INDF1, 0) : d(1);
    sq_clrf(c, carry);
    sq_dest(c, INST_RLCF, carry, SQ_F);
    // The rotate out of a cleared byte leaves C at 0, which SUBFWB would take as a borrow. Setting
    // C makes the low subtraction start without one; SUBWF, used for k == 0, ignores C.
    if (k == 1)
        sq_bit(c, INST_BSF, s_reg(SQ_REG_STATUS, 0), 0);
    const int low = k == 0 ? INST_SUBWF : INST_SUBFWB;
    if (onto) {
        sq_dest(c, low, kid(0), SQ_F);
        sq_dest(c, INST_MOVF, s_reg(SQ_REG_INDF1, 0), SQ_W);
        sq_dest(c, k == 0 ? INST_SUBWFB : INST_SUBFWB, kid(1), SQ_F);
    } else {
        sq_dest(c, low, kid(0), SQ_W);
        sq_movwf(c, d(0));
        sq_dest(c, INST_MOVF, kid(1), SQ_W);
        // The instructions are swapped compared with the in-place path because W now holds the
        // slot's high byte and the file register holds bit 8. For k == 0, 0x0200 - 0x01FF gives
        // 0x01 with a borrow, then 0x02 - 0x01 - 1 = 0x00.
        sq_dest(c, k == 0 ? INST_SUBFWB : INST_SUBWFB, d(1), SQ_F);
    }
    sq_done(c);
}

// Which kid is loaded into W depends on where the result lies, so the operation must be
// commutative.
void cop16_slots(brg_ctx_t &c)
{
    auto slot = [](int base, int i) { return SQ_AT(base, SQ_SLOT, i); };
    sq_kid(c, 0);
    sq_kid(c, 1);
    // In place on one kid's slot (W the other's bytes), else through W.
    int onto = s_onto(c, 0, true) ? SQ_K0 : s_onto(c, 1, true) ? SQ_K1 : -1;
    const int target = onto < 0 ? SQ_K0 : onto;
    const int source = target == SQ_K0 ? SQ_K1 : SQ_K0;
    for (int i = 0; i < 2; i++) {
        sq_dest(c, INST_MOVF, slot(source, i), SQ_W);
        sq_copwf(c, false, i == 1, slot(target, i), onto < 0 ? SQ_W : SQ_F);
        if (onto < 0)
            sq_movwf(c, slot(SQ_R, i));
    }
    sq_done(c);
}

// With sub the result is kid k minus the other kid, since kid k is the file operand of SUBWF and
// SUBWFB. W is loaded here from the other kid's location, one byte at a time.
void op16_banked_from_w(brg_ctx_t &c, int k, cop_opnd_t other, bool sub, op16_bank_t bank)
{
    const int x = s_kid_base(k);
    const int o = s_kid_base(1 - k);
    const int of = s_flags(other);
    sq_kid(c, k);
    sq_kid(c, 1 - k);
    const bool onto = s_onto(c, k, false);
    auto op = [&](int i) {
        const sq_loc at = SQ_AT(x, SQ_BANKED, i);
        const int dest = onto ? SQ_F : SQ_W;
        if (!sub)
            sq_copwf(c, false, i == 1, at, dest);
        else
            sq_dest(c, i == 0 ? INST_SUBWF : INST_SUBWFB, at, dest);
    };
    // In place, one BANKSEL serves both bytes unless OP16_BANK_EACH asks for two. Otherwise each
    // store selects the result's bank, so kid k's bank must be selected again for the second byte.
    // BANKSEL keeps W and C, so it may also follow the load.
    for (int i = 0; i < 2; i++) {
        // Kid k's bank for byte i, before the load of W or after it.
        const bool select = bank == OP16_BANK_EACH || i == 0 || !onto;
        const int plus = bank == OP16_BANK_HIGH && !onto ? i : 0;
        if (bank == OP16_BANK_FIRST && select)
            sq_banksel(c, SQ_AT(x, 0, plus));
        sq_dest(c, INST_MOVF, SQ_AT(o, of, i), SQ_W);
        if (bank != OP16_BANK_FIRST && select)
            sq_banksel(c, SQ_AT(x, 0, plus));
        op(i);
        if (!onto) {
            sq_banksel(c, SQ_AT(SQ_R, 0, 0));
            sq_movwf(c, SQ_AT(SQ_R, sub ? SQ_BANKED : 0, i));
        }
    }
    sq_done(c);
}

// Kid k's 16-bit value is on the stack, low byte at FSR1 - 2 and high byte at FSR1 - 1, and the
// other kid is a byte in W whose high byte counts as zero. Each case leaves FSR1 two lower, which
// pops the value.
void cop_zext16_marg(brg_ctx_t &c, int k)
{
    auto d = [](int i) { return SQ_AT(SQ_R, SQ_SLOT, i); };
    sq_kid(c, k);
    sq_kid(c, 1 - k);
    switch (s_cop(c)) {
    case B_ADD:
        sq_movwf(c, d(0));
        sq_clrf(c, d(1));
        // As a signed offset 254 is -2, so PLUSW1 reads the low byte without moving FSR1. W can be
        // overwritten because its byte is already in the result.
        sq_movlw(c, 254);
        sq_dest(c, INST_MOVF, s_reg(SQ_REG_PLUSW1, 0), SQ_W);
        sq_dest(c, INST_ADDWF, d(0), SQ_F);
        sq_addfsr(c, false, 1, 1);
        sq_dest(c, INST_MOVF, s_reg(SQ_REG_POSTDEC1, 0), SQ_W);
        sq_dest(c, INST_ADDWFC, d(1), SQ_F);
        break;
    case B_AND:
        // ANDing with a zero high byte gives zero, so the stacked high byte is dropped unread.
        sq_addfsr(c, false, 1, 2);
        sq_dest(c, INST_ANDWF, s_reg(SQ_REG_INDF1, 0), SQ_W);
        sq_movwf(c, d(0));
        sq_clrf(c, d(1));
        break;
    default:
        sq_movwf(c, d(0));
        sq_addfsr(c, false, 1, 1);
        // For the remaining operations a zero high byte changes nothing, so the stacked high byte
        // is copied as it is.
        sq_dest(c, INST_MOVF, s_reg(SQ_REG_POSTDEC1, 0), SQ_W);
        sq_movwf(c, d(1));
        sq_dest(c, INST_MOVF, s_reg(SQ_REG_INDF1, 0), SQ_W);
        sq_copwf(c, false, false, d(0), SQ_F);
        break;
    }
    sq_done(c);
}

// Works in place on kid 0's slot with a signed byte in W. The low operation writes to the slot, so
// W still holds the byte and its bit 7 tells whether the extended high byte is 0xFF or 0x00.
void cop_sext16_slot(brg_ctx_t &c)
{
    const sq_loc sign = s_reg(SQ_REG_WREG, 0);
    const sq_loc high = SQ_AT(SQ_K0, SQ_SLOT, 1);
    sq_kid(c, 0);
    sq_kid(c, 1);
    sq_copwf(c, false, false, SQ_AT(SQ_K0, SQ_SLOT, 0), SQ_F);
    switch (s_cop(c)) {
    case B_AND:
        // A negative byte extends to 0xFF, which keeps the high byte under AND, so the clear is
        // skipped when bit 7 is set.
        sq_btfb(c, true, sign, 7, 2);
        sq_clrf(c, high);
        break;
    case B_OR:
        sq_btfb(c, false, sign, 7, 2);
        sq_setf(c, high);
        break;
    default:
        sq_btfb(c, false, sign, 7, 2);
        // XOR with 0xFF is a complement: 0x1234 with W = 0x80 gives 0xB4 low and 0xED high.
        sq_dest(c, INST_COMF, high, SQ_F);
        break;
    }
    sq_res_offset(c, SQ_AT(SQ_K0, SQ_SLOT, 0));
    sq_done(c);
}
