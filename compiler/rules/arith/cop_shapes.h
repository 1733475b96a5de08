// Shapes of the commutative operations (B_ADD, B_AND, B_OR, B_XOR) whose
// code depends on the constant or on the operation: what the rules name on
// their lines in genzx-arith.
#ifndef COMPILER_RULES_ARITH_COP_SHAPES_H
#define COMPILER_RULES_ARITH_COP_SHAPES_H

struct brg_ctx_t;

// The byte in kid 0's frame slot ANDed (set false) or ORed (set true) with
// the node's 8-bit constant in place: one BCF for each clear bit of the
// constant, or one BSF for each set bit, lowest bit first; the result is
// the slot.
void slot_bits(brg_ctx_t &c, bool set);

// Where an operand is: an access-RAM or banked-RAM location (kid or own
// frame) or a frame slot.
enum cop_opnd_t { COP_ACCESS, COP_BANKED, COP_SLOT };

// The 16-bit operation of kid k (at `from`) with the zero-extended byte in
// W (the other kid), into the own frame (at `to`): kid k's code, then the
// other's; a BANKSEL of kid k when it is banked, of the own frame when only
// that is; the low byte by copWF (in place from a slot onto itself), then
// the high byte: B_ADD adds the carry (MOVLW 0; ADDWFC), B_AND clears it,
// B_OR and B_XOR copy it (MOVFF, MOVSF, MOVF and MOVWF, or MOVSS, none
// from a slot onto itself).
void cop_zext16(brg_ctx_t &c, int k, cop_opnd_t from, cop_opnd_t to);

#endif
