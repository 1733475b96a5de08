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
// Each (unit, block) question is asked once; the questions asked are one
// bit set of units per block. A read through a pointer or a call asks for
// a whole class of units at once, and such questions travel as bit sets,
// a machine word of units at a time.
#include "opt_dfa.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "diag.h"
#include "kdinst.h"
#include "regsym.h"
#include "sym.h"
#include "type.h"

namespace {

enum { ESSENTIAL = 1, VISITED = 2 };
// Classes of the wide uses: a read through a pointer, a call.
enum { CLASS_POINTER = 0, CLASS_CALL = 1 };

// The marking of one function. Its arrays are kept for the next function.
//
// Questions are not answered as they come: a use asks for its unit at the
// entry of its block, a read through a pointer or a call records its
// position, and when no node is left to visit the recorded wide uses are
// answered block by block, then the questions go on to the predecessors,
// the blocks furthest down first, so that a block passes on what all its
// successors asked at once. Marking only ever adds, so the order does not
// change what is marked in the end.
struct s_marker_t {
    dfa_t *dfa = nullptr;
    std::vector<ocode_t *> work;
    // Per block, a bit per unit (`words` words): the unit was asked for at
    // the block's entry; the units asked there whose question has not yet
    // gone on to the predecessors; the units the block defines.
    size_t words = 0;
    std::vector<uint64_t> asked;
    std::vector<uint64_t> pending;
    std::vector<uint64_t> defines;
    std::vector<uint8_t> queued;       // per block: in `blocks`
    std::vector<int32_t> blocks;       // heap (highest index first) of blocks with pending questions
    std::vector<uint64_t> class_units; // per class: its units that have definitions
    std::vector<uint64_t> scratch;
    std::vector<uint64_t> carry;
    struct block_state_t {
        bool wide_asked;    // pointer and call definitions at the entry
        size_t wide_marked; // leading wide_defs marked
        bool wide_queued;   // in wide_blocks_pending
    };
    std::vector<block_state_t> state;
    std::vector<uint8_t> wide_done; // per node seq: bit 1 << class once handled
    // Per block, the positions of the wide uses of each class not yet answered.
    std::vector<std::vector<int32_t>> wide_positions[2];
    std::vector<int32_t> wide_blocks_pending;
    std::vector<int32_t> wide_blocks; // blocks for ask_wide
    // The sweep of a block's wide uses: per unit its last definition so far
    // (-1 before the first), and per class the units defined since the
    // class's last wide use.
    std::vector<int32_t> last_pos;
    std::vector<int32_t> touched;
    std::vector<int32_t> dirty[2];
    std::vector<uint8_t> is_dirty[2];

    void start(dfa_t &d)
    {
        dfa = &d;
        work.clear();
        const size_t nb = d.blocks.size();
        words = (d.units.size() + 63) / 64;
        asked.assign(nb * words, 0);
        pending.assign(nb * words, 0);
        defines.assign(nb * words, 0);
        for (size_t b = 0; b < nb; b++)
            for (const auto &def : d.unit_defs_of(static_cast<int32_t>(b)))
                defines[b * words + def.first / 64] |= uint64_t(1) << (def.first % 64);
        queued.assign(nb, 0);
        blocks.clear();
        class_units.assign(2 * words, 0);
        for (size_t u = 0; u < d.units.size(); u++)
            if (d.units[u].defs > 0)
                for (int cls : {CLASS_POINTER, CLASS_CALL})
                    if (in_class(static_cast<int32_t>(u), cls))
                        class_units[cls * words + u / 64] |= uint64_t(1) << (u % 64);
        scratch.assign(words, 0);
        carry.assign(words, 0);
        state.assign(nb, block_state_t{false, 0, false});
        wide_done.assign(d.nodes.size(), 0);
        for (int cls : {CLASS_POINTER, CLASS_CALL}) {
            if (wide_positions[cls].size() < nb)
                wide_positions[cls].resize(nb);
            for (size_t b = 0; b < nb; b++)
                wide_positions[cls][b].clear();
            dirty[cls].clear();
            is_dirty[cls].assign(d.units.size(), 0);
        }
        wide_blocks_pending.clear();
        wide_blocks.clear();
        last_pos.assign(d.units.size(), -1);
        touched.clear();
    }

