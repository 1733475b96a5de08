// The reducer and the attribute stack.
#include "reduce.h"
#include "select_state.h"
#include "unit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "diag.h"
#include "inst.h"
#include "ocode.h"
#include "options.h"
#include "pcodell.h"
#include "tmp.h"

// One reduction under way: the node, the goal, its rule, kids and kid
// nonterminals, where its own frame ends, and how many kids it has begun.
struct brg_reduction_t {
    pcodell_t *p;
    int goal;
    int rule;
    const int16_t *nts;
    pcodell_t *kids[3];
    size_t own_end;
    int begun;
};

reduce_state_t::reduce_state_t() = default;

reduce_state_t::~reduce_state_t()
{
    std::free(stack);
}

// Frames that phase-0 and phase-1 actions may write above the top.
static const size_t kKidFrames = 3;

// Makes room for `frames` frames in use plus the kid frames above them.
// Growing moves the stack; frames keep their contents and the top pointer
// keeps its place.
static void s_reserve(unit_t &u, reduce_state_t &R, size_t frames)
{
    size_t need = frames + kKidFrames;
    if (R.stack != nullptr && need <= R.capacity)
        return;
    size_t cap = R.capacity ? R.capacity : sATTRIBSTACKSIZE;
    while (cap < need)
        cap *= 2;
    size_t top = R.stack ? (size_t)(R.tos - R.stack) : 0;
    attrib_t *grown = static_cast<attrib_t *>(std::realloc(R.stack, cap * sizeof(attrib_t)));
    if (grown == nullptr)
        brg_out_of_memory(u);
    std::memset(grown + R.capacity, 0, (cap - R.capacity) * sizeof(attrib_t));
    R.stack = grown;
    R.capacity = cap;
    R.tos = grown + top;
}

// Runs the rule's action of one phase, from the table, on the rule's
// context: its own frame just below the top, its kids' frames from the top.
// After a phase-2 action that appended code to c.out, that code is the
// frame's list, whatever the action left there; one that appended none
// keeps the list it set (a kid's code passed on) or the rule's own from an
// earlier phase.
static void s_run_action(unit_t &u, brg_action_fn const *table, int rule, pcodell_t *p, bool code)
{
    if (table[rule] == nullptr)
        return;
    attrib_t *const tos = reduce_state(u).tos;
    brg_ctx_t c{u, p, tos[-1], tos, ozx_list_t(u, p->line, p->file), rule};
    table[rule](c);
    if (code && c.out.head != nullptr) {
        c.self.ilist = c.out.head;
        // The parent appends this list: a long one it need not walk.
        if (c.out.length >= ozx_list_t::kLong)
            ocodeNoteEnd(u, c.out.head, c.out.tail);
    }
}

void _action_0(unit_t &u, int rule, pcodell_t *p)
{
    s_run_action(u, brg::_action_0_tbl, rule, p, false);
}

void _action_1(unit_t &u, int rule, pcodell_t *p)
{
    s_run_action(u, brg::_action_1_tbl, rule, p, false);
}

void _action_2(unit_t &u, int rule, pcodell_t *p)
{
    s_run_action(u, brg::_action_2_tbl, rule, p, true);
}

void sAllocTempStorage(unit_t &u, attrib_t *frame, int32_t size)
{
    frame->sym = tmp_get_sym(u);
    frame->offset = tmp_alloc(u, size);
}

static bool s_starts_with_inline_asm(const ocode_t *list)
{
    return list != nullptr && list->type == OC_INST && list->data.inst.ins != nullptr &&
           list->data.inst.ins->is_inline_asm;
}

// True when the derivation of p as goal goes through a rule whose guard
// failed at its node. The failure price only keeps such a derivation out of
// the way of every real one; it never stands for code. The derivation is
// walked kids first in order, from a stack of its own.
static bool s_needs_failed_guard(reduce_state_t &R, pcodell_t *p, int goal)
{
    std::vector<std::pair<pcodell_t *, int>> &pending = R.guard_walk;
    pending.clear();
    pending.emplace_back(p, goal);
    while (!pending.empty()) {
        const auto [node, nt] = pending.back();
        pending.pop_back();
        int rule = brg::_rule(node ? node->state : nullptr, nt);
        if (rule == 0)
            continue;
        if (!brg::brg_guard_holds(rule, node))
            return true;
        pcodell_t *kids[3] = {nullptr, nullptr, nullptr};
        brg::_kids(node, rule, kids);
        const int16_t *nts = brg::_nts[rule];
        int count = 0;
        while (nts[count] != 0)
            count++;
        for (int i = count; i-- > 0;)
            pending.emplace_back(kids[i], nts[i]);
    }
    return false;
}

