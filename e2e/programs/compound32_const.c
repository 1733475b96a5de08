/* 32-bit +=, -=, &=, |= and ^= with constants, signed and unsigned, at the
 * edges, on every kind of target, and the assignment's value stored into
 * banked RAM and into the access bank. */
#define COMPOUND_KINDS(X) X(U32) X(S32)
#define COMPOUND_VALUES COMPOUND32_VALUES
#define COMPOUND_CONSTS COMPOUND32_CONSTS
#include "compound_body.h"

#pragma udata compound32c_kn
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KN)
#pragma udata compound32c_kb
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KB)
#pragma udata compound32c_kl
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KL)
#pragma udata compound32c_kp
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KP)
#pragma udata compound32c_km
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KM)
#pragma udata compound32c_kv
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KV)
#pragma udata compound32c_kw
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KW)
#pragma udata compound32c_ks
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KS)
#pragma udata compound32c_ka
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KA)
#pragma udata compound32c_kr
COMPOUND_VALUES(COMPOUND_CONST_RESULTS, KR)
#pragma udata

COMPOUND_MAIN
