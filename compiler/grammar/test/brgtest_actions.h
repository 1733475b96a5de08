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
// An inline-assembly instruction as a statement's code.
void test_asm(brg_ctx_t &c);

// A rule passing one kid's result on, and a rule whose result is a marker
// of its node.
void test_copy(brg_ctx_t &c, attrib_t &from);
void test_leaf(brg_ctx_t &c);

#endif
