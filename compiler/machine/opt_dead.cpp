// Dead code: over the whole function, every instruction that no essential
// instruction depends on goes. Essential are the definitions that the
// function leaves behind for its caller, stores to volatile bytes, calls,
// table writes, the branches and returns that end blocks, and what these
// read, transitively.
//
// The marking walks the use-definition relation on demand: a use answered
// inside its block marks that definition; any other asks for its unit at
// the entry of the block, which marks the last definition of each
// predecessor that defines it and asks again at the entry of the others.
// Each (unit, block) question is asked once, so the marking takes time in
// proportion to the function's size times the units it demands.
#include "opt_dfa.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <unordered_set>

#include "diag.h"
#include "kdinst.h"
#include "regsym.h"
#include "sym.h"
#include "type.h"

namespace {

enum { ESSENTIAL = 1, VISITED = 2 };
// Classes of the wide uses: a read through a pointer, a call.
enum { CLASS_POINTER = 0, CLASS_CALL = 1 };

struct s_marker_t {
    dfa_t &dfa;
    std::vector<ocode_t *> work;
    std::unordered_set<uint64_t> asked; // (unit, block) asked at the block's entry
    struct block_state_t {
        bool class_asked[2] = {false, false}; // every unit of the class not defined here
        bool wide_asked = false;              // pointer and call definitions at the entry
        size_t wide_marked = 0;               // leading wide_defs marked
        std::set<int32_t> wide_done[2];       // positions of wide uses handled
        std::vector<size_t> groups;           // start of each unit in unit_defs, and the end
    };
    std::vector<block_state_t> state;
    std::vector<std::pair<int32_t, int32_t>> pending; // (unit, block) to ask

    explicit s_marker_t(dfa_t &d) : dfa(d), state(d.blocks.size()) {}

    static uint64_t s_key(int32_t unit, int32_t block)
    {
        return (static_cast<uint64_t>(static_cast<uint32_t>(unit)) << 32) |
               static_cast<uint32_t>(block);
    }

    void mark(ocode_t *node)
    {
        if (node->dead_flags & ESSENTIAL)
            return;
        node->dead_flags |= ESSENTIAL;
        // A two-word instruction keeps its second word.
        if (node->type == OC_INST && hasWord2(node->data.inst.ins->opcode, KD_FAMILY_RUSK) &&
            node->next != nullptr)
            node->next->dead_flags |= ESSENTIAL;
        work.push_back(node);
    }
    void mark_at(int32_t block, int32_t pos) { mark(dfa.blocks[block].nodes[pos]); }

    // The unit is needed at the entry of the block.
    void ask(int32_t unit, int32_t block)
    {
        if (dfa.units[unit].defs == 0)
            return;
        pending.emplace_back(unit, block);
        while (!pending.empty()) {
            auto [u, b] = pending.back();
            pending.pop_back();
            if (!asked.insert(s_key(u, b)).second)
                continue;
            for (int32_t p : dfa.blocks[b].preds) {
                const dfa_block_t &pb = dfa.blocks[p];
                auto it = std::lower_bound(pb.unit_defs.begin(), pb.unit_defs.end(),
                                           std::make_pair(u + 1, INT32_MIN));
                if (it != pb.unit_defs.begin() && (it - 1)->first == u)
                    mark_at(p, (it - 1)->second);
                else if (!asked.count(s_key(u, p)))
                    pending.emplace_back(u, p);
            }
        }
    }

    // Every pointer and call definition that reaches the entry of the block.
    void ask_wide(int32_t block)
    {
        std::vector<int32_t> blocks{block};
        while (!blocks.empty()) {
            int32_t b = blocks.back();
            blocks.pop_back();
            if (state[b].wide_asked)
                continue;
            state[b].wide_asked = true;
            for (int32_t p : dfa.blocks[b].preds) {
                mark_wide_before(p, static_cast<int32_t>(dfa.blocks[p].nodes.size()));
                blocks.push_back(p);
            }
        }
    }
    void mark_wide_before(int32_t block, int32_t pos)
    {
        block_state_t &s = state[block];
        const std::vector<int32_t> &wide = dfa.blocks[block].wide_defs;
        while (s.wide_marked < wide.size() && wide[s.wide_marked] < pos)
            mark_at(block, wide[s.wide_marked++]);
    }

