/* 32-bit +=, -=, &=, |= and ^=, signed and unsigned, at the edges: every
 * kind of target, each with an operand of another place, and the value of
 * the assignment used. */
#define COMPOUND_PAIRS COMPOUND32_PAIRS
#define COMPOUND_KINDS(X) X(U32) X(S32)
#define COMPOUND_LIST COMPOUND_PLACES
#include "compound_body.h"

#pragma udata compound32_nb
COMPOUND_PAIRS(COMPOUND_RESULTS, NB)
#pragma udata compound32_bl
COMPOUND_PAIRS(COMPOUND_RESULTS, BL)
#pragma udata compound32_ln
COMPOUND_PAIRS(COMPOUND_RESULTS, LN)
#pragma udata compound32_pl
COMPOUND_PAIRS(COMPOUND_RESULTS, PL)
#pragma udata compound32_mb
COMPOUND_PAIRS(COMPOUND_RESULTS, MB)
#pragma udata compound32_vn
COMPOUND_PAIRS(COMPOUND_RESULTS, VN)
#pragma udata compound32_ub
COMPOUND_PAIRS(COMPOUND_RESULTS, UB)
#pragma udata compound32_wl
COMPOUND_PAIRS(COMPOUND_RESULTS, WL)
#pragma udata compound32_sn
COMPOUND_PAIRS(COMPOUND_RESULTS, SN)
#pragma udata

COMPOUND_MAIN
