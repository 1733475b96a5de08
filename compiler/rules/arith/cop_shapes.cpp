// Shapes of the commutative operations whose code depends on the constant
// or on the operation.
#include "cop_shapes.h"

#include "izx.h"
#include "kdinst.h"
#include "reduce.h"
#include "../seq/seq.h"
#include "../seq/seq_ops.h"

void slot_bits(brg_ctx_t &c, bool set)
{
    const uint32_t v = static_cast<uint32_t>(seq_node_constant(seq_constant_node(c.p)).value.ival);
    const sq_loc slot = SQ_AT(SQ_K0, SQ_SLOT, 0);
    sq_kid(c, 0);
    for (int bit = 0; bit < 8; bit++)
        if (((v >> bit) & 1) == (set ? 1u : 0u))
            sq_bit(c, set ? INST_BSF : INST_BCF, slot, bit);
    sq_res_offset(c, slot);
}
