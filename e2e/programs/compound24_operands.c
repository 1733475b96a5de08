/* 24-bit +=, -=, &=, |= and ^=, signed and unsigned, at the edges: the other
 * operands of each kind of target, and the assignment's value from targets
 * through a pointer and in program memory. */
#define COMPOUND_PAIRS COMPOUND24_PAIRS
/* Operands, pointers and main's frame slots are declared per kind listed here, so every kind used
   by the pairs must appear. */
#define COMPOUND_KINDS(X) X(U24) X(S24)
/* With neither COMPOUND_OPERATORS nor COMPOUND_CONSTS defined, the body uses COMPOUND_OPS and the
   constant half of main expands to nothing. */
#define COMPOUND_LIST COMPOUND_OPERANDS
#include "compound_body.h"

#pragma udata compound24_operands_nn
/* The first letter gives the target and the second the operand; BB takes B_K_o2 as its operand. P
   targets are set and read back by name but changed through the pointer, while W and S store the
   value of the assignment itself. For a = 5 and b = 3 the five operators give 8, 2, 1, 7 and 6. */
COMPOUND_PAIRS(COMPOUND_RESULTS, NN)
#pragma udata compound24_operands_nl
COMPOUND_PAIRS(COMPOUND_RESULTS, NL)
#pragma udata compound24_operands_np
COMPOUND_PAIRS(COMPOUND_RESULTS, NP)
#pragma udata compound24_operands_nm
COMPOUND_PAIRS(COMPOUND_RESULTS, NM)
#pragma udata compound24_operands_bn
COMPOUND_PAIRS(COMPOUND_RESULTS, BN)
#pragma udata compound24_operands_bb
COMPOUND_PAIRS(COMPOUND_RESULTS, BB)
#pragma udata compound24_operands_bp
COMPOUND_PAIRS(COMPOUND_RESULTS, BP)
#pragma udata compound24_operands_bm
COMPOUND_PAIRS(COMPOUND_RESULTS, BM)
#pragma udata compound24_operands_ll
COMPOUND_PAIRS(COMPOUND_RESULTS, LL)
#pragma udata compound24_operands_lb
COMPOUND_PAIRS(COMPOUND_RESULTS, LB)
#pragma udata compound24_operands_lp
COMPOUND_PAIRS(COMPOUND_RESULTS, LP)
#pragma udata compound24_operands_lm
COMPOUND_PAIRS(COMPOUND_RESULTS, LM)
#pragma udata compound24_operands_pn
COMPOUND_PAIRS(COMPOUND_RESULTS, PN)
#pragma udata compound24_operands_pb
COMPOUND_PAIRS(COMPOUND_RESULTS, PB)
#pragma udata compound24_operands_ml
COMPOUND_PAIRS(COMPOUND_RESULTS, ML)
#pragma udata compound24_operands_mn
COMPOUND_PAIRS(COMPOUND_RESULTS, MN)
#pragma udata compound24_operands_wb
COMPOUND_PAIRS(COMPOUND_RESULTS, WB)
#pragma udata compound24_operands_wn
COMPOUND_PAIRS(COMPOUND_RESULTS, WN)
#pragma udata compound24_operands_sl
COMPOUND_PAIRS(COMPOUND_RESULTS, SL)
#pragma udata compound24_operands_sb
COMPOUND_PAIRS(COMPOUND_RESULTS, SB)
#pragma udata

COMPOUND_MAIN
