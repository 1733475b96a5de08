// n-byte operations (3 and 4 bytes, some any n): results into a
// destination, compound assignments with an optional copy destination,
// shifts in place and into a destination, complement, moves, negation and
// the advancing of the far program-memory pointer; and the byte-by-byte
// compound assignment with a constant that the 2-byte routines share.
//
// An n-byte walk through FSR0 or TBLPTR goes upwards only (POSTINC0,
// TBLRD*+, TBLWT*+) and leaves the pointer past the value unless a routine
// says otherwise. Every byte access of a banked operand has its BANKSEL,
// except in the shift loops, where one BANKSEL serves every pass.
#include "ozx_ops.h"

#include "ozx_emit.h"

namespace {

ozx_loc_t s_loc(symbol_t *sym, int32_t offset, int banked)
{
    return {sym, offset, banked};
}

// --------------------------------------------------------------- constant bytes

enum s_action { STEP, SET, CLEAR, ON_FILE, BIT };

struct s_byte_plan {
    s_action action;
    int opcode = 0;    // ON_FILE: the instruction with destination F; BIT: BCF/BSF/BTG
    int bit = 0;       // BIT
    bool literal = false; // a MOVLW of the byte comes first
};

// The plan for one byte v of x op= constant; `pending` is the carry (or
// borrow) that a lower byte left for this one.
s_byte_plan s_plan_byte(bool sub, int cop, uint32_t v, bool &pending)
{
    if (sub) {
        if (v == 0 && !pending)
            return {STEP};
        if (v == 1 && !pending) {
            pending = true;
            return {ON_FILE, INST_DECF};
        }
        s_byte_plan p{ON_FILE, pending ? INST_SUBWFB : INST_SUBWF, 0, true};
        pending = true;
        return p;
    }
    int op = ozx_cop_row(cop).cop;
    if (v == ozx_cop_identity_byte(op) && !(op == B_ADD && pending))
        return {STEP};
    if (op == B_OR && v == 0xFF)
        return {SET};
    if (op == B_XOR && v == 0xFF)
        return {ON_FILE, INST_COMF};
    if (op == B_AND && v == 0)
        return {CLEAR};
    if (op == B_ADD && v == 1 && !pending) {
        pending = true;
        return {ON_FILE, INST_INCF};
    }
    if (op == B_OR && ozx_single_bit(v) >= 0)
        return {BIT, INST_BSF, ozx_single_bit(v)};
    if (op == B_XOR && ozx_single_bit(v) >= 0)
        return {BIT, INST_BTG, ozx_single_bit(v)};
    if (op == B_AND && ozx_single_clear_bit(v) >= 0)
        return {BIT, INST_BCF, ozx_single_clear_bit(v)};
    s_byte_plan p{ON_FILE, op == B_ADD && pending ? INST_ADDWFC : ozx_cop_file_form(op, false), 0, true};
    if (op == B_ADD)
        pending = true;
    return p;
}

void s_emit_plan(ozx_list_t &out, const s_byte_plan &p, ozx_reg_t r)
{
    switch (p.action) {
    case SET: ozx_f(out, INST_SETF, r); break;
    case CLEAR: ozx_f(out, INST_CLRF, r); break;
    case ON_FILE: ozx_wf(out, p.opcode, r, OZX_F); break;
    case BIT: ozx_bit(out, p.opcode, r, p.bit); break;
    case STEP: break;
    }
}

} // namespace