namespace {

// Steps 1-6 of a reduction: the rule, the trace, the own frame and the
// phase-0 action; false (after the diagnostic) when the node cannot be
// reduced to the goal.
bool s_begin(unit_t &u, reduce_state_t &R, pcodell_t *p, int goal, brg_reduction_t &r)
{
    // The list ends noted for a tree are the tree's own (one that ended in
    // a diagnostic may have left some).
    if (R.level == 0)
        ocodeForgetEnds(u);
    int rule = brg::_rule(p ? p->state : nullptr, goal);
    // A tree is checked whole before its root's first action runs.
    if (rule == 0 || (R.level == 0 && s_needs_failed_guard(R, p, goal))) {
        // The top of the tree: enough to find the statement, bounded
        // however large the tree.
        pcodell_dbg_dump_tree(p, 8);
        post_error(u.diag, 100, "unable to reduce tree:");
        return false;
    }
    if (u.opt.debug_code_gen_flag) {
        std::printf("%4ld: <%5d>", (long)p->line, rule);
        std::printf("%*s", R.level * 4, "");
        std::printf("%s\n", brg::_string[rule]);
    }

    // Push this rule's frame.
    s_reserve(u, R, (R.stack ? (size_t)(R.tos - R.stack) : 0) + 1);
    R.tos++;
    R.level++;
    // Frames are reused: a list an earlier reduction left in this one would
    // put the same nodes into the code twice. The parent's earlier phases
    // give a kid frame its location, never a list.
    R.tos[-1].ilist = nullptr;
    KV_ASSERT((size_t)(R.tos - R.stack) < R.capacity);
    r = brg_reduction_t{p, goal, rule, brg::_nts[rule], {nullptr, nullptr, nullptr}, (size_t)(R.tos - R.stack), 0};
    brg::_kids(p, rule, r.kids);
    _action_0(u, rule, p);
    return true;
}

// Steps 7.4-12, once every kid is reduced: the kids' frames popped, the
// phase-2 action, and at a statement's root the saving of live temporaries
// and the end of its temporaries.
void s_finish(unit_t &u, reduce_state_t &R, const brg_reduction_t &r)
{
    R.tos -= r.begun;
    KV_ASSERT(R.tos > R.stack);

    _action_2(u, r.rule, r.p);

    attrib_t *own = R.tos - 1;
    const bool root = own == R.stack;
    if (root)
        ocodeForgetEnds(u);
    if (r.goal == BRG_GOAL_STMT && root && !s_starts_with_inline_asm(own->ilist))
        own->ilist = tmp_save_and_restore(u, own->ilist);
    R.level--;
    if (root) {
        if (r.goal == BRG_GOAL_STMT)
            tmp_clear(u);
        R.tos--;
    }
}

} // namespace

// The reductions under way wait on a stack of their own, so a tree of any
// depth needs no more host stack.
void sReduce(unit_t &u, pcodell_t *p, int goal)
{
    reduce_state_t &R = reduce_state(u);
    std::vector<brg_reduction_t> &work = R.work;
    work.assign(1, brg_reduction_t{});
    if (!s_begin(u, R, p, goal, work.back()))
        return;
    while (!work.empty()) {
        brg_reduction_t &r = work.back();
        if (r.begun == 1) {
            // Phase 1 sees its own frame just below the top; kid 0's frame stays.
            const size_t after_kid0 = (size_t)(R.tos - R.stack);
            R.tos = R.stack + r.own_end;
            _action_1(u, r.rule, r.p);
            R.tos = R.stack + after_kid0;
        }
        if (r.nts[r.begun] == 0) {
            s_finish(u, R, r);
            work.pop_back();
            continue;
        }
        // The next kid; it leaves its frame pushed above the previous one's.
        pcodell_t *kid = r.kids[r.begun];
        const int nt = r.nts[r.begun];
        r.begun++;
        brg_reduction_t next;
        if (s_begin(u, R, kid, nt, next))
            work.push_back(next);
    }
}

void reduce_free_stack(unit_t &u)
{
    reduce_state_t &R = reduce_state(u);
    std::free(R.stack);
    R.stack = R.tos = nullptr;
    R.capacity = 0;
    R.level = 0;
    std::vector<std::pair<pcodell_t *, int>>().swap(R.guard_walk);
    std::vector<brg_reduction_t>().swap(R.work);
}
