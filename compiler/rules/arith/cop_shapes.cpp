// Shapes of the commutative operations whose code depends on the constant
// or on the operation.
#include "cop_shapes.h"

#include "izx.h"
#include "pcodell.h"
#include "kdinst.h"
#include "reduce.h"
#include "../seq/seq.h"
#include "../seq/seq_ops.h"

void slot_bits(brg_ctx_t &c, bool set)
{
    // The constant serves as a bit pattern, so a signed value is taken as unsigned before it is
    // shifted.
    const uint32_t v = static_cast<uint32_t>(seq_node_constant(seq_constant_node(c.p)).value.ival);
    const sq_loc slot = SQ_AT(SQ_K0, SQ_SLOT, 0);
    sq_kid(c, 0);
    // AND with 0xFE emits a single BCF of bit 0, and OR with 0x06 a BSF of bits 1 and 2.
    for (int bit = 0; bit < 8; bit++)
        if (((v >> bit) & 1) == (set ? 1u : 0u))
            sq_bit(c, set ? INST_BSF : INST_BCF, slot, bit);
    sq_res_offset(c, slot);
}

void cop_zext16(brg_ctx_t &c, int k, cop_opnd_t from, cop_opnd_t to)
{
    const int kid = k == 0 ? SQ_K0 : SQ_K1;
    const int from_flags = from == COP_SLOT ? SQ_SLOT : from == COP_BANKED ? SQ_BANKED : 0;
    const int to_flags = to == COP_SLOT ? SQ_SLOT : 0;
    const bool slots = from == COP_SLOT && to == COP_SLOT;
    auto x = [&](int i) { return SQ_AT(kid, from_flags, i); };
    auto d = [&](int i) { return SQ_AT(SQ_R, to_flags, i); };

    // Kid k's code goes first so that the other kid's byte is still in W when the low bytes are
    // combined.
    sq_kid(c, k);
    sq_kid(c, 1 - k);
    if (from == COP_BANKED)
        sq_banksel(c, SQ_AT(kid, 0, 0));
    else if (to == COP_BANKED)
        sq_banksel(c, SQ_AT(SQ_R, 0, 0));
    if (slots) {
        sq_copwf_into(c, false, false, x(0), d(0));
    } else {
        sq_copwf(c, false, false, x(0), SQ_W);
        if (from == COP_BANKED && to == COP_BANKED)
            sq_banksel(c, SQ_AT(SQ_R, 0, 0));
        sq_movwf(c, d(0));
    }
    switch (c.p->data.expr.cop) {
    case B_ADD:
        // MOVLW leaves the carry of the low addition intact: 0x12FF plus 1 gives low byte 0x00
        // with carry, then 0x12 + 0 + 1 = 0x13.
        sq_movlw(c, 0);
        if (slots) {
            sq_dest_into(c, INST_ADDWFC, x(1), d(1));
        } else {
            sq_dest(c, INST_ADDWFC, x(1), SQ_W);
            sq_movwf(c, d(1));
        }
        break;
    case B_AND:
        // The byte in W has a high byte of 0, and AND with 0 is 0 whatever kid k holds.
        sq_clrf(c, d(1));
        break;
    default:
        // OR and XOR with that 0 leave kid k's high byte as it is, so a copy is enough.
        if (slots) {
            if (c.kid[k].offset != c.self.offset)
                sq_movss(c, x(1), d(1));
        } else if (from == COP_SLOT) {
            sq_movsf(c, x(1), d(1));
        } else if (to == COP_SLOT) {
            sq_dest(c, INST_MOVF, x(1), SQ_W);
            sq_movwf(c, d(1));
        } else {
            sq_movff(c, 1, SQ_K0, SQ_AT(kid, 0, 1), d(1));
        }
        break;
    }
}
