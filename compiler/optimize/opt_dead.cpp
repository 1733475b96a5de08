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
#include "opt_dead.h"
#include "opt_state.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "diag.h"
#include "regsym.h"
#include "sym.h"
#include "type.h"

namespace {

// The marking of one function, on the arrays that its room keeps for the
// next function. A view of them, so that its functions stay this file's
// own, which the compiler inlines where they are called once.
//
// Questions are not answered as they come: a use asks for its unit at the
// entry of its block, a read through a pointer or a call records its
// position, and when no node is left to visit the recorded wide uses are
// answered block by block, then the questions go on to the predecessors,
// the blocks furthest down first, so that a block passes on what all its
// successors asked at once. Marking only ever adds, so the order does not
// change what is marked in the end.
struct s_marker_t {
    // Per node: the marks, and the wide uses of each class already handled.
    enum { ESSENTIAL = 1, VISITED = 2, WIDE_DONE = 4 };
    // Classes of the wide uses: a read through a pointer, a call.
    enum { CLASS_POINTER = 0, CLASS_CALL = 1 };

    // The room's arrays (see opt_dead_marks_t); `words` words of bits per
    // block and unit set.
    explicit s_marker_t(opt_dead_marks_t &a)
        : marks(a.marks), work(a.work), asked(a.asked), pending(a.pending), defines(a.defines),
          queued(a.queued), blocks(a.blocks), class_units(a.class_units), scratch(a.scratch),
          carry(a.carry), state(a.state), wide_positions(a.wide_positions),
          wide_blocks_pending(a.wide_blocks_pending), wide_blocks(a.wide_blocks), last_pos(a.last_pos),
          dirty(a.dirty)
    {
    }
    using block_state_t = opt_dead_marks_t::block_state_t;
    dfa_t *dfa = nullptr;
    size_t words = 0;
    std::vector<uint8_t> &marks; // ESSENTIAL ... WIDE_DONE << class
    std::vector<int32_t> &work;
    std::vector<uint64_t> &asked;
    std::vector<uint64_t> &pending;
    std::vector<uint64_t> &defines;
    std::vector<uint8_t> &queued;
    std::vector<int32_t> &blocks;
    std::vector<uint64_t> &class_units;
    std::vector<uint64_t> &scratch;
    std::vector<uint64_t> &carry;
    std::vector<block_state_t> &state;
    std::vector<std::vector<int32_t>> (&wide_positions)[2];
    std::vector<int32_t> &wide_blocks_pending;
    std::vector<int32_t> &wide_blocks;
    std::vector<int32_t> &last_pos;
    std::vector<uint64_t> &dirty;

    void start(dfa_t &d)
    {
        dfa = &d;
        marks.assign(d.nodes.size(), 0);
        work.clear();
        const size_t nb = d.blocks.size();
        words = (d.units.size() + 63) / 64;
        asked.assign(nb * words, 0);
        pending.assign(nb * words, 0);
        defines.assign(nb * words, 0);
        for (size_t b = 0; b < nb; b++)
            for (const auto &def : d.last_defs_of(static_cast<int32_t>(b)))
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
        for (int cls : {CLASS_POINTER, CLASS_CALL}) {
            if (wide_positions[cls].size() < nb)
                wide_positions[cls].resize(nb);
            for (size_t b = 0; b < nb; b++)
                wide_positions[cls][b].clear();
        }
        dirty.assign(2 * words, 0);
        wide_blocks_pending.clear();
        wide_blocks.clear();
        last_pos.assign(d.units.size(), -1);
    }

    bool in_class(int32_t unit, int cls) const
    {
        return cls == CLASS_CALL || dfa->units[unit].pointer_visible;
    }

