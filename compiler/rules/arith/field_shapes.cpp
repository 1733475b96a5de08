// Shapes of the arithmetic and shift rules on a bit-field of several bits.
#include "field_shapes.h"

#include <cstdint>

#include "attrib.h"
#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "obj.h"
#include "ozx.h"
#include "ozx_ops.h"
#include "ozx_list.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"

namespace {

constexpr int DEST_W = 0;
constexpr int DEST_F = 1;

// A signed field's value in W gets every bit above the field set when its
// top bit is set.
void s_sign_extend(brg_ctx_t &c, int32_t width, int32_t mask)
{
    c.out.node(objBTFBCLiteral(WREGsym, 0, izx_access(WREGsym), width - 1, 2, c.out.line, c.out.file));
    c.out.inst(izx_IORLW(-(mask + 1)));
}

} // namespace

void field_update(brg_ctx_t &c, bool tblptr, field_op_t op, bool banked)
{
    const attrib_t &field = c.kid[0];
    const attrib_t &y = c.kid[1];
    const int32_t shift = field.bit_offset;
    const int32_t width = field.bit_width;
    KV_ASSERT(shift >= 0 && width >= 1 && shift + width <= 8);
    const bool is_signed = (field.bitf_flags & 1) != 0;
    const int32_t mask = (1 << width) - 1;
    const int32_t in_place = (mask << shift) & 0xFF;
    const int32_t outside = 0xFF ^ in_place;
    symbol_t *src = tblptr ? TABLATsym : INDF0sym;

    c.out.node(y.ilist);
    c.out.node(field.ilist);
    // The old value, right-aligned in W.
    if (tblptr)
        c.out.inst(izx_TBLRD());
    c.out.inst(izx_opWF(INST_MOVF, src, 0, DEST_W));
    c.out.inst(izx_ANDLW(in_place));
    for (int32_t i = 0; i < shift; i++)
        c.out.inst(izx_opWF(INST_RRNCF, WREGsym, 0, DEST_F));
    if (is_signed)
        s_sign_extend(c, width, mask);
    // Combined with the byte.
    if (banked)
        ozxBanksel(c.out, y.sym, y.offset);
    switch (op) {
    case FIELD_COP: ozxcopWF(c.out, c.p->data.expr.cop, y.sym, y.offset, DEST_W, banked ? 1 : 0); break;
    case FIELD_SUB:
        c.out.inst(izx_BSF(STATUSsym, 0, 0));
        c.out.inst(izx_opWF(INST_SUBFWB, y.sym, y.offset, DEST_W));
        break;
    case FIELD_MUL: c.out.inst(izx_MULWF(y.sym, y.offset)); break;
    case FIELD_SHL:
    case FIELD_SHR:
        // The count is copied to the byte at the stack top, which the
        // loop consumes.
        ozxMovFFX(c.out, 1, y.sym, y.offset, INDF1sym, 0);
        (op == FIELD_SHL ? ozxSHL8WInPlaceByF : ozxSHR8WInPlaceByF)(c.out, INDF1sym, 0, 0);
        break;
    }
    if (op != FIELD_MUL)
        c.out.inst(izx_MOVWF(PRODLsym, 0));
    // Cut to the field: in place in PRODL, right-aligned in PRODH.
    c.out.inst(izx_opWF(INST_MOVF, PRODLsym, 0, DEST_W));
    c.out.inst(izx_ANDLW(mask));
    c.out.inst(izx_MOVWF(PRODLsym, 0));
    c.out.inst(izx_MOVWF(PRODLsym, 1));
    for (int32_t i = 0; i < shift; i++)
        c.out.inst(izx_opWF(INST_RLNCF, PRODLsym, 0, DEST_F));
    // Merged into the byte's other bits.
    if (outside == 0xFF) {
        c.out.inst(izx_opWF(INST_MOVF, src, 0, DEST_W));
    } else {
        c.out.inst(izx_MOVLW(outside));
        c.out.inst(izx_opWF(INST_ANDWF, src, 0, DEST_W));
    }
    c.out.inst(izx_opWF(INST_IORWF, PRODLsym, 0, DEST_W));
    c.out.inst(izx_MOVWF(src, 0));
    if (tblptr)
        c.out.inst(izx_TBLWT());
    // The new value in W.
    c.out.inst(izx_opWF(INST_MOVF, PRODLsym, 1, DEST_W));
    if (is_signed)
        s_sign_extend(c, width, mask);
    c.self.ilist = c.out.head;
}
