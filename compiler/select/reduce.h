// The reducer: walks a labeled tree from a goal nonterminal downwards and
// runs every chosen rule's phase-0, phase-1 and phase-2 actions over the
// attribute stack.
#ifndef COMPILER_REDUCE_H
#define COMPILER_REDUCE_H

#include <cstdint>

#include "attrib.h"
#include "brg.h"
#include "ozx_list.h"

struct pcodell_t;
struct symbol_t;

// What a rule's action works on: the node, the rule's own frame, its kids'
// frames (kid i at kid[i], in _nts order) and a list for the code it emits,
// which stamps the node's line and file on every node. The list starts
// empty at every action, self.ilist empty at the rule's first. The
// subtree's code is what a phase-2 action appends to out (its kids' code
// included): the reducer makes it self.ilist; an action that appends
// nothing may pass a kid's code on by setting self.ilist itself. `rule` is
// the rule's number.
struct brg_ctx_t {
    pcodell_t *p;
    attrib_t &self;
    attrib_t *kid;
    ozx_list_t out;
    int rule;
};

// Goal of every statement tree.
constexpr int BRG_GOAL_STMT = 1;

// Reduces the labeled tree at p to the goal. At a statement root (goal stmt
// on the bottom frame) the code ends in s_attrib_stack[0].ilist. A node that
// cannot derive the goal, or derives it only through a failed guard, dumps
// the tree and posts Fatal diagnostic 100.
void sReduce(pcodell_t *p, int goal);

// Run the rule's action of one phase when the rule has one.
void _action_0(int rule, pcodell_t *p);
void _action_1(int rule, pcodell_t *p);
void _action_2(int rule, pcodell_t *p);

// Gives the frame a fresh temporary of size bytes as its location.
void sAllocTempStorage(attrib_t *frame, int32_t size);

// Frees the attribute stack and the stacks the reducer works from (they are
// allocated again when needed).
void reduce_free_stack();

#endif
