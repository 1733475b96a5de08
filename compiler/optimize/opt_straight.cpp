// Reshaping the block graph of one function: a block reached only through a
// jump moves behind the jump (straightening), blocks that end in the same
// instructions and go on to the same block share one copy of them (tail
// merging), and blocks that nothing reaches go (unreachable code).
#include "opt.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <unordered_map>
#include <vector>

#include "diag.h"
#include "kdinst.h"
#include "ocode.h"

namespace {

int s_count(const blockset_t *set)
{
    int n = 0;
    for (; set != nullptr; set = set->next)
        n++;
    return n;
}

basic_block_t *s_new_block(unit_t &u, int *counter)
{
    return opt_new_block(u, (*counter)++);
}

void s_insert_after(basic_block_t *where, basic_block_t *block)
{
    block->prev = where;
    block->next = where->next;
    if (where->next != nullptr)
        where->next->prev = block;
    where->next = block;
}

void s_unlink_block(basic_block_t *block)
{
    if (block->prev != nullptr)
        block->prev->next = block->next;
    if (block->next != nullptr)
        block->next->prev = block->prev;
    block->prev = block->next = nullptr;
}

// Drops every edge of the block and frees its record (not its nodes).
void s_free_moved_block(unit_t &u, basic_block_t *block)
{
    while (block->succ != nullptr)
        s_remove_adjacency(u, block, block->succ->node);
    while (block->pred != nullptr)
        s_remove_adjacency(u, block->pred->node, block);
    opt_free_block(u, block);
}

bool s_is_block_jump(const ocode_t *node)
{
    return node != nullptr && node->type == OC_BRANCH && node->data.branch.type == BLOCK_BRANCH;
}

// The nodes of `t` take the place of b's final jump, which is freed.
void s_splice_in_place_of_jump(unit_t &u, basic_block_t *b, basic_block_t *t)
{
    ocode_t *jump = b->eblock;
    if (jump == b->bblock) {
        b->bblock = t->bblock;
    } else {
        jump->prev->next = t->bblock;
        t->bblock->prev = jump->prev;
    }
    b->eblock = t->eblock;
    jump->prev = jump->next = nullptr;
    ocodeFree(u, jump);
    t->bblock = t->eblock = nullptr;
}

// Turns the node into a jump to `target`; an instruction's record is kept.
void s_make_jump(ocode_t *node, basic_block_t *target)
{
    node->type = OC_BRANCH;
    std::memset(&node->data, 0, sizeof node->data);
    node->data.branch.type = BLOCK_BRANCH;
    node->data.branch.block = target;
}

bool s_same_operand(const operand_t &a, const operand_t &b)
{
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case SYMBOL_OP:
        return a.data.symbol.sym == b.data.symbol.sym &&
               a.data.symbol.offset == b.data.symbol.offset && a.reloc == b.reloc;
    case LITERAL_OP:
        return a.data.literal == b.data.literal;
    default:
        return true;
    }
}

} // namespace

int opt_same_instruction(unit_t &u, const ocode_t *a, const ocode_t *b)
{
    KV_ASSERT(a->type >= OC_INST && a->type <= OC_BTFBC && b->type >= OC_INST &&
              b->type <= OC_BTFBC);
    if (a->type != b->type)
        return 0;
    if (a->type == OC_INST) {
        const inst_t *x = a->data.inst.ins, *y = b->data.inst.ins;
        if (x->opcode != y->opcode || x->is_inline_asm != y->is_inline_asm)
            return 0;
        for (int k = 0; k < INST_OPERANDS; k++)
            if (!s_same_operand(x->operand[k], y->operand[k]))
                return 0;
        return 1;
    }
    if (s_get_branch_target(u, a) != s_get_branch_target(u, b))
        return 0;
    if (a->type < OC_BTFBS)
        return 1;
    const auto &p = a->data.branch.data, &q = b->data.branch.data;
    if (p.src_type != q.src_type || p.bit != q.bit)
        return 0;
    if (p.src_type == SRC_IDX)
        return p.file.slot == q.file.slot;
    return p.file.sym == q.file.sym && p.offset == q.offset && p.access == q.access;
}

