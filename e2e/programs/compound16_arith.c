/* 16-bit *=, /= and %=, signed and unsigned: by a variable on every kind of
 * target, and by constants, among them those done in place. */
#define COMPOUND_KINDS(X) X(U16) X(S16)
/* Defining this switches on the variable-operand half of COMPOUND_MAIN, which the body tests with
   #ifdef. */
#define COMPOUND_PAIRS COMPOUND16_ARITH_PAIRS
/* Must stand before the include, or the body falls back to COMPOUND_OPS. */
#define COMPOUND_OPERATORS COMPOUND_ARITH_OPS
/* Each place in this list needs a COMPOUND_RESULTS line below, since its code stores into r_
   variables named after the place. */
#define COMPOUND_LIST COMPOUND_PLACES
#define COMPOUND_VALUES COMPOUND16_SCALE_VALUES
/* Each entry brings its own operator with the constant, so COMPOUND_OPERATORS has no effect on
   this half. */
#define COMPOUND_CONSTS COMPOUND16_SCALES
#include "compound_body.h"

#pragma udata compound16a_nb
/* The target is reset to a before each operator, so results don't chain: a = 7 and b = 2 give 14,
   3 and 1. */
COMPOUND_PAIRS(COMPOUND_RESULTS, NB)
#pragma udata compound16a_bl
COMPOUND_PAIRS(COMPOUND_RESULTS, BL)
#pragma udata compound16a_ln
COMPOUND_PAIRS(COMPOUND_RESULTS, LN)
#pragma udata compound16a_pl
COMPOUND_PAIRS(COMPOUND_RESULTS, PL)
#pragma udata compound16a_mb
COMPOUND_PAIRS(COMPOUND_RESULTS, MB)
#pragma udata compound16a_vn
COMPOUND_PAIRS(COMPOUND_RESULTS, VN)
#pragma udata compound16a_ub
COMPOUND_PAIRS(COMPOUND_RESULTS, UB)
#pragma udata compound16a_wl
COMPOUND_PAIRS(COMPOUND_RESULTS, WL)
#pragma udata compound16a_sn
COMPOUND_PAIRS(COMPOUND_RESULTS, SN)
#pragma udata compound16s_kn
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KN)
#pragma udata compound16s_kb
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KB)
#pragma udata compound16s_kl
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KL)
#pragma udata compound16s_kp
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KP)
#pragma udata compound16s_km
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KM)
#pragma udata compound16s_kv
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KV)
#pragma udata compound16s_kw
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KW)
#pragma udata compound16s_ks
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KS)
#pragma udata compound16s_ka
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KA)
#pragma udata compound16s_kr
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KR)
#pragma udata

COMPOUND_MAIN
