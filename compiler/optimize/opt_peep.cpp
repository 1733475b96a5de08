// Peephole rewrites inside one block, and the banking pass: what BSR and W
// hold, followed from instruction to instruction and from block to block,
// makes bank selections and literal loads redundant and lets two-word moves
// through W become one-word ones.
//
// Nothing directly after a skip instruction is removed (the skip would then
// skip its new neighbour), and what such an instruction does to BSR or W is
// only possibly done.
#include "opt.h"
#include "unit.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "kdreloc.h"
#include "options.h"
#include "regsym.h"
#include "sym.h"
#include "type.h"

namespace {

enum { BANK_SYM = 1, BANK_SECTION = 2, BANK_NUMBER = 4 };

inst_t *s_ins(const ocode_t *node)
{
    return node != nullptr && node->type == OC_INST ? node->data.inst.ins : nullptr;
}

int s_op(const ocode_t *node)
{
    const inst_t *ins = s_ins(node);
    return ins != nullptr ? ins->opcode : -1;
}

const operand_t *s_operand(const ocode_t *node, int index)
{
    const inst_t *ins = s_ins(node);
    return ins != nullptr ? &ins->operand[index] : nullptr;
}

symbol_t *s_operand_sym(const ocode_t *node, int index)
{
    const operand_t *op = s_operand(node, index);
    return op != nullptr && op->type == SYMBOL_OP ? op->data.symbol.sym : nullptr;
}

bool s_is_word2(const ocode_t *node)
{
    return s_op(node) == INST_WORD2;
}

// The node after a MOVFF or MOVSF: its second word.
ocode_t *s_second_word(ocode_t *node)
{
    KV_ASSERT(node->next != nullptr && s_is_word2(node->next));
    return node->next;
}

// is_skip_conditional of the node before, read in place: the banking walk
// asks it of every node.
bool s_after_skip(const ocode_t *node)
{
    const inst_t *before = s_ins(node->prev);
    return before != nullptr && getFlowKind(before->opcode, KD_FAMILY_RUSK) == KD_FLOW_SKIP;
}

// is_call, is_rcall or is_callw of an instruction's opcode.
bool s_is_call_opcode(int opcode)
{
    return opcode == INST_CALL || opcode == INST_RCALL || opcode == INST_CALLW;
}

bool s_names(const symbol_t *sym, const char *name)
{
    return sym != nullptr && sym->name != nullptr && sym->name[0] == name[0] &&
           std::strcmp(sym->name, name) == 0;
}

// Opcodes that set both the zero and the negative flag without reading them.
bool s_sets_z_and_n(int opcode)
{
    const KdInstFacts &f = getInstFacts(opcode, KD_FAMILY_RUSK);
    const uint32_t zn = KD_LOC_Z | KD_LOC_N;
    return (f.writes & zn) == zn && (f.reads & zn) == 0;
}

bool s_names_status(const regsyms_t &R, const ocode_t *node)
{
    if (node->type == OC_BTFBS || node->type == OC_BTFBC)
        return node->data.branch.data.src_type == SRC_SYMBOL &&
               node->data.branch.data.file.sym == R.STATUSsym;
    const inst_t *ins = s_ins(node);
    if (ins == nullptr)
        return false;
    for (const operand_t &op : ins->operand)
        if (op.type == SYMBOL_OP && op.data.symbol.sym == R.STATUSsym)
            return true;
    return false;
}

// Whether the zero and negative flags are dead after `node`: later in the
// block something sets both before anything may read them. At the block's
// end they count as live.
bool s_z_and_n_dead_after(const regsyms_t &R, const ocode_t *node)
{
    for (const ocode_t *n = node->next; n != nullptr; n = n->next) {
        if (s_names_status(R, n) || is_branch(n) || is_return(n) || is_call(n) || is_rcall(n) ||
            is_callw(n) || n->type != OC_INST)
            return false;
        if (s_sets_z_and_n(n->data.inst.ins->opcode))
            return true;
    }
    return false;
}

// MOVFF src, WREG becomes MOVF src, W; the second word goes.
void s_to_movf(unit_t &u, basic_block_t *block, ocode_t *node, symbol_t *src, int32_t offset)
{
    ocode_t *word2 = s_second_word(node);
    node->data.inst.ins = izx_opWF(INST_MOVF, src, offset, 0);
    remove_instruction_from_block(u, block, word2);
}

// MOVFF WREG, dst becomes MOVWF dst; the second word goes.
void s_to_movwf(unit_t &u, basic_block_t *block, ocode_t *node, symbol_t *dst, int32_t offset)
{
    ocode_t *word2 = s_second_word(node);
    node->data.inst.ins = izx_MOVWF(dst, offset);
    remove_instruction_from_block(u, block, word2);
}

// A MOVFF between its two operands when both are symbols.
struct movff_t {
    symbol_t *src = nullptr;
    int32_t src_offset = 0;
    symbol_t *dst = nullptr;
    int32_t dst_offset = 0;
};

bool s_movff(ocode_t *node, movff_t *m)
{
    if (s_op(node) != INST_MOVFF || node->next == nullptr || !s_is_word2(node->next))
        return false;
    const operand_t &src = node->data.inst.ins->operand[0];
    const operand_t &dst = node->next->data.inst.ins->operand[0];
    if (src.type != SYMBOL_OP || dst.type != SYMBOL_OP)
        return false;
    m->src = src.data.symbol.sym;
    m->src_offset = src.data.symbol.offset;
    m->dst = dst.data.symbol.sym;
    m->dst_offset = dst.data.symbol.offset;
    return true;
}

// Whether the instruction writes BSR by name (a MOVLB aside).
bool s_writes_bsr(const regsyms_t &R, const ocode_t *node)
{
    const inst_t *ins = s_ins(node);
    if (ins == nullptr || R.BSRsym == nullptr)
        return false;
    const operand_t &op = ins->operand[0];
    if (op.type != SYMBOL_OP || op.data.symbol.sym != R.BSRsym)
        return false;
    // The second word of a move into the file register it names.
    if (ins->opcode == INST_WORD2)
        return op.reloc == RELOCT_FF2;
    const uint8_t one = getInstFacts(ins->opcode, KD_FAMILY_RUSK).access[0];
    if (one & KD_WRITE)
        return true;
    return (one & KD_WRITE_BY_DEST) != 0 &&
           !(ins->operand[1].type == LITERAL_OP && ins->operand[1].data.literal == 0);
}

bool s_same_bank_state(const bank_state_t &a, const bank_state_t &b)
{
    if ((a.flags & 7) != (b.flags & 7))
        return false;
    if ((a.flags & BANK_SYM) && a.sym != b.sym)
        return false;
    if ((a.flags & BANK_SECTION) && std::strcmp(a.section, b.section) != 0)
        return false;
    return !(a.flags & BANK_NUMBER) || a.bank == b.bank;
}

bool s_same_wreg_state(const wreg_state_t &a, const wreg_state_t &b)
{
    return (a.flags & 1) == (b.flags & 1) && (!(a.flags & 1) || a.value == b.value);
}

// What two states both know.
bank_state_t s_bank_meet(const bank_state_t &a, const bank_state_t &b)
{
    bank_state_t m{};
    if ((a.flags & BANK_SYM) && (b.flags & BANK_SYM) && a.sym == b.sym) {
        m.flags |= BANK_SYM;
        m.sym = a.sym;
    }
    if ((a.flags & BANK_SECTION) && (b.flags & BANK_SECTION) &&
        std::strcmp(a.section, b.section) == 0) {
        m.flags |= BANK_SECTION;
        m.section = a.section;
    }
    if ((a.flags & BANK_NUMBER) && (b.flags & BANK_NUMBER) && a.bank == b.bank) {
        m.flags |= BANK_NUMBER;
        m.bank = a.bank;
    }
    return m;
}

wreg_state_t s_wreg_meet(const wreg_state_t &a, const wreg_state_t &b)
{
    wreg_state_t m{};
    if ((a.flags & 1) && (b.flags & 1) && a.value == b.value)
        m = a;
    return m;
}

// The state after a bank selection of `sym`: what its symbol tells.
bank_state_t s_bank_of_symbol(symbol_t *sym)
{
    bank_state_t s{};
    s.flags = BANK_SYM;
    s.sym = sym;
    if (sym->type == VARIABLE && sym->data.var.has_section && sym->data.var.section_name) {
        s.flags |= BANK_SECTION;
        s.section = sym->data.var.section_name;
    }
    if (sym->type == VARIABLE && sym->data.var.has_bank) {
        s.flags |= BANK_NUMBER;
        s.bank = sym->data.var.bank;
    }
    return s;
}

void s_add_bank_facts(bank_state_t *state, const bank_state_t &facts)
{
    if (facts.flags & BANK_SYM) {
        state->flags |= BANK_SYM;
        state->sym = facts.sym;
    }
    if (facts.flags & BANK_SECTION) {
        state->flags |= BANK_SECTION;
        state->section = facts.section;
    }
    if (facts.flags & BANK_NUMBER) {
        state->flags |= BANK_NUMBER;
        state->bank = facts.bank;
    }
}

// Removes a node the states make redundant, unless it is the block's only
// node, is immutable or follows a skip.
bool s_remove_redundant(unit_t &u, basic_block_t *block, ocode_t *node)
{
    if (block->bblock == block->eblock || node->is_immutable || s_after_skip(node))
        return false;
    remove_instruction_from_block(u, block, node);
    return true;
}

// A bank selection's operand on a byte other than the symbol's first names
// a bank only by its address: it counts as a selection of the symbol itself
// only at offset 0.
bool s_selects_symbol(const operand_t &op)
{
    return op.type == SYMBOL_OP && op.data.symbol.offset == 0;
}

} // namespace