    bool in_class(int32_t unit, int cls) const
    {
        return cls == CLASS_CALL || dfa->units[unit].pointer_visible;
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
    void mark_at(int32_t block, int32_t pos) { mark(dfa->nodes_of(block)[pos]); }

    void queue(int32_t block)
    {
        if (queued[block])
            return;
        queued[block] = 1;
        blocks.push_back(block);
        std::push_heap(blocks.begin(), blocks.end());
    }

    // The unit is needed at the entry of the block.
    void ask(int32_t unit, int32_t block)
    {
        if (dfa->units[unit].defs == 0)
            return;
        const size_t w = block * words + unit / 64;
        const uint64_t bit = uint64_t(1) << (unit % 64);
        if (asked[w] & bit)
            return;
        asked[w] |= bit;
        pending[w] |= bit;
        queue(block);
    }

    // The units of the set (`words` words) are needed at the entry of the
    // block.
    void ask_set(const uint64_t *set, int32_t block)
    {
        uint64_t *a = &asked[block * words];
        uint64_t *q = &pending[block * words];
        bool any = false;
        for (size_t i = 0; i < words; i++) {
            const uint64_t fresh = set[i] & ~a[i];
            a[i] |= fresh;
            q[i] |= fresh;
            any = any || fresh != 0;
        }
        if (any)
            queue(block);
    }

    // The last definition of the unit in the block (which defines it).
    int32_t last_def(int32_t block, int32_t unit) const
    {
        dfa_span_t<std::pair<int32_t, int32_t>> defs = dfa->unit_defs_of(block);
        auto it = std::lower_bound(defs.begin(), defs.end(), std::make_pair(unit + 1, INT32_MIN));
        return (it - 1)->second;
    }

    // Passes the pending questions on to the predecessors: a predecessor
    // that defines a unit marks its last definition, the others are asked
    // in turn.
    void answer_pending()
    {
        while (!blocks.empty()) {
            std::pop_heap(blocks.begin(), blocks.end());
            const int32_t b = blocks.back();
            blocks.pop_back();
            queued[b] = 0;
            std::copy(pending.begin() + b * words, pending.begin() + (b + 1) * words, carry.begin());
            std::fill(pending.begin() + b * words, pending.begin() + (b + 1) * words, 0);
            for (int32_t p : dfa->preds_of(b)) {
                const uint64_t *def = &defines[p * words];
                for (size_t i = 0; i < words; i++) {
                    uint64_t found = carry[i] & def[i];
                    scratch[i] = carry[i] & ~def[i];
                    while (found != 0) {
                        const int32_t u = static_cast<int32_t>(i * 64 + __builtin_ctzll(found));
                        found &= found - 1;
                        mark_at(p, last_def(p, u));
                    }
                }
                ask_set(scratch.data(), p);
            }
        }
    }

    // Every pointer and call definition that reaches the entry of the block.
    void ask_wide(int32_t block)
    {
        wide_blocks.push_back(block);
        while (!wide_blocks.empty()) {
            int32_t b = wide_blocks.back();
            wide_blocks.pop_back();
            if (state[b].wide_asked)
                continue;
            state[b].wide_asked = true;
            for (int32_t p : dfa->preds_of(b)) {
                mark_wide_before(p, dfa->blocks[p].node_count);
                wide_blocks.push_back(p);
            }
        }
    }
    void mark_wide_before(int32_t block, int32_t pos)
    {
        block_state_t &s = state[block];
        dfa_span_t<int32_t> wide = dfa->wide_defs_of(block);
        while (s.wide_marked < wide.size() && wide[s.wide_marked] < pos)
            mark_at(block, wide[s.wide_marked++]);
    }

    // A read through a pointer or a call at the position needs the last
    // definition before it of every unit of the class (answered later, in
    // answer_wide) and every pointer and call definition that reaches it.
    void wide_use(int32_t block, int32_t pos, int cls)
    {
        uint8_t &done = wide_done[dfa->blocks[block].nodes + pos];
        if (done & (1u << cls))
            return;
        done |= static_cast<uint8_t>(1u << cls);
        mark_wide_before(block, pos);
        ask_wide(block);
        wide_positions[cls][block].push_back(pos);
        if (!state[block].wide_queued) {
            state[block].wide_queued = true;
            wide_blocks_pending.push_back(block);
        }
    }

    // For every recorded wide use: the last definition before it of each
    // unit of its class is marked, and the units of the class with no
    // definition before the block's first such use are asked at its entry.
    // One sweep over each block's definitions serves all its uses.
    void answer_wide()
    {
        for (int32_t b : wide_blocks_pending) {
            state[b].wide_queued = false;
            std::vector<int32_t> *positions[2] = {&wide_positions[CLASS_POINTER][b],
                                                  &wide_positions[CLASS_CALL][b]};
            int32_t end = -1;
            for (std::vector<int32_t> *ps : positions) {
                std::sort(ps->begin(), ps->end());
                if (!ps->empty())
                    end = std::max(end, ps->back());
            }
            size_t next[2] = {0, 0};
            std::fill(scratch.begin(), scratch.end(), 0); // the units defined so far
            dfa_span_t<ocode_t *> nodes = dfa->nodes_of(b);
            for (int32_t pos = 0; pos <= end; pos++) {
                for (int cls : {CLASS_POINTER, CLASS_CALL}) {
                    std::vector<int32_t> &ps = *positions[cls];
                    if (next[cls] >= ps.size() || ps[next[cls]] != pos)
                        continue;
                    if (next[cls] == 0) {
                        // Units of the class not defined before the first use.
                        for (size_t i = 0; i < words; i++)
                            carry[i] = class_units[cls * words + i] & ~scratch[i];
                        ask_set(carry.data(), b);
                    }
                    next[cls]++;
                    for (int32_t u : dirty[cls]) {
                        is_dirty[cls][u] = 0;
                        if (in_class(u, cls))
                            mark_at(b, last_pos[u]);
                    }
                    dirty[cls].clear();
                }
                const ocode_t *node = nodes[pos];
                if (node == nullptr)
                    continue;
                for (const dfa_ref_t *def : dfa->defs_of(node)) {
                    const int32_t u = def->unit;
                    if (u < 0)
                        continue;
                    if (last_pos[u] < 0)
                        touched.push_back(u);
                    last_pos[u] = pos;
                    scratch[u / 64] |= uint64_t(1) << (u % 64);
                    for (int cls : {CLASS_POINTER, CLASS_CALL})
                        if (!is_dirty[cls][u]) {
                            is_dirty[cls][u] = 1;
                            dirty[cls].push_back(u);
                        }
                }
            }
            for (int cls : {CLASS_POINTER, CLASS_CALL}) {
                for (int32_t u : dirty[cls])
                    is_dirty[cls][u] = 0;
                dirty[cls].clear();
                positions[cls]->clear();
            }
            for (int32_t u : touched)
                last_pos[u] = -1;
            touched.clear();
        }
        wide_blocks_pending.clear();
    }

    void visit(ocode_t *node)
    {
        const auto &info = dfa->nodes[node->seq];
        for (dfa_ref_t *u = info.uses; u != nullptr; u = u->next) {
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

    // Marks until nothing more is essential.
    void run()
    {
        while (!work.empty() || !wide_blocks_pending.empty() || !blocks.empty()) {
            while (!work.empty()) {
                ocode_t *node = work.back();
                work.pop_back();
                if (node->dead_flags & VISITED)
                    continue;
                node->dead_flags |= VISITED;
                visit(node);
            }
            answer_wide();
            if (work.empty())
                answer_pending();
        }
    }
};

// One analysis's storage serves every function.
dfa_t s_dfa;
s_marker_t s_marker;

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
    const KdInstFacts &f = getInstFacts(opcode, KD_FAMILY_RUSK);
    return (f.access[0] & KD_READ) != 0 && f.role[0] == KD_ROLE_FILE;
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
    if (dfa.defs_of(node).empty())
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
    dfa_t &dfa = *m.dfa;
    for (size_t i = 0; i < dfa.defs.refs.size(); i++) {
        const dfa_ref_t &d = dfa.defs.refs[i];
        if (d.kind == DFA_SYMBOL && opt_is_volatile(d.sym))
            m.mark(d.node);
    }
    for (int32_t b = 0; b < static_cast<int32_t>(dfa.blocks.size()); b++) {
        dfa_span_t<ocode_t *> nodes = dfa.nodes_of(b);
        for (ocode_t *n : nodes) {
            if (n->type == OC_INST) {
                const KdInstFacts &f = getInstFacts(n->data.inst.ins->opcode, KD_FAMILY_RUSK);
                if (f.flow == KD_FLOW_CALL || (f.writes & KD_LOC_PROGRAM) || s_acts_by_itself(dfa, n))
                    m.mark(n);
            }
        }
        if (!nodes.empty() && s_ends_block_essentially(nodes.back()))
            m.mark(nodes.back());
    }
}

} // namespace

int opt_dead_code_removal(const type_t *return_type, basic_block_t *, dfa_t &dfa)
{
    for (ocode_t *n : dfa.block_nodes)
        n->dead_flags = 0;
    s_marker_t &m = s_marker;
    m.start(dfa);
    // What the function leaves for its caller.
    int32_t return_size = return_type != nullptr ? ll_sizeof_type(return_type) : 0;
    for (int32_t u = 0; u < static_cast<int32_t>(dfa.units.size()); u++)
        if (dfa.units[u].defs > 0 && s_is_def_essential(dfa.units[u], return_size))
            m.ask(u, dfa.exit);
    m.ask_wide(dfa.exit);
    s_initialize_essential(m);
    m.run();

    int changed = 0;
    for (int32_t b = 0; b < static_cast<int32_t>(dfa.blocks.size()); b++) {
        // The block record goes when its last node does (the analysis
        // keeps its own list of the nodes; a removed node's entry is
        // nulled there so nothing reaches it after it is freed).
        basic_block_t *block = dfa.blocks[b].block;
        ocode_t **first = dfa.block_nodes.data() + dfa.blocks[b].nodes;
        for (ocode_t **p = first; p != first + dfa.blocks[b].node_count; p++) {
            ocode_t *n = *p;
            if ((n->dead_flags & ESSENTIAL) || n->is_immutable)
                continue;
            *p = nullptr;
            remove_instruction_from_block(block, n);
            changed = 1;
        }
    }
    return changed;
}

int opt_data_flow_and_dead_code(symbol_t *func, basic_block_t *entry)
{
    // Only the return type's size is needed: it is read in place.
    const type_t *return_type = nullptr;
    if (func != nullptr && func->data.var.type != nullptr)
        return_type = type_function_return_type(func->data.var.type);
    dfa_t &dfa = s_dfa;
    opt_data_flow(dfa, entry);
    int changed = opt_dead_code_removal(return_type, entry, dfa);
    // Removed nodes are gone; what is left forgets the analysis, which is
    // cleared now since its records name freed nodes.
    opt_free_data_flow(dfa);
    for (basic_block_t *b = entry; b != nullptr; b = b->next)
        for (ocode_t *n = b->bblock; n != nullptr; n = n == b->eblock ? nullptr : n->next)
            n->dead_flags = 0;
    return changed;
}

void opt_release_data_flow()
{
    s_dfa = dfa_t();
    s_marker = s_marker_t();
    opt_release_copy_storage();
    opt_release_rstore_storage();
}
