/* 24-bit +=, -=, &=, |= and ^= with constants, signed and unsigned, at the
 * edges, on every kind of target, and the assignment's value stored into
 * banked RAM and into the access bank. */
#define COMPOUND_KINDS(X) X(U24) X(S24)
#define COMPOUND_VALUES COMPOUND24_VALUES
#define COMPOUND_CONSTS COMPOUND24_CONSTS
#include "compound_body.h"

#pragma udata compound24c_kn
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KN)
#pragma udata compound24c_kb
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KB)
#pragma udata compound24c_kl
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KL)
#pragma udata compound24c_kp
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KP)
#pragma udata compound24c_km
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KM)
#pragma udata compound24c_kv
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KV)
#pragma udata compound24c_kw
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KW)
#pragma udata compound24c_ks
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KS)
#pragma udata compound24c_ka
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KA)
#pragma udata compound24c_kr
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KR)
#pragma udata

COMPOUND_MAIN
