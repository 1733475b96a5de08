/* 8-bit arithmetic of the non-extended build on frame bytes: every operator
 * of trad_arith_cases.h on automatic operands, x at frame offset 0 and y
 * above it, each pair in a function of its own; then ++ and -- before and
 * after on both bytes, with the value used and as a statement. */
#include "trad_steps.h"

#pragma udata trad8_s
TRAD8_PAIRS_S(RESULTS, TRAD8_OPS)
TRAD8_PAIRS_S(RESULTS, TRAD8_SIGNED_OPS)
#pragma udata trad8_u
TRAD8_PAIRS_U(RESULTS, TRAD8_OPS)
#pragma udata trad8_steps
TRAD8_VALUES(STEP_RESULTS, 0)
unsigned char trad8_done;
#pragma udata

#define PAIR_EXTRA(pn, K, b)
TRAD8_PAIRS(PAIR_FUNCTION, TRAD8_OPS)
TRAD8_PAIRS_S(PAIR_FUNCTION, TRAD8_SIGNED_OPS)
TRAD8_VALUES(STEP_FUNCTION, 0)

void main(void)
{
    TRAD8_PAIRS(CALL_PAIR_FUNCTION, TRAD8_OPS)
    TRAD8_PAIRS_S(CALL_PAIR_FUNCTION, TRAD8_SIGNED_OPS)
    TRAD8_VALUES(CALL_STEP_FUNCTION, 0)
    trad8_done = 1;
}
