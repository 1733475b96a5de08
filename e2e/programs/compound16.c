/* 16-bit +=, -=, &=, |= and ^=, signed and unsigned, at the edges: every
 * kind of target, each with an operand of another place, and the value of
 * the assignment used. */
#define COMPOUND_PAIRS COMPOUND16_PAIRS
#define COMPOUND_KINDS(X) X(U16) X(S16)
#define COMPOUND_LIST COMPOUND_PLACES
#include "compound_body.h"

#pragma udata compound16_nb
COMPOUND_PAIRS(COMPOUND_RESULTS, NB)
#pragma udata compound16_bl
COMPOUND_PAIRS(COMPOUND_RESULTS, BL)
#pragma udata compound16_ln
COMPOUND_PAIRS(COMPOUND_RESULTS, LN)
#pragma udata compound16_pl
COMPOUND_PAIRS(COMPOUND_RESULTS, PL)
#pragma udata compound16_mb
COMPOUND_PAIRS(COMPOUND_RESULTS, MB)
#pragma udata compound16_vn
COMPOUND_PAIRS(COMPOUND_RESULTS, VN)
#pragma udata compound16_ub
COMPOUND_PAIRS(COMPOUND_RESULTS, UB)
#pragma udata compound16_wl
COMPOUND_PAIRS(COMPOUND_RESULTS, WL)
#pragma udata compound16_sn
COMPOUND_PAIRS(COMPOUND_RESULTS, SN)
#pragma udata

COMPOUND_MAIN
