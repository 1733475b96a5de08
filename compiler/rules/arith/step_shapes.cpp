// Shapes of the increment and decrement rules of 2- and 3-byte objects.
#include "step_shapes.h"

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
#include "../seq/seq_ops.h"

namespace {

// The destination operand of a byte instruction: 1 writes the result back to the file register, 0
// would leave it in W.
constexpr int DEST_F = 1;
constexpr int kBytes = 3;

} // namespace

// Steps a 3-byte object from the low byte up, letting the carry or borrow run through STATUS
// between bytes. An old value is copied byte by byte before each step and a new one after it;
// STEP_OBJECT copies nothing and hands back the object's own location.
void step24(brg_ctx_t &c, step_place_t place, step_value_t value, bool down)
{
    const regsyms_t &R = regsyms(c.u);
    const attrib_t &obj = c.kid[0];
    const attrib_t &d = c.self;
    // Unsigned, so that the byte shifts below work on the bit pattern.
    const uint32_t step = static_cast<uint32_t>(c.p->data.expr.step);
    const bool ram = place == STEP_ACCESS || place == STEP_BANKED;
    KV_ASSERT(value != STEP_OBJECT || ram);
    // The RAM branch has no copy after the step, so a separate new value is refused there.
    KV_ASSERT(value != STEP_NEW || !ram);

    // The kid's code goes before the BANKSEL, as it may select a bank itself.
    c.out.node(obj.ilist);
    if (place == STEP_BANKED)
        ozxBanksel(c.out, obj.sym, obj.offset);
    // A value bound for TBLPTR itself waits in PRODL, PRODH and the
    // scratch byte at FSR1 until the last table access is done.
    const bool into_tblptr = place == STEP_ROM && value != STEP_STMT && d.sym == R.TBLPTRLsym;
    // The copies fall between steps that depend on the carry. MOVFF leaves STATUS untouched, and
    // it carries full addresses, so the selected bank does not matter to it.
    auto copy = [&](symbol_t *from, int32_t from_offset, int i) {
        if (into_tblptr)
            ozxMovFFX(c.out, 1, from, from_offset, i == 2 ? R.INDF1sym : R.PRODLsym, i == 2 ? 0 : i);
        else
            ozxMovFFX(c.out, 1, from, from_offset, d.sym, d.offset + i);
    };
    bool stepped = false; // a lower byte was stepped: the carry runs on
    for (int i = 0; i < kBytes; i++) {
        const uint32_t b = (step >> (8 * i)) & 0xFF;
        // Zero bytes below the first nonzero one change nothing and produce no carry. For a step
        // of 0x000100, byte 0 is skipped, byte 1 is a single INCF, and byte 2 still needs MOVLW 0
        // and ADDWFC to take in the carry.
        const bool skipped = !stepped && b == 0;
        // The step of byte i on the file register r.
        auto step_byte = [&](symbol_t *r, int32_t r_offset) {
            // On this core INCF and DECF set the carry as an addition or subtraction of 1 does, so
            // the next byte can continue from them.
            if (!stepped && b == 1) {
                c.out.inst(izx_opWF(down ? INST_DECF : INST_INCF, r, r_offset, DEST_F));
            } else {
                c.out.inst(izx_MOVLW(static_cast<int32_t>(b)));
                // The first byte stepped must ignore whatever carry was there before; the later
                // ones must use it. MOVLW does not disturb it.
                int form = stepped ? (down ? INST_SUBWFB : INST_ADDWFC) : (down ? INST_SUBWF : INST_ADDWF);
                c.out.inst(izx_opWF(form, r, r_offset, DEST_F));
            }
        };
        switch (place) {
        case STEP_ACCESS:
        case STEP_BANKED:
            if (value == STEP_OLD)
                copy(obj.sym, obj.offset + i, i);
            // RAM bytes are addressed directly, so a skipped one needs no code, unlike the pointer
            // cases below.
            if (!skipped)
                step_byte(obj.sym, obj.offset + i);
            break;
        case STEP_FSR0:
            // The pointer has to move on even when the byte does not change, so a statement
            // rewrites the byte with itself through POSTINC0.
            if (skipped) {
                if (value == STEP_STMT)
                    c.out.inst(izx_opWF(INST_MOVF, R.POSTINC0sym, 0, DEST_F));
                else
                    copy(R.POSTINC0sym, 0, i);
            } else if (value == STEP_NEW) {
                // Stepped through INDF0 so that the pointer is still on the byte when the copy
                // reads it and moves on. For an old value it is the step that advances.
                step_byte(R.INDF0sym, 0);
                copy(R.POSTINC0sym, 0, i);
            } else {
                if (value == STEP_OLD)
                    copy(R.INDF0sym, 0, i);
                step_byte(R.POSTINC0sym, 0);
            }
            break;
        case STEP_SLOT:
            KV_ASSERT(false);
            break;
        case STEP_ROM:
            // A byte left as it is needs no write back; the read alone moves TBLPTR on.
            if (skipped) {
                c.out.inst(izx_TBLRDPOSTINC());
                if (value != STEP_STMT)
                    copy(R.TABLATsym, 0, i);
            } else {
                // This read leaves TBLPTR in place, so the TBLWT*+ at the end writes the same byte
                // and only then advances.
                c.out.inst(izx_TBLRD());
                if (value == STEP_OLD)
                    copy(R.TABLATsym, 0, i);
                step_byte(R.TABLATsym, 0);
                if (value == STEP_NEW)
                    copy(R.TABLATsym, 0, i);
                c.out.inst(izx_TBLWTPOSTINC());
            }
            break;
        }
        // Set after the byte is done, since its own step had to see the state of the bytes below
        // it.
        if (!skipped)
            stepped = true;
    }
    // Only now may TBLPTR change: an earlier write would have sent the remaining table accesses
    // elsewhere.
    if (into_tblptr) {
        ozxMovFFX(c.out, 1, R.INDF1sym, 0, R.TBLPTRLsym, d.offset + 2);
        ozxMovFFX(c.out, 2, R.PRODLsym, 0, R.TBLPTRLsym, d.offset);
    }
    if (value == STEP_OBJECT) {
        c.self.sym = obj.sym;
        c.self.offset = obj.offset;
    }
}