int s_is_in_bank(int32_t bank, const bank_state_t *state)
{
    return (state->flags & BANK_NUMBER) && state->bank == bank;
}

int s_is_sym_in_bank(const symbol_t *v, const bank_state_t *state)
{
    if (v == nullptr || v->type != VARIABLE)
        return 0;
    if (state->flags & BANK_SYM) {
        const symbol_t *s = state->sym;
        if (s == v)
            return 1;
        // "#group:member" names stand for objects placed together.
        const char *colon = s->name != nullptr && s->name[0] == '#' ? std::strchr(s->name, ':')
                                                                     : nullptr;
        if (colon != nullptr && v->name != nullptr &&
            std::strncmp(v->name, s->name, static_cast<size_t>(colon - s->name)) == 0)
            return 1;
    }
    if ((state->flags & BANK_SECTION) && v->data.var.has_section && v->data.var.section_name &&
        std::strcmp(v->data.var.section_name, state->section) == 0)
        return 1;
    if ((state->flags & BANK_NUMBER) && v->data.var.has_bank && v->data.var.bank == state->bank)
        return 1;
    return 0;
}

int s_does_clobber_w(const ocode_t *node)
{
    const inst_t *ins = s_ins(node);
    if (ins == nullptr)
        return 0;
    const operand_t &one = ins->operand[0];
    auto one_is_w = [&] { return one.type == SYMBOL_OP && s_names(one.data.symbol.sym, "WREG"); };
    // The second word of a move into the file register it names.
    if (ins->opcode == INST_WORD2)
        return one_is_w() && one.reloc == RELOCT_FF2;
    const KdInstFacts &f = getInstFacts(ins->opcode, KD_FAMILY_RUSK);
    if ((f.wreg & KD_WRITE) || (f.writes & KD_LOC_W))
        return 1;
    // A store of W (MOVWF WREG) leaves W as it was.
    if ((f.access[0] & KD_WRITE) && !(f.wreg & KD_READ))
        return one_is_w();
    if (f.access[0] & KD_WRITE_BY_DEST)
        return one_is_w() || (ins->operand[1].type == LITERAL_OP && ins->operand[1].data.literal == 0);
    return 0;
}

