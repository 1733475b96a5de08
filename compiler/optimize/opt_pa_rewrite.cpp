// Procedural abstraction's rewrite (see opt_pa_rewrite.h for the
// contract): the order of the items by the words they save and the
// removal of those that overlap an item before them, over integers; then
// the routines, the calls and jumps that replace the occurrences, and at
// the end of the abstraction the run's block branches as branches to
// labels.
#include "opt_pa_rewrite.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <numeric>

#include "diag.h"
#include "izx.h"
#include "obj.h"
#include "opt_pa_keys.h"
#include "opt_pa_section.h"
#include "sym.h"
#include "trn_expr.h"
#include "type.h"

// ------------------------------------------------------------------ choice

namespace {

// The occurrences without the overlap flag of the items being abstracted,
// by the position of their first node, and what the choice knows of them.
struct pa_span_t {
    int32_t first;
    int32_t last;
    int32_t item; // the index of its item in the order
};
struct pa_spans_t {
    std::vector<pa_span_t> spans;
    int32_t widest = 0;          // greatest last - first
    std::vector<int32_t> length; // by index in the order
    std::vector<uint8_t> gone;   // by index in the order
};

// The numbers of the items by the words they save, the most first; of
// those that save as much, the longer first, and of those as long, the
// one found first.
std::vector<int32_t> s_pa_sort_dictionary_by_instructions_saved(const std::vector<opt_pa_item_t> &dictionary)
{
    std::vector<int32_t> saved(dictionary.size());
    for (size_t k = 0; k < dictionary.size(); k++)
        saved[k] = opt_pa_saved_words(dictionary[k]);
    std::vector<int32_t> order(dictionary.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int32_t x, int32_t y) {
        if (saved[x] != saved[y])
            return saved[x] > saved[y];
        if (dictionary[x].length != dictionary[y].length)
            return dictionary[x].length > dictionary[y].length;
        return x < y;
    });
    return order;
}

// Those that save no word go.
void s_pa_remove_unprofitable_items_from_dictionary(const std::vector<opt_pa_item_t> &dictionary,
                                                    std::vector<int32_t> &order)
{
    size_t kept = 0;
    while (kept < order.size() && opt_pa_saved_words(dictionary[order[kept]]) > 0)
        kept++;
    order.resize(kept);
}

pa_spans_t s_index_spans(const std::vector<opt_pa_item_t> &dictionary, const std::vector<int32_t> &order,
                         size_t positions)
{
    pa_spans_t s;
    size_t count = 0;
    for (const int32_t id : order)
        count += static_cast<size_t>(dictionary[id].count);
    // Put in order by counting the spans that start at each position: the
    // order of spans that start together does not matter.
    std::vector<int32_t> at(positions + 1, 0);
    for (const int32_t id : order)
        for (const opt_pa_occurrence_t o : dictionary[id].occurrences)
            if (!opt_pa_overlaps(o))
                at[static_cast<size_t>(opt_pa_occurrence_first(o)) + 1]++;
    for (size_t pos = 1; pos < at.size(); pos++)
        at[pos] += at[pos - 1];
    s.spans.resize(count);
    for (const int32_t id : order) {
        const opt_pa_item_t &item = dictionary[id];
        const int32_t n = static_cast<int32_t>(s.length.size());
        s.length.push_back(item.length);
        for (const opt_pa_occurrence_t o : item.occurrences) {
            if (opt_pa_overlaps(o))
                continue;
            const int32_t first = opt_pa_occurrence_first(o);
            s.spans[static_cast<size_t>(at[first]++)] = {first, first + item.length - 1, n};
            s.widest = std::max(s.widest, item.length - 1);
        }
    }
    KV_ASSERT(count == 0 || static_cast<size_t>(at[at.size() - 2]) == count);
    s.gone.assign(s.length.size(), 0);
    return s;
}

// Every later item with an occurrence that overlaps one of `item`'s, the
// one at index `me` in the order, goes: a node of the longer occurrence
// (this item's when equal) is the first or the last node of the other.
// Only occurrences starting at most the widest span before one of this
// item's can meet it.
void s_pa_remove_overlaps(pa_spans_t &s, const opt_pa_item_t &item, int32_t me)
{
    for (const opt_pa_occurrence_t o : item.occurrences) {
        if (opt_pa_overlaps(o))
            continue;
        const int32_t f = opt_pa_occurrence_first(o), l = f + item.length - 1;
        auto p = std::lower_bound(s.spans.begin(), s.spans.end(), f - s.widest,
                                  [](const pa_span_t &x, int32_t pos) { return x.first < pos; });
        for (; p != s.spans.end() && p->first <= l; ++p) {
            if (p->item <= me || s.gone[p->item])
                continue;
            const bool overlaps = s.length[p->item] > item.length
                                      ? (p->first <= f && f <= p->last) || (p->first <= l && l <= p->last)
                                      : (f <= p->first && p->first <= l) || (f <= p->last && p->last <= l);
            if (overlaps)
                s.gone[p->item] = 1;
        }
    }
}

} // namespace

