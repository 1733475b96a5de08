// The extended build's frames and stack pointer (ozx.h): FSR1 is the first
// free byte of the software stack and moves by ADDFSR and SUBFSR; FSR2 is
// the frame pointer, with the parameters below the saved FSR2 and the
// locals above it, reached by the indexed literal offsets of the extended
// instructions. A function without parameters or locals whose return value
// fits the registers has no frame code.
#include "ozx.h"
#include "unit.h"

#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "options.h"
#include "ozx_emit.h"
#include "ozx_list.h"
#include "regsym.h"
#include "sym.h"
#include "type.h"

namespace {

constexpr int MAX_FSR_STEP = 63;

// ADDFSR or SUBFSR in steps of at most 63 until n bytes are covered.
void s_fsr_steps(ozx_list_t &out, int opcode, int fsr, int32_t n)
{
    for (int32_t k = n; k > 0; k -= MAX_FSR_STEP) {
        int32_t step = k < MAX_FSR_STEP ? k : MAX_FSR_STEP;
        out.inst(opcode == INST_ADDFSR ? izx_ADDFSR(fsr, step) : izx_SUBFSR(fsr, step));
    }
}

bool s_no_frame(int32_t locals, int32_t params, int32_t ret_size)
{
    return params == 0 && locals == 0 && ret_size <= 4;
}

} // namespace

// ------------------------------------------------------------ frames

ocode_t *s_allocate_frame(ozx_list_t &out, int32_t locals, int32_t params, int32_t ret_size, int large_stack)
{
    if (s_no_frame(locals, params, ret_size))
        return nullptr;
    ocode_t *mark = out.tail;
    ozx_link_frame(out, large_stack);
    s_fsr_steps(out, INST_SUBFSR, 2, params + (large_stack ? 2 : 1));
    s_fsr_steps(out, INST_ADDFSR, 1, locals);
    return out.since(mark);
}

ocode_t *s_deallocate_frame(ozx_list_t &out, int32_t locals, int32_t params, int32_t ret_size,
                            int large_stack)
{
    if (s_no_frame(locals, params, ret_size))
        return nullptr;
    ocode_t *mark = out.tail;
    s_fsr_steps(out, INST_SUBFSR, 1, locals + 1);
    ozx_unlink_frame(out, large_stack);
    return out.since(mark);
}

ocode_t *ozxProcessFunction(unit_t &u, ocode_t *body, int32_t locals, int32_t params, symbol_t *func,
                            long begin_line, const char *begin_file, long end_line,
                            const char *end_file)
{
    KV_ASSERT(func != nullptr);
    if (func->data.var.interrupt != nullptr)
        return s_process_interrupt(u, func->data.var.interrupt, locals, 0, 0, u.opt.stack_multi_bank_flag, body,
                                   begin_line, begin_file, end_line, end_file);
    const type_t *ft = func->data.var.type;
    int32_t ret_size = ft != nullptr && ft->next != nullptr ? ll_sizeof_type(u, ft->next) : 0;
    return s_process_non_interrupt(u, locals, params, ret_size, u.opt.stack_multi_bank_flag, body, begin_line,
                                   begin_file, end_line, end_file);
}

// ------------------------------------------------------------ calls

ocode_t *ozx_call_indirect(ozx_list_t &out, symbol_t *ptr, int32_t offset, int banked, int far_ptr)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    if (far_ptr)
        ozx_movff(out, ptr, offset + 2, R.PCLATUsym, 0);
    ozx_movff(out, ptr, offset + 1, R.PCLATHsym, 0);
    if (banked)
        out.inst(izx_BANKSEL(ptr, offset));
    out.inst(izx_opWF(INST_MOVF, ptr, offset, OZX_W));
    out.inst(izx_CALLW());
    return out.since(mark);
}

ocode_t *ozxStackAlloc(ozx_list_t &out, int32_t n)
{
    ocode_t *mark = out.tail;
    s_fsr_steps(out, INST_ADDFSR, 1, n);
    return out.since(mark);
}

ocode_t *call_pop_argframe(ozx_list_t &out, int32_t n)
{
    ocode_t *mark = out.tail;
    s_fsr_steps(out, INST_SUBFSR, 1, n);
    return out.since(mark);
}
