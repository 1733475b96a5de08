/* 24-bit *=, /= and %=, signed and unsigned: by a variable on every kind of
 * target, and by constants, among them those done in place. */
#define COMPOUND_KINDS(X) X(U24) X(S24)
/* Each pair loads b into all operand places once, then runs every operator; the places write only
   targets and results, so b survives. */
#define COMPOUND_PAIRS COMPOUND24_ARITH_PAIRS
/* The same list declares the results and generates the code, which keeps the two in step. */
#define COMPOUND_OPERATORS COMPOUND_ARITH_OPS
#define COMPOUND_LIST COMPOUND_PLACES
/* These run after the pairs; KA and KR pass their value through N_K_o, overwriting the operand the
   pairs used. */
#define COMPOUND_VALUES COMPOUND24_SCALE_VALUES
#define COMPOUND_CONSTS COMPOUND24_SCALES
#include "compound_body.h"

#pragma udata compound24a_nb
/* Results have the target's type, so an unsigned product keeps its low 24 bits: 0x800000 times 2
   stores 0. */
COMPOUND_PAIRS(COMPOUND_RESULTS, NB)
#pragma udata compound24a_bl
COMPOUND_PAIRS(COMPOUND_RESULTS, BL)
#pragma udata compound24a_ln
COMPOUND_PAIRS(COMPOUND_RESULTS, LN)
#pragma udata compound24a_pl
COMPOUND_PAIRS(COMPOUND_RESULTS, PL)
#pragma udata compound24a_mb
COMPOUND_PAIRS(COMPOUND_RESULTS, MB)
#pragma udata compound24a_vn
COMPOUND_PAIRS(COMPOUND_RESULTS, VN)
#pragma udata compound24a_ub
COMPOUND_PAIRS(COMPOUND_RESULTS, UB)
#pragma udata compound24a_wl
COMPOUND_PAIRS(COMPOUND_RESULTS, WL)
#pragma udata compound24a_sn
COMPOUND_PAIRS(COMPOUND_RESULTS, SN)
#pragma udata compound24s_kn
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KN)
#pragma udata compound24s_kb
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KB)
#pragma udata compound24s_kl
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KL)
#pragma udata compound24s_kp
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KP)
#pragma udata compound24s_km
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KM)
#pragma udata compound24s_kv
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KV)
#pragma udata compound24s_kw
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KW)
#pragma udata compound24s_ks
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KS)
#pragma udata compound24s_ka
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KA)
#pragma udata compound24s_kr
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KR)
#pragma udata

COMPOUND_MAIN