// Whether the set holds exactly one block (a block's predecessors may be
// thousands: they are not counted).
static bool s_one(const blockset_t *set)
{
    return set != nullptr && set->next == nullptr;
}

// True when the chain of sole predecessors before `b` leads back to `b`: a
// cycle that nothing enters (a loop in a branch never taken). Straightening
// a conditional block into such a cycle gives the same cycle again with one
// block moved, for ever, so it is left as it is. The chain may run into
// another cycle: the walk marks the blocks it meets (visited bit 1) and
// stops at the first met again.
static bool s_in_closed_cycle(basic_block_t *b)
{
    constexpr uint8_t MET = 2;
    std::vector<basic_block_t *> met{b};
    b->visited |= MET;
    bool closed = false;
    for (basic_block_t *p = b; s_one(p->pred);) {
        p = p->pred->node;
        if (p == b)
            closed = true;
        if (p->visited & MET)
            break;
        p->visited |= MET;
        met.push_back(p);
    }
    for (basic_block_t *p : met)
        p->visited &= static_cast<uint8_t>(~MET);
    return closed;
}

int s_compare_instructions(unit_t &u, const ocode_t *a, const ocode_t *b)
{
    return opt_same_instruction(u, a, b) ? 0 : 1;
}

int s_straighten(unit_t &u, basic_block_t *entry, int *counter, basic_block_t **from)
{
    basic_block_t *start = from != nullptr && *from != nullptr ? *from : entry;
    for (basic_block_t *b = start; b != nullptr; b = b->next) {
        ocode_t *jump = b->eblock;
        if (!is_unconditional_branch(jump) || jump->type != OC_BRANCH || jump->is_immutable)
            continue;
        if (jump == b->bblock && b->prev != nullptr && is_skip_conditional(b->prev->eblock))
            continue;
        KV_ASSERT(s_is_block_jump(jump));
        basic_block_t *t = jump->data.branch.block;
        if (t == b || !s_one(t->pred))
            continue;
        KV_ASSERT(t->pred->node == b && t->bblock != nullptr);
        ocode_t *last = t->eblock;
        if (is_unconditional_branch(last)) {
            KV_ASSERT(s_count(t->succ) == 1 && s_count(b->succ) == 1);
            basic_block_t *s = t->succ->node;
            s_unlink_block(t);
            s_splice_in_place_of_jump(u, b, t);
            s_remove_adjacency(u, b, t);
            s_remove_adjacency(u, t, s);
            s_add_adjacency(u, b, s);
            s_free_moved_block(u, t);
            if (from != nullptr)
                *from = b;
            return 1;
        }
        if (is_conditional_branch(last) && last->type >= OC_BZ &&
            last->data.branch.type == BLOCK_BRANCH && !s_is_adjacency(t->succ, b) &&
            !s_in_closed_cycle(b)) {
            basic_block_t *f = t->next;
            KV_ASSERT(f != nullptr);
            basic_block_t *target = last->data.branch.block;
            s_unlink_block(t);
            s_splice_in_place_of_jump(u, b, t);
            basic_block_t *n = s_new_block(u, counter);
            ocode_t *to_f = ocodeBranchBlock(f, last->line, last->file);
            n->bblock = n->eblock = to_f;
            s_insert_after(b, n);
            s_remove_adjacency(u, b, t);
            s_free_moved_block(u, t);
            s_add_adjacency(u, b, target);
            s_add_adjacency(u, b, n);
            s_add_adjacency(u, n, f);
            if (from != nullptr)
                *from = b;
            return 1;
        }
        return 0;
    }
    return 0;
}

