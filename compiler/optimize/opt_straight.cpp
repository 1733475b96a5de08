// Reshaping the block graph of one function: a block reached only through a
// jump moves behind the jump (straightening), blocks that end in the same
// instructions and go on to the same block share one copy of them (tail
// merging), and blocks that nothing reaches go (unreachable code).
#include "opt.h"

#include <cstdlib>
#include <cstring>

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

basic_block_t *s_new_block(int *counter)
{
    return opt_new_block((*counter)++);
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
void s_free_moved_block(basic_block_t *block)
{
    while (block->succ != nullptr)
        s_remove_adjacency(block, block->succ->node);
    while (block->pred != nullptr)
        s_remove_adjacency(block->pred->node, block);
    opt_free_block(block);
}

bool s_is_block_jump(const ocode_t *node)
{
    return node != nullptr && node->type == OC_BRANCH && node->data.branch.type == BLOCK_BRANCH;
}

// The nodes of `t` take the place of b's final jump, which is freed.
void s_splice_in_place_of_jump(basic_block_t *b, basic_block_t *t)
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
    ocodeFree(jump);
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

int opt_same_instruction(const ocode_t *a, const ocode_t *b)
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
    if (s_get_branch_target(a) != s_get_branch_target(b))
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

// True when the chain of sole predecessors before `b` leads back to `b`: a
// cycle that nothing enters (a loop in a branch never taken). Straightening
// a conditional block into such a cycle gives the same cycle again with one
// block moved, for ever, so it is left as it is. The walk stops after
// `limit` steps (the function's block count), as the chain may run into
// another cycle.
static bool s_in_closed_cycle(const basic_block_t *b, int limit)
{
    const basic_block_t *p = b;
    for (int step = 0; step < limit; step++) {
        if (s_count(p->pred) != 1)
            return false;
        p = p->pred->node;
        if (p == b)
            return true;
    }
    return false;
}

int s_compare_instructions(const ocode_t *a, const ocode_t *b)
{
    return opt_same_instruction(a, b) ? 0 : 1;
}

int s_straighten(basic_block_t *entry, int *counter)
{
    int blocks = 0;
    for (const basic_block_t *b = entry; b != nullptr; b = b->next)
        blocks++;
    for (basic_block_t *b = entry; b != nullptr; b = b->next) {
        ocode_t *jump = b->eblock;
        if (!is_unconditional_branch(jump) || jump->type != OC_BRANCH || jump->is_immutable)
            continue;
        if (jump == b->bblock && b->prev != nullptr && is_skip_conditional(b->prev->eblock))
            continue;
        KV_ASSERT(s_is_block_jump(jump));
        basic_block_t *t = jump->data.branch.block;
        if (t == b || s_count(t->pred) != 1)
            continue;
        KV_ASSERT(t->pred->node == b && t->bblock != nullptr);
        ocode_t *last = t->eblock;
        if (is_unconditional_branch(last)) {
            KV_ASSERT(s_count(t->succ) == 1 && s_count(b->succ) == 1);
            basic_block_t *s = t->succ->node;
            s_unlink_block(t);
            s_splice_in_place_of_jump(b, t);
            s_remove_adjacency(b, t);
            s_remove_adjacency(t, s);
            s_add_adjacency(b, s);
            s_free_moved_block(t);
            return 1;
        }
        if (is_conditional_branch(last) && last->type >= OC_BZ &&
            last->data.branch.type == BLOCK_BRANCH && !s_is_adjacency(b->pred, t) &&
            !s_in_closed_cycle(b, blocks)) {
            basic_block_t *f = t->next;
            KV_ASSERT(f != nullptr);
            basic_block_t *target = last->data.branch.block;
            s_unlink_block(t);
            s_splice_in_place_of_jump(b, t);
            basic_block_t *n = s_new_block(counter);
            ocode_t *to_f = ocodeBranchBlock(f, last->line, last->file);
            n->bblock = n->eblock = to_f;
            s_insert_after(b, n);
            s_remove_adjacency(b, t);
            s_free_moved_block(t);
            s_add_adjacency(b, target);
            s_add_adjacency(b, n);
            s_add_adjacency(n, f);
            return 1;
        }
        return 0;
    }
    return 0;
}

int s_tail_merging(basic_block_t *entry, int *counter)
{
    int changed = 0;
    for (basic_block_t *a = entry; a != nullptr && a->next != nullptr; a = a->next) {
        if (s_count(a->succ) != 1 || a->bblock->type == OC_BFUNCT)
            continue;
        basic_block_t *s = a->succ->node;
        for (basic_block_t *b = a->next; b != nullptr; b = b->next) {
            if (s_count(b->succ) != 1 || b->succ->node != s)
                continue;
            if (a->bblock == a->eblock || b->bblock == b->eblock)
                break;
            basic_block_t *j, *k;
            ocode_t *jn, *kn;
            bool a_jumps = is_unconditional_branch(a->eblock);
            bool b_jumps = is_unconditional_branch(b->eblock);
            if (a_jumps && b_jumps) {
                if (s_get_branch_target(a->eblock) != s_get_branch_target(b->eblock))
                    continue;
                j = a, k = b;
                jn = a->eblock->prev, kn = b->eblock->prev;
            } else if (is_return(a->eblock) || is_return(b->eblock)) {
                if (!is_return(a->eblock) || !is_return(b->eblock))
                    continue;
                j = a, k = b;
                jn = a->eblock, kn = b->eblock;
            } else if (a_jumps != b_jumps && !is_branch(a_jumps ? b->eblock : a->eblock)) {
                j = a_jumps ? a : b;
                k = a_jumps ? b : a;
                jn = j->eblock->prev, kn = k->eblock;
            } else {
                continue;
            }
            // Backwards while the pairs are equal.
            ocode_t *jt, *kt;
            for (;;) {
                if (jn->is_immutable || kn->is_immutable || s_compare_instructions(jn, kn) != 0) {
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
                break;
            // A tail never begins with the second word of an instruction.
            if (jt->type == OC_INST && jt->data.inst.ins->opcode == INST_WORD2) {
                jt = jt->next, kt = kt->next;
                if (jt == nullptr || kt == nullptr)
                    break;
            }
            if (jt == j->eblock)
                continue;
            // J keeps what differs and jumps into K's copy of the tail.
            ocode_t *last = j->eblock;
            while (jt != last) {
                ocode_t *next = jt->next;
                remove_instruction_from_block(j, jt);
                jt = next;
            }
            basic_block_t *target = k;
            if (kt != k->bblock) {
                basic_block_t *n = s_new_block(counter);
                n->bblock = kt;
                n->eblock = k->eblock;
                k->eblock = kt->prev;
                kt->prev->next = nullptr;
                kt->prev = nullptr;
                s_insert_after(k, n);
                s_remove_adjacency(k, s);
                s_add_adjacency(k, n);
                s_add_adjacency(n, s);
                target = n;
            }
            s_make_jump(last, target);
            s_remove_adjacency(j, s);
            s_add_adjacency(j, target);
            changed = 1;
            break;
        }
    }
    return changed;
}

int s_unreachable_code_removal(basic_block_t *entry)
{
    int changed = 0;
    for (basic_block_t *b = entry; b != nullptr;) {
        basic_block_t *next = b->next;
        if (b->pred == nullptr && s_can_remove_block(b)) {
            while (b->succ != nullptr)
                s_remove_adjacency(b, b->succ->node);
            s_remove_block(b);
            changed = 1;
        }
        b = next;
    }
    return changed;
}
