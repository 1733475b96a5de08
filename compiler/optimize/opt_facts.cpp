// The facts the local passes keep about bytes, and what each instruction
// makes them forget and learn.
#include "opt_facts.h"

#include "diag.h"
#include "kdinst.h"
#include "sym.h"

namespace {

bool s_same(const symbol_t *a, int32_t ao, const symbol_t *b, int32_t bo)
{
    return a == b && ao == bo;
}

bool s_is_symbol(const operand_t &op)
{
    return op.type == SYMBOL_OP;
}

// A literal load of one byte: 0-255 only.
bool s_is_byte_literal(const operand_t &op)
{
    return op.type == LITERAL_OP && op.data.literal >= 0 && op.data.literal <= 255;
}

int s_fsr_number(const operand_t &op)
{
    KV_ASSERT(op.type == LITERAL_OP && op.data.literal >= 0 && op.data.literal <= 2);
    return op.data.literal;
}

// The destination operand of a two-word move, on its second word.
const operand_t &s_second_word_operand(const ocode_t *node)
{
    KV_ASSERT(node->next != nullptr && node->next->type == OC_INST &&
              node->next->data.inst.ins->opcode == WORD2);
    return node->next->data.inst.ins->operand[0];
}

} // namespace

// A fact about a byte is kept only for a byte that holds still: not a
// volatile one, not one named through an FSR.
bool opt_byte_facts_t::can_hold_fact(const symbol_t *sym) const
{
    return sym != nullptr && !opt_is_volatile(sym) && !regs_.is_indirect(sym);
}

void opt_byte_facts_t::release()
{
    facts_ = std::vector<opt_fact_t>();
    derived_ = std::vector<opt_fact_t>();
}

void opt_byte_facts_t::forget(const symbol_t *sym, int32_t offset)
{
    auto about = [sym, offset](const opt_fact_t &f) {
        return s_same(f.dst_sym, f.dst_offset, sym, offset) ||
               (f.kind == OPT_FACT_COPY && s_same(f.src, f.src_offset, sym, offset));
    };
    // Most instructions make a pass forget bytes it knows nothing about:
    // the facts move only from the first one that goes.
    const size_t count = facts_.size();
    size_t at = 0;
    while (at < count && !about(facts_[at]))
        at++;
    if (at == count)
        return;
    size_t kept = at;
    for (at++; at < count; at++)
        if (!about(facts_[at]))
            facts_[kept++] = facts_[at];
    facts_.resize(kept);
}

void opt_byte_facts_t::add_copy(symbol_t *dst, int32_t dst_offset, symbol_t *src,
                                int32_t src_offset)
{
    // A volatile source may read differently the next time: no copy of it.
    if (s_same(dst, dst_offset, src, src_offset) || !can_hold_fact(dst) || !can_hold_fact(src))
        return;
    derived_.clear();
    for (auto f = facts_.rbegin(); f != facts_.rend(); ++f) {
        if (!s_same(f->dst_sym, f->dst_offset, src, src_offset))
            continue;
        if (f->kind == OPT_FACT_COPY && s_same(f->src, f->src_offset, dst, dst_offset))
            continue;
        opt_fact_t d = *f;
        d.dst_sym = dst;
        d.dst_offset = dst_offset;
        derived_.push_back(d);
    }
    facts_.push_back({dst, dst_offset, OPT_FACT_COPY, src, src_offset, 0, 0});
    facts_.insert(facts_.end(), derived_.begin(), derived_.end());
}

void opt_byte_facts_t::add_constant(symbol_t *dst, int32_t dst_offset, uint8_t value)
{
    if (can_hold_fact(dst))
        facts_.push_back({dst, dst_offset, OPT_FACT_CONSTANT, nullptr, 0, value, 0});
}

void opt_byte_facts_t::add_address(symbol_t *dst, int32_t dst_offset, const operand_t &op)
{
    if (can_hold_fact(dst))
        facts_.push_back({dst, dst_offset, OPT_FACT_ADDRESS, op.data.symbol.sym,
                          op.data.symbol.offset, 0, op.reloc});
}

bool opt_byte_facts_t::holds_copy(const symbol_t *dst, int32_t dst_offset, const symbol_t *src,
                                  int32_t src_offset) const
{
    for (const opt_fact_t &f : facts_)
        if (f.kind == OPT_FACT_COPY && s_same(f.dst_sym, f.dst_offset, dst, dst_offset) &&
            s_same(f.src, f.src_offset, src, src_offset))
            return true;
    return false;
}

