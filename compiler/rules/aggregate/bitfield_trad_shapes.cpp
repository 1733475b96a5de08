// Shapes of the non-extended build's own bit-field rules (see the header).
#include "bitfield_trad_shapes.h"

#include "../arith/field_shapes.h"
#include "attrib.h"
#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "ozx_list.h"
#include "reduce.h"
#include "regsym.h"

namespace {

constexpr int DEST_W = 0;
constexpr int DEST_F = 1;

} // namespace

void bitf_step_old_to_math(brg_ctx_t &c, const attrib_t &field, bitf_place_t place, bool down)
{
    const regsyms_t &R = regsyms(c.u);
    KV_ASSERT(place == BITF_FSR0 || place == BITF_TBLPTR);
    const bool table = place == BITF_TBLPTR;
    const field_byte_t byte = {table ? R.TABLATsym : R.INDF0sym, 0, table};
    c.out.node(field.ilist);
    field_extract(c, field, byte);
    c.out.inst(izx_MOVWF(R.AARGB0sym, 0));
    c.out.inst(izx_opWF(down ? INST_DECF : INST_INCF, R.WREGsym, 0, DEST_F));
    c.out.inst(izx_MOVWF(R.PRODLsym, 0));
    c.out.inst(izx_opWF(INST_MOVF, R.PRODLsym, 0, DEST_W));
    // The byte was read above: no second TBLRD*.
    field_insert(c, field, byte, false, FIELD_KEEP_PRODH);
}