ocode_t *ozx_const_assign(ozx_list_t &dest, bool sub, int cop, int n, bool up, const ozx_loc_t &loc, uint32_t literal,
                          const ozx_loc_t &copy_in)
{
    const regsyms_t &R = regsyms(dest.u);
    // Built apart, so that the trailing pointer steps can be dropped.
    ozx_list_t out(dest.u, dest.line, dest.file);
    ozx_kind_t kind = ozx_kind(R, loc.sym);
    bool has_copy = copy_in.sym != nullptr && !ozx_same(copy_in.sym, copy_in.offset, loc.sym, loc.offset);
    const ozx_loc_t &copy = copy_in;
    bool pending = false;
    for (int i = 0; i < n; i++) {
        uint32_t v = (literal >> (8 * i)) & 0xFF;
        s_byte_plan p = s_plan_byte(sub, cop, v, pending);
        // The 2-byte walk returns the pointer with the high byte.
        bool back = !up && i == 1;
        ozx_reg_t copy_byte = has_copy ? ozx_byte(R, copy, i) : ozx_reg_t{};
        auto copy_first = [&] {
            ozx_banksel(out, copy_byte.sym, copy_byte.offset, copy.banked);
            s_emit_plan(out, p, copy_byte);
        };
        bool writes_only = p.action == SET || p.action == CLEAR;
        if (has_copy && writes_only)
            copy_first();
        auto movlw = [&] {
            if (p.literal)
                out.inst(izx_MOVLW(static_cast<int32_t>(v)));
        };
        switch (kind) {
        case OZX_FSR0:
            movlw();
            if (p.action == STEP) {
                if (has_copy)
                    ozx_movff(out, R.POSTINC0sym, 0, copy_byte.sym, copy_byte.offset);
                else
                    ozx_wf(out, INST_MOVF, {back ? R.POSTDEC0sym : R.POSTINC0sym, 0}, OZX_F);
            } else if (has_copy && !writes_only) {
                s_emit_plan(out, p, {R.INDF0sym, 0});
                ozx_movff(out, R.POSTINC0sym, 0, copy_byte.sym, copy_byte.offset);
            } else {
                s_emit_plan(out, p, {back ? R.POSTDEC0sym : R.POSTINC0sym, 0});
            }
            break;
        case OZX_ROM:
            movlw();
            if (p.action == STEP) {
                out.inst(back ? izx_TBLRDPOSTDEC() : izx_TBLRDPOSTINC());
            } else {
                if (!writes_only)
                    out.inst(izx_TBLRD());
                s_emit_plan(out, p, {R.TABLATsym, 0});
                out.inst(back ? izx_TBLWTPOSTDEC() : izx_TBLWTPOSTINC());
            }
            if (has_copy && !writes_only)
                ozx_movff(out, R.TABLATsym, 0, copy_byte.sym, copy_byte.offset);
            break;
        default: {
            ozx_reg_t r = ozx_byte(R, loc, i);
            if (p.action != STEP) {
                // The n-byte walk selects the bank of the first byte
                // right before each operation; the 2-byte one the byte's.
                if (up) {
                    movlw();
                    ozx_banksel(out, loc.sym, loc.offset, loc.banked);
                } else {
                    ozx_banksel(out, r.sym, r.offset, loc.banked);
                    movlw();
                }
                s_emit_plan(out, p, r);
            }
            if (has_copy && !writes_only)
                ozx_copy_byte(out, r, copy_byte);
            break;
        }
        }
    }
    ocode_t *head = out.head;
    if (up && kind == OZX_FSR0)
        head = ozxRemoveTrailingPOSTINCs(out.u, head, nullptr);
    if (up && kind == OZX_ROM)
        head = ozxRemoveTrailingTBLRDPOSTINCs(out.u, head, nullptr);
    ocode_t *mark = dest.tail;
    dest.node(head);
    return dest.since(mark);
}

// --------------------------------------------------------------- results into a destination

