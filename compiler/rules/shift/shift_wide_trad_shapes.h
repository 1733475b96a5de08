// Shapes of the non-extended build's 24- and 32-bit compound left shifts by
// a count in the frame, whose loops run the full count: the count is not
// taken modulo 32, so 32 and more shift every bit out.
#ifndef COMPILER_RULES_SHIFT_SHIFT_WIDE_TRAD_SHAPES_H
#define COMPILER_RULES_SHIFT_SHIFT_WIDE_TRAD_SHAPES_H

#include "shift/shift_shapes.h"
#include "main/stack_trad_shapes.h"

struct attrib_t;
struct brg_ctx_t;

// The value that FSR0 or TBLPTR (at) addresses shifted left in place by
// the count in the frame byte `count` (read as `form` says), one bit per
// pass: the count's code, the pointer's code, the count into W, a test
// for zero that skips the loop. Through FSR0 the counter moves to INDF1
// and byte i is reached as PLUSW0 after MOVLW i; in program memory each
// byte is read, rotated and written back, TBLPTR walking up and back.
// The pointer ends at the value's first byte.
void shift_wide_left_by_stk(brg_ctx_t &c, const attrib_t &value, shift_place_t at, const attrib_t &count,
                            stk_form_t form);

#endif
