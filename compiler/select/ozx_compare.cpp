// Comparisons of 2- to 4-byte values and switch dispatch on 2-, 3- and
// 4-byte values. The verdict is a STATUS flag for the branch that follows:
// equality in the zero flag, order in the carry flag (set when there is no
// borrow). Each comparison places a fresh label at its end, to which its
// early exits branch.
#include "ozx_ops.h"

#include "ozx_emit.h"
#include "sym.h"
#include "trn_stmt.h"

symbol_t *ozx_end_label(const ozx_list_t &out)
{
    return sym_temp_label(out.u, out.line, out.file);
}

ozx_reg_t ozx_walked_byte(ozx_list_t &out, const ozx_loc_t &loc, int i)
{
    const regsyms_t &R = regsyms(out.u);
    switch (ozx_kind(R, loc.sym)) {
    case OZX_FSR0: return {R.POSTINC0sym, 0};
    case OZX_ROM: out.inst(izx_TBLRDPOSTINC()); return {R.TABLATsym, 0};
    default: return ozx_byte(R, loc, i);
    }
}

ozx_reg_t ozx_top_byte(ozx_list_t &out, const ozx_loc_t &loc, int n)
{
    const regsyms_t &R = regsyms(out.u);
    switch (ozx_kind(R, loc.sym)) {
    case OZX_FSR0: out.inst(izx_MOVLW(n - 1)); return {R.PLUSW0sym, 0};
    case OZX_ROM: _assert("signed comparison in program memory", __FILE__, __LINE__);
    default: return ozx_byte(R, loc, n - 1);
    }
}

ozx_reg_t ozx_held_top_byte(ozx_list_t &out, const ozx_loc_t &loc, int n)
{
    const regsyms_t &R = regsyms(out.u);
    if (ozx_kind(R, loc.sym) != OZX_FSR0)
        return ozx_top_byte(out, loc, n);
    out.inst(izx_MOVLW(n - 1));
    ozx_movff(out, R.PLUSW0sym, 0, R.PRODLsym, 0);
    return {R.PRODLsym, 0};
}

namespace {

ozx_loc_t s_loc(symbol_t *sym, int32_t offset, int banked)
{
    return {sym, offset, banked};
}

bool s_byte_is_zero(const gcnst_t *c, int i)
{
    return c->type == INT_CONST && ((static_cast<uint32_t>(c->value.ival) >> (8 * i)) & 0xFF) == 0;
}

} // namespace

// --------------------------------------------------------------- equality

ocode_t *ozx_equal_gconst(ozx_list_t &out, int n, const ozx_loc_t &loc, const gcnst_t *c)
{
    const regsyms_t &R = regsyms(out.u);
    KV_ASSERT(c != nullptr);
    ocode_t *mark = out.tail;
    symbol_t *end = ozx_end_label(out);
    if (ozx_kind(R, loc.sym) == OZX_VAR)
        ozx_banksel(out, loc.sym, loc.offset, loc.banked);
    for (int i = 0; i < n; i++) {
        ozx_reg_t r = ozx_walked_byte(out, loc, i);
        if (s_byte_is_zero(c, i)) {
            ozx_wf(out, INST_MOVF, r, OZX_W);
        } else {
            ozxStoreLiteralF(out, R.WREGsym, 0, 0, c, i);
            ozx_wf(out, INST_XORWF, r, OZX_W);
        }
        if (i != n - 1)
            out.node(objBNZSymbol(end, out.line, out.file));
    }
    out.node(objLabel(end, out.line, out.file));
    return out.since(mark);
}

ocode_t *ozxEqual_Gconst(ozx_list_t &out, int n, symbol_t *sym, int32_t offset, int banked, const gcnst_t *c)
{
    return ozx_equal_gconst(out, n, s_loc(sym, offset, banked), c);
}

namespace {

// The 4-byte value against the constant k: value - k (carry set when value
// >= k), or with `reversed` k - value (carry set when k >= value). Signs
// that differ decide alone, the carry holding the answer.
ocode_t *s_compare_const(ozx_list_t &out, bool reversed, int is_signed, const ozx_loc_t &loc, int32_t k)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    symbol_t *end = ozx_end_label(out);
    uint32_t x = static_cast<uint32_t>(k);
    if (ozx_kind(R, loc.sym) == OZX_VAR)
        ozx_banksel(out, loc.sym, loc.offset, loc.banked);
    if (is_signed && !reversed) {
        ozx_bit(out, k < 0 ? INST_BSF : INST_BCF, {R.STATUSsym, 0}, OZX_CARRY);
        ozx_wf(out, INST_MOVF, ozx_top_byte(out, loc, 4), OZX_W);
        out.inst(izx_XORLW(static_cast<int32_t>(x >> 24)));
        out.node(objBNSymbol(end, out.line, out.file));
    } else if (is_signed) {
        const ozx_reg_t top = ozx_held_top_byte(out, loc, 4);
        ozx_wf(out, INST_RLCF, top, OZX_W);
        out.inst(izx_MOVLW(static_cast<int32_t>(x >> 24)));
        ozx_wf(out, INST_XORWF, top, OZX_W);
        out.node(objBNSymbol(end, out.line, out.file));
    }
    if (reversed)
        ozx_bit(out, INST_BSF, {R.STATUSsym, 0}, OZX_CARRY);
    for (int i = 0; i < 4; i++) {
        out.inst(izx_MOVLW(static_cast<int32_t>((x >> (8 * i)) & 0xFF)));
        int form = reversed ? INST_SUBFWB : i == 0 ? INST_SUBWF : INST_SUBWFB;
        ozx_wf(out, form, ozx_walked_byte(out, loc, i), OZX_W);
    }
    out.node(objLabel(end, out.line, out.file));
    return out.since(mark);
}

} // namespace

