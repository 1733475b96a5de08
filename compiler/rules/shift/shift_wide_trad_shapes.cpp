// Shapes of the non-extended build's 24- and 32-bit shifts by a frame count.
#include "shift_wide_trad_shapes.h"

#include "attrib.h"
#include "diag.h"
#include "izx.h"
#include "obj.h"
#include "ozx.h"
#include "ozx_emit.h"
#include "ozx_list.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"

// Emits a loop that shifts a 3- or 4-byte value left in place, one bit per pass. The pass is built
// in its own list first, since both branch distances depend on its length. FSR0 never moves, while
// TBLPTR must be back on byte 0 before the next pass.
void shift_wide_left_by_stk(brg_ctx_t &c, const attrib_t &value, shift_place_t at, const attrib_t &count,
                            stk_form_t form)
{
    const regsyms_t &R = regsyms(c.u);
    const int n = pcodell_op_bytes(c.p->opcode);
    KV_ASSERT(n == 3 || n == 4);
    KV_ASSERT(at == SHIFT_FSR0 || at == SHIFT_TBLPTR);
    ozx_list_t &out = c.out;
    out.node(count.ilist);
    out.node(value.ilist);
    ozx_wf(out, INST_MOVF, {stk_byte(out, count.offset, form == STK_INDEXED), 0}, OZX_W);
    const bool fsr0 = at == SHIFT_FSR0;
    // PLUSW0 takes its index from W, so the counter moves out; MOVWF leaves Z valid for the BZ.
    if (fsr0)
        out.inst(izx_MOVWF(R.INDF1sym, 0));
    // One pass: zero into the carry, then every byte from the lowest.
    ozx_list_t body(out.u, out.line, out.file);
    ozx_bit(body, INST_BCF, {R.STATUSsym, 0}, OZX_CARRY);
    for (int i = 0; i < n; i++) {
        if (fsr0) {
            if (i != 0)
                body.inst(izx_MOVLW(i));
            ozx_wf(body, INST_RLCF, {i == 0 ? R.INDF0sym : R.PLUSW0sym, 0}, OZX_F);
        } else {
            body.inst(izx_TBLRD());
            ozx_wf(body, INST_RLCF, {R.TABLATsym, 0}, OZX_F);
            body.inst(i == n - 1 ? izx_TBLWTPOSTDEC() : izx_TBLWTPOSTINC());
        }
    }
    // The last write stepped TBLPTR back onto byte n - 2.
    for (int i = 0; !fsr0 && i < n - 2; i++)
        body.inst(izx_TBLRDPOSTDEC());
    const int body_nodes = ozx_count_nodes(body.head);
    // Distances count from the branch itself: 3 bytes behind FSR0 make 6 body nodes, so BZ 9 and
    // BNZ -7. Unskipped, a zero count would wrap to 255 and run 256 passes.
    out.node(objBZLiteral(body_nodes + 3, out.line, out.file));
    out.node(body.head);
    ozx_wf(out, INST_DECF, {fsr0 ? R.INDF1sym : R.WREGsym, 0}, OZX_F);
    out.node(objBNZLiteral(-(body_nodes + 1), out.line, out.file));
}
