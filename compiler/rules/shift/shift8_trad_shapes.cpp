// Byte shifts and complements of frame values in the non-extended build
// (see the header).
#include "shift8_trad_shapes.h"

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

// One constant shift of a byte into W: the instruction on the byte, the
// rotates of W that follow, and the mask that clears the bits that came
// round.
struct const_shift_t {
    bool left;
    int count;
    int first;   // on the byte, into W
    int repeats; // RRNCF WREG,W after it
    int mask;
};

const const_shift_t kConstShifts[] = {
    {true, 1, INST_RLNCF, 0, 0xFE}, {true, 4, INST_SWAPF, 0, 0xF0},  {false, 1, INST_RRNCF, 0, 0x7F},
    {false, 2, INST_RRNCF, 1, 0x3F}, {false, 3, INST_RRNCF, 2, 0x1F}, {false, 4, INST_SWAPF, 0, 0x0F},
    {false, 7, INST_RLNCF, 0, 0x01},
};

} // namespace

void shift8_w_by_stk(brg_ctx_t &c, const attrib_t &value, const attrib_t &count)
{
    const regsyms_t &R = regsyms(c.u);
    c.out.node(count.ilist);
    c.out.node(value.ilist);
    const ozx_reg_t prodl{R.PRODLsym, 0};
    ozx_f(c.out, INST_MOVWF, prodl);
    ozx_wf(c.out, INST_MOVF, {stk_byte(c.out, count.offset), 0}, OZX_W);
    c.out.node(objBZLiteral(5, c.out.line, c.out.file));
    ozx_bit(c.out, INST_BCF, {R.STATUSsym, 0}, OZX_CARRY);
    ozx_wf(c.out, INST_RLCF, prodl, OZX_F);
    ozx_wf(c.out, INST_DECF, {R.WREGsym, 0}, OZX_F);
    c.out.node(objBNZLiteral(-3, c.out.line, c.out.file));
    ozx_wf(c.out, INST_MOVF, prodl, OZX_W);
}

void shift8_stk_const_w(brg_ctx_t &c, const attrib_t &kid, stk_form_t form, int count)
{
    const regsyms_t &R = regsyms(c.u);
    const bool left = c.p->opcode == I_SHL8;
    const const_shift_t *row = nullptr;
    for (const const_shift_t &r : kConstShifts)
        if (r.left == left && r.count == count)
            row = &r;
    KV_ASSERT(row != nullptr);
    c.out.node(kid.ilist);
    ozx_wf(c.out, row->first, {stk_byte(c.out, kid.offset, form == STK_INDEXED), 0}, OZX_W);
    for (int i = 0; i < row->repeats; i++)
        ozx_wf(c.out, INST_RRNCF, {R.WREGsym, 0}, OZX_W);
    c.out.inst(izx_ANDLW(row->mask));
}

void stk_complement(brg_ctx_t &c, const attrib_t &kid, int n, int banked)
{
    c.out.node(kid.ilist);
    if (n == 1) {
        ozxComplementStack8(c.out, kid.offset);
    } else {
        KV_ASSERT(n == 2);
        if (banked)
            ozxBanksel(c.out, c.self.sym, c.self.offset);
        ozxComplementStack16(c.out, kid.offset, c.self.sym, c.self.offset);
    }
}
