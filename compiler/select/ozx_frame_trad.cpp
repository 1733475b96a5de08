// The non-extended build's frames and stack pointer (ozx.h): FSR1 is the
// first free byte of the software stack, which grows upwards; FSR2 is the
// frame pointer, with the locals at FSR2 + 0 upwards, the caller's FSR2
// (FSR2L, or FSR2H and FSR2L with the large stack) below FSR2 and the
// parameters below that.
#include "ozx.h"
#include "unit.h"

#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "obj.h"
#include "options.h"
#include "ozx_emit.h"
#include "ozx_list.h"
#include "regsym.h"
#include "sym.h"
#include "tmp.h"
#include "type.h"

// ------------------------------------------------------------ stack pointer

// The software stack without the extended instructions: FSR1 points at the
// first free byte and moves by single MOVF POSTINC1/POSTDEC1 steps, by an
// ADDWF or SUBWF on its low byte (a one-bank stack), or by a sequence that
// carries into FSR1H. MOVLW takes 8 bits, so longer moves go in chunks.
namespace {

constexpr int32_t MAX_LITERAL_STEP = 255;

void s_fsr1_steps(ozx_list_t &out, symbol_t *reg, int32_t n)
{
    for (int32_t k = 0; k < n; k++)
        out.inst(izx_opWF(INST_MOVF, reg, 0, OZX_F));
}

// FSR1 moved up or down by n through its low byte `low` (the pair symbol
// FSR1 or FSR1L): W = n added to or subtracted from it, with the carry or
// borrow into FSR1H when `carry` is set. On a carry SETF makes FSR1L 0xFF,
// on a borrow CLRF makes it 0, so that the post-increment or decrement
// rolls FSR1H over before the new low byte is written.
void s_move_fsr1(ozx_list_t &out, symbol_t *low, int32_t n, bool up, bool carry)
{
    const regsyms_t &R = regsyms(out.u);
    const int opcode = up ? INST_ADDWF : INST_SUBWF;
    for (int32_t k = n; k > 0; k -= MAX_LITERAL_STEP) {
        out.inst(izx_MOVLW(k < MAX_LITERAL_STEP ? k : MAX_LITERAL_STEP));
        if (!carry) {
            out.inst(izx_opWF(opcode, low, 0, OZX_F));
            continue;
        }
        out.inst(izx_opWF(opcode, low, 0, OZX_W));
        out.node(up ? objBNCLiteral(3, out.line, out.file) : objBCLiteral(3, out.line, out.file));
        out.inst(up ? izx_SETF(low, 0) : izx_CLRF(low, 0));
        out.inst(izx_opWF(INST_MOVF, up ? R.POSTINC1sym : R.POSTDEC1sym, 0, OZX_F));
        ozxMovWF(out, low, 0, 0);
    }
}

// FSR1 raised by n: single steps up to `max_steps` bytes, else through W.
void s_raise_fsr1(ozx_list_t &out, int32_t n, int32_t max_steps, bool carry)
{
    const regsyms_t &R = regsyms(out.u);
    if (n <= max_steps)
        s_fsr1_steps(out, R.POSTINC1sym, n);
    else
        s_move_fsr1(out, R.FSR1Lsym, n, true, carry);
}

// A byte of the temporary block in use that keeps W across a sequence
// that needs W.
int32_t s_keep_w(ozx_list_t &out)
{
    symbol_t *block = tmp_get_sym(out.u);
    KV_ASSERT(block != nullptr);
    int32_t t = tmp_alloc(out.u, 1);
    out.inst(izx_MOVWF(block, t));
    return t;
}

void s_restore_w(ozx_list_t &out, int32_t t)
{
    out.inst(izx_opWF(INST_MOVF, tmp_get_sym(out.u), t, OZX_W));
}

} // namespace

// ------------------------------------------------------------ frames

