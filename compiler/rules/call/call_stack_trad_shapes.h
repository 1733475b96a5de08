// Shapes of the non-extended build's call, argument and return rules:
// arguments read from the running function's frame and pushed through
// POSTINC1, and the returns of 3- and 4-byte values, which come back in the
// math registers (__AARGB2 and __AARGB3 onward, low byte first).
#ifndef COMPILER_RULES_CALL_CALL_STACK_TRAD_SHAPES_H
#define COMPILER_RULES_CALL_CALL_STACK_TRAD_SHAPES_H

#include "main/stack_trad_shapes.h"

struct attrib_t;
struct brg_ctx_t;
struct symbol_t;

// Kid 0's code (the earlier arguments), the value's, then n bytes of the
// frame value pushed low byte first, then `zeros` cleared bytes (a
// zero-extension).
void push_frame(brg_ctx_t &c, const attrib_t &value, int n, int zeros, stk_form_t form);

// A return of the node's n-byte constant child in the math register `reg`
// (CLRF, SETF, or MOVLW and MOVWF per byte), then the branch to the return
// label.
void return_constant(brg_ctx_t &c, symbol_t *reg, int n);
// A return of n bytes of the frame value at offset 0 (walked, FSR2
// restored) in `reg`, then the branch to the return label.
void return_frame(brg_ctx_t &c, const attrib_t &kid, symbol_t *reg, int n);

#endif