    void mark(int32_t seq)
    {
        if (marks[seq] & ESSENTIAL)
            return;
        marks[seq] |= ESSENTIAL;
        // A two-word instruction keeps its second word.
        if (dfa->nodes[seq].traits & DFA_NODE_WORD2)
            marks[seq + 1] |= ESSENTIAL;
        work.push_back(seq);
    }
    void mark_at(int32_t block, int32_t pos) { mark(dfa->blocks[block].nodes + pos); }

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
                uint64_t defined = 0;
                for (size_t i = 0; i < words; i++) {
                    scratch[i] = carry[i] & ~def[i];
                    defined |= carry[i] & def[i];
                }
                if (defined != 0)
                    for (const auto &last : dfa->last_defs_of(p))
                        if (carry[last.first / 64] & (uint64_t(1) << (last.first % 64)))
                            mark_at(p, last.second);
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
        uint8_t &done = marks[dfa->blocks[block].nodes + pos];
        if (done & (WIDE_DONE << cls))
            return;
        done |= static_cast<uint8_t>(WIDE_DONE << cls);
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
    // One sweep over each block's definitions, from one use to the next,
    // serves all its uses.
    void answer_wide()
    {
        for (int32_t b : wide_blocks_pending) {
            state[b].wide_queued = false;
            std::vector<int32_t> *positions[2] = {&wide_positions[CLASS_POINTER][b],
                                                  &wide_positions[CLASS_CALL][b]};
            for (std::vector<int32_t> *ps : positions)
                std::sort(ps->begin(), ps->end());
            size_t next[2] = {0, 0};
            std::fill(scratch.begin(), scratch.end(), 0); // the units defined so far
            std::fill(dirty.begin(), dirty.end(), 0);
            const int32_t first = dfa->blocks[b].nodes;
            int32_t pos = 0;
            for (;;) {
                int32_t use = INT32_MAX;
                for (int cls : {CLASS_POINTER, CLASS_CALL})
                    if (next[cls] < positions[cls]->size())
                        use = std::min(use, (*positions[cls])[next[cls]]);
                if (use == INT32_MAX)
                    break;
                // The definitions up to the use, not its own.
                for (; pos < use; pos++)
                    for (int32_t u : dfa->defs_of(first + pos)) {
                        if (u < 0)
                            continue;
                        last_pos[u] = pos;
                        const uint64_t bit = uint64_t(1) << (u % 64);
                        scratch[u / 64] |= bit;
                        dirty[u / 64] |= bit;
                        dirty[words + u / 64] |= bit;
                    }
                for (int cls : {CLASS_POINTER, CLASS_CALL}) {
                    std::vector<int32_t> &ps = *positions[cls];
                    if (next[cls] >= ps.size() || ps[next[cls]] != use)
                        continue;
                    const uint64_t *in_class = &class_units[cls * words];
                    if (next[cls] == 0) {
                        // Units of the class not defined before the first use.
                        for (size_t i = 0; i < words; i++)
                            carry[i] = in_class[i] & ~scratch[i];
                        ask_set(carry.data(), b);
                    }
                    next[cls]++;
                    // The units defined since the class's last use.
                    uint64_t *d = &dirty[cls * words];
                    for (size_t i = 0; i < words; i++) {
                        for (uint64_t found = d[i] & in_class[i]; found != 0; found &= found - 1)
                            mark_at(b, last_pos[i * 64 + __builtin_ctzll(found)]);
                        d[i] = 0;
                    }
                }
            }
            for (std::vector<int32_t> *ps : positions)
                ps->clear();
        }
        wide_blocks_pending.clear();
    }

    void visit(int32_t seq)
    {
        const dfa_node_t &info = dfa->nodes[seq];
        for (const dfa_use_t &u : dfa->uses_of(seq)) {
            if (u.unit == DFA_REF_POINTER)
                wide_use(info.block, info.pos, CLASS_POINTER);
            else if (u.unit == DFA_REF_CALL)
                wide_use(info.block, info.pos, CLASS_CALL);
            else if (u.local >= 0)
                mark_at(info.block, u.local);
            else
                ask(u.unit, info.block);
        }
    }

