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

struct field_masks_t {
    int32_t mask;    // m: the field's width of ones
    int32_t in_byte; // M: m at the field's bit offset
};

field_masks_t s_masks(const attrib_t &field)
{
    KV_ASSERT(field.bit_offset >= 0 && field.bit_width >= 1 && field.bit_offset + field.bit_width <= 8);
    const int32_t mask = (1 << field.bit_width) - 1;
    return {mask, (mask << field.bit_offset) & 0xFF};
}

} // namespace

void field_sign_extend(brg_ctx_t &c, const attrib_t &field)
{
    const regsyms_t &R = regsyms(c.u);
    if ((field.bitf_flags & 1) == 0)
        return;
    c.out.node(objBTFBCLiteral(R.WREGsym, 0, izx_access(R.WREGsym), field.bit_width - 1, 2, c.out.line, c.out.file));
    c.out.inst(izx_IORLW(-(s_masks(field).mask + 1)));
}

void field_extract(brg_ctx_t &c, const attrib_t &field, field_byte_t byte)
{
    const regsyms_t &R = regsyms(c.u);
    if (byte.table)
        c.out.inst(izx_TBLRD());
    c.out.inst(izx_opWF(INST_MOVF, byte.sym, byte.offset, DEST_W));
    c.out.inst(izx_ANDLW(s_masks(field).in_byte));
    for (int32_t i = 0; i < field.bit_offset; i++)
        c.out.inst(izx_opWF(INST_RRNCF, R.WREGsym, 0, DEST_F));
    field_sign_extend(c, field);
}

void field_insert(brg_ctx_t &c, const attrib_t &field, field_byte_t byte, bool read_table, field_keep_t keep)
{
    const regsyms_t &R = regsyms(c.u);
    const field_masks_t m = s_masks(field);
    // Cut to the field: in place in PRODL, right-aligned in PRODH.
    c.out.inst(izx_ANDLW(m.mask));
    c.out.inst(izx_MOVWF(R.PRODLsym, 0));
    if (keep != FIELD_KEEP_NONE)
        c.out.inst(izx_MOVWF(R.PRODLsym, 1));
    for (int32_t i = 0; i < field.bit_offset; i++)
        c.out.inst(izx_opWF(INST_RLNCF, R.PRODLsym, 0, DEST_F));
    // Merged into the byte's other bits.
    if (byte.table && read_table)
        c.out.inst(izx_TBLRD());
    c.out.inst(izx_MOVLW(0xFF ^ m.in_byte));
    c.out.inst(izx_opWF(INST_ANDWF, byte.sym, byte.offset, DEST_W));
    c.out.inst(izx_opWF(INST_IORWF, R.PRODLsym, 0, DEST_W));
    c.out.inst(izx_MOVWF(byte.sym, byte.offset));
    if (byte.table)
        c.out.inst(izx_TBLWT());
    if (keep == FIELD_KEEP_W) {
        c.out.inst(izx_opWF(INST_MOVF, R.PRODLsym, 1, DEST_W));
        field_sign_extend(c, field);
    }
}

void field_update(brg_ctx_t &c, bool tblptr, field_op_t op, bool banked)
{
    const regsyms_t &R = regsyms(c.u);
    const attrib_t &field = c.kid[0];
    const attrib_t &y = c.kid[1];
    const field_byte_t byte = {tblptr ? R.TABLATsym : R.INDF0sym, 0, tblptr};

    c.out.node(y.ilist);
    c.out.node(field.ilist);
    // The old value, right-aligned in W.
    field_extract(c, field, byte);
    // Combined with the byte.
    if (banked)
        ozxBanksel(c.out, y.sym, y.offset);
    switch (op) {
    case FIELD_COP: ozxcopWF(c.out, c.p->data.expr.cop, y.sym, y.offset, DEST_W, banked ? 1 : 0); break;
    case FIELD_SUB:
        c.out.inst(izx_BSF(R.STATUSsym, 0, 0));
        c.out.inst(izx_opWF(INST_SUBFWB, y.sym, y.offset, DEST_W));
        break;
    case FIELD_MUL: c.out.inst(izx_MULWF(y.sym, y.offset)); break;
    case FIELD_SHL:
    case FIELD_SHR:
        // The count is copied to the byte at the stack top, which the
        // loop consumes.
        ozxMovFFX(c.out, 1, y.sym, y.offset, R.INDF1sym, 0);
        (op == FIELD_SHL ? ozxSHL8WInPlaceByF : ozxSHR8WInPlaceByF)(c.out, R.INDF1sym, 0, 0);
        break;
    }
    if (op != FIELD_MUL)
        c.out.inst(izx_MOVWF(R.PRODLsym, 0));
    c.out.inst(izx_opWF(INST_MOVF, R.PRODLsym, 0, DEST_W));
    // The new value in W; the byte was read above.
    field_insert(c, field, byte, false, FIELD_KEEP_W);
}
