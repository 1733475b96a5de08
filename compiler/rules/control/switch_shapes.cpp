// Shapes of the switch rules.
#include "switch_shapes.h"

#include "attrib.h"
#include "brg.h"
#include "diag.h"
#include "izx.h"
#include "obj.h"
#include "ozx.h"
#include "ozx_ops.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"
#include "trn_stmt.h"

namespace {

// The branch that ends the chain.
void s_otherwise(brg_ctx_t &c, const switch_record_t *sw)
{
    c.out.node(objBranchSymbol(sw->default_label != nullptr ? sw->default_label : sw->exit_label, c.out.line,
                               c.out.file));
}

} // namespace

void switch_xor_chain(brg_ctx_t &c, const attrib_t &value, int z_is_set)
{
    const switch_record_t *sw = c.p->sw();
    KV_ASSERT(sw != nullptr);
    c.out.node(value.ilist);
    uint32_t previous = 0;
    for (const switch_case_t *k = sw->cases; k != nullptr; k = k->next) {
        // Case values are signed: -1 becomes 0xFF, the byte W would hold.
        const uint32_t v = static_cast<uint32_t>(k->value) & 0xFF;
        const uint32_t flip = previous ^ v;
        // For cases 3 and 1, flip is 3 and then 3 ^ 1 = 2. A flip of 0 after the first case needs
        // no instruction, since BZ changes neither W nor Z. A first case of 0 without a valid Z
        // gets XORLW 0, which keeps W and sets Z.
        if (flip != 0 || (k == sw->cases && !z_is_set))
            c.out.inst(izx_XORLW(static_cast<int32_t>(flip)));
        c.out.node(objBZSymbol(k->label, c.out.line, c.out.file));
        previous = v;
    }
    s_otherwise(c, sw);
}

void switch_test_chain(brg_ctx_t &c, const attrib_t &value, int where)
{
    const regsyms_t &R = regsyms(c.u);
    const switch_record_t *sw = c.p->sw();
    KV_ASSERT(sw != nullptr);
    c.out.node(value.ilist);
    symbol_t *sym = value.sym;
    int32_t offset = value.offset;
    if (where == SWITCH_FSR0 || where == SWITCH_TBLPTR) {
        // value.sym names no operand to test here, so the symbol that reads through the pointer
        // takes its place.
        sym = where == SWITCH_FSR0 ? R.INDF0sym : R.TBLPTRDEREFsym;
        offset = 0;
    }
    const int banked = where == SWITCH_BANKED ? 1 : 0;
    // The opcode gives the width; a one-byte switch belongs to switch_xor_chain and would stop at
    // the assertion. The record is passed whole, as s_otherwise is not called here.
    switch (pcodell_op_bytes(c.p->opcode)) {
    case 2: ozxSwitch16(c.out, sym, offset, banked, sw); break;
    case 3: ozxSwitch24(c.out, sym, offset, banked, sw); break;
    case 4: ozxSwitch32(c.out, sym, offset, banked, sw); break;
    default: KV_ASSERT(!"a switch on 2 to 4 bytes");
    }
}
