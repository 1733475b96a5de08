// 1-byte operations: the four commutative operators on W and on file
// registers, subtraction, single-bit field updates, shift loops by a count
// in W or in a file register, shifts by constants with their costs, and
// 1-byte compound assignments.
//
// Shifts of a byte by 8 or more give 0 and a count of 0 leaves the value,
// for constant and run-time counts alike: a byte shifted as a C int and
// stored back as a byte has lost all its bits.
#include "ozx_ops.h"

#include "ozx_emit.h"

namespace {

// test; BZ past the loop; body; DECF counter,F; BNZ back to the body.
// The body is two instructions, so the branches are +5 and -3.
template <typename Body> void s_count_loop(ozx_list_t &out, Body body, ozx_reg_t counter)
{
    out.node(objBZLiteral(5, out.line, out.file));
    body();
    ozx_wf(out, INST_DECF, counter, OZX_F);
    out.node(objBNZLiteral(-3, out.line, out.file));
}

// One step of an in-place shift by a constant on the target t.
enum s_step_kind { T_WF, W_WF, T_BIT, STATUS_BIT, T_F, LIT, PRODL_TO_T };
struct s_step_t {
    s_step_kind kind;
    int opcode;
    int arg; // destination, bit number or literal
};

// The steps of one in-place shift: at most four.
struct s_steps_t {
    s_step_t at[4];
    int count;
    const s_step_t *begin() const { return at; }
    const s_step_t *end() const { return at + count; }
};

// The in-place shifts by 1 to 7, right and left (logical).
constexpr s_steps_t kShiftSteps[2][8] = {
    {
        {{}, 0},
        {{{T_BIT, INST_BCF, 0}, {T_WF, INST_RRNCF, OZX_F}}, 2},
        {{{STATUS_BIT, INST_BCF, OZX_CARRY}, {T_WF, INST_RRCF, OZX_F}, {STATUS_BIT, INST_BCF, OZX_CARRY},
          {T_WF, INST_RRCF, OZX_F}},
         4},
        {{{T_WF, INST_SWAPF, OZX_W}, {W_WF, INST_RLNCF, OZX_F}, {LIT, INST_ANDLW, 0x1F}, {T_F, INST_MOVWF, 0}}, 4},
        {{{T_WF, INST_SWAPF, OZX_W}, {LIT, INST_ANDLW, 0x0F}, {T_F, INST_MOVWF, 0}}, 3},
        {{{T_WF, INST_SWAPF, OZX_W}, {W_WF, INST_RRNCF, OZX_F}, {LIT, INST_ANDLW, 0x07}, {T_F, INST_MOVWF, 0}}, 4},
        {{{T_WF, INST_RLNCF, OZX_W}, {W_WF, INST_RLNCF, OZX_F}, {LIT, INST_ANDLW, 0x03}, {T_F, INST_MOVWF, 0}}, 4},
        {{{T_WF, INST_RLCF, OZX_F}, {T_F, INST_CLRF, 0}, {T_WF, INST_RLCF, OZX_F}}, 3},
    },
    {
        {{}, 0},
        {{{T_BIT, INST_BCF, 7}, {T_WF, INST_RLNCF, OZX_F}}, 2},
        {{{LIT, INST_MOVLW, 4}, {T_F, INST_MULWF, 0}, {PRODL_TO_T, 0, 0}}, 3},
        {{{T_WF, INST_SWAPF, OZX_W}, {W_WF, INST_RRNCF, OZX_F}, {LIT, INST_ANDLW, 0xF8}, {T_F, INST_MOVWF, 0}}, 4},
        {{{T_WF, INST_SWAPF, OZX_W}, {LIT, INST_ANDLW, 0xF0}, {T_F, INST_MOVWF, 0}}, 3},
        {{{T_WF, INST_SWAPF, OZX_W}, {W_WF, INST_RLNCF, OZX_F}, {LIT, INST_ANDLW, 0xE0}, {T_F, INST_MOVWF, 0}}, 4},
        {{{T_WF, INST_RRNCF, OZX_W}, {W_WF, INST_RRNCF, OZX_F}, {LIT, INST_ANDLW, 0xC0}, {T_F, INST_MOVWF, 0}}, 4},
        {{{T_WF, INST_RRCF, OZX_F}, {T_F, INST_CLRF, 0}, {T_WF, INST_RRCF, OZX_F}}, 3},
    },
};

const s_steps_t &s_shift_steps(bool left, uint32_t count)
{
    KV_ASSERT(count >= 1 && count <= 7);
    return kShiftSteps[left ? 1 : 0][count];
}

// Count 0 leaves the byte; 8 and more clear it (one CLRF).
ocode_t *s_shift_in_place(ozx_list_t &out, bool left, ozx_reg_t t, int32_t count)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    uint32_t n = static_cast<uint32_t>(count);
    if (n == 0)
        return nullptr;
    if (n >= 8) {
        ozx_f(out, INST_CLRF, t);
        return out.since(mark);
    }
    for (const s_step_t &s : s_shift_steps(left, n)) {
        switch (s.kind) {
        case T_WF: ozx_wf(out, s.opcode, t, s.arg); break;
        case W_WF: ozx_wf(out, s.opcode, {R.WREGsym, 0}, s.arg); break;
        case T_BIT: ozx_bit(out, s.opcode, t, s.arg); break;
        case STATUS_BIT: ozx_bit(out, s.opcode, {R.STATUSsym, 0}, s.arg); break;
        case T_F: ozx_f(out, s.opcode, t); break;
        case LIT: out.inst(izx_opLW(s.opcode, s.arg)); break;
        case PRODL_TO_T:
            // MOVFF cannot reach a frame slot: through W.
            if (t.sym == nullptr) {
                ozx_wf(out, INST_MOVF, {R.PRODLsym, 0}, OZX_W);
                ozx_f(out, INST_MOVWF, t);
            } else {
                ozx_movff(out, R.PRODLsym, 0, t.sym, t.offset);
            }
            break;
        }
    }
    return out.since(mark);
}