    // Marks until nothing more is essential.
    void run()
    {
        while (!work.empty() || !wide_blocks_pending.empty() || !blocks.empty()) {
            while (!work.empty()) {
                const int32_t seq = work.back();
                work.pop_back();
                if (marks[seq] & VISITED)
                    continue;
                marks[seq] |= VISITED;
                visit(seq);
            }
            answer_wide();
            if (work.empty())
                answer_pending();
        }
    }
};

bool s_name_starts(const symbol_t *sym, const char *prefix)
{
    return sym->name != nullptr && std::strncmp(sym->name, prefix, std::strlen(prefix)) == 0;
}

// Whether the function leaves a definition of this byte for its caller.
bool s_is_def_essential(const regsyms_t &R, const dfa_unit_t &unit, int32_t return_size)
{
    if (unit.kind == DFA_FLAG)
        return false;
    const symbol_t *sym = unit.sym;
    if (sym->data.var.sclass == SC_OVERLAY)
        return false;
    if (sym == R.TBLPTRLsym || sym == R.TABLATsym || sym == R.BSRsym)
        return false;
    if (sym == R.WREGsym)
        return return_size == 1;
    if (sym->data.var.sclass == SC_STATIC)
        return !s_name_starts(sym, "__tmp");
    // Extern objects, and anything the table does not know: the caller may
    // read it.
    return true;
}

bool s_ends_block_essentially(const ocode_t *node)
{
    return (node->type >= OC_BRANCH && node->type <= OC_BTFBC) || is_skip_conditional(node) ||
           is_return(node);
}

// Essential before the walk: what acts beyond the data flow (calls, table
// writes, volatile accesses and the like, which the analysis finds), and
// the branches and returns that end blocks.
void s_initialize_essential(s_marker_t &m)
{
    dfa_t &dfa = *m.dfa;
    for (int32_t seq = 0; seq < static_cast<int32_t>(dfa.nodes.size()); seq++)
        if (dfa.nodes[seq].traits & DFA_NODE_EFFECT)
            m.mark(seq);
    for (const dfa_block_t &b : dfa.blocks)
        if (b.node_count > 0 && s_ends_block_essentially(dfa.block_nodes[b.nodes + b.node_count - 1]))
            m.mark(b.nodes + b.node_count - 1);
}

} // namespace

int opt_dead_code_removal(unit_t &u, const type_t *return_type, basic_block_t *, dfa_t &dfa)
{
    s_marker_t m(u.opt_state->dead.marks);
    m.start(dfa);
    // What the function leaves for its caller.
    int32_t return_size = return_type != nullptr ? ll_sizeof_type(u, return_type) : 0;
    for (int32_t unit = 0; unit < static_cast<int32_t>(dfa.units.size()); unit++)
        if (dfa.units[unit].defs > 0 && s_is_def_essential(regsyms(u), dfa.units[unit], return_size))
            m.ask(unit, dfa.exit);
    m.ask_wide(dfa.exit);
    s_initialize_essential(m);
    m.run();

    int changed = 0;
    for (const dfa_block_t &b : dfa.blocks) {
        // The block record goes when its last node does (the analysis
        // keeps its own list of the nodes; a removed node's entry is
        // nulled there so nothing reaches it after it is freed).
        for (int32_t seq = b.nodes; seq != b.nodes + b.node_count; seq++) {
            if (m.marks[seq] & s_marker_t::ESSENTIAL)
                continue;
            ocode_t *&n = dfa.block_nodes[seq];
            if (n->is_immutable)
                continue;
            remove_instruction_from_block(u, b.block, n);
            n = nullptr;
            changed = 1;
        }
    }
    return changed;
}

namespace {

// What the last run left of its function. A run removes nothing from what
// an earlier run left: every kept instruction is kept for what a kept one
// reads, and taking out instructions nothing reads changes none of the
// definitions that reach a kept one. So a function that comes back exactly
// as the last run left it, block by block, has nothing to remove, and the
// analysis is not built again: the optimiser's last round over a function
// usually changes nothing.
struct s_kept_t {
    // The room's record (see opt_dead_kept_t).
    explicit s_kept_t(opt_dead_kept_t &a)
        : valid(a.valid), func(a.func), return_size(a.return_size), nodes(a.nodes), count(a.count),
          blocks(a.blocks), pred_firsts(a.pred_firsts)
    {
    }
    using node_t = opt_dead_kept_t::node_t;
    bool &valid;
    const symbol_t *&func;
    int32_t &return_size;
    std::vector<node_t> &nodes;
    size_t &count;
    std::vector<opt_dead_kept_t::block_t> &blocks;
    std::vector<const ocode_t *> &pred_firsts;

    static size_t s_detail(const ocode_t *n, const void **from)
    {
        if (n->type == OC_INST) {
            *from = n->data.inst.ins;
            return sizeof(inst_t);
        }
        if (n->type == OC_BTFBS || n->type == OC_BTFBC) {
            static_assert(sizeof(n->data.branch.data) <= sizeof(inst_t), "a bit test fits");
            *from = &n->data.branch.data;
            return sizeof(n->data.branch.data);
        }
        *from = nullptr;
        return 0;
    }

