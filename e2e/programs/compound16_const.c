/* 16-bit +=, -=, &=, |= and ^= with constants, signed and unsigned, at the
 * edges, on every kind of target, and the assignment's value stored into
 * banked RAM and into the access bank. */
#define COMPOUND_KINDS(X) X(U16) X(S16)
#define COMPOUND_VALUES COMPOUND16_VALUES
#define COMPOUND_CONSTS COMPOUND16_CONSTS
#include "compound_body.h"

#pragma udata compound16c_kn
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KN)
#pragma udata compound16c_kb
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KB)
#pragma udata compound16c_kl
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KL)
#pragma udata compound16c_kp
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KP)
#pragma udata compound16c_km
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KM)
#pragma udata compound16c_kv
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KV)
#pragma udata compound16c_kw
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KW)
#pragma udata compound16c_ks
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KS)
#pragma udata compound16c_ka
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KA)
#pragma udata compound16c_kr
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KR)
#pragma udata

COMPOUND_MAIN
