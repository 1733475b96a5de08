// The extended build's comparisons of two n-byte values (ozx_ops.h): each
// byte pair in turn, a banked operand selected once when it is the only
// banked one; order by the carry of a subtraction, signs that differ
// deciding alone through the negative flag.
#include "ozx_ops.h"

#include "ozx_emit.h"

namespace {

// The BANKSEL of a banked operand: once before its first byte when it is
// the only banked one, before every access when both are.
struct s_banks_t {
    bool both;
    bool selected[2] = {false, false};
    s_banks_t(const ozx_loc_t &a, const ozx_loc_t &b) : both(a.banked && b.banked) {}
    void select(ozx_list_t &out, int which, const ozx_loc_t &loc, int i)
    {
        if (!loc.banked || ozx_kind(regsyms(out.u), loc.sym) != OZX_VAR)
            return;
        if (both) {
            ozx_banksel(out, loc.sym, loc.offset + i, 1);
        } else if (!selected[which]) {
            ozx_banksel(out, loc.sym, loc.offset, 1);
            selected[which] = true;
        }
    }
};

} // namespace

ocode_t *ozxEqual(ozx_list_t &out, int n, symbol_t *a, int32_t a_offset, int a_banked, symbol_t *b, int32_t b_offset, int b_banked)
{
    ocode_t *mark = out.tail;
    symbol_t *end = ozx_end_label(out);
    ozx_loc_t p{a, a_offset, a_banked}, q{b, b_offset, b_banked};
    s_banks_t banks(p, q);
    for (int i = 0; i < n; i++) {
        banks.select(out, 0, p, i);
        ozx_wf(out, INST_MOVF, ozx_walked_byte(out, p, i), OZX_W);
        banks.select(out, 1, q, i);
        ozx_wf(out, INST_XORWF, ozx_walked_byte(out, q, i), OZX_W);
        if (i != n - 1)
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
    s_banks_t banks(p, q);
    if (is_signed) {
        // Signs that differ decide alone: first >= second exactly when the
        // second is negative, and its sign is what the carry then holds.
        banks.select(out, 1, q, n - 1); // nothing through FSR0
        const ozx_reg_t q_top = ozx_held_top_byte(out, q, n);
        ozx_wf(out, INST_RLCF, q_top, OZX_W);
        banks.select(out, 0, p, n - 1);
        ozx_wf(out, INST_MOVF, ozx_top_byte(out, p, n), OZX_W);
        if (q_top.sym != R.PRODLsym)
            banks.select(out, 1, q, n - 1);
        ozx_wf(out, INST_XORWF, q_top, OZX_W);
        out.node(objBNSymbol(end, out.line, out.file));
    }
    for (int i = 0; i < n; i++) {
        banks.select(out, 1, q, i);
        ozx_wf(out, INST_MOVF, ozx_walked_byte(out, q, i), OZX_W);
        banks.select(out, 0, p, i);
        ozx_wf(out, i == 0 ? INST_SUBWF : INST_SUBWFB, ozx_walked_byte(out, p, i), OZX_W);
    }
    out.node(objLabel(end, out.line, out.file));
    return out.since(mark);
}