    bool in_class(int32_t unit, int cls) const
    {
        return cls == CLASS_CALL || dfa.units[unit].pointer_visible;
    }

    // A read through a pointer or a call at the position: the last
    // definition before it of every unit of the class, and every pointer
    // and call definition that reaches it.
    void wide_use(int32_t block, int32_t pos, int cls)
    {
        block_state_t &s = state[block];
        if (!s.wide_done[cls].insert(pos).second)
            return;
        mark_wide_before(block, pos);
        ask_wide(block);
        const dfa_block_t &db = dfa.blocks[block];
        if (s.groups.empty()) {
            for (size_t k = 0; k < db.unit_defs.size(); k++)
                if (k == 0 || db.unit_defs[k].first != db.unit_defs[k - 1].first)
                    s.groups.push_back(k);
            s.groups.push_back(db.unit_defs.size());
        }
        for (size_t g = 0; g + 1 < s.groups.size(); g++) {
            auto first = db.unit_defs.begin() + static_cast<std::ptrdiff_t>(s.groups[g]);
            auto last = db.unit_defs.begin() + static_cast<std::ptrdiff_t>(s.groups[g + 1]);
            int32_t unit = first->first;
            if (!in_class(unit, cls))
                continue;
            // The last definition before pos, if any.
            auto it = std::lower_bound(first, last, std::make_pair(unit, pos));
            if (it != first)
                mark_at(block, (it - 1)->second);
            else
                ask(unit, block);
        }
        if (!s.class_asked[cls]) {
            s.class_asked[cls] = true;
            for (int32_t u = 0; u < static_cast<int32_t>(dfa.units.size()); u++) {
                if (dfa.units[u].defs == 0 || !in_class(u, cls))
                    continue;
                auto it = std::lower_bound(db.unit_defs.begin(), db.unit_defs.end(),
                                           std::make_pair(u, INT32_MIN));
                if (it == db.unit_defs.end() || it->first != u)
                    ask(u, block);
            }
        }
    }

    void visit(ocode_t *node)
    {
        const auto &info = dfa.nodes[node->seq];
        for (dfa_ref_t *u = node->uses; u != nullptr; u = u->next) {
            if (u->kind == DFA_POINTER)
                wide_use(info.block, info.pos, CLASS_POINTER);
            else if (u->kind == DFA_CALL)
                wide_use(info.block, info.pos, CLASS_CALL);
            else if (u->local >= 0)
                mark_at(info.block, u->local);
            else
                ask(u->unit, info.block);
        }
    }