// One instruction (or a read-modify-write) on a 1-byte location as the
// operand convention reaches it. `reads`: program memory is read first.
template <typename Emit>
void s_on_location(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, bool reads, Emit emit)
{
    const regsyms_t &R = regsyms(out.u);
    switch (ozx_kind(R, sym, true)) {
    case OZX_FSR0: emit(ozx_reg_t{R.INDF0sym, 0}); break;
    case OZX_ROM:
        if (reads)
            out.inst(izx_TBLRD());
        emit(ozx_reg_t{R.TABLATsym, 0});
        out.inst(izx_TBLWT());
        break;
    case OZX_STACK:
        if (offset == 0) {
            emit(ozx_reg_t{R.INDF2sym, 0});
        } else {
            out.inst(izx_MOVLW(offset));
            emit(ozx_reg_t{R.PLUSW2sym, 0});
        }
        break;
    case OZX_SLOT: emit(ozx_reg_t{nullptr, offset}); break;
    case OZX_VAR:
        ozx_banksel(out, sym, offset, banked);
        emit(ozx_reg_t{sym, offset});
        break;
    case OZX_WREG: KV_ASSERT(!"W as a destination"); break;
    }
}

void s_add_words(int *words, const ocode_t *list)
{
    if (words != nullptr)
        *words += ozx_count_nodes(list);
}

} // namespace

// ------------------------------------------------------------ operators

ocode_t *ozxcopLW(ozx_list_t &out, int cop, int32_t literal)
{
    ocode_t *mark = out.tail;
    out.inst(izx_opLW(ozx_cop_row(cop).literal_form, literal & 0xFF));
    return out.since(mark);
}

ocode_t *ozxcopWF(ozx_list_t &out, int cop, symbol_t *sym, int32_t offset, int dest, int)
{
    ocode_t *mark = out.tail;
    ozx_wf(out, ozx_cop_file_form(cop, false), {sym, offset}, dest);
    return out.since(mark);
}

ocode_t *ozxcopWFNext(ozx_list_t &out, int cop, symbol_t *sym, int32_t offset, int dest, int)
{
    ocode_t *mark = out.tail;
    ozx_wf(out, ozx_cop_file_form(cop, true), {sym, offset}, dest);
    return out.since(mark);
}

ocode_t *ozxcopWF_idx(ozx_list_t &out, int cop, int32_t slot, int dest)
{
    return ozxcopWF(out, cop, nullptr, slot, dest, 0);
}

ocode_t *ozxcopWFNext_idx(ozx_list_t &out, int cop, int32_t slot, int dest)
{
    return ozxcopWFNext(out, cop, nullptr, slot, dest, 0);
}