std::vector<int32_t> opt_pa_choose_items(const std::vector<opt_pa_item_t> &dictionary, size_t positions)
{
    std::vector<int32_t> order = s_pa_sort_dictionary_by_instructions_saved(dictionary);
    s_pa_remove_unprofitable_items_from_dictionary(dictionary, order);
    pa_spans_t spans = s_index_spans(dictionary, order, positions);
    std::vector<int32_t> chosen;
    for (size_t k = 0; k < order.size(); k++) {
        if (spans.gone[k])
            continue;
        chosen.push_back(order[k]);
        s_pa_remove_overlaps(spans, dictionary[order[k]], static_cast<int32_t>(k));
    }
    return chosen;
}

// ------------------------------------------------------------------ routines

namespace {

// The usable block that holds position `pos`.
basic_block_t *s_block_at(const opt_pa_positions_t &at, int32_t pos)
{
    const std::vector<int32_t> &first = at.text.block_first;
    auto next = std::upper_bound(first.begin(), first.end(), pos);
    KV_ASSERT(next != first.begin());
    return at.block[static_cast<size_t>(next - first.begin()) - 1];
}

// The first and the last node of an occurrence starting at `first`. An
// occurrence of an item abstracted is intact (an item with an occurrence
// that a replacement touched was not chosen), so its nodes are those at
// the positions from its first to its last.
ocode_t *s_first_node(const opt_pa_positions_t &at, int32_t first)
{
    return at.node[first];
}

ocode_t *s_last_node(const opt_pa_positions_t &at, int32_t first, const opt_pa_item_t &item)
{
    return at.node[first + item.length - 1];
}

basic_block_t *s_new_pa_block(opt_pa_blocks_t &blocks)
{
    basic_block_t *b = blocks.pool.take();
    b->id = blocks.next_id++;
    return b;
}

// The dump of an item abstracted: the blocks of its occurrences, and each
// occurrence's nodes with their keys.
void s_pa_print_match(unit_t &u, const opt_pa_positions_t &at, const opt_pa_item_t &item)
{
    // The occurrences that came last first.
    std::printf("%ld Matching instructions (Blocks", static_cast<long>(item.length));
    for (auto o = item.added.rbegin(); o != item.added.rend(); ++o)
        if (!opt_pa_overlaps(*o))
            std::printf(" #%d", s_block_at(at, opt_pa_occurrence_first(*o))->id);
    std::printf(")\n");
    int m = 0;
    for (auto o = item.added.rbegin(); o != item.added.rend(); ++o) {
        if (opt_pa_overlaps(*o))
            continue;
        std::printf("********** MATCH %d\n", m++);
        const ocode_t *last = s_last_node(at, opt_pa_occurrence_first(*o), item);
        for (const ocode_t *n = s_first_node(at, opt_pa_occurrence_first(*o));; n = n->next) {
            std::printf("%5ld: ", static_cast<long>(n->pa_key));
            printOcode(u, n, 1);
            if (n == last)
                break;
        }
    }
    std::printf("\n");
}

// A new node of a routine, with no number of the split.
void s_link_after(ocode_t **last, ocode_t *node)
{
    node->seq = -1;
    node->prev = *last;
    (*last)->next = node;
    *last = node;
}

// The split's branch `node` goes.
void s_forget_branch(opt_pa_blocks_t &blocks, const ocode_t *node)
{
    auto at = std::lower_bound(blocks.split_branches.begin(), blocks.split_branches.end(), node->seq,
                               [](const opt_pa_branch_t &x, int32_t seq) { return x.seq < seq; });
    KV_ASSERT(at != blocks.split_branches.end() && at->node == node);
    at->node = nullptr;
}

// The symbol of the next routine, "__pa_N", in the section, begun at
// `first`'s line.
symbol_t *s_routine_symbol(opt_pa_section_t &pa, const ocode_t *first)
{
    char name[40];
    std::snprintf(name, sizeof name, "%s%lu", kPaRoutinePrefix, pa.compilation.procedure_number++);
    symbol_t *func = sym_create_symbol(pa.u, name, type_copy(pa.u, trnDefaultFunctionType(pa.u)), INTERNAL_LINKAGE, SC_STATIC);
    func->data.var.is_defined = 1;
    func->data.var.has_section = 1;
    const section_t *scn = pa.section->data.var.section;
    const char *section_name = scn != nullptr && scn->name != nullptr ? scn->name : pa.section->name;
    func->data.var.section_name = section_name != nullptr ? strdup(section_name) : nullptr;
    sym_begin_function(pa.u, func, first->line, first->file);
    return func;
}

// The blocks of a new routine go to the front of the run's list, the body
// first.
void s_link_routine_blocks(opt_pa_blocks_t &blocks, basic_block_t *body, basic_block_t *bfunct_block,
                           basic_block_t *efunct_block)
{
    efunct_block->next = blocks.list;
    if (blocks.list != nullptr)
        blocks.list->prev = efunct_block;
    bfunct_block->next = efunct_block;
    efunct_block->prev = bfunct_block;
    body->next = bfunct_block;
    bfunct_block->prev = body;
    body->prev = nullptr;
    blocks.list = body;
}

// The routine of the `length` nodes from `first`, after *last; *body_block
// its body's block.
symbol_t *s_pa_create_procedure(opt_pa_section_t &pa, ocode_t **last, ocode_t *first, int32_t length, int exits,
                                basic_block_t **body_block)
{
    basic_block_t *bfunct_block = s_new_pa_block(pa.blocks);
    basic_block_t *body = s_new_pa_block(pa.blocks);
    basic_block_t *efunct_block = s_new_pa_block(pa.blocks);
    bfunct_block->isImmutable = body->isImmutable = efunct_block->isImmutable = 1;
    symbol_t *func = s_routine_symbol(pa, first);

    ocode_t *bf = ocodeBFunct(func, first->line, first->file);
    s_link_after(last, bf);
    bfunct_block->bblock = bfunct_block->eblock = bf;
    bfunct_block->count = 1;

    ocode_t *copy_first = nullptr;
    ocode_t *src = first;
    for (int32_t k = 0; k < length; k++, src = src->next) {
        ocode_t *copy;
        if (src->type == OC_INST) {
            copy = ocodeInst(src->data.inst.ins, src->line, src->file);
        } else {
            copy = ocodeBranchBlock(src->data.branch.block, src->line, src->file);
            copy->type = src->type;
            copy->data.branch.data = src->data.branch.data;
            pa.blocks.routine_branches.push_back(copy);
        }
        copy->pa_key = src->pa_key;
        s_link_after(last, copy);
        if (copy_first == nullptr)
            copy_first = copy;
    }
    if (!exits) {
        const ocode_t *end = src != nullptr ? src->prev : *last;
        ocode_t *ret = ocodeInst(izx_RETURN(0), end->line, end->file);
        s_pa_assign_key(pa.u, pa.keys, ret);
        s_link_after(last, ret);
    }
    body->bblock = copy_first;
    body->eblock = *last;
    body->count = length + (exits ? 0 : 1);

    ocode_t *ef = ocodeEFunct(func, (*last)->line, (*last)->file);
    s_link_after(last, ef);
    efunct_block->bblock = efunct_block->eblock = ef;
    efunct_block->count = 1;
    bf->pa_key = pa.keys.next++;
    ef->pa_key = pa.keys.next++;
    sym_end_function(pa.u, func, ef->line, ef->file);

    s_link_routine_blocks(pa.blocks, body, bfunct_block, efunct_block);
    if (pa.dump) {
        opt_pa_print_block(pa.u, body);
        opt_pa_print_block(pa.u, bfunct_block);
        opt_pa_print_block(pa.u, efunct_block);
    }
    *body_block = body;
    return func;
}

// Each occurrence of `item` becomes a call of `func` or, when the sequence
// `exits`, a jump to its `body`; the occurrence starting at `copied` gave
// the routine its nodes' records.
void s_pa_replace_instructions(opt_pa_section_t &pa, const opt_pa_item_t &item, symbol_t *func, basic_block_t *body,
                               int exits, int32_t copied)
{
    int32_t keys[2] = {0, 0};
    bool first_done = false;
    opt_pa_positions_t &at = pa.positions;
    // In list order.
    for (const opt_pa_occurrence_t o : item.occurrences) {
        if (opt_pa_overlaps(o))
            continue;
        const int32_t first = opt_pa_occurrence_first(o);
        ocode_t *n = s_first_node(at, first);
        const ocode_t *last = s_last_node(at, first, item);
        KV_ASSERT(n->next != nullptr && n->next->next != nullptr && n != last && n->next != last);
        // The routine's body shares the records of the occurrence it was
        // copied from; the other occurrences' records are no longer needed.
        const bool own = first != copied;
        auto release = [own](ocode_t *node) {
            if (own && node->type == OC_INST) {
                inst_free(node->data.inst.ins);
                node->data.inst.ins = nullptr;
            }
        };
        release(n);
        opt_pa_forget_facts(pa.keys, n);
        int used;
        if (exits) {
            // Keeps the node: it becomes a jump to the body.
            n->type = OC_BRANCH;
            std::memset(&n->data, 0, sizeof n->data);
            n->data.branch.type = BLOCK_BRANCH;
            n->data.branch.block = body;
            pa.blocks.jumps.push_back({n, nullptr, -1, n->seq});
            used = 1;
        } else {
            n->type = OC_INST;
            n->data.inst.ins = izx_CALL(func, 0, 0);
            ocode_t *second = n->next;
            release(second);
            opt_pa_forget_facts(pa.keys, second);
            second->type = OC_INST;
            std::memset(&second->data, 0, sizeof second->data);
            second->data.inst.ins = izx_CALL2(func, 0);
            used = 2;
        }
        if (!first_done) {
            s_pa_assign_key(pa.u, pa.keys, n);
            keys[0] = n->pa_key;
            if (used == 2) {
                s_pa_assign_key(pa.u, pa.keys, n->next);
                keys[1] = n->next->pa_key;
            }
            first_done = true;
        } else {
            n->pa_key = keys[0];
            if (used == 2)
                n->next->pa_key = keys[1];
        }
        ocode_t *rest = used == 2 ? n->next->next : n->next;
        basic_block_t *block = s_block_at(at, first);
        for (int32_t k = used; k < item.length; k++) {
            ocode_t *next = rest->next;
            at.node[first + k] = nullptr;
            release(rest);
            if (rest->type >= OC_BRANCH && rest->type <= OC_BTFBC && !rest->is_immutable)
                s_forget_branch(pa.blocks, rest);
            remove_instruction_from_block(pa.u, block, rest);
            rest = next;
        }
    }
}

} // namespace