void s_peephole_optimizations(unit_t &u, basic_block_t *block)
{
    const regsyms_t &R = regsyms(u);
    ocode_t *node = block->bblock;
    while (node != nullptr) {
        ocode_t *next = node == block->eblock ? nullptr : node->next;
        movff_t m;
        if (s_op(node) == INST_MOVFF && !node->is_immutable && s_movff(node, &m)) {
            if (m.dst == R.WREGsym && opt_is_near(m.src) && s_z_and_n_dead_after(R, node->next)) {
                s_to_movf(u, block, node, m.src, m.src_offset);
                node = node == block->eblock ? nullptr : node->next;
                continue;
            }
            if (m.src == R.WREGsym && opt_is_near(m.dst)) {
                s_to_movwf(u, block, node, m.dst, m.dst_offset);
                node = node == block->eblock ? nullptr : node->next;
                continue;
            }
            // A volatile byte is read and written; an FSR form moves its FSR.
            if (m.src == m.dst && m.src_offset == m.dst_offset && !opt_is_volatile(m.src) &&
                !opt_is_indirect(R, m.src) && !(block->bblock == node && block->eblock == node->next) &&
                !s_after_skip(node)) {
                ocode_t *after = node->next == block->eblock ? nullptr : node->next->next;
                remove_instruction_from_block(u, block, node->next);
                remove_instruction_from_block(u, block, node);
                node = after;
                continue;
            }
        }
        if (s_op(node) == INST_MOVLW && !node->is_immutable && next != nullptr &&
            s_operand(node, 0)->type == LITERAL_OP && s_op(next) == INST_RETURN &&
            !next->is_immutable && s_operand(next, 0)->type == LITERAL_OP &&
            s_operand(next, 0)->data.literal == 0 && !s_after_skip(node)) {
            next->data.inst.ins = izx_RETLW(s_operand(node, 0)->data.literal);
            remove_instruction_from_block(u, block, node);
        }
        node = next;
    }
}

