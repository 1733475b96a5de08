// Shapes of the single-bit test rules and the enumeration label.
#include "bitmask_shapes.h"

#include "attrib.h"
#include "brg.h"
#include "builtin.h"
#include "diag.h"
#include "izx.h"
#include "obj.h"
#include "ocode.h"
#include "ozx.h"
#include "pcodell.h"
#include "reduce.h"
#include "seq/seq.h"
#include "main/stack_shapes.h"

// The source the guard's assertions name: the grammar file of these rules.
const char *const kGuardFile = "genzx-bitmasks";

// Emits no instruction of its own: it passes on the byte's code and location with the bit number,
// and the branch is left to branch_on_bit.
void bit_mask(brg_ctx_t &c, const attrib_t &byte)
{
    const pcodell_t *mask = RIGHT_CHILD(c.p);
    if (c.p->data.expr.cop != B_AND)
        _assert("p->data.expr.cop == B_AND", kGuardFile, __LINE__);
    // The cast keeps 0x80 usable: as an int8 it is -128, but as an unsigned byte it is 128, which
    // gives bit 7. A negative result means the constant has no usable bit number.
    const int bit = brg::log2(static_cast<uint8_t>(mask->data.expr.cnst.value.value.int8));
    if (bit < 0)
        _assert("log2(RIGHT_CHILD(p)->data.expr.cnst.value.value.int8)>=0", kGuardFile, __LINE__);
    c.self.sym = byte.sym;
    c.self.offset = byte.offset;
    c.self.bit_offset = bit;
    c.self.ilist = byte.ilist;
}

void branch_on_bit(brg_ctx_t &c, const attrib_t &test, int when_set, int place)
{
    c.out.node(test.ilist);
    symbol_t *label = c.p->jmp().label;
    const int bit = test.bit_offset;
    if (place == BIT_SLOT) {
        const int32_t slot = seq_slot(test.offset);
        c.out.node(when_set ? objBTFBSSymbol_idx(slot, bit, label, c.out.line, c.out.file)
                            : objBTFBCSymbol_idx(slot, bit, label, c.out.line, c.out.file));
    } else if (place == BIT_STK || place == BIT_STK0) {
        // stk_byte receives the output list, so it has to run before the branch is added.
        symbol_t *byte = stk_byte(c.out, test.offset, place == BIT_STK);
        c.out.node(when_set ? objBTFBSSymbol(byte, 0, 0, bit, label, c.out.line, c.out.file)
                            : objBTFBCSymbol(byte, 0, 0, bit, label, c.out.line, c.out.file));
    } else {
        // The bank is selected after the test's own code, which might change it, and directly
        // before the branch that reads the byte.
        if (place == BIT_BANKED)
            ozxBanksel(c.out, test.sym, test.offset);
        const int access = izx_access(test.sym);
        c.out.node(when_set ? objBTFBSSymbol(test.sym, test.offset, access, bit, label, c.out.line, c.out.file)
                            : objBTFBCSymbol(test.sym, test.offset, access, bit, label, c.out.line, c.out.file));
    }
}

void enum_label(brg_ctx_t &c, const attrib_t &statement)
{
    const ocode_t *first = statement.ilist;
    // An empty statement has no first instruction to carry the label, so nothing is recorded and
    // the null list is passed on.
    if (first != nullptr)
        addBuiltinEnumLabelInfo(c.u, c.p->label().sym, first->line, first->file);
    c.self.ilist = statement.ilist;
}