ocode_t *ozxSubWF(ozx_list_t &out, symbol_t *sym, int32_t offset, int dest, int)
{
    ocode_t *mark = out.tail;
    ozx_wf(out, INST_SUBWF, {sym, offset}, dest);
    return out.since(mark);
}

// Only the literal's lowest bit matters for a 1-bit field.
ocode_t *ozxcopBitfieldOneLiteral(ozx_list_t &out, int cop, symbol_t *sym, int32_t offset, int, int bit, int32_t literal)
{
    ocode_t *mark = out.tail;
    bool odd = (literal & 1) != 0;
    switch (ozx_cop_row(cop).cop) {
    case B_ADD:
    case B_XOR:
        if (odd)
            ozx_bit(out, INST_BTG, {sym, offset}, bit);
        break;
    case B_AND:
        if (!odd)
            ozx_bit(out, INST_BCF, {sym, offset}, bit);
        break;
    case B_OR:
        if (odd)
            ozx_bit(out, INST_BSF, {sym, offset}, bit);
        break;
    }
    return out.since(mark);
}

ocode_t *ozxcopBitfieldOneLiteral_idx(ozx_list_t &out, int cop, int32_t slot, int bit, int32_t literal)
{
    return ozxcopBitfieldOneLiteral(out, cop, nullptr, slot, 0, bit, literal);
}

// ------------------------------------------------------------ shift loops

namespace {

// A shift loop, one bit a pass: the shifted byte is rotated and the bit
// that came round cleared (BCF, or ANDLW when W is shifted); the counter
// counts down to 0. The counter is tested itself (for W with MOVF WREG,W),
// so the flags that the code before left need not describe it, and a count
// of 8 or more leaves 0.
ocode_t *s_shift_loop(ozx_list_t &out, bool left, ozx_reg_t shifted, ozx_reg_t counter)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    bool shifts_w = shifted.sym == R.WREGsym;
    ozx_wf(out, INST_MOVF, counter, counter.sym == R.WREGsym ? OZX_W : OZX_F);
    s_count_loop(out, [&] {
        ozx_wf(out, left ? INST_RLNCF : INST_RRNCF, shifted, OZX_F);
        if (shifts_w)
            out.inst(izx_ANDLW(left ? 0xFE : 0x7F));
        else
            ozx_bit(out, INST_BCF, shifted, left ? 0 : 7);
    }, counter);
    return out.since(mark);
}

} // namespace

ocode_t *ozxSHR8InPlaceByW(ozx_list_t &out, symbol_t *sym, int32_t offset, int)
{
    const regsyms_t &R = regsyms(out.u);
    return s_shift_loop(out, false, {sym, offset}, {R.WREGsym, 0});
}

ocode_t *ozxSHL8InPlaceByW(ozx_list_t &out, symbol_t *sym, int32_t offset, int)
{
    const regsyms_t &R = regsyms(out.u);
    return s_shift_loop(out, true, {sym, offset}, {R.WREGsym, 0});
}

ocode_t *ozxSHL8WInPlaceByF(ozx_list_t &out, symbol_t *sym, int32_t offset, int)
{
    const regsyms_t &R = regsyms(out.u);
    return s_shift_loop(out, true, {R.WREGsym, 0}, {sym, offset});
}

ocode_t *ozxSHR8WInPlaceByF(ozx_list_t &out, symbol_t *sym, int32_t offset, int)
{
    const regsyms_t &R = regsyms(out.u);
    return s_shift_loop(out, false, {R.WREGsym, 0}, {sym, offset});
}

// ------------------------------------------------------------ shifts by constants

ocode_t *ozxSHL8WbyConst(ozx_list_t &out, int32_t count)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    uint32_t n = static_cast<uint32_t>(count);
    if (n == 0)
        out.inst(izx_MOVWF(R.PRODLsym, 0));
    else
        out.inst(izx_MULLW(n < 8 ? (1 << n) : 0));
    return out.since(mark);
}