int s_optimize_banking_block(unit_t &u, basic_block_t *block)
{
    const regsyms_t &R = regsyms(u);
    const bool banking = u.opt.do_banking_optimizations != 0;
    const bool wreg_tracking = u.opt.do_wreg_tracking != 0;
    block->visited |= 1;
    bank_state_t bank = block->entry_bank;
    wreg_state_t wreg = block->entry_wreg;
    for (ocode_t *node = block->bblock; node != nullptr;) {
        ocode_t *next = node == block->eblock ? nullptr : node->next;
        bool conditional = s_after_skip(node);
        int op = s_op(node);
        movff_t m;
        const bool movff = op == INST_MOVFF && !node->is_immutable && s_movff(node, &m);
        if (s_is_call_opcode(op)) {
            bank = bank_state_t{};
            wreg = wreg_state_t{};
        } else if (op == INST_MOVSF) {
            ocode_t *word2 = s_second_word(node);
            if (s_operand_sym(word2, 0) == R.WREGsym) {
                wreg = wreg_state_t{};
                next = word2 == block->eblock ? nullptr : word2->next;
            } else {
                next = word2;
            }
        } else if (movff && m.dst == R.WREGsym && s_selects_symbol(*s_operand(node, 0)) &&
                   s_is_sym_in_bank(m.src, &bank) && s_z_and_n_dead_after(R, node->next)) {
            s_to_movf(u, block, node, m.src, m.src_offset);
            next = node == block->eblock ? nullptr : node->next;
            wreg = wreg_state_t{};
        } else if (movff && m.src == R.WREGsym && m.dst_offset == 0 &&
                   s_is_sym_in_bank(m.dst, &bank)) {
            s_to_movwf(u, block, node, m.dst, m.dst_offset);
            next = node == block->eblock ? nullptr : node->next;
        } else if (op == INST_MOVLB) {
            const operand_t &k = *s_operand(node, 0);
            bank_state_t tells{};
            bool selected;
            if (k.type == SYMBOL_OP) {
                if (s_selects_symbol(k))
                    tells = s_bank_of_symbol(k.data.symbol.sym);
                selected = s_selects_symbol(k) && s_is_sym_in_bank(k.data.symbol.sym, &bank);
            } else {
                KV_ASSERT(k.type == LITERAL_OP);
                tells.flags = BANK_NUMBER;
                tells.bank = k.data.literal;
                selected = s_is_in_bank(k.data.literal & 0xFF, &bank);
            }
            if (conditional) {
                if (!selected)
                    bank = bank_state_t{};
            } else if (selected) {
                s_add_bank_facts(&bank, tells);
                if (banking && s_remove_redundant(u, block, node)) {
                    node = next;
                    continue;
                }
            } else {
                bank = tells;
            }
        } else if (s_writes_bsr(R, node)) {
            bank = bank_state_t{};
        }
        if (op != INST_MOVLB && node->type == OC_INST && wreg_tracking &&
            s_ins(node) != nullptr) {
            inst_t *ins = node->data.inst.ins;
            if (s_does_clobber_w(node)) {
                const operand_t &k = ins->operand[0];
                bool literal = k.type == LITERAL_OP;
                int32_t v = literal ? k.data.literal & 0xFF : 0;
                bool known = wreg.flags & 1;
                wreg_state_t after{};
                switch (literal ? ins->opcode : -1) {
                case INST_MOVLW:
                    if (known && wreg.value == v && !conditional &&
                        s_remove_redundant(u, block, node)) {
                        node = next;
                        continue;
                    }
                    after = {1, v};
                    break;
                case INST_ADDLW: after = {known, (wreg.value + v) & 0xFF}; break;
                case INST_ANDLW: after = {known, wreg.value & v}; break;
                case INST_IORLW: after = {known, wreg.value | v}; break;
                case INST_XORLW: after = {known, wreg.value ^ v}; break;
                default: break;
                }
                wreg = conditional ? s_wreg_meet(wreg, after) : after;
            } else if ((wreg.flags & 1) && wreg.value == 0) {
                operand_t &one = ins->operand[0];
                if (one.type == SYMBOL_OP && one.data.symbol.sym == R.PLUSW2sym)
                    one.data.symbol.sym = R.INDF2sym;
                else if (one.type == SYMBOL_OP && one.data.symbol.sym == R.PLUSW0sym)
                    one.data.symbol.sym = R.INDF0sym;
            }
        }
        node = next;
    }
    int changed = 0;
    if (!s_same_bank_state(bank, block->exit_bank)) {
        block->exit_bank = bank;
        changed = 1;
    }
    if (!s_same_wreg_state(wreg, block->exit_wreg)) {
        block->exit_wreg = wreg;
        changed = 1;
    }
    return changed;
}