namespace {

// Byte i of a second operand as the operand of an instruction: through
// FSR0 POSTINC0, in program memory TABLAT after TBLRD*+.
ozx_reg_t s_operand_byte(ozx_list_t &out, const ozx_loc_t &loc, int i)
{
    const regsyms_t &R = regsyms(out.u);
    switch (ozx_kind(R, loc.sym)) {
    case OZX_FSR0: return {R.POSTINC0sym, 0};
    case OZX_ROM: out.inst(izx_TBLRDPOSTINC()); return {R.TABLATsym, 0};
    default: {
        ozx_reg_t r = ozx_byte(R, loc, i);
        ozx_banksel(out, r.sym, r.offset, loc.banked);
        return r;
    }
    }
}

// dst = loaded (op) operated, byte by byte through W: `loaded` into W, the
// instruction on `operated` into W, W stored. TBLPTR as the destination is
// written only at the end, since a source may be read through it. An
// operand that the destination begins inside, above its first byte (a
// product in __AARGB5 for the operand of a 32-bit routine in __AARGB3), is
// moved into the destination first and read there.
ocode_t *s_binary_long(ozx_list_t &out, int low_form, int high_form, int n, const ozx_loc_t &dst, ozx_loc_t loaded,
                       ozx_loc_t operated)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    for (ozx_loc_t *operand : {&loaded, &operated})
        if (ozx_kind(R, operand->sym) == OZX_VAR && ozx_kind(R, dst.sym) == OZX_VAR &&
            ozxBeginsInsideAbove(R, n, operand->sym, operand->offset, dst.sym, dst.offset)) {
            ozxMovFFX(out, n, operand->sym, operand->offset, dst.sym, dst.offset);
            *operand = dst;
        }
    bool into_tblptr = dst.sym == R.TBLPTRLsym;
    KV_ASSERT(!into_tblptr || n == 3);
    for (int i = 0; i < n; i++) {
        ozx_load_byte(out, loaded, i);
        ozx_wf(out, i == 0 ? low_form : high_form, s_operand_byte(out, operated, i), OZX_W);
        if (into_tblptr) {
            out.inst(izx_MOVWF(i == 0 ? R.PRODLsym : i == 1 ? R.PRODHsym : R.TBLPTRUsym, 0));
            continue;
        }
        switch (ozx_kind(R, dst.sym)) {
        case OZX_FSR0: out.inst(izx_MOVWF(R.POSTINC0sym, 0)); break;
        case OZX_ROM:
            out.inst(izx_MOVWF(R.TABLATsym, 0));
            out.inst(izx_TBLWTPOSTINC());
            break;
        default: {
            ozx_reg_t r = ozx_byte(R, dst, i);
            ozx_banksel(out, r.sym, r.offset, dst.banked);
            ozx_f(out, INST_MOVWF, r);
            break;
        }
        }
    }
    if (into_tblptr) {
        ozx_movff(out, R.PRODHsym, 0, R.TBLPTRHsym, 0);
        ozx_movff(out, R.PRODLsym, 0, R.TBLPTRLsym, 0);
    }
    return out.since(mark);
}

// location op= source with the low- and higher-byte instructions, and the
// copy destination.
ocode_t *s_assign_long(ozx_list_t &out, int low_form, int high_form, int n, const ozx_loc_t &copy_in, const ozx_loc_t &loc,
                       const ozx_loc_t &src)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    bool has_copy = copy_in.sym != nullptr && !ozx_same(copy_in.sym, copy_in.offset, loc.sym, loc.offset);
    for (int i = 0; i < n; i++) {
        int form = i == 0 ? low_form : high_form;
        ozx_load_byte(out, src, i);
        ozx_reg_t copy_byte = has_copy ? ozx_byte(R, copy_in, i) : ozx_reg_t{};
        switch (ozx_kind(R, loc.sym)) {
        case OZX_FSR0:
            if (has_copy) {
                ozx_wf(out, form, {R.INDF0sym, 0}, OZX_F);
                ozx_movff(out, R.POSTINC0sym, 0, copy_byte.sym, copy_byte.offset);
            } else {
                ozx_wf(out, form, {R.POSTINC0sym, 0}, OZX_F);
            }
            break;
        case OZX_ROM:
            out.inst(izx_TBLRD());
            ozx_wf(out, form, {R.TABLATsym, 0}, OZX_F);
            out.inst(izx_TBLWTPOSTINC());
            if (has_copy)
                ozx_movff(out, R.TABLATsym, 0, copy_byte.sym, copy_byte.offset);
            break;
        default: {
            ozx_reg_t r = ozx_byte(R, loc, i);
            ozx_banksel(out, loc.sym, loc.offset, loc.banked);
            ozx_wf(out, form, r, OZX_F);
            if (has_copy)
                ozx_copy_byte(out, r, copy_byte);
            break;
        }
        }
    }
    return out.since(mark);
}

} // namespace