ocode_t *s_allocate_frame(ozx_list_t &out, int32_t locals, int32_t has_params, int32_t, int large_stack)
{
    ocode_t *mark = out.tail;
    if (locals >= 1 || has_params)
        ozx_link_frame(out, large_stack);
    if (locals >= 1)
        s_raise_fsr1(out, locals, large_stack ? 5 : 1, large_stack != 0);
    return out.since(mark);
}

ocode_t *s_deallocate_frame(ozx_list_t &out, int32_t locals, int32_t has_params, int32_t ret_size,
                            int large_stack)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    if (locals > (large_stack ? 3 : 1)) {
        // A one-byte return value is in W, which the sequence needs.
        const bool keep = ret_size == 1;
        int32_t t = keep ? s_keep_w(out) : 0;
        s_move_fsr1(out, R.FSR1sym, locals, false, true);
        if (keep)
            s_restore_w(out, t);
    } else {
        s_fsr1_steps(out, R.POSTDEC1sym, locals);
    }
    if (locals >= 1 || has_params) {
        out.inst(izx_opWF(INST_MOVF, R.POSTDEC1sym, 0, OZX_F));
        ozx_unlink_frame(out, large_stack);
    }
    return out.since(mark);
}

ocode_t *ozxProcessFunction(unit_t &u, ocode_t *body, int32_t locals, int32_t params, symbol_t *func,
                            long begin_line, const char *begin_file, long end_line, const char *end_file)
{
    KV_ASSERT(func != nullptr);
    const int has_params = params > 0;
    const type_t *ft = func->data.var.type;
    const int32_t ret_size = ft != nullptr && ft->next != nullptr ? ll_sizeof_type(u, ft->next) : 0;
    if (func->data.var.interrupt != nullptr)
        return s_process_interrupt(u, func->data.var.interrupt, locals, has_params, ret_size,
                                   u.opt.stack_multi_bank_flag, body, begin_line, begin_file, end_line, end_file);
    return s_process_non_interrupt(u, locals, has_params, ret_size, u.opt.stack_multi_bank_flag, body, begin_line,
                                   begin_file, end_line, end_file);
}

// ------------------------------------------------------------ calls

ocode_t *ozx_call_indirect(ozx_list_t &out, symbol_t *ptr, int32_t offset, int banked, int far_ptr)
{
    const regsyms_t &R = regsyms(out.u);
    // RCALL into a stub that loads the latches and writes PCL, so that the
    // callee returns behind the RCALL; the branch jumps over the stub to
    // the RCALL. The stub is k + 2u + 4 one-word nodes long.
    const int32_t span = (banked ? 1 : 0) + (far_ptr ? 2 : 0) + 5;
    ocode_t *mark = out.tail;
    out.node(objBranchLiteral(span, out.line, out.file));
    if (far_ptr)
        ozx_movff(out, ptr, offset + 2, R.PCLATUsym, 0);
    ozx_movff(out, ptr, offset + 1, R.PCLATHsym, 0);
    if (banked)
        ozxBanksel(out, ptr, offset);
    out.inst(izx_opWF(INST_MOVF, ptr, offset, OZX_W));
    out.inst(izx_MOVWF(R.PCLsym, 0));
    out.inst(izx_RCALLliteral(-span));
    ocode_t *first = out.since(mark);
    for (ocode_t *n = first; n != nullptr; n = n->next)
        n->is_immutable = 1;
    return first;
}

ocode_t *ozxStackAlloc(ozx_list_t &out, int32_t n)
{
    ocode_t *mark = out.tail;
    if (out.u.opt.stack_multi_bank_flag)
        s_raise_fsr1(out, n, 4, true);
    else
        s_raise_fsr1(out, n, 2, false);
    return out.since(mark);
}

ocode_t *call_pop_argframe(ozx_list_t &out, int32_t n)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    if (n <= 4) {
        s_fsr1_steps(out, R.POSTDEC1sym, n);
        return out.since(mark);
    }
    // A one-byte result is in W.
    int32_t t = s_keep_w(out);
    s_move_fsr1(out, R.FSR1Lsym, n, false, out.u.opt.stack_multi_bank_flag != 0);
    s_restore_w(out, t);
    return out.since(mark);
}