ocode_t *ozxCompareLong_Iconst1(ozx_list_t &out, int is_signed, symbol_t *sym, int32_t offset, int banked, int32_t k)
{
    return s_compare_const(out, false, is_signed, s_loc(sym, offset, banked), k);
}

ocode_t *ozxCompareLong_Iconst2(ozx_list_t &out, int is_signed, symbol_t *sym, int32_t offset, int banked, int32_t k)
{
    return s_compare_const(out, true, is_signed, s_loc(sym, offset, banked), k);
}

// --------------------------------------------------------------- switch dispatch

namespace {

// The case tests, last case written first, then the branch to the default
// or exit label. Every test starts from the value's first byte: a value
// through FSR0 is read in place (MOVLW i; MOVF PLUSW0,W), one in program
// memory is read once into PRODL, PRODH, FSR0L, FSR0H.
ocode_t *s_switch(ozx_list_t &out, int n, symbol_t *sym, int32_t offset, int banked, const switch_record_t *sw)
{
    const regsyms_t &R = regsyms(out.u);
    KV_ASSERT(sw != nullptr);
    ocode_t *mark = out.tail;
    ozx_kind_t kind = ozx_kind(R, sym);
    symbol_t *const copies[] = {R.PRODLsym, R.PRODHsym, R.FSR0Lsym, R.FSR0Hsym};
    if (kind == OZX_ROM) {
        for (int i = 0; i < n; i++) {
            out.inst(izx_TBLRDPOSTINC());
            ozx_movff(out, R.TABLATsym, 0, copies[i], 0);
        }
    }
    for (const switch_case_t *c = sw->cases; c != nullptr; c = c->next) {
        gcnst_t value{};
        value.type = INT_CONST;
        value.value.ival = c->value;
        if (kind == OZX_FSR0) {
            symbol_t *end = ozx_end_label(out);
            for (int i = 0; i < n; i++) {
                if (i == 0) {
                    ozx_wf(out, INST_MOVF, {R.INDF0sym, 0}, OZX_W);
                } else {
                    out.inst(izx_MOVLW(i));
                    ozx_wf(out, INST_MOVF, {R.PLUSW0sym, 0}, OZX_W);
                }
                if (!s_byte_is_zero(&value, i))
                    out.inst(izx_XORLW(static_cast<int32_t>((static_cast<uint32_t>(c->value) >> (8 * i)) & 0xFF)));
                if (i != n - 1)
                    out.node(objBNZSymbol(end, out.line, out.file));
            }
            out.node(objLabel(end, out.line, out.file));
        } else if (kind == OZX_ROM) {
            symbol_t *end = ozx_end_label(out);
            for (int i = 0; i < n; i++) {
                if (s_byte_is_zero(&value, i)) {
                    ozx_wf(out, INST_MOVF, {copies[i], 0}, OZX_W);
                } else {
                    ozxStoreLiteralF(out, R.WREGsym, 0, 0, &value, i);
                    ozx_wf(out, INST_XORWF, {copies[i], 0}, OZX_W);
                }
                if (i != n - 1)
                    out.node(objBNZSymbol(end, out.line, out.file));
            }
            out.node(objLabel(end, out.line, out.file));
        } else {
            ozx_equal_gconst(out, n, s_loc(sym, offset, banked), &value);
        }
        out.node(objBZSymbol(c->label, out.line, out.file));
    }
    out.node(objBranchSymbol(sw->default_label ? sw->default_label : sw->exit_label, out.line, out.file));
    return out.since(mark);
}

} // namespace

ocode_t *ozxSwitch16(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, const switch_record_t *sw)
{
    return s_switch(out, 2, sym, offset, banked, sw);
}

ocode_t *ozxSwitch24(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, const switch_record_t *sw)
{
    return s_switch(out, 3, sym, offset, banked, sw);
}

ocode_t *ozxSwitch32(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, const switch_record_t *sw)
{
    return s_switch(out, 4, sym, offset, banked, sw);
}