ocode_t *ozxcopLong(ozx_list_t &out, int cop, int n, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *a, int32_t a_offset,
                    int a_banked, symbol_t *b, int32_t b_offset, int b_banked)
{
    return s_binary_long(out, ozx_cop_file_form(cop, false), ozx_cop_file_form(cop, true), n,
                         s_loc(dst, dst_offset, dst_banked), s_loc(a, a_offset, a_banked),
                         s_loc(b, b_offset, b_banked));
}

ocode_t *ozxSUBLong(ozx_list_t &out, int n, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *minuend,
                    int32_t minuend_offset, int minuend_banked, symbol_t *subtrahend, int32_t subtrahend_offset,
                    int subtrahend_banked)
{
    return s_binary_long(out, INST_SUBWF, INST_SUBWFB, n, s_loc(dst, dst_offset, dst_banked),
                         s_loc(subtrahend, subtrahend_offset, subtrahend_banked),
                         s_loc(minuend, minuend_offset, minuend_banked));
}

ocode_t *ozxcopLongA(ozx_list_t &out, int cop, int n, symbol_t *copy, int32_t copy_offset, int copy_banked, symbol_t *sym,
                     int32_t offset, int banked, symbol_t *src, int32_t src_offset, int src_banked)
{
    return s_assign_long(out, ozx_cop_file_form(cop, false), ozx_cop_file_form(cop, true), n,
                         s_loc(copy, copy_offset, copy_banked), s_loc(sym, offset, banked),
                         s_loc(src, src_offset, src_banked));
}

ocode_t *ozxSUBLongA(ozx_list_t &out, int n, symbol_t *copy, int32_t copy_offset, int copy_banked, symbol_t *sym, int32_t offset,
                     int banked, symbol_t *src, int32_t src_offset, int src_banked)
{
    return s_assign_long(out, INST_SUBWF, INST_SUBWFB, n, s_loc(copy, copy_offset, copy_banked),
                         s_loc(sym, offset, banked), s_loc(src, src_offset, src_banked));
}

ocode_t *ozxcopLongA_Iconst(ozx_list_t &out, int cop, int n, symbol_t *copy, int32_t copy_offset, int copy_banked, symbol_t *sym,
                            int32_t offset, int banked, int32_t literal)
{
    return ozx_const_assign(out, false, cop, n, true, s_loc(sym, offset, banked), static_cast<uint32_t>(literal),
                            s_loc(copy, copy_offset, copy_banked));
}

ocode_t *ozxSUBLongA_Iconst(ozx_list_t &out, int n, symbol_t *copy, int32_t copy_offset, int copy_banked, symbol_t *sym,
                            int32_t offset, int banked, int32_t literal)
{
    return ozx_const_assign(out, true, 0, n, true, s_loc(sym, offset, banked), static_cast<uint32_t>(literal),
                            s_loc(copy, copy_offset, copy_banked));
}

// --------------------------------------------------------------- shifts

