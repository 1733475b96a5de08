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

#endif