bool opt_byte_facts_t::holds_constant(const symbol_t *dst, int32_t dst_offset, uint8_t value) const
{
    for (const opt_fact_t &f : facts_)
        if (f.kind == OPT_FACT_CONSTANT && s_same(f.dst_sym, f.dst_offset, dst, dst_offset) &&
            f.value == value)
            return true;
    return false;
}

bool opt_byte_facts_t::holds_address(const symbol_t *dst, int32_t dst_offset, const symbol_t *sym,
                                     int32_t offset, int reloc) const
{
    for (const opt_fact_t &f : facts_)
        if (f.kind == OPT_FACT_ADDRESS && s_same(f.dst_sym, f.dst_offset, dst, dst_offset) &&
            s_same(f.src, f.src_offset, sym, offset) && f.reloc == reloc)
            return true;
    return false;
}

// The bytes of FSRn: low byte, high byte and the low byte's second byte.
void opt_byte_facts_t::forget_fsr(int n)
{
    const regsyms_t &R = *R_;
    forget(opt_fsr_low(R, n), 0);
    forget(opt_fsr_low(R, n), 1);
    forget(opt_fsr_high(R, n), 0);
}

// Reading through POSTINCn, POSTDECn or PREINCn moves FSRn.
void opt_byte_facts_t::forget_read_through(const symbol_t *sym)
{
    int n = regs_.moving_fsr(sym);
    if (n >= 0)
        forget_fsr(n);
}

// Writing through FSR0 may change any byte; FSR1 and FSR2 address the
// software stack, which holds no named byte, but their moving forms move
// the FSR.
void opt_byte_facts_t::forget_write_through(const symbol_t *sym)
{
    int what = regs_.write_indirection(sym);
    if (what == OPT_FORGET_ALL)
        clear();
    else if (what >= 0)
        forget_fsr(what);
}

// Every name of a table-pointer byte.
void opt_byte_facts_t::forget_table_pointer()
{
    const regsyms_t &R = *R_;
    forget(R.TBLPTRLsym, 0);
    forget(R.TBLPTRHsym, 0);
    forget(R.TBLPTRUsym, 0);
    forget(R.TBLPTRLsym, 1);
    forget(R.TBLPTRLsym, 2);
    forget(R.TBLPTRHsym, 1);
}

// Reads and writes of the file operand f of a read-modify-write form; a
// frame slot (no symbol) holds no fact.
void opt_byte_facts_t::read_modify_write(const operand_t &f, bool writes_file)
{
    if (!s_is_symbol(f))
        return;
    forget_read_through(f.data.symbol.sym);
    if (writes_file) {
        forget_write_through(f.data.symbol.sym);
        forget(f.data.symbol.sym, f.data.symbol.offset);
    }
}

// A literal load (MOVLW, MOVLB) into `reg`.
void opt_byte_facts_t::register_load(symbol_t *reg, const operand_t &op)
{
    forget(reg, 0);
    if (!values_)
        return;
    if (s_is_symbol(op))
        add_address(reg, 0, op);
    else if (s_is_byte_literal(op))
        add_constant(reg, 0, static_cast<uint8_t>(op.data.literal));
}