namespace {

// One pass of an n-byte shift by one bit (the loop body, or the whole
// shift by 1). Left: zeros enter; right: zeros, or copies of the sign bit
// when `arithmetic`. Through FSR0 the pointer stays at the low byte.
ocode_t *s_shift_long_body(ozx_list_t &out, bool left, bool arithmetic, int n, const ozx_loc_t &loc)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    auto clear_carry = [&] { ozx_bit(out, INST_BCF, {R.STATUSsym, 0}, OZX_CARRY); };
    int rotate = left ? INST_RLCF : INST_RRCF;
    switch (ozx_kind(R, loc.sym)) {
    case OZX_FSR0: {
        auto byte_i = [&](int i) -> ozx_reg_t {
            if (i == 0)
                return {R.INDF0sym, 0};
            out.inst(izx_MOVLW(i));
            return {R.PLUSW0sym, 0};
        };
        if (left || !arithmetic)
            clear_carry();
        else
            ozx_wf(out, INST_RLCF, byte_i(n - 1), OZX_W);
        for (int k = 0; k < n; k++)
            ozx_wf(out, rotate, byte_i(left ? k : n - 1 - k), OZX_F);
        break;
    }
    case OZX_ROM:
        if (left) {
            clear_carry();
            for (int i = 0; i < n; i++) {
                out.inst(izx_TBLRD());
                ozx_wf(out, INST_RLCF, {R.TABLATsym, 0}, OZX_F);
                out.inst(i == n - 1 ? izx_TBLWT() : izx_TBLWTPOSTINC());
            }
            for (int i = 1; i < n; i++)
                out.inst(izx_TBLRDPOSTDEC());
        } else {
            for (int i = 1; i < n; i++)
                out.inst(izx_TBLRDPREINC());
            if (arithmetic)
                ozx_wf(out, INST_RLCF, {R.TABLATsym, 0}, OZX_W);
            else
                clear_carry();
            for (int i = n - 1; i >= 0; i--) {
                if (i != n - 1)
                    out.inst(izx_TBLRD());
                ozx_wf(out, INST_RRCF, {R.TABLATsym, 0}, OZX_F);
                out.inst(i == 0 ? izx_TBLWT() : izx_TBLWTPOSTDEC());
            }
        }
        break;
    default:
        if (left || !arithmetic)
            clear_carry();
        else
            ozx_wf(out, INST_RLCF, ozx_byte(R, loc, n - 1), OZX_W);
        for (int k = 0; k < n; k++)
            ozx_wf(out, rotate, ozx_byte(R, loc, left ? k : n - 1 - k), OZX_F);
        break;
    }
    return out.since(mark);
}

// The shift loop on the count in W: [BZ past the loop]; the set-up of the
// loop (BANKSEL, the counter moved to the scratch byte); the body; the
// count down. The counter moves to INDF1 when the body needs W (PLUSW0,
// the sign test).
void s_shift_long_loop(ozx_list_t &out, bool left, bool arithmetic, int n, const ozx_loc_t &loc, bool zero_test,
                       bool banksel)
{
    const regsyms_t &R = regsyms(out.u);
    ozx_kind_t kind = ozx_kind(R, loc.sym);
    bool counter_in_scratch = kind == OZX_FSR0 || (!left && arithmetic);
    ozx_list_t setup(out.u, out.line, out.file);
    if (banksel && (kind == OZX_VAR))
        ozx_banksel(setup, loc.sym, loc.offset, loc.banked);
    if (counter_in_scratch)
        setup.inst(izx_MOVWF(R.INDF1sym, 0));
    ozx_list_t body_list(out.u, out.line, out.file);
    ocode_t *body = s_shift_long_body(body_list, left, arithmetic, n, loc);
    int body_nodes = ozx_count_nodes(body);
    if (zero_test)
        out.node(objBZLiteral(ozx_count_nodes(setup.head) + body_nodes + 3, out.line, out.file));
    out.node(setup.head);
    out.node(body);
    ozx_wf(out, INST_DECF, {counter_in_scratch ? R.INDF1sym : R.WREGsym, 0}, OZX_F);
    out.node(objBNZLiteral(-(body_nodes + 1), out.line, out.file));
}

ocode_t *s_shift_long_a(ozx_list_t &out, bool left, bool arithmetic, int n, int test_zero, const ozx_loc_t &loc, symbol_t *count,
                        int32_t count_offset, int count_banked)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    if (count != R.WREGsym)
        ozx_load_byte(out, s_loc(count, count_offset, count_banked), 0);
    if (test_zero)
        out.inst(izx_ANDLW(31));
    s_shift_long_loop(out, left, arithmetic, n, loc, test_zero != 0, true);
    return out.since(mark);
}