namespace {

// The facts that the exits of a block's predecessors know, counted by fact
// and value, for the blocks of many predecessors (the join after a switch):
// a block's entry is what all its predecessors' exits agree on, and a
// propagation from one of them asks, for each fact of its exit, whether
// every predecessor knows the same, instead of walking all of them.
class exit_counts_t {
public:
    explicit exit_counts_t(basic_block_t *entry)
    {
        for (basic_block_t *b = entry; b != nullptr; b = b->next) {
            int32_t preds = 0;
            for (const blockset_t *p = b->pred; p != nullptr; p = p->next)
                preds++;
            if (preds >= kCountedFrom)
                cPreds[b] = preds;
        }
    }

    // The block's exit was `bank` and `wreg` and has changed.
    void exit_changed(const basic_block_t *b, const bank_state_t &bank, const wreg_state_t &wreg)
    {
        if (cPreds.empty())
            return;
        for (const blockset_t *s = b->succ; s != nullptr; s = s->next) {
            if (cPreds.count(s->node) == 0)
                continue;
            s_count(s->node, bank, wreg, -1);
            s_count(s->node, b->exit_bank, b->exit_wreg, 1);
        }
    }

    // What the exits of every predecessor of `succ` agree on, when they
    // are counted; `b` is one of them.
    bool meet(const basic_block_t *succ, const basic_block_t *b, bank_state_t *bank, wreg_state_t *wreg) const
    {
        auto it = cPreds.find(succ);
        if (it == cPreds.end())
            return false;
        const int32_t all = it->second;
        const bank_state_t &x = b->exit_bank;
        *bank = bank_state_t{};
        if ((x.flags & BANK_SYM) && s_agreeing(succ, SYM, x.sym, nullptr) == all) {
            bank->flags |= BANK_SYM;
            bank->sym = x.sym;
        }
        if ((x.flags & BANK_SECTION) && s_agreeing(succ, SECTION, nullptr, x.section) == all) {
            bank->flags |= BANK_SECTION;
            bank->section = x.section;
        }
        if ((x.flags & BANK_NUMBER) && s_agreeing(succ, NUMBER, s_value(x.bank), nullptr) == all) {
            bank->flags |= BANK_NUMBER;
            bank->bank = x.bank;
        }
        *wreg = wreg_state_t{};
        if ((b->exit_wreg.flags & 1) && s_agreeing(succ, WREG, s_value(b->exit_wreg.value), nullptr) == all)
            *wreg = b->exit_wreg;
        return true;
    }

private:
    static constexpr int32_t kCountedFrom = 8; // predecessors
    enum fact_t { SYM, SECTION, NUMBER, WREG };
    struct key_t {
        const basic_block_t *block;
        int fact;
        const void *value;     // symbol, or a number's bits
        std::string_view text; // a section's name
        bool operator==(const key_t &o) const
        {
            return block == o.block && fact == o.fact && value == o.value && text == o.text;
        }
    };
    struct key_hash_t {
        size_t operator()(const key_t &k) const
        {
            size_t h = std::hash<const void *>()(k.block) * 31 + static_cast<size_t>(k.fact);
            h = h * 1000003u ^ std::hash<const void *>()(k.value);
            return h * 1000003u ^ std::hash<std::string_view>()(k.text);
        }
    };

