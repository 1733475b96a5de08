// Shapes of the assignment rules whose code depends on the operands at
// reduction time (move_shapes.h). They emit through the calls of the rule
// texts (seq_ops.h), so that a shape and a text that name the same
// instruction emit the same.
#include "move_shapes.h"

#include <cstdint>

#include "attrib.h"
#include "diag.h"
#include "izx.h"
#include "pcodell.h"
#include "reduce.h"
#include "seq/seq.h"
#include "seq/seq_ops.h"

namespace {

bool s_through_pointer(move_place_t at) { return at == MOVE_FSR0 || at == MOVE_TBLPTR; }

// Byte i of the place `at` of frame `f` (SQ_K0, SQ_K1) as an operand.
sq_loc s_byte(move_place_t at, int f, int i)
{
    // The pointer registers ignore i because they advance by themselves. The caller must therefore
    // ask for bytes in ascending order and use each operand exactly once.
    switch (at) {
    case MOVE_RAM:
    case MOVE_BANKED: return SQ_AT(f, 0, i);
    case MOVE_SLOT: return SQ_AT(f, SQ_SLOT, i);
    case MOVE_FSR0: return SQ_AT(SQ_REG_POSTINC0, 0, 0);
    case MOVE_TBLPTR: return SQ_AT(SQ_REG_TABLAT, 0, 0);
    case MOVE_STACK: return SQ_AT(SQ_REG_POSTINC1, 0, 0);
    }
    KV_ASSERT(false);
    return 0;
}

} // namespace

void move_bytes(brg_ctx_t &c, move_place_t from, move_place_t to, int count, move_gives_t gives)
{
    KV_ASSERT(to != MOVE_BANKED && from != MOVE_STACK);
    // The pointer is loaded last so that the source's own code cannot disturb FSR0 or TBLPTR
    // before the first byte is stored.
    if (s_through_pointer(to)) {
        sq_kid(c, 1);
        sq_kid(c, 0);
    } else {
        sq_kid(c, 0);
        sq_kid(c, 1);
    }
    // This follows both kids' code, since either could have selected another bank.
    if (from == MOVE_BANKED)
        sq_banksel(c, SQ_AT(SQ_K1, 0, 0));
    const int32_t n = count == MOVE_SOURCE_SIZE ? c.kid[1].size : count == MOVE_NODE_SIZE ? c.p->access_size : count;
    // Assigning a slot to itself copies nothing, but the result below is still handed up.
    const bool same_slot = from == MOVE_SLOT && to == MOVE_SLOT && c.kid[1].offset == c.kid[0].offset;
    for (int32_t i = 0; i < n && !same_slot; i++) {
        const sq_loc s = s_byte(from, SQ_K1, i), d = s_byte(to, SQ_K0, i);
        if (from == MOVE_TBLPTR)
            sq_inst(c, izx_TBLRDPOSTINC);
        if (from == MOVE_SLOT && to == MOVE_SLOT) {
            sq_movss(c, s, d);
        } else if (from == MOVE_SLOT) {
            sq_movsf(c, s, d);
        } else if (to == MOVE_SLOT) {
            // No instruction moves a file register straight into a frame slot, so the byte passes
            // through W, whose old value is lost.
            sq_dest(c, INST_MOVF, s, SQ_W);
            sq_movwf(c, d);
        } else {
            sq_movff(c, 1, SQ_K1, s, d);
        }
        if (to == MOVE_TBLPTR)
            sq_inst(c, izx_TBLWTPOSTINC);
    }
    if (gives != MOVE_GIVES_NOTHING) {
        const move_place_t at = gives == MOVE_GIVES_SOURCE ? from : to;
        const int f = gives == MOVE_GIVES_SOURCE ? SQ_K1 : SQ_K0;
        // A place reached through a pointer cannot be handed up: after the loop the pointer stands
        // past the last byte.
        KV_ASSERT(at == MOVE_SLOT || at == MOVE_RAM || at == MOVE_BANKED);
        if (at == MOVE_SLOT)
            sq_res_offset(c, SQ_AT(f, SQ_SLOT, 0));
        else
            sq_res_loc(c, SQ_AT(f, 0, 0));
        if (count == MOVE_SOURCE_SIZE)
            sq_res_size(c, SQ_K1);
    }
    sq_done(c);
}

void member_through_fsr0(brg_ctx_t &c, bool ptr_in_slot, member_op_t op, int bytes)
{
    KV_ASSERT(bytes == 1 || bytes == 2);
    // W holds a single byte, so a second load would overwrite the first.
    KV_ASSERT(op != MEMBER_LOAD || bytes == 1);
    sq_kid(c, 0);
    if (op == MEMBER_STORE)
        sq_kid(c, 1);
    if (ptr_in_slot) {
        sq_movsf(c, SQ_AT(SQ_K0, SQ_SLOT, 0), SQ_AT(SQ_REG_FSR0L, 0, 0));
        sq_movsf(c, SQ_AT(SQ_K0, SQ_SLOT, 1), SQ_AT(SQ_REG_FSR0H, 0, 0));
    } else {
        sq_movff(c, 2, SQ_K0, SQ_AT(SQ_K0, 0, 0), SQ_AT(SQ_REG_FSR0L, 0, 0));
    }
    // At offset zero W is left out of the addressing. Two bytes go through POSTINC0 and then
    // POSTDEC0, so FSR0 ends on the member's first byte.
    const bool at_zero = seq_member_offset(c.p) == 0;
    for (int i = 0; i < bytes; i++) {
        // PLUSW0 needs its offset in W just before the access: with m = 5 and two bytes, W is 5,
        // then 6.
        sq_loc at = SQ_AT(SQ_REG_PLUSW0, 0, 0);
        if (at_zero)
            at = bytes == 1 ? SQ_AT(SQ_REG_INDF0, 0, 0)
                 : i == 0   ? SQ_AT(SQ_REG_POSTINC0, 0, 0)
                            : SQ_AT(SQ_REG_POSTDEC0, 0, 0);
        else
            sq_movlw(c, SQ_LIT(SQL_M, 0, i, 0, 0, 1));
        // CLRF and MOVFF leave W alone, so the offset holds until the access; MOVF reads through
        // it and then replaces it.
        switch (op) {
        case MEMBER_CLEAR: sq_clrf(c, at); break;
        case MEMBER_STORE: sq_movff(c, 1, SQ_K1, SQ_AT(SQ_K1, 0, i), at); break;
        case MEMBER_LOAD: sq_dest(c, INST_MOVF, at, SQ_W); break;
        }
    }
    sq_done(c);
}