// The bytes move up by one and byte 0 is cleared (a shift left by 8); a
// pointer ends at the value's first byte.
ocode_t *s_shift_left_by_8(ozx_list_t &out, int n, const ozx_loc_t &loc)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    ozx_kind_t kind = ozx_kind(R, loc.sym);
    if (kind == OZX_FSR0 || kind == OZX_ROM) {
        KV_ASSERT(n == 3 || n == 4);
        bool rom = kind == OZX_ROM;
        // Read and write one byte of the value, TBLPTR / FSR0 moving on.
        auto read = [&] {
            if (rom)
                out.inst(izx_TBLRD());
        };
        ozx_reg_t here = rom ? ozx_reg_t{R.TABLATsym, 0} : ozx_reg_t{R.INDF0sym, 0};
        ozx_reg_t next = rom ? ozx_reg_t{R.TABLATsym, 0} : ozx_reg_t{R.POSTINC0sym, 0};
        auto written = [&](bool last) {
            if (rom)
                out.inst(last ? izx_TBLWT() : izx_TBLWTPOSTINC());
        };
        read();
        ozx_wf(out, INST_MOVF, here, OZX_W);
        out.inst(izx_CLRF(next.sym, 0));
        written(false);
        read();
        ozx_movff(out, here.sym, 0, R.PRODHsym, 0);
        out.inst(izx_MOVWF(next.sym, 0));
        written(false);
        if (n == 4) {
            read();
            ozx_wf(out, INST_MOVF, here, OZX_W);
            ozx_movff(out, R.PRODHsym, 0, next.sym, 0);
            written(false);
            out.inst(izx_MOVWF(here.sym, 0));
            written(true);
        } else {
            ozx_movff(out, R.PRODHsym, 0, next.sym, 0);
            written(true);
        }
        // Back to the value's first byte, where the parent finds it: FSR0
        // ends past byte 2 of either width, TBLPTR on the last byte.
        for (int i = 0; i < (rom ? n - 1 : 3); i++) {
            if (rom)
                out.inst(izx_TBLRDPOSTDEC());
            else
                ozx_wf(out, INST_MOVF, {R.POSTDEC0sym, 0}, OZX_F);
        }
        return out.since(mark);
    }
    for (int i = n - 2; i >= 0; i--)
        ozx_copy_byte(out, ozx_byte(R, loc, i), ozx_byte(R, loc, i + 1));
    ozx_banksel(out, loc.sym, loc.offset, loc.banked);
    ozx_f(out, INST_CLRF, ozx_byte(R, loc, 0));
    return out.since(mark);
}

ocode_t *s_shift_long_a_iconst(ozx_list_t &out, bool left, bool arithmetic, int n, const ozx_loc_t &loc, int32_t count)
{
    const regsyms_t &R = regsyms(out.u);
    uint32_t k = static_cast<uint32_t>(count);
    if (k == 0 || k >= static_cast<uint32_t>(8 * n))
        return nullptr;
    ocode_t *mark = out.tail;
    if (k == 1) {
        if (ozx_kind(R, loc.sym) == OZX_VAR)
            ozx_banksel(out, loc.sym, loc.offset, loc.banked);
        s_shift_long_body(out, left, arithmetic, n, loc);
        return out.since(mark);
    }
    if (left && k == 8)
        return s_shift_left_by_8(out, n, loc);
    out.inst(izx_MOVLW(static_cast<int32_t>(k)));
    s_shift_long_a(out, left, arithmetic, n, 0, loc, R.WREGsym, 0, 0);
    return out.since(mark);
}

