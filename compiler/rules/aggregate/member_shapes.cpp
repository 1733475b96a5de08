// Shapes of the structure member rules.
#include "member_shapes.h"

#include "attrib.h"
#include "brg.h"
#include "diag.h"
#include "ozx.h"
#include "ozx_ops.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"

namespace {

// The pointer register a member node's space reaches its structure
// through: its low byte and its width in bytes.
struct pointer_reg_t {
    symbol_t *low;
    int bytes;
};

pointer_reg_t s_register(const regsyms_t &R, const pcodell_t *member)
{
    switch (pcodell_op_space(member->opcode)) {
    case PCODELL_RAM8:
    case PCODELL_RAM16: return {R.FSR0Lsym, 2};
    case PCODELL_ROM16: return {R.TBLPTRLsym, 2};
    case PCODELL_ROM24: return {R.TBLPTRLsym, 3};
    default: break;
    }
    KV_ASSERT(!"a member node of a known space");
    return {nullptr, 0};
}

// Adds the member's offset to the register that addresses its structure.
void s_bump(brg_ctx_t &c, const pcodell_t *member)
{
    const regsyms_t &R = regsyms(c.u);
    const int32_t k = member->data.expr.member.offset;
    const pointer_reg_t reg = s_register(R, member);
    if (reg.low == R.FSR0Lsym)
        ozxBumpRamPointer(c.out, k);
    else if (reg.bytes == 2)
        ozxBumpNearRomPointer(c.out, k);
    else
        ozxBumpFarRomPointer(c.out, k);
}

// An aggregate read takes the indirection's size.
void s_sized(brg_ctx_t &c)
{
    if (pcodell_op_width(c.p->opcode) == PCODELL_WX)
        c.self.size = c.p->access_size;
}

} // namespace

void member_value(brg_ctx_t &c, const attrib_t &structure)
{
    c.self = structure;
    c.self.offset += LEFT_CHILD(c.p)->data.expr.member.offset;
    s_sized(c);
}

void member_through_pointer(brg_ctx_t &c, const attrib_t &structure)
{
    c.out.node(structure.ilist);
    s_bump(c, LEFT_CHILD(c.p));
    s_sized(c);
}

void member_address_into(brg_ctx_t &c, const attrib_t &structure)
{
    const regsyms_t &R = regsyms(c.u);
    c.out.node(structure.ilist);
    s_bump(c, c.p);
    const pointer_reg_t reg = s_register(R, c.p);
    if (c.self.sym != reg.low)
        ozxMovFFX(c.out, reg.bytes, reg.low, 0, c.self.sym, c.self.offset);
}