tail_pairing_t s_pair_tails(unit_t &u, basic_block_t *a, basic_block_t *b, tail_t *tail)
{
    if (a->bblock == a->eblock || b->bblock == b->eblock)
        return TAIL_STOP;
    basic_block_t *j, *k;
    ocode_t *jn, *kn;
    bool a_jumps = is_unconditional_branch(a->eblock);
    bool b_jumps = is_unconditional_branch(b->eblock);
    if (a_jumps && b_jumps) {
        if (s_get_branch_target(u, a->eblock) != s_get_branch_target(u, b->eblock))
            return TAIL_NONE;
        j = a, k = b;
        jn = a->eblock->prev, kn = b->eblock->prev;
    } else if (is_return(a->eblock) || is_return(b->eblock)) {
        if (!is_return(a->eblock) || !is_return(b->eblock))
            return TAIL_NONE;
        j = a, k = b;
        jn = a->eblock, kn = b->eblock;
    } else if (a_jumps != b_jumps && !is_branch(a_jumps ? b->eblock : a->eblock)) {
        j = a_jumps ? a : b;
        k = a_jumps ? b : a;
        jn = j->eblock->prev, kn = k->eblock;
    } else {
        return TAIL_NONE;
    }
    // Backwards while the pairs are equal.
    ocode_t *jt, *kt;
    for (;;) {
        if (jn->is_immutable || kn->is_immutable || s_compare_instructions(u, jn, kn) != 0) {
            jt = jn->next, kt = kn->next;
            break;
        }
        if (jn->prev == nullptr || kn->prev == nullptr) {
            jt = jn, kt = kn;
            break;
        }
        jn = jn->prev, kn = kn->prev;
    }
    if (jt == nullptr || kt == nullptr)
        return TAIL_STOP;
    // A tail never begins with the second word of an instruction.
    if (jt->type == OC_INST && jt->data.inst.ins->opcode == INST_WORD2) {
        jt = jt->next, kt = kt->next;
        if (jt == nullptr || kt == nullptr)
            return TAIL_STOP;
    }
    if (jt == j->eblock)
        return TAIL_NONE;
    *tail = {j, k, jt, kt};
    return TAIL_MERGE;
}

basic_block_t *s_merge_tail(unit_t &u, const tail_t &tail, basic_block_t *s, int *counter)
{
    basic_block_t *j = tail.j, *k = tail.k;
    ocode_t *jt = tail.jt, *kt = tail.kt;
    ocode_t *last = j->eblock;
    while (jt != last) {
        ocode_t *next = jt->next;
        remove_instruction_from_block(u, j, jt);
        jt = next;
    }
    basic_block_t *target = k, *n = nullptr;
    if (kt != k->bblock) {
        n = s_new_block(u, counter);
        n->bblock = kt;
        n->eblock = k->eblock;
        k->eblock = kt->prev;
        kt->prev->next = nullptr;
        kt->prev = nullptr;
        s_insert_after(k, n);
        s_remove_adjacency(u, k, s);
        s_add_adjacency(u, k, n);
        s_add_adjacency(u, n, s);
        target = n;
    }
    s_make_jump(last, target);
    s_remove_adjacency(u, j, s);
    s_add_adjacency(u, j, target);
    return n;
}

namespace {

// An instruction's operands and opcode as equality compares them
// (opt_same_instruction), for use as a hash key.
struct inst_key_t {
    int32_t opcode;
    int32_t inline_asm;
    struct {
        int32_t type;
        int32_t reloc;
        const symbol_t *sym;
        int32_t value; // offset of a symbol, or the literal
    } operand[INST_OPERANDS];