    // Notes what the function's blocks hold now.
    void keep(const symbol_t *f, int32_t size, basic_block_t *entry)
    {
        valid = true;
        func = f;
        return_size = size;
        count = 0;
        blocks.clear();
        pred_firsts.clear();
        for (basic_block_t *b = entry; b != nullptr; b = b->next) {
            const size_t first = count;
            for (ocode_t *n = b->bblock; n != nullptr; n = n == b->eblock ? nullptr : n->next) {
                if (count == nodes.size())
                    nodes.resize(2 * count + 64);
                node_t &kept = nodes[count++];
                kept.node = n;
                kept.type = n->type;
                kept.is_immutable = n->is_immutable;
                // Copies of a size known here: a copy of a size known only
                // when it runs is a slow string move.
                if (n->type == OC_INST)
                    std::memcpy(kept.detail, n->data.inst.ins, sizeof(inst_t));
                else if (n->type == OC_BTFBS || n->type == OC_BTFBC)
                    std::memcpy(kept.detail, &n->data.branch.data, sizeof(n->data.branch.data));
            }
            const size_t preds = pred_firsts.size();
            for (blockset_t *p = b->pred; p != nullptr; p = p->next)
                pred_firsts.push_back(p->node->bblock);
            blocks.push_back({static_cast<int32_t>(count - first),
                              static_cast<int32_t>(pred_firsts.size() - preds)});
        }
    }

    // Whether the function's blocks hold what was kept. Numbers the nodes
    // on the way as the analysis would.
    bool same(const symbol_t *f, int32_t size, basic_block_t *entry) const
    {
        if (!valid || f != func || size != return_size)
            return false;
        size_t k = 0, bi = 0, pi = 0;
        for (basic_block_t *b = entry; b != nullptr; b = b->next, bi++) {
            if (bi == blocks.size())
                return false;
            int32_t in_block = 0;
            for (ocode_t *n = b->bblock; n != nullptr; n = n == b->eblock ? nullptr : n->next, in_block++) {
                if (k == count)
                    return false;
                const node_t &kept = nodes[k];
                const void *from;
                const size_t bytes = s_detail(n, &from);
                if (kept.node != n || kept.type != n->type || kept.is_immutable != n->is_immutable ||
                    (bytes != 0 && std::memcmp(kept.detail, from, bytes) != 0))
                    return false;
                n->seq = static_cast<int32_t>(k++);
            }
            if (in_block != blocks[bi].nodes)
                return false;
            int32_t preds = 0;
            for (blockset_t *p = b->pred; p != nullptr; p = p->next, preds++)
                if (preds == blocks[bi].preds || pred_firsts[pi + preds] != p->node->bblock)
                    return false;
            if (preds != blocks[bi].preds)
                return false;
            pi += preds;
        }
        return k == count && bi == blocks.size();
    }
};

} // namespace

int opt_data_flow_and_dead_code(unit_t &u, symbol_t *func, basic_block_t *entry)
{
    opt_dead_room_t &D = u.opt_state->dead;
    s_kept_t kept(D.kept);
    // Only the return type's size is needed: it is read in place.
    const type_t *return_type = nullptr;
    if (func != nullptr && func->data.var.type != nullptr)
        return_type = type_function_return_type(func->data.var.type);
    const int32_t return_size = return_type != nullptr ? ll_sizeof_type(u, return_type) : 0;
    if (kept.same(func, return_size, entry))
        return 0;
    dfa_t &dfa = D.dfa;
    opt_data_flow(u, dfa, entry);
    int changed = opt_dead_code_removal(u, return_type, entry, dfa);
    // Removed nodes are gone; the analysis, whose records name them, is
    // cleared now.
    opt_free_data_flow(dfa);
    kept.keep(func, return_size, entry);
    return changed;
}

void opt_release_data_flow(unit_t &u)
{
    opt_dead_room_t &D = u.opt_state->dead;
    D.dfa = dfa_t();
    D.marks = opt_dead_marks_t();
    D.kept = opt_dead_kept_t();
    opt_release_copy_storage(u);
    opt_release_rstore_storage(u);
}

int opt_run_dead_code(unit_t &u, opt_function_t &f)
{
    return opt_data_flow_and_dead_code(u, f.func->sym, f.entry) ? OPT_PASS_CHANGED : 0;
}
