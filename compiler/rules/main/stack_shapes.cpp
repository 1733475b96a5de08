// The byte operand of the non-extended build's frame (see the header).
#include "stack_shapes.h"

#include "izx.h"
#include "ozx_list.h"
#include "regsym.h"

symbol_t *stk_byte(ozx_list_t &out, int32_t k, bool indexed)
{
    const regsyms_t &R = regsyms(out.u);
    if (k == 0 && !indexed)
        return R.INDF2sym;
    out.inst(izx_MOVLW(k & 0xFF));
    return R.PLUSW2sym;
}
