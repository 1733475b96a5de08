// Shapes of the non-extended build's call, argument and return rules.
#include "call_stack_trad_shapes.h"

#include "attrib.h"
#include "brg_costs.h"
#include "const.h"
#include "izx.h"
#include "obj.h"
#include "ozx.h"
#include "ozx_list.h"
#include "pcodell.h"
#include "reduce.h"

namespace {

void s_branch_to_return(brg_ctx_t &c)
{
    c.out.node(objBranchSymbol(c.p->jmp().label, c.out.line, c.out.file));
}

} // namespace

void push_frame(brg_ctx_t &c, const attrib_t &value, int n, int zeros, stk_form_t form)
{
    const regsyms_t &R = regsyms(c.u);
    c.out.node(c.kid[0].ilist);
    c.out.node(value.ilist);
    for (int i = 0; i < n; i++)
        ozxMovFFX(c.out, 1, stk_operand(c.out, form, value.offset, i, n), 0, R.POSTINC1sym, 0);
    // Each POSTINC2 read moves FSR2 and the last read steps back once, so a 3-byte walk leaves it
    // one too high; it must be back before later code addresses a frame slot.
    if (form == STK_WALK)
        stk_walk_end(c.out, n);
    for (int i = 0; i < zeros; i++)
        c.out.inst(izx_CLRF(R.POSTINC1sym, 0));
}

void return_constant(brg_ctx_t &c, symbol_t *reg, int n)
{
    gcnst_t g{};
    g.type = INT_CONST;
    g.value.ival = static_cast<int32_t>(brg_u32(c.p->left));
    // The constant is held as 32 bits, but only its n low bytes are stored, lowest first: 0xFF01
    // with n = 3 gives 0x01, 0xFF and 0x00.
    for (int i = 0; i < n; i++)
        ozxStoreLiteralF(c.out, reg, i, 0, &g, i);
    s_branch_to_return(c);
}

void return_frame(brg_ctx_t &c, const attrib_t &kid, symbol_t *reg, int n)
{
    c.out.node(kid.ilist);
    stk_copy_out(c.out, STK_WALK, kid.offset, n, reg, 0);
    s_branch_to_return(c);
}