    bool operator==(const inst_key_t &o) const
    {
        if (opcode != o.opcode || inline_asm != o.inline_asm)
            return false;
        for (int k = 0; k < INST_OPERANDS; k++)
            if (operand[k].type != o.operand[k].type || operand[k].reloc != o.operand[k].reloc ||
                operand[k].sym != o.operand[k].sym || operand[k].value != o.operand[k].value)
                return false;
        return true;
    }
};

struct inst_key_hash_t {
    size_t operator()(const inst_key_t &key) const
    {
        size_t h = std::hash<int32_t>()(key.opcode * 2 + key.inline_asm);
        for (const auto &op : key.operand) {
            h = h * 1000003u ^ std::hash<const void *>()(op.sym);
            h = h * 1000003u ^ std::hash<int64_t>()((int64_t(op.type) << 48) ^ (int64_t(op.reloc) << 32) ^
                                                    uint32_t(op.value));
        }
        return h;
    }
};

// Tail merging's candidates. Block A meets the later blocks B that have the
// same single successor S, in list order, until a pairing stops its search
// or merges a tail; most B's come to nothing, and a search over every
// later block is quadratic in a switch of many cases. The index keeps, for
// each S, the blocks whose single successor it is, by position, in the
// groups a pairing can end in: blocks of one node; blocks that end with a
// jump, by the instruction before it; blocks that end with a return, by the
// return and by the return with the instruction before it; blocks that end
// with an instruction that falls through. A meets only the B's of the
// groups that its own ending can end in (see s_pair_tails), the same first
// B that stops or merges.
//
// Positions are the nodes' numbers (seq, given when the index is made): a
// block's position is its first node's, and the block split off K takes
// its first node's, between K and the block after.
class tail_index_t {
public:
    explicit tail_index_t(basic_block_t *entry)
    {
        int32_t seq = 0;
        for (basic_block_t *b = entry; b != nullptr; b = b->next)
            for (ocode_t *node = b->bblock; node != nullptr; node = node->next)
                node->seq = seq++;
        for (basic_block_t *b = entry; b != nullptr; b = b->next)
            add(b);
    }

    // A block whose ending or successor is about to change leaves the
    // index; add puts it back as it is then.
    void remove(basic_block_t *b)
    {
        auto it = cMembers.find(b);
        if (it == cMembers.end())
            return;
        for (const key_t &key : it->second)
            cKeys.erase(key);
        cMembers.erase(it);
    }

    void add(basic_block_t *b)
    {
        if (b->succ == nullptr || b->succ->next != nullptr)
            return;
        const basic_block_t *s = b->succ->node;
        const int32_t pos = b->bblock->seq;
        std::vector<key_t> &keys = cMembers[b];
        auto key = [&](int group, int32_t c1 = 0, int32_t c2 = 0, int32_t last = 0) {
            keys.push_back({s, group, c1, c2, pos, b, last});
            cKeys.insert(keys.back());
        };
        if (b->bblock == b->eblock) {
            key(SINGLE);
            return;
        }
        const ocode_t *last = b->eblock;
        switch (s_ending(last)) {
        case JUMP:
            key(JUMP_ANY);
            key(JUMP_BY_BEFORE, s_class(last->prev));
            break;
        case RETURN: {
            const int32_t r = s_class(last);
            key(RETURN_ANY, 0, 0, r);
            key(RETURN_BY_LAST, r);
            key(RETURN_BY_BOTH, r, s_class(last->prev));
            break;
        }
        case PLAIN:
            key(PLAIN_ANY);
            break;
        default:
            key(OTHER_ANY);
            break;
        }
    }

    // Pairs `a` with the candidates after it in list order until a pairing
    // other than TAIL_NONE, which is returned (with the tail of a merge).
    tail_pairing_t pair(unit_t &u, basic_block_t *a, tail_t *tail)
    {
        const basic_block_t *s = a->succ->node;
        std::vector<key_t> groups;
        const bool single = a->bblock == a->eblock;
        int32_t r = 0, before = 0;
        auto group = [&](int g, int32_t c1 = 0, int32_t c2 = 0) { groups.push_back({s, g, c1, c2, 0, nullptr, 0}); };
        group(SINGLE);
        if (single) {
            // Every B stops A's search.
            for (int g = JUMP_ANY; g <= OTHER_ANY; g++)
                group(g);
        } else {
            switch (s_ending(a->eblock)) {
            case JUMP:
                group(JUMP_BY_BEFORE, s_class(a->eblock->prev));
                group(PLAIN_ANY);
                break;
            case RETURN:
                r = s_class(a->eblock);
                before = s_class(a->eblock->prev);
                group(RETURN_BY_BOTH, r, before);
                break;
            case PLAIN:
                group(JUMP_ANY);
                break;
            default:
                break;
            }
        }
        const bool other_returns = !single && s_ending(a->eblock) == RETURN;
        for (int32_t pos = a->bblock->seq;;) {
            const key_t *next = nullptr;
            for (const key_t &g : groups) {
                const key_t *k = s_first_after(g, pos);
                if (k != nullptr && (next == nullptr || k->pos < next->pos))
                    next = k;
            }
            // A return other than A's stops the search.
            if (other_returns) {
                const key_t *k = s_first_other_return(s, r, pos);
                if (k != nullptr && (next == nullptr || k->pos < next->pos))
                    next = k;
            }
            if (next == nullptr)
                return TAIL_NONE;
            const tail_pairing_t pairing = s_pair_tails(u, a, next->block, tail);
            if (pairing != TAIL_NONE)
                return pairing;
            pos = next->pos;
        }
    }

private:
    enum ending_t { JUMP, RETURN, PLAIN, OTHER };
    enum group_t { SINGLE, JUMP_ANY, RETURN_ANY, PLAIN_ANY, OTHER_ANY, JUMP_BY_BEFORE, RETURN_BY_LAST, RETURN_BY_BOTH };