    void run()
    {
        while (!work.empty()) {
            ocode_t *node = work.back();
            work.pop_back();
            if (node->dead_flags & VISITED)
                continue;
            node->dead_flags |= VISITED;
            visit(node);
        }
    }
};

bool s_name_starts(const symbol_t *sym, const char *prefix)
{
    return sym->name != nullptr && std::strncmp(sym->name, prefix, std::strlen(prefix)) == 0;
}

// Whether the function leaves a definition of this byte for its caller.
bool s_is_def_essential(const dfa_unit_t &unit, int32_t return_size)
{
    if (unit.kind == DFA_FLAG)
        return false;
    const symbol_t *sym = unit.sym;
    if (sym->data.var.sclass == SC_OVERLAY)
        return false;
    if (sym == TBLPTRLsym || sym == TABLATsym || sym == BSRsym)
        return false;
    if (sym == WREGsym)
        return return_size == 1;
    if (sym->data.var.sclass == SC_STATIC)
        return !s_name_starts(sym, "__tmp");
    // Extern objects, and anything the table does not know: the caller may
    // read it.
    return true;
}

// Whether operand one of the instruction is a file register it reads.
bool s_reads_operand_one(int opcode)
{
    if (opt_is_destination_form(opcode))
        return true;
    switch (opcode) {
    case INST_MOVF: case INST_BCF: case INST_BSF: case INST_BTG: case INST_BTFSC:
    case INST_BTFSS: case INST_CPFSEQ: case INST_CPFSGT: case INST_CPFSLT: case INST_TSTFSZ:
    case INST_MULWF: case INST_NEGF: case INST_MOVFF:
        return true;
    default:
        return false;
    }
}

// An instruction that acts by itself: a read of a volatile byte (or
// through FSR0, which may address one), or an instruction the data flow
// does not follow, such as CLRWDT or SLEEP.
bool s_acts_by_itself(const dfa_t &dfa, const ocode_t *node)
{
    if (node->type != OC_INST)
        return false;
    const inst_t *ins = node->data.inst.ins;
    if (ins->opcode == INST_NOP || ins->opcode == WORD2)
        return false;
    if (dfa.nodes[node->seq].defs.empty())
        return true;
    const operand_t &op = ins->operand[0];
    if (!s_reads_operand_one(ins->opcode) || op.type != SYMBOL_OP)
        return false;
    const symbol_t *sym = op.data.symbol.sym;
    return opt_indirect_fsr(sym) == 0 || (!opt_is_indirect(sym) && opt_is_volatile(sym));
}

bool s_ends_block_essentially(const ocode_t *node)
{
    return (node->type >= OC_BRANCH && node->type <= OC_BTFBC) || is_skip_conditional(node) ||
           is_return(node);
}

// Essential before the walk: stores to volatile bytes, calls, table
// writes, the branches and returns that end blocks, and what acts by
// itself.
void s_initialize_essential(s_marker_t &m)
{
    dfa_t &dfa = m.dfa;
    for (const dfa_ref_t &d : dfa.defs.refs)
        if (d.kind == DFA_SYMBOL && opt_is_volatile(d.sym))
            m.mark(d.node);
    for (dfa_block_t &db : dfa.blocks) {
        for (ocode_t *n : db.nodes) {
            if (n->type == OC_INST) {
                switch (n->data.inst.ins->opcode) {
                case INST_CALL:
                case INST_RCALL:
                case INST_CALLW:
                case INST_TBLWT:
                case INST_TBLWTPOSTINC:
                case INST_TBLWTPOSTDEC:
                case INST_TBLWTPREINC:
                    m.mark(n);
                    break;
                default:
                    if (s_acts_by_itself(dfa, n))
                        m.mark(n);
                    break;
                }
            }
        }
        if (!db.nodes.empty() && s_ends_block_essentially(db.nodes.back()))
            m.mark(db.nodes.back());
    }
}

} // namespace

int opt_dead_code_removal(const type_t *return_type, basic_block_t *, dfa_t &dfa)
{
    for (dfa_block_t &db : dfa.blocks)
        for (ocode_t *n : db.nodes)
            n->dead_flags = 0;
    s_marker_t m(dfa);
    // What the function leaves for its caller.
    int32_t return_size = return_type != nullptr ? ll_sizeof_type(return_type) : 0;
    for (int32_t u = 0; u < static_cast<int32_t>(dfa.units.size()); u++)
        if (dfa.units[u].defs > 0 && s_is_def_essential(dfa.units[u], return_size))
            m.ask(u, dfa.exit);
    m.ask_wide(dfa.exit);
    s_initialize_essential(m);
    m.run();

    int changed = 0;
    for (dfa_block_t &db : dfa.blocks) {
        // The block record goes when its last node does.
        std::vector<ocode_t *> nodes = db.nodes;
        basic_block_t *block = db.block;
        for (ocode_t *n : nodes) {
            if ((n->dead_flags & ESSENTIAL) || n->is_immutable)
                continue;
            n->uses = nullptr;
            remove_instruction_from_block(block, n);
            changed = 1;
        }
    }
    return changed;
}

int opt_data_flow_and_dead_code(symbol_t *func, basic_block_t *entry)
{
    type_t *return_type = nullptr;
    if (func != nullptr && func->data.var.type != nullptr)
        return_type = type_function_return_type(func->data.var.type);
    dfa_t dfa;
    opt_data_flow(dfa, entry);
    int changed = opt_dead_code_removal(return_type, entry, dfa);
    // Removed nodes are gone; what is left forgets the analysis.
    for (basic_block_t *b = entry; b != nullptr; b = b->next)
        for (ocode_t *n = b->bblock; n != nullptr; n = n == b->eblock ? nullptr : n->next) {
            n->uses = nullptr;
            n->dead_flags = 0;
        }
    dfa = dfa_t();
    type_free(return_type);
    return changed;
}
