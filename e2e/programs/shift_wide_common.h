/* What the wide shift programs share (shift_wide_plain.h,
 * shift_wide_assign.h), besides shift_common.h's operands: the signed
 * pointers, the output pointer o that walks the result array of one form,
 * and EACH, which runs a statement for every count c from 0 to
 * SHIFTW_COUNTS - 1 with k = c: c is main's frame byte at offset 0, k the
 * one at offset 1. */
#include "shift_wide_cases.h"
#include "shift_common.h"

ST *sq;
rom ST *srq;
T *o;
T b_out;

#pragma udata access shiftw_near
near ST ns_out;
#pragma udata

#define EACH(array, stmt)                                                                        \
    o = array;                                                                                   \
    for (c = 0; c != SHIFTW_COUNTS; c++) {                                                       \
        k = c;                                                                                   \
        stmt;                                                                                    \
    }