    // (successor, group, class, class, position): the members of a group
    // lie together, by position.
    struct key_t {
        const basic_block_t *succ;
        int group;
        int32_t c1;
        int32_t c2;
        int32_t pos;
        basic_block_t *block;
        int32_t last; // RETURN_ANY: the return's class (not ordered by)
        bool operator<(const key_t &o) const
        {
            if (succ != o.succ)
                return std::less<const basic_block_t *>()(succ, o.succ);
            if (group != o.group)
                return group < o.group;
            if (c1 != o.c1)
                return c1 < o.c1;
            if (c2 != o.c2)
                return c2 < o.c2;
            return pos < o.pos;
        }
    };

    static ending_t s_ending(const ocode_t *last)
    {
        if (is_unconditional_branch(last))
            return JUMP;
        if (is_return(last))
            return RETURN;
        return is_branch(last) ? OTHER : PLAIN;
    }

    // Equal instructions, equal classes; an immutable node (or one that is
    // no instruction) equals none.
    int32_t s_class(const ocode_t *node)
    {
        if (node->is_immutable || node->type != OC_INST)
            return --cUnique;
        const inst_t *ins = node->data.inst.ins;
        inst_key_t key{};
        key.opcode = ins->opcode;
        key.inline_asm = ins->is_inline_asm;
        for (int k = 0; k < INST_OPERANDS; k++) {
            const operand_t &op = ins->operand[k];
            key.operand[k].type = op.type;
            if (op.type == SYMBOL_OP) {
                key.operand[k].reloc = op.reloc;
                key.operand[k].sym = op.data.symbol.sym;
                key.operand[k].value = op.data.symbol.offset;
            } else if (op.type == LITERAL_OP) {
                key.operand[k].value = op.data.literal;
            }
        }
        return cClasses.emplace(key, static_cast<int32_t>(cClasses.size())).first->second;
    }

    // The first member of the group after `pos`.
    const key_t *s_first_after(const key_t &group, int32_t pos) const
    {
        key_t from = group;
        from.pos = pos;
        auto it = cKeys.upper_bound(from);
        if (it == cKeys.end() || it->succ != group.succ || it->group != group.group || it->c1 != group.c1 ||
            it->c2 != group.c2)
            return nullptr;
        return &*it;
    }

    // The first block after `pos` that ends with a return other than one of
    // class r: the first return after pos when it is another, else the
    // first after pos of each other class.
    const key_t *s_first_other_return(const basic_block_t *s, int32_t r, int32_t pos) const
    {
        const key_t *first = s_first_after({s, RETURN_ANY, 0, 0, 0, nullptr, 0}, pos);
        if (first == nullptr || first->last != r)
            return first;
        const key_t *best = nullptr;
        auto it = cKeys.lower_bound({s, RETURN_BY_LAST, INT32_MIN, INT32_MIN, INT32_MIN, nullptr, 0});
        while (it != cKeys.end() && it->succ == s && it->group == RETURN_BY_LAST) {
            const int32_t c = it->c1;
            if (c != r) {
                const key_t *k = s_first_after({s, RETURN_BY_LAST, c, 0, 0, nullptr, 0}, pos);
                if (k != nullptr && (best == nullptr || k->pos < best->pos))
                    best = k;
            }
            if (c == INT32_MAX)
                break;
            it = cKeys.lower_bound({s, RETURN_BY_LAST, c + 1, INT32_MIN, INT32_MIN, nullptr, 0});
        }
        return best;
    }

