// The non-extended build's ++ and -- of a float in program memory: the four
// bytes at TBLPTR are read into __AARGB2, 1.0 goes into __BARGB2, FPA32 or
// FPS32 computes the new value and it is written back through TBLPTR.
//
// The float routines may move TBLPTR, so the pointer (left on the float's
// last byte by the reads) is kept on the software stack across the call;
// the writes then walk it back to the low byte.
#include "ozx_ops.h"

#include "ozx_emit.h"

namespace {

// The single-precision pattern of 1.0.
constexpr uint32_t kOne = 0x3F800000;

void s_push(ozx_list_t &out, symbol_t *sym, int32_t offset)
{
    const regsyms_t &R = regsyms(out.u);
    ozx_movff(out, sym, offset, R.POSTINC1sym, 0);
}

void s_pop(ozx_list_t &out, symbol_t *sym, int32_t offset)
{
    const regsyms_t &R = regsyms(out.u);
    ozx_wf(out, INST_MOVF, {R.POSTDEC1sym, 0}, OZX_F);
    ozx_movff(out, R.INDF1sym, 0, sym, offset);
}

// `dst` (null: none) receives the old value; `stack_old` keeps it on the
// software stack across the call as well and stores it from there.
ocode_t *s_rom_float_step(ozx_list_t &out, symbol_t *routine, symbol_t *dst, int32_t dst_offset, bool stack_old)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    for (int i = 0; i < 4; i++) {
        out.inst(i < 3 ? izx_TBLRDPOSTINC() : izx_TBLRD());
        ozx_movff(out, R.TABLATsym, 0, R.AARGB2sym, i);
        if (dst != nullptr)
            ozx_movff(out, R.TABLATsym, 0, dst, dst_offset + i);
    }
    if (stack_old)
        for (int i = 0; i < 4; i++)
            s_push(out, R.AARGB2sym, i);
    ozxMovLiteralFloat(out, R.BARGB2sym, 0, 0, kOne);
    symbol_t *const pointer[] = {R.TBLPTRLsym, R.TBLPTRHsym, R.TBLPTRUsym};
    for (symbol_t *reg : pointer)
        s_push(out, reg, 0);
    ozxCallCMATHZX(out, routine);
    for (int i = 2; i >= 0; i--)
        s_pop(out, pointer[i], 0);
    for (int i = 3; i >= 0; i--) {
        ozx_movff(out, R.AARGB2sym, i, R.TABLATsym, 0);
        out.inst(i > 0 ? izx_TBLWTPOSTDEC() : izx_TBLWT());
    }
    if (stack_old)
        for (int i = 3; i >= 0; i--)
            s_pop(out, dst, dst_offset + i);
    return out.since(mark);
}

} // namespace

ocode_t *ozxPreIncROMFloat(ozx_list_t &out)
{
    const regsyms_t &R = regsyms(out.u);
    return s_rom_float_step(out, R.FPA32sym, nullptr, 0, false);
}

ocode_t *ozxPreDecROMFloat(ozx_list_t &out)
{
    const regsyms_t &R = regsyms(out.u);
    return s_rom_float_step(out, R.FPS32sym, nullptr, 0, false);
}

ocode_t *ozxPstIncROMFloat(ozx_list_t &out, symbol_t *dst, int32_t dst_offset)
{
    const regsyms_t &R = regsyms(out.u);
    return s_rom_float_step(out, R.FPA32sym, dst, dst_offset, true);
}

ocode_t *ozxPstDecROMFloat(ozx_list_t &out, symbol_t *dst, int32_t dst_offset)
{
    const regsyms_t &R = regsyms(out.u);
    return s_rom_float_step(out, R.FPS32sym, dst, dst_offset, true);
}
