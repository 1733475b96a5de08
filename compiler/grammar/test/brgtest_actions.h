// The shapes that the test grammar's actions call.
#ifndef BRGTEST_ACTIONS_H
#define BRGTEST_ACTIONS_H

#include "reduce.h"

// Records phase, rule and the frame position of the running action.
void test_log(brg_ctx_t &c, int phase, int rule);
// Phase 2 of rule `rule`, recorded: no code; the node's 8-bit constant as
// the frame's icnst.
void test_empty(brg_ctx_t &c, int rule);
void test_cnst(brg_ctx_t &c, int rule);
// A call's statement: a temporary as the frame's location and the push
// and pop markers of the temporaries live across the call, with nothing
// between them; an inline-assembly instruction before such a statement.
void test_call(brg_ctx_t &c);
void test_asm(brg_ctx_t &c);

// A rule passing one kid's result on, and a rule whose result is a marker
// of its node.
void test_copy(brg_ctx_t &c, attrib_t &from);
void test_leaf(brg_ctx_t &c);

#endif