    static const void *s_value(int32_t n)
    {
        return reinterpret_cast<const void *>(static_cast<uintptr_t>(static_cast<uint32_t>(n)));
    }

    int32_t s_agreeing(const basic_block_t *succ, int fact, const void *value, const char *text) const
    {
        auto it = cCounts.find({succ, fact, value, text != nullptr ? std::string_view(text) : std::string_view()});
        return it != cCounts.end() ? it->second : 0;
    }

    void s_add(const basic_block_t *succ, int fact, const void *value, const char *text, int delta)
    {
        const key_t key{succ, fact, value, text != nullptr ? std::string_view(text) : std::string_view()};
        auto it = cCounts.emplace(key, 0).first;
        it->second += delta;
        if (it->second == 0)
            cCounts.erase(it);
    }

    void s_count(const basic_block_t *succ, const bank_state_t &bank, const wreg_state_t &wreg, int delta)
    {
        if (bank.flags & BANK_SYM)
            s_add(succ, SYM, bank.sym, nullptr, delta);
        if (bank.flags & BANK_SECTION)
            s_add(succ, SECTION, nullptr, bank.section, delta);
        if (bank.flags & BANK_NUMBER)
            s_add(succ, NUMBER, s_value(bank.bank), nullptr, delta);
        if (wreg.flags & 1)
            s_add(succ, WREG, s_value(wreg.value), nullptr, delta);
    }

    std::unordered_map<const basic_block_t *, int32_t> cPreds;
    std::unordered_map<key_t, int32_t, key_hash_t> cCounts;
};

int s_propagate_exit(basic_block_t *block, const exit_counts_t *counts)
{
    int changed = 0;
    for (blockset_t *s = block->succ; s != nullptr; s = s->next) {
        basic_block_t *succ = s->node;
        // What every predecessor's exit agrees on; a block whose
        // predecessors disagree starts with nothing known.
        bank_state_t bank = block->exit_bank;
        wreg_state_t wreg = block->exit_wreg;
        if (counts == nullptr || !counts->meet(succ, block, &bank, &wreg)) {
            for (blockset_t *p = succ->pred; p != nullptr; p = p->next) {
                bank = s_bank_meet(bank, p->node->exit_bank);
                wreg = s_wreg_meet(wreg, p->node->exit_wreg);
            }
        }
        KV_ASSERT(succ->pred != nullptr);
        if (!s_same_bank_state(bank, succ->entry_bank) ||
            !s_same_wreg_state(wreg, succ->entry_wreg)) {
            succ->entry_bank = bank;
            succ->entry_wreg = wreg;
            succ->visited &= ~1;
            changed = 1;
        }
    }
    return changed;
}

} // namespace

int s_update_succesor_entry_bank(basic_block_t *block)
{
    return s_propagate_exit(block, nullptr);
}

void s_optimize_banking(unit_t &u, basic_block_t *entry)
{
    const bool banking = u.opt.do_banking_optimizations != 0;
    for (basic_block_t *b = entry; b != nullptr; b = b->next) {
        b->visited &= ~1;
        b->entry_bank = b->exit_bank = bank_state_t{};
        b->entry_wreg = b->exit_wreg = wreg_state_t{};
    }
    exit_counts_t counts(entry);
    // Every state is only ever what all paths agree on, so a sweep never
    // undoes what an earlier one used; the bound only guards the loop.
    int sweeps = 0;
    for (bool changed = true; changed && sweeps < 1000; sweeps++) {
        changed = false;
        for (basic_block_t *b = entry; b != nullptr; b = b->next) {
            if (b->visited & 1)
                continue;
            const bank_state_t bank = b->exit_bank;
            const wreg_state_t wreg = b->exit_wreg;
            if (!s_optimize_banking_block(u, b) || !banking)
                continue;
            counts.exit_changed(b, bank, wreg);
            if (s_propagate_exit(b, &counts))
                changed = true;
        }
    }
}

int opt_run_peephole(unit_t &u, opt_function_t &f)
{
    for (basic_block_t *b = f.entry; b != nullptr; b = b->next)
        s_peephole_optimizations(u, b);
    return 0; // asks for no other round
}

int opt_run_banking(unit_t &u, opt_function_t &f)
{
    s_optimize_banking(u, f.entry);
    return 0; // asks for no other round
}