// Steps a 2-byte object. Unlike step24 it steps both bytes whatever the step is: 0x0100 in RAM
// gives MOVLW 0, ADDWF, then MOVLW 1, ADDWFC. It also takes frame slots, both as the object and as
// the place of the copied value.
void step16(brg_ctx_t &c, step_place_t place, step_value_t value, step_to_t to, bool down)
{
    const regsyms_t &R = regsyms(c.u);
    const uint32_t step = static_cast<uint32_t>(c.p->data.expr.step);
    // One INCF/DECF serves a low byte stepped by 1 (in program memory only
    // a step of 1 itself).
    const bool by_one = place == STEP_ROM ? step == 1 : (step & 0xFF) == 1;
    const bool ram = place == STEP_ACCESS || place == STEP_BANKED;
    KV_ASSERT(value != STEP_OBJECT || ram);
    auto step_byte = [&](int i, sq_loc x) {
        if (i == 0 && by_one) {
            sq_dest(c, down ? INST_DECF : INST_INCF, x, SQ_F);
            return;
        }
        sq_movlw(c, SQ_LIT(SQL_STEP, 0, i, 0, 0, 0));
        int form = i == 0 ? (down ? INST_SUBWF : INST_ADDWF) : (down ? INST_SUBWFB : INST_ADDWFC);
        sq_dest(c, form, x, SQ_F);
    };
    // Byte i of the value, at `from`, into its place in the own frame.
    auto copy = [&](int i, sq_loc from, bool from_slot) {
        // MOVSF and MOVSS serve a source in a slot and MOVFF goes from register to RAM; a register
        // bound for a slot passes through W. That is harmless between two steps, because the next
        // one reloads W or does not use it, and MOVF keeps the carry.
        if (to == STEP_TO_RAM && from_slot) {
            sq_movsf(c, from, SQ_AT(SQ_R, 0, i));
        } else if (to == STEP_TO_RAM) {
            sq_movff(c, 1, SQ_K0, from, SQ_AT(SQ_R, 0, i));
        } else if (from_slot) {
            sq_movss(c, from, SQ_AT(SQ_R, SQ_SLOT, i));
        } else {
            sq_dest(c, INST_MOVF, from, SQ_W);
            sq_movwf(c, SQ_AT(SQ_R, SQ_SLOT, i));
        }
    };
    const bool copied = value == STEP_OLD || value == STEP_NEW;

    sq_kid(c, 0);
    switch (place) {
    case STEP_ACCESS:
    case STEP_BANKED:
    case STEP_SLOT: {
        const bool slot = place == STEP_SLOT;
        const int flags = slot ? SQ_SLOT : 0;
        // A slot copied onto itself needs no copy.
        const bool same = slot && to == STEP_TO_SLOT && c.self.offset == c.kid[0].offset;
        // One selection serves both bytes. It precedes the copies because a copy into a slot reads
        // the banked byte with MOVF.
        if (place == STEP_BANKED)
            sq_banksel(c, SQ_AT(SQ_K0, 0, 0));
        if (value == STEP_OLD && !same)
            for (int i = 0; i < 2; i++)
                copy(i, SQ_AT(SQ_K0, flags, i), slot);
        for (int i = 0; i < 2; i++)
            step_byte(i, SQ_AT(SQ_K0, flags, i));
        if (value == STEP_NEW && !same)
            for (int i = 0; i < 2; i++)
                copy(i, SQ_AT(SQ_K0, flags, i), slot);
        if (value == STEP_OBJECT)
            sq_res_loc(c, SQ_AT(SQ_K0, 0, 0));
        break;
    }
    case STEP_FSR0: {
        // Reading the low byte moves FSR0 up and reading the high byte moves it back, so the
        // object can be stepped and read in either order from the same address.
        const sq_loc reads[2] = {SQ_AT(SQ_REG_POSTINC0, 0, 0), SQ_AT(SQ_REG_POSTDEC0, 0, 0)};
        const sq_loc held[2] = {SQ_AT(SQ_REG_PRODL, 0, 0), SQ_AT(SQ_REG_PRODH, 0, 0)};
        // Writing either half of FSR0 early would redirect the accesses still to come, so the
        // value waits in PRODL and PRODH.
        const bool into_fsr0 = copied && to == STEP_TO_RAM && (c.self.sym == R.FSR0Lsym || c.self.sym == R.FSR0Hsym);
        auto copy_value = [&]() {
            for (int i = 0; i < 2; i++) {
                if (into_fsr0)
                    sq_movff(c, 1, SQ_K0, reads[i], held[i]);
                else
                    copy(i, reads[i], false);
            }
        };
        if (value == STEP_OLD)
            copy_value();
        // The pointer stays on the high byte unless the value is read
        // after the step or goes to a slot.
        const bool back = value == STEP_NEW || (value == STEP_OLD && to == STEP_TO_SLOT);
        step_byte(0, SQ_AT(SQ_REG_POSTINC0, 0, 0));
        step_byte(1, back ? SQ_AT(SQ_REG_POSTDEC0, 0, 0) : SQ_AT(SQ_REG_INDF0, 0, 0));
        if (value == STEP_NEW)
            copy_value();
        if (into_fsr0) {
            // The old value replaces the pointer; the new one goes to d.
            const bool old = value == STEP_OLD;
            sq_movff(c, 1, SQ_K0, held[0], old ? SQ_AT(SQ_REG_FSR0L, 0, 0) : SQ_AT(SQ_R, 0, 0));
            sq_movff(c, 1, SQ_K0, held[1], old ? SQ_AT(SQ_REG_FSR0H, 0, 0) : SQ_AT(SQ_R, 0, 1));
        }
        break;
    }
    case STEP_ROM: {
        const sq_loc tablat = SQ_AT(SQ_REG_TABLAT, 0, 0);
        const bool into_tblptr = copied && to == STEP_TO_RAM && c.self.sym == R.TBLPTRLsym;
        for (int i = 0; i < 2; i++) {
            // Byte i of the value: held in PRODL and PRODH when bound for
            // TBLPTR (the new high byte stays in TABLAT).
            auto copy_byte = [&]() {
                if (!into_tblptr)
                    copy(i, tablat, false);
                else if (value == STEP_OLD || i == 0)
                    sq_movff(c, 1, SQ_K0, tablat, SQ_AT(i == 0 ? SQ_REG_PRODL : SQ_REG_PRODH, 0, 0));
            };
            sq_inst(c, izx_TBLRD);
            if (value == STEP_OLD)
                copy_byte();
            step_byte(i, tablat);
            // The first write moves on to the high byte; the second leaves TBLPTR there.
            sq_inst(c, i == 0 ? izx_TBLWTPOSTINC : izx_TBLWT);
            if (value == STEP_NEW)
                copy_byte();
        }
        if (into_tblptr && value == STEP_OLD) {
            // The increments name TBLPTRL and TBLPTRH, the decrements d.
            sq_movff(c, 1, SQ_K0, SQ_AT(SQ_REG_PRODL, 0, 0), down ? SQ_AT(SQ_R, 0, 0) : SQ_AT(SQ_REG_TBLPTRL, 0, 0));
            sq_movff(c, 1, SQ_K0, SQ_AT(SQ_REG_PRODH, 0, 0), down ? SQ_AT(SQ_R, 0, 1) : SQ_AT(SQ_REG_TBLPTRH, 0, 0));
        } else if (into_tblptr) {
            sq_movff(c, 1, SQ_K0, SQ_AT(SQ_REG_PRODL, 0, 0), SQ_AT(SQ_R, 0, 0));
            // No table read follows the last step, so TABLAT still holds the new high byte.
            sq_movff(c, 1, SQ_K0, tablat, SQ_AT(SQ_R, 0, 1));
        }
        break;
    }
    }
}