ocode_t *ozxSHR8WbyConst(ozx_list_t &out, int32_t count)
{
    const regsyms_t &R = regsyms(out.u);
    struct row_t {
        int mask;
        int ops[3];
    };
    static const row_t rows[8] = {
        {},
        {0xFE, {INST_RRNCF}},
        {0xFC, {INST_RRNCF, INST_RRNCF}},
        {0xF8, {INST_RRNCF, INST_RRNCF, INST_RRNCF}},
        {0xF0, {INST_SWAPF}},
        {0xE0, {INST_SWAPF, INST_RRNCF}},
        {0xC0, {INST_RLNCF, INST_RLNCF}},
        {0x80, {INST_RLNCF}},
    };
    ocode_t *mark = out.tail;
    uint32_t n = static_cast<uint32_t>(count);
    if (n == 0)
        return nullptr;
    if (n >= 8) {
        out.inst(izx_CLRF(R.WREGsym, 0));
        return out.since(mark);
    }
    out.inst(izx_ANDLW(rows[n].mask));
    for (int op : rows[n].ops)
        if (op != 0)
            ozx_wf(out, op, {R.WREGsym, 0}, OZX_F);
    return out.since(mark);
}

ocode_t *ozxSHL8InPlaceByConst(ozx_list_t &out, symbol_t *sym, int32_t offset, int, int32_t count)
{
    return s_shift_in_place(out, true, {sym, offset}, count);
}

ocode_t *ozxSHL8InPlaceByConst_idx(ozx_list_t &out, int32_t slot, int32_t count)
{
    return s_shift_in_place(out, true, {nullptr, slot}, count);
}

ocode_t *ozxSHR8InPlaceByConst(ozx_list_t &out, symbol_t *sym, int32_t offset, int, int32_t count)
{
    return s_shift_in_place(out, false, {sym, offset}, count);
}

ocode_t *ozxSHR8InPlaceByConst_idx(ozx_list_t &out, int32_t slot, int32_t count)
{
    return s_shift_in_place(out, false, {nullptr, slot}, count);
}

// ------------------------------------------------------------ literals in place

namespace {

// x op= literal on one file register; `next`: a higher byte, whose
// addition takes the carry of the byte below (also for a literal 0).
ocode_t *s_literal_in_place(ozx_list_t &out, int cop, bool next, symbol_t *sym, int32_t offset, int32_t literal, int banked)
{
    ocode_t *mark = out.tail;
    ozx_reg_t f{sym, offset};
    uint32_t x = static_cast<uint32_t>(literal) & 0xFF;
    int op = ozx_cop_row(cop).cop;
    if (x == ozx_cop_identity_byte(op) && !(next && op == B_ADD))
        return nullptr;
    ozx_banksel(out, sym, offset, banked);
    if (op == B_AND && x == 0) {
        ozx_f(out, INST_CLRF, f);
    } else if (op == B_AND && ozx_single_clear_bit(x) >= 0) {
        ozx_bit(out, INST_BCF, f, ozx_single_clear_bit(x));
    } else if (op == B_OR && ozx_single_bit(x) >= 0) {
        ozx_bit(out, INST_BSF, f, ozx_single_bit(x));
    } else if (op == B_OR && x == 0xFF) {
        ozx_f(out, INST_SETF, f);
    } else if (op == B_XOR && ozx_single_bit(x) >= 0) {
        ozx_bit(out, INST_BTG, f, ozx_single_bit(x));
    } else if (op == B_XOR && x == 0xFF) {
        ozx_wf(out, INST_COMF, f, OZX_F);
    } else {
        out.inst(izx_MOVLW(static_cast<int32_t>(x)));
        ozx_wf(out, ozx_cop_file_form(op, next), f, OZX_F);
    }
    return out.since(mark);
}

} // namespace

ocode_t *ozxcopLiteralF(ozx_list_t &out, int cop, symbol_t *sym, int32_t offset, int32_t literal, int banked)
{
    return s_literal_in_place(out, cop, false, sym, offset, literal, banked);
}

ocode_t *ozxcopLiteralFNext(ozx_list_t &out, int cop, symbol_t *sym, int32_t offset, int32_t literal, int banked)
{
    return s_literal_in_place(out, cop, true, sym, offset, literal, banked);
}

// ------------------------------------------------------------ 1-byte compound assignment

