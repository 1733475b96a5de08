// Shapes of the non-extended build's byte compound division and modulo.
// A general quotient or remainder comes from the math library: the
// target byte into __AARGB0, the divisor into __BARGB0, FXD0808S or
// FXD0808U, and the quotient (__AARGB0) or the remainder (__REMB0) back
// into the target. A signed remainder is negated when the divisor is
// negative: tested after the call on the divisor's own byte (a divisor in
// __BARGB0 is first copied to TABLAT), or known from a constant.
//
// A frame slot at offset k is reached as PLUSW2 after MOVLW k (its low 8
// bits), repeated after every instruction that changes W.
#ifndef COMPILER_RULES_ASSIGN_COMPOUND_DIV8_TRAD_SHAPES_H
#define COMPILER_RULES_ASSIGN_COMPOUND_DIV8_TRAD_SHAPES_H

#include "compound_trad_shapes.h"

struct brg_ctx_t;

// The target: a RAM byte (kid 0's location, reached by MOVFF), frame
// slot 0, the frame slot at kid 0's offset, the byte at FSR0, or the
// program-memory byte at TBLPTR.
enum d8_target_t { D8T_RAM, D8T_STK0, D8T_STK, D8T_FSR0, D8T_ROM };

// The divisor: already in __BARGB0, an access-RAM byte, a banked-RAM
// byte, frame slot 0, the frame slot at kid 1's offset, or the node's
// constant byte (its sign, for a signed remainder, fixed by the guard:
// `negative`).
enum d8_divisor_t { D8D_BARG, D8D_ACCESS, D8D_BANKED, D8D_STK0, D8D_STK, D8D_CNST };

// target /= or %= divisor through the library (op CMP_DIV or CMP_MOD).
void d8_lib(brg_ctx_t &c, cmp_op_t op, int is_signed, d8_target_t t, d8_divisor_t d, int negative);

// A bit-field of the byte at FSR0 or in program memory at TBLPTR (t
// D8T_FSR0 or D8T_ROM, kid 0) divided by a RAM byte (d D8D_ACCESS or
// D8D_BANKED): the field extracted into __AARGB0 (sign-extended when the
// field is signed), the call, the quotient or remainder cut to the field's
// width and merged back into the byte, and the field's new value left in
// W (sign-extended for a signed field).
void d8_field(brg_ctx_t &c, cmp_op_t op, int is_signed, d8_target_t t, d8_divisor_t d);

// The frame-slot forms without a call (t D8T_STK0 or D8T_STK), the node's
// constant being what the guard admits: / 1 (nothing), / -1 (NEGF), % 1
// and % -1 (CLRF; the own constant becomes 0), unsigned % 2^n (AND with
// 2^n - 1) and unsigned / 2^n (a logical shift right in place); slot k
// goes through INDF1 for the last two.
enum d8_fold_t { D8_DIV_ONE, D8_DIV_MINUS_ONE, D8_MOD_ONE, D8_MOD_POW2, D8_DIV_POW2 };
void d8_slot_fold(brg_ctx_t &c, d8_target_t t, d8_fold_t f);

#endif
