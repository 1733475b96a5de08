// The reducer: walks a labeled tree from a goal nonterminal downwards and
// runs every chosen rule's phase-0, phase-1 and phase-2 actions over the
// attribute stack.
#ifndef COMPILER_REDUCE_H
#define COMPILER_REDUCE_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "attrib.h"
#include "brg.h"
#include "ozx_list.h"

struct pcodell_t;
struct symbol_t;
struct unit_t;

// What a rule's action works on: the unit compiled, the node, the rule's
// own frame, its kids' frames (kid i at kid[i], in _nts order) and a list
// for the code it emits, which stamps the node's line and file on every
// node (and carries the unit too). The list starts empty at every action,
// self.ilist empty at the rule's first. The subtree's code is what a
// phase-2 action appends to out (its kids' code included): the reducer
// makes it self.ilist; an action that appends nothing may pass a kid's
// code on by setting self.ilist itself. `rule` is the rule's number.
struct brg_ctx_t {
    unit_t &u;
    pcodell_t *p;
    attrib_t &self;
    attrib_t *kid;
    ozx_list_t out;
    int rule;
};

// Goal of every statement tree.
constexpr int BRG_GOAL_STMT = 1;

// One reduction under way (reduce.cpp).
struct brg_reduction_t;

// The reducer's records of one compilation, in the unit's select record:
// the attribute stack (frames from `stack` up, null until the first
// reduction; `tos` just past the frame of the reduction under way), the
// nesting of reductions below the statement's root (for the trace), and
// the stacks that the guard walk and the reductions work from. The stacks
// are kept from tree to tree for their room and let go after generation.
struct reduce_state_t {
    attrib_t *stack = nullptr;
    attrib_t *tos = nullptr;
    size_t capacity = 0; // frames allocated
    int level = 0;
    std::vector<std::pair<pcodell_t *, int>> guard_walk;
    std::vector<brg_reduction_t> work;

    reduce_state_t();
    ~reduce_state_t();
    reduce_state_t(const reduce_state_t &) = delete;
    reduce_state_t &operator=(const reduce_state_t &) = delete;
};

// Reduces the labeled tree at p to the goal. At a statement root (goal stmt
// on the bottom frame) the code ends in the bottom frame's ilist. A node that
// cannot derive the goal, or derives it only through a failed guard, dumps
// the tree and posts Fatal diagnostic 100.
void sReduce(unit_t &u, pcodell_t *p, int goal);

// Run the rule's action of one phase when the rule has one.
void _action_0(unit_t &u, int rule, pcodell_t *p);
void _action_1(unit_t &u, int rule, pcodell_t *p);
void _action_2(unit_t &u, int rule, pcodell_t *p);

// Gives the frame a fresh temporary of size bytes as its location.
void sAllocTempStorage(unit_t &u, attrib_t *frame, int32_t size);

// Frees the attribute stack and the stacks the reducer works from (they are
// allocated again when needed).
void reduce_free_stack(unit_t &u);

#endif