ocode_t *ozxcop8A(ozx_list_t &out, int cop, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src, int32_t src_offset,
                  int src_banked, int *words)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    int form = ozx_cop_file_form(cop, false);
    if (ozx_kind(R, dst, true) == OZX_STACK && dst_offset != 0) {
        // W is needed for PLUSW2: the slot's value is worked on in the
        // scratch byte INDF1.
        if (src == R.WREGsym) {
            // The value in W goes to the scratch byte first; the operators
            // are commutative, so the slot's value is then the W operand.
            out.inst(izx_MOVWF(R.INDF1sym, 0));
            out.inst(izx_MOVLW(dst_offset));
            ozx_wf(out, INST_MOVF, {R.PLUSW2sym, 0}, OZX_W);
        } else {
            out.inst(izx_MOVLW(dst_offset));
            ozx_movff(out, R.PLUSW2sym, 0, R.INDF1sym, 0);
            ozxLoadW(out, src, src_offset, src_banked);
        }
        ozx_wf(out, form, {R.INDF1sym, 0}, OZX_F);
        out.inst(izx_MOVLW(dst_offset));
        ozx_movff(out, R.INDF1sym, 0, R.PLUSW2sym, 0);
    } else {
        if (ozx_kind(R, src, true) == OZX_SLOT)
            ozx_wf(out, INST_MOVF, {nullptr, src_offset}, OZX_W);
        else
            ozxLoadW(out, src == R.TBLPTRDEREFsym ? R.TBLPTRLsym : src, src_offset, src_banked);
        s_on_location(out, dst, dst_offset, dst_banked, true, [&](ozx_reg_t r) { ozx_wf(out, form, r, OZX_F); });
    }
    s_add_words(words, out.since(mark));
    return out.since(mark);
}

ocode_t *ozxcop8A_Iconst(ozx_list_t &out, int cop, symbol_t *sym, int32_t offset, int banked, int32_t literal, int *words)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    int op = ozx_cop_row(cop).cop;
    uint32_t x = static_cast<uint32_t>(literal) & 0xFF;
    // One instruction on the location, when one does it.
    int opcode = 0, bit = -1;
    if (x == ozx_cop_identity_byte(op))
        return nullptr;
    if (op == B_ADD && x == 1)
        opcode = INST_INCF;
    else if (op == B_ADD && x == 0xFF)
        opcode = INST_DECF;
    else if (op == B_XOR && x == 0xFF)
        opcode = INST_COMF;
    else if (op == B_AND && x == 0)
        opcode = INST_CLRF;
    else if (op == B_OR && x == 0xFF)
        opcode = INST_SETF;
    else if (op == B_OR && ozx_single_bit(x) >= 0)
        opcode = INST_BSF, bit = ozx_single_bit(x);
    else if (op == B_XOR && ozx_single_bit(x) >= 0)
        opcode = INST_BTG, bit = ozx_single_bit(x);
    else if (op == B_AND && ozx_single_clear_bit(x) >= 0)
        opcode = INST_BCF, bit = ozx_single_clear_bit(x);

    if (opcode != 0) {
        bool reads = opcode != INST_CLRF && opcode != INST_SETF;
        s_on_location(out, sym, offset, banked, reads, [&](ozx_reg_t r) {
            if (bit >= 0)
                ozx_bit(out, opcode, r, bit);
            else if (reads)
                ozx_wf(out, opcode, r, OZX_F);
            else
                ozx_f(out, opcode, r);
        });
    } else if (ozx_kind(R, sym, true) == OZX_STACK && offset != 0) {
        out.inst(izx_MOVLW(offset));
        ozx_movff(out, R.PLUSW2sym, 0, R.INDF1sym, 0);
        out.inst(izx_MOVLW(static_cast<int32_t>(x)));
        ozx_wf(out, ozx_cop_file_form(op, false), {R.INDF1sym, 0}, OZX_F);
        out.inst(izx_MOVLW(offset));
        ozx_movff(out, R.INDF1sym, 0, R.PLUSW2sym, 0);
    } else {
        out.inst(izx_MOVLW(static_cast<int32_t>(x)));
        ozxcop8A(out, op, sym, offset, banked, R.WREGsym, 0, 0, nullptr);
    }
    s_add_words(words, out.since(mark));
    return out.since(mark);
}

ocode_t *ozxComplementStack8(ozx_list_t &out, int32_t slot)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    if (slot == 0) {
        ozx_wf(out, INST_COMF, {R.INDF2sym, 0}, OZX_W);
    } else {
        out.inst(izx_MOVLW(slot));
        ozx_wf(out, INST_COMF, {R.PLUSW2sym, 0}, OZX_W);
    }
    return out.since(mark);
}
