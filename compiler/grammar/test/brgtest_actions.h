// Helpers that the test grammar's actions call.
#ifndef BRGTEST_ACTIONS_H
#define BRGTEST_ACTIONS_H

#include "reduce.h"

struct ocode_t;

// Records phase, rule and the frame position of the running action.
void test_log(pcodell_t *p, int phase, int rule);
// An inline-assembly instruction as a statement's code.
ocode_t *test_asm_code(pcodell_t *p);

// Shapes: a rule passing one kid's result on, and a rule whose result is a
// marker of its node.
void test_copy(brg_ctx_t &c, attrib_t &from);
void test_leaf(brg_ctx_t &c);

#endif