// destination = source shifted by the count: the count into W (modulo 32),
// the copy (MOVFF keeps the zero flag), then the loop on the destination.
ocode_t *s_shift_long_into(ozx_list_t &out, bool left, bool arithmetic, int n, const ozx_loc_t &dst, const ozx_loc_t &src,
                           symbol_t *count, int32_t count_offset, int count_banked)
{
    const regsyms_t &R = regsyms(out.u);
    if (dst.sym == nullptr)
        return nullptr;
    ocode_t *mark = out.tail;
    if (count != R.WREGsym)
        ozx_load_byte(out, s_loc(count, count_offset, count_banked), 0);
    out.inst(izx_ANDLW(31));
    for (int i = 0; i < n; i++) {
        ozx_reg_t to = ozx_byte(R, dst, i);
        switch (ozx_kind(R, src.sym)) {
        case OZX_FSR0: ozx_movff(out, R.POSTINC0sym, 0, to.sym, to.offset); break;
        case OZX_ROM:
            out.inst(izx_TBLRDPOSTINC());
            ozx_movff(out, R.TABLATsym, 0, to.sym, to.offset);
            break;
        default: ozx_copy_byte(out, ozx_byte(R, src, i), to); break;
        }
    }
    s_shift_long_loop(out, left, arithmetic, n, dst, true, true);
    return out.since(mark);
}

} // namespace

ocode_t *ozxSHLLongA(ozx_list_t &out, int n, int test_zero, symbol_t *sym, int32_t offset, int banked, symbol_t *count,
                     int32_t count_offset, int count_banked)
{
    return s_shift_long_a(out, true, false, n, test_zero, s_loc(sym, offset, banked), count, count_offset, count_banked);
}

ocode_t *ozxSHLLongA_Iconst(ozx_list_t &out, int n, symbol_t *sym, int32_t offset, int banked, int32_t count)
{
    return s_shift_long_a_iconst(out, true, false, n, s_loc(sym, offset, banked), count);
}

ocode_t *ozxSHRLongA(ozx_list_t &out, int is_signed, int n, int test_zero, symbol_t *sym, int32_t offset, int banked,
                     symbol_t *count, int32_t count_offset, int count_banked)
{
    return s_shift_long_a(out, false, is_signed != 0, n, test_zero, s_loc(sym, offset, banked), count, count_offset,
                          count_banked);
}

ocode_t *ozxSHRLongA_Iconst(ozx_list_t &out, int is_signed, int n, symbol_t *sym, int32_t offset, int banked, int32_t count)
{
    return s_shift_long_a_iconst(out, false, is_signed != 0, n, s_loc(sym, offset, banked), count);
}

ocode_t *ozxSHLLong(ozx_list_t &out, int n, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src, int32_t src_offset,
                    int src_banked, symbol_t *count, int32_t count_offset, int count_banked)
{
    return s_shift_long_into(out, true, false, n, s_loc(dst, dst_offset, dst_banked), s_loc(src, src_offset, src_banked),
                             count, count_offset, count_banked);
}

ocode_t *ozxSHRLong(ozx_list_t &out, int n, int is_signed, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src,
                    int32_t src_offset, int src_banked, symbol_t *count, int32_t count_offset, int count_banked)
{
    return s_shift_long_into(out, false, is_signed != 0, n, s_loc(dst, dst_offset, dst_banked),
                             s_loc(src, src_offset, src_banked), count, count_offset, count_banked);
}

// --------------------------------------------------------------- complement, moves, negation

ocode_t *ozxCom32(ozx_list_t &out, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src, int32_t src_offset,
                  int src_banked)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    ozx_loc_t d = s_loc(dst, dst_offset, dst_banked), s = s_loc(src, src_offset, src_banked);
    for (int i = 0; i < 4; i++) {
        ozx_reg_t from = ozx_byte(R, s, i), to = ozx_byte(R, d, i);
        ozx_banksel(out, from.sym, from.offset, src_banked);
        ozx_wf(out, INST_COMF, from, OZX_W);
        ozx_banksel(out, to.sym, to.offset, dst_banked);
        ozx_f(out, INST_MOVWF, to);
    }
    return out.since(mark);
}