void opt_byte_facts_t::update(const ocode_t *node)
{
    const regsyms_t &R = *R_;
    const inst_t *ins = node->data.inst.ins;
    const operand_t &op0 = ins->operand[0];
    // What an instruction makes known, and the FSR arithmetic, are its own.
    switch (ins->opcode) {
    case INST_ADDFSR:
    case INST_SUBFSR: {
        int n = s_fsr_number(op0);
        forget_fsr(n);
        forget(opt_indf(R, n), 0);
        return;
    }
    case INST_LFSR: {
        int n = s_fsr_number(op0);
        forget_fsr(n);
        forget(opt_indf(R, n), 0);
        const operand_t &k = ins->operand[1];
        if (values_ && s_is_symbol(k)) {
            add_address(opt_fsr_low(R, n), 0, k);
            operand_t high = k;
            high.data.symbol.offset += 1;
            add_address(opt_fsr_low(R, n), 1, high);
        }
        return;
    }
    case INST_MOVLW:
        register_load(R.WREGsym, op0);
        return;
    case INST_MOVLB:
        register_load(R.BSRsym, op0);
        return;
    case INST_CLRF:
    case INST_SETF:
        read_modify_write(op0, true);
        if (values_ && s_is_symbol(op0))
            add_constant(op0.data.symbol.sym, op0.data.symbol.offset,
                         ins->opcode == INST_CLRF ? 0 : 0xFF);
        forget(R.STATUSsym, 0);
        return;
    case INST_MOVF: {
        KV_ASSERT(ins->operand[1].type == LITERAL_OP);
        bool to_w = ins->operand[1].data.literal == 0;
        if (to_w)
            forget(R.WREGsym, 0);
        if (s_is_symbol(op0)) {
            forget_read_through(op0.data.symbol.sym);
            if (to_w)
                add_copy(R.WREGsym, 0, op0.data.symbol.sym, op0.data.symbol.offset);
        }
        forget(R.STATUSsym, 0);
        return;
    }
    case INST_MOVFF: {
        const operand_t &dst = s_second_word_operand(node);
        if (s_is_symbol(dst))
            forget(dst.data.symbol.sym, dst.data.symbol.offset);
        if (s_is_symbol(op0))
            forget_read_through(op0.data.symbol.sym);
        if (s_is_symbol(dst))
            forget_write_through(dst.data.symbol.sym);
        if (s_is_symbol(op0) && s_is_symbol(dst))
            add_copy(dst.data.symbol.sym, dst.data.symbol.offset, op0.data.symbol.sym,
                     op0.data.symbol.offset);
        return;
    }
    case INST_MOVWF:
        if (s_is_symbol(op0)) {
            forget_write_through(op0.data.symbol.sym);
            forget(op0.data.symbol.sym, op0.data.symbol.offset);
            add_copy(op0.data.symbol.sym, op0.data.symbol.offset, R.WREGsym, 0);
        }
        return;
    // The rows do not describe what these do: they may change anything.
    case INST_HALT:
    case INST_LOG:
    case INST_PAUSE:
    case INST_STOP:
    case INST_TRAP:
    case INST_TRET:
        clear();
        return;
    default:
        break;
    }
    const KdInstFacts &f = getInstFacts(ins->opcode, KD_FAMILY_RUSK);
    // A call may change any byte, and so may an instruction without a row.
    if (!f.member || f.flow == KD_FLOW_CALL) {
        clear();
        return;
    }
    // Nothing follows a return in its block.
    if (f.flow == KD_FLOW_RETURN || f.flow == KD_FLOW_RESET)
        return;
    const uint8_t one = f.access[0];
    if (one & KD_WRITE_BY_DEST) {
        KV_ASSERT(ins->operand[1].type == LITERAL_OP);
        bool to_file = ins->operand[1].data.literal != 0;
        read_modify_write(op0, to_file);
        if (!to_file)
            forget(R.WREGsym, 0);
        forget(R.STATUSsym, 0);
    } else if (one != 0) {
        // Reads through a moving FSR still move it.
        read_modify_write(op0, (one & KD_WRITE) != 0);
    }
    // A two-word move into a file register: the destination on the second
    // word (a frame slot holds no fact).
    if ((f.access[1] & KD_WRITE) && f.role[1] == KD_ROLE_FILE) {
        const operand_t &dst = s_second_word_operand(node);
        if (s_is_symbol(dst)) {
            forget(dst.data.symbol.sym, dst.data.symbol.offset);
            forget_write_through(dst.data.symbol.sym);
        }
    }
    if ((f.wreg & KD_WRITE) || (f.writes & KD_LOC_W))
        forget(R.WREGsym, 0);
    forget_implicit(f.writes);
}

// The implicit locations a row writes.
void opt_byte_facts_t::forget_implicit(uint32_t locs)
{
    const regsyms_t &R = *R_;
    if (locs & KD_LOC_FLAGS)
        forget(R.STATUSsym, 0);
    if (locs & KD_LOC_PROD) {
        forget(R.PRODLsym, 0);
        forget(R.PRODLsym, 1);
        forget(R.PRODHsym, 0);
    }
    if (locs & KD_LOC_TBLPTR)
        forget_table_pointer();
    if (locs & KD_LOC_TABLAT)
        forget(R.TABLATsym, 0);
    if (locs & KD_LOC_TOS)
        for (int k = 0; k < 3; k++)
            forget(R.TOSsym, k);
    if (locs & KD_LOC_STKPTR)
        forget(R.STKPTRsym, 0);
    if (locs & KD_LOC_FSR2) {
        forget_fsr(2);
        forget(R.INDF2sym, 0);
    }
}
