// Shapes of the non-extended build's byte shifts and complements whose
// operand lies in the software-stack frame: the forms whose code depends on
// the operand's frame offset (INDF2 at offset 0, PLUSW2 after MOVLW
// elsewhere), which the code notation cannot choose. The rules whose code
// is the same at every offset name their sequences on their grammar lines.
// Right shifts are logical: zeros enter from the left.
#ifndef COMPILER_RULES_SHIFT_SHIFT8_TRAD_SHAPES_H
#define COMPILER_RULES_SHIFT_SHIFT8_TRAD_SHAPES_H

#include "main/stack_trad_shapes.h"

struct attrib_t;
struct brg_ctx_t;

// W (`value`'s code, after the count's) shifted left by the frame byte of
// `count` through PRODL, W counting the passes: MOVWF PRODL; the count
// into W; BZ +5; BCF STATUS,C; RLCF PRODL,F; DECF WREG,F; BNZ -3; MOVF
// PRODL,W. A count of 8 or more gives 0.
void shift8_w_by_stk(brg_ctx_t &c, const attrib_t &value, const attrib_t &count);
// The frame byte of `kid` shifted by the node's constant into W, the byte
// itself unchanged: one rotate or swap of the byte into W, more rotates of
// W, and the ANDLW that clears what came round (Z set from the result).
// `count` is the one count the rule serves, which its guard holds.
void shift8_stk_const_w(brg_ctx_t &c, const attrib_t &kid, stk_form_t form, int count);
// The complement of the n-byte frame value at `kid`'s offset: one byte
// into W (COMF INDF2,W or MOVLW k; COMF PLUSW2,W), two bytes into the own
// destination, after one BANKSEL when `banked`.
void stk_complement(brg_ctx_t &c, const attrib_t &kid, int n, int banked);

#endif