ocode_t *ozxMOVLong(ozx_list_t &out, int n, symbol_t *dst, int32_t dst_offset, symbol_t *src, int32_t src_offset)
{
    const regsyms_t &R = regsyms(out.u);
    ozx_kind_t dk = ozx_kind(R, dst), sk = ozx_kind(R, src);
    // Two variables or registers: the plain copy, which keeps the order
    // safe where the two overlap.
    if (dk == OZX_VAR && sk == OZX_VAR)
        return ozxMovFFX(out, n, src, src_offset, dst, dst_offset);
    ocode_t *mark = out.tail;
    for (int i = 0; i < n; i++) {
        if (dk == OZX_FSR0) {
            ozx_movff(out, src, src_offset + i, R.POSTINC0sym, 0);
            continue;
        }
        if (dk == OZX_ROM) {
            ozx_movff(out, src, src_offset + i, R.TABLATsym, 0);
            out.inst(izx_TBLWTPOSTINC());
            continue;
        }
        KV_ASSERT(dk == OZX_VAR);
        switch (sk) {
        case OZX_FSR0: ozx_movff(out, R.POSTINC0sym, 0, dst, dst_offset + i); break;
        case OZX_ROM:
            out.inst(izx_TBLRDPOSTINC());
            ozx_movff(out, R.TABLATsym, 0, dst, dst_offset + i);
            break;
        case OZX_STACK:
        case OZX_SLOT:
            if (src_offset + i == 0) {
                ozx_movff(out, R.INDF2sym, 0, dst, dst_offset + i);
            } else {
                out.inst(izx_MOVLW(src_offset + i));
                ozx_movff(out, R.PLUSW2sym, 0, dst, dst_offset + i);
            }
            break;
        default: ozx_movff(out, src, src_offset + i, dst, dst_offset + i); break;
        }
    }
    return out.since(mark);
}

ocode_t *ozxMOVLong_Gconst(ozx_list_t &out, int n, symbol_t *sym, int32_t offset, int banked, const gcnst_t *c)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    for (int i = 0; i < n; i++) {
        switch (ozx_kind(R, sym)) {
        case OZX_FSR0: ozxStoreLiteralF(out, R.POSTINC0sym, 0, 0, c, i); break;
        case OZX_ROM:
            ozxStoreLiteralF(out, R.TABLATsym, 0, 0, c, i);
            out.inst(izx_TBLWTPOSTINC());
            break;
        default:
            KV_ASSERT(sym != nullptr);
            ozx_banksel(out, sym, offset + i, banked);
            ozxStoreLiteralF(out, sym, offset + i, 0, c, i);
            break;
        }
    }
    return out.since(mark);
}

ocode_t *ozxNegateLong(ozx_list_t &out, int n, symbol_t *sym, int32_t offset, int banked)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    ozx_kind_t kind = ozx_kind(R, sym);
    ozx_loc_t loc = s_loc(sym, offset, banked);
    out.inst(izx_MOVLW(0)); // W stays 0 for the carry additions
    for (int i = 0; i < n; i++) {
        bool last = i == n - 1;
        // The byte's operand for its instructions; the last one of a byte
        // through FSR0 steps to the next byte.
        ozx_reg_t r{}, final_r{};
        if (kind == OZX_FSR0) {
            r = {R.INDF0sym, 0};
            final_r = {last ? R.INDF0sym : R.POSTINC0sym, 0};
        } else if (kind == OZX_ROM) {
            out.inst(izx_TBLRD());
            r = final_r = {R.TABLATsym, 0};
        } else {
            r = final_r = ozx_byte(R, loc, i);
            ozx_banksel(out, r.sym, r.offset, banked);
        }
        if (i == 0) {
            ozx_f(out, INST_NEGF, final_r);
        } else {
            ozx_wf(out, INST_COMF, r, OZX_F);
            ozx_wf(out, INST_ADDWFC, final_r, OZX_F);
        }
        if (kind == OZX_ROM)
            out.inst(last ? izx_TBLWT() : izx_TBLWTPOSTINC());
    }
    for (int i = 1; i < n; i++) {
        if (kind == OZX_FSR0)
            ozx_wf(out, INST_MOVF, {R.POSTDEC0sym, 0}, OZX_F);
        else if (kind == OZX_ROM)
            out.inst(izx_TBLRDPOSTDEC());
    }
    return out.since(mark);
}
