// The non-extended build's comparisons of two n-byte values (ozx_ops.h):
// each byte pair in turn, a banked operand selected before each of its
// bytes; order by the carry of a subtraction, signs that differ deciding
// alone through the sign bit of their XOR.
#include "ozx_ops.h"

#include "ozx_emit.h"

namespace {

// Byte i of a comparison operand as the operand of `opcode` (destination W):
// through FSR0 with POSTINC0, in program memory after TBLRD*+ through
// TABLAT, a variable after its BANKSEL when banked.
void s_operand_to_w(ozx_list_t &out, int opcode, const ozx_loc_t &loc, int i)
{
    const regsyms_t &R = regsyms(out.u);
    switch (ozx_kind(R, loc.sym)) {
    case OZX_FSR0: ozx_wf(out, opcode, {R.POSTINC0sym, 0}, OZX_W); break;
    case OZX_ROM:
        out.inst(izx_TBLRDPOSTINC());
        ozx_wf(out, opcode, {R.TABLATsym, 0}, OZX_W);
        break;
    default:
        ozx_banksel(out, loc.sym, loc.offset, loc.banked);
        ozx_wf(out, opcode, {loc.sym, loc.offset + i}, OZX_W);
        break;
    }
}

} // namespace

ocode_t *ozxEqual(ozx_list_t &out, int n, symbol_t *a, int32_t a_offset, int a_banked, symbol_t *b, int32_t b_offset, int b_banked)
{
    ocode_t *mark = out.tail;
    symbol_t *end = ozx_end_label(out);
    ozx_loc_t p{a, a_offset, a_banked}, q{b, b_offset, b_banked};
    for (int i = 0; i < n; i++) {
        s_operand_to_w(out, INST_MOVF, p, i);
        s_operand_to_w(out, INST_XORWF, q, i);
        out.node(objBNZSymbol(end, out.line, out.file));
    }
    out.node(objLabel(end, out.line, out.file));
    return out.since(mark);
}

ocode_t *ozxCompareLong(ozx_list_t &out, int is_signed, int n, symbol_t *a, int32_t a_offset, int a_banked, symbol_t *b,
                        int32_t b_offset, int b_banked)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    symbol_t *end = ozx_end_label(out);
    ozx_loc_t p{a, a_offset, a_banked}, q{b, b_offset, b_banked};
    if (is_signed) {
        // Signs that differ decide alone: the first is not less exactly
        // when the second is negative, and the carry takes that sign.
        if (ozx_kind(R, p.sym) == OZX_ROM || ozx_kind(R, q.sym) == OZX_ROM)
            _assert("signed comparison in program memory", __FILE__, __LINE__);
        ozx_reg_t q_top{q.sym, q.offset + n - 1};
        if (ozx_kind(R, q.sym) == OZX_FSR0) {
            out.inst(izx_MOVLW(n - 1));
            ozx_movff(out, R.PLUSW0sym, 0, R.PRODLsym, 0);
            q_top = {R.PRODLsym, 0};
        }
        if (ozx_kind(R, p.sym) == OZX_FSR0) {
            out.inst(izx_MOVLW(n - 1));
            ozx_wf(out, INST_MOVF, {R.PLUSW0sym, 0}, OZX_W);
        } else {
            ozx_banksel(out, p.sym, p.offset, p.banked);
            ozx_wf(out, INST_MOVF, {p.sym, p.offset + n - 1}, OZX_W);
        }
        if (q_top.sym != R.PRODLsym)
            ozx_banksel(out, q.sym, q.offset, q.banked);
        ozx_wf(out, INST_XORWF, q_top, OZX_W);
        out.node(objBTFBCLiteral(R.WREGsym, 0, 0, 7, 3, out.line, out.file));
        ozx_wf(out, INST_RLCF, q_top, OZX_W);
        out.node(objBranchSymbol(end, out.line, out.file));
    }
    for (int i = 0; i < n; i++) {
        s_operand_to_w(out, INST_MOVF, q, i);
        s_operand_to_w(out, i == 0 ? INST_SUBWF : INST_SUBWFB, p, i);
    }
    out.node(objLabel(end, out.line, out.file));
    return out.since(mark);
}
