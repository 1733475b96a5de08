/* 24-bit +=, -=, &=, |= and ^=, signed and unsigned, at the edges: every
 * kind of target, each with an operand of another place, and the value of
 * the assignment used. */
#define COMPOUND_PAIRS COMPOUND24_PAIRS
#define COMPOUND_KINDS(X) X(U24) X(S24)
#define COMPOUND_LIST COMPOUND_PLACES
#include "compound_body.h"

#pragma udata compound24_nb
COMPOUND_PAIRS(COMPOUND_RESULTS, NB)
#pragma udata compound24_bl
COMPOUND_PAIRS(COMPOUND_RESULTS, BL)
#pragma udata compound24_ln
COMPOUND_PAIRS(COMPOUND_RESULTS, LN)
#pragma udata compound24_pl
COMPOUND_PAIRS(COMPOUND_RESULTS, PL)
#pragma udata compound24_mb
COMPOUND_PAIRS(COMPOUND_RESULTS, MB)
#pragma udata compound24_vn
COMPOUND_PAIRS(COMPOUND_RESULTS, VN)
#pragma udata compound24_ub
COMPOUND_PAIRS(COMPOUND_RESULTS, UB)
#pragma udata compound24_wl
COMPOUND_PAIRS(COMPOUND_RESULTS, WL)
#pragma udata compound24_sn
COMPOUND_PAIRS(COMPOUND_RESULTS, SN)
#pragma udata

COMPOUND_MAIN