int s_pa_perform_abstraction(opt_pa_section_t &pa, const std::vector<opt_pa_item_t> &dictionary,
                             const std::vector<int32_t> &chosen, ocode_t **last)
{
    int changed = 0;
    for (const int32_t id : chosen) {
        const opt_pa_item_t &item = dictionary[id];
        if (pa.dump)
            s_pa_print_match(pa.u, pa.positions, item);
        const int32_t use = item.use;
        KV_ASSERT(use >= 0);
        const int exits = opt_pa_ends_in_exit(s_last_node(pa.positions, use, item));
        basic_block_t *body = nullptr;
        symbol_t *func = s_pa_create_procedure(pa, last, s_first_node(pa.positions, use), item.length, exits, &body);
        s_pa_replace_instructions(pa, item, func, body, exits, use);
        changed = 1;
    }
    return changed;
}

// ------------------------------------------------------------------ branches

namespace {

// A block branch becomes a branch to a label inserted before its target
// block's first node.
void s_pa_convert_block_branch(ocode_t *n)
{
    if (!(n->type >= OC_BRANCH && n->type <= OC_BTFBC) || n->data.branch.type != BLOCK_BRANCH)
        return;
    basic_block_t *target = n->data.branch.block;
    KV_ASSERT(target != nullptr && target->bblock != nullptr);
    ocode_t *label = objInsertLabel(target->bblock);
    n->data.branch.type = LABEL_NODE_BRANCH;
    n->data.branch.label_node = label;
}

} // namespace

void opt_pa_convert_run_branches(opt_pa_blocks_t &blocks)
{
    std::vector<opt_pa_branch_t> &jumps = blocks.jumps;
    std::sort(jumps.begin(), jumps.end(),
              [](const opt_pa_branch_t &x, const opt_pa_branch_t &y) { return x.seq < y.seq; });
    auto jump = jumps.begin();
    for (const opt_pa_branch_t &branch : blocks.split_branches) {
        for (; jump != jumps.end() && jump->seq < branch.seq; ++jump)
            s_pa_convert_block_branch(jump->node);
        if (branch.node != nullptr)
            s_pa_convert_block_branch(branch.node);
    }
    for (; jump != jumps.end(); ++jump)
        s_pa_convert_block_branch(jump->node);
    for (ocode_t *n : blocks.routine_branches)
        s_pa_convert_block_branch(n);
}