    std::set<key_t> cKeys;
    std::unordered_map<const basic_block_t *, std::vector<key_t>> cMembers;
    std::unordered_map<inst_key_t, int32_t, inst_key_hash_t> cClasses;
    int32_t cUnique = 0;
};

// Functions of this many blocks and more are merged through the index.
constexpr int kIndexedFrom = 128;

} // namespace

// Tail merging of a function of few blocks: each block meets every later
// block, which costs less than making the index.
int s_tail_merging_by_walk(unit_t &u, basic_block_t *entry, int *counter)
{
    int changed = 0;
    for (basic_block_t *a = entry; a != nullptr && a->next != nullptr; a = a->next) {
        if (s_count(a->succ) != 1 || a->bblock->type == OC_BFUNCT)
            continue;
        basic_block_t *s = a->succ->node;
        for (basic_block_t *b = a->next; b != nullptr; b = b->next) {
            if (s_count(b->succ) != 1 || b->succ->node != s)
                continue;
            tail_t tail;
            const tail_pairing_t pairing = s_pair_tails(u, a, b, &tail);
            if (pairing == TAIL_NONE)
                continue;
            if (pairing == TAIL_MERGE) {
                s_merge_tail(u, tail, s, counter);
                changed = 1;
            }
            break;
        }
    }
    return changed;
}

int s_tail_merging(unit_t &u, basic_block_t *entry, int *counter)
{
    int blocks = 0;
    for (const basic_block_t *b = entry; b != nullptr && blocks < kIndexedFrom; b = b->next)
        blocks++;
    if (blocks < kIndexedFrom)
        return s_tail_merging_by_walk(u, entry, counter);
    tail_index_t index(entry);
    int changed = 0;
    for (basic_block_t *a = entry; a != nullptr && a->next != nullptr; a = a->next) {
        if (s_count(a->succ) != 1 || a->bblock->type == OC_BFUNCT)
            continue;
        tail_t tail;
        if (index.pair(u, a, &tail) != TAIL_MERGE)
            continue;
        basic_block_t *s = a->succ->node;
        index.remove(tail.j);
        index.remove(tail.k);
        basic_block_t *n = s_merge_tail(u, tail, s, counter);
        index.add(tail.j);
        index.add(tail.k);
        if (n != nullptr)
            index.add(n);
        changed = 1;
    }
    return changed;
}

int s_unreachable_code_removal(unit_t &u, basic_block_t *entry)
{
    int changed = 0;
    for (basic_block_t *b = entry; b != nullptr;) {
        basic_block_t *next = b->next;
        if (b->pred == nullptr && s_can_remove_block(b)) {
            while (b->succ != nullptr)
                s_remove_adjacency(u, b, b->succ->node);
            s_remove_block(u, b);
            changed = 1;
        }
        b = next;
    }
    return changed;
}

int opt_run_straightening(unit_t &u, opt_function_t &f)
{
    int result = 0;
    for (basic_block_t *from = f.entry; s_straighten(u, f.entry, &f.counter, &from);)
        result = OPT_PASS_CHANGED;
    return result;
}

int opt_run_tail_merging(unit_t &u, opt_function_t &f)
{
    int result = 0;
    while (s_tail_merging(u, f.entry, &f.counter))
        result = OPT_PASS_CHANGED;
    return result;
}

int opt_run_unreachable_code(unit_t &u, opt_function_t &f)
{
    int result = 0;
    while (s_unreachable_code_removal(u, f.entry))
        result = OPT_PASS_CHANGED;
    return result;
}
