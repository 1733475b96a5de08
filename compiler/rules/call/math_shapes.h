// Shapes of the compound multiply, divide and modulo rules (genzx-aggregate):
// x *= y, x /= y and x %= y as calls of the run-time math library. Kid 1,
// the right operand, is already a math argument on the software stack; the
// shape pushes the destination's old value as the left operand, calls the
// operator's routine, which leaves the n-byte result where the right
// operand was, and pops the result back into the destination.
#ifndef COMPILER_RULES_CALL_MATH_SHAPES_H
#define COMPILER_RULES_CALL_MATH_SHAPES_H

#include "regsym.h"

struct attrib_t;
struct brg_ctx_t;
struct symbol_t;

// The math-library routine that computes the operator (plain or assigning
// form): "__mul16" for I_MUL16S and I_MUL16AU alike, "__div08s" for
// I_DIV8S and I_DIV8AS, ...; an operator that has none is an internal error.
symbol_t *math_routine(const regsyms_t &R, int opcode);

// The destination is a variable at its location + offset (access or banked
// RAM: no BANKSEL either way); the own frame becomes that location.
void math_assign_ram(brg_ctx_t &c, const attrib_t &dst);
// The destination is the frame slot at FSR2 + its offset; the own frame
// takes the offset.
void math_assign_slot(brg_ctx_t &c, const attrib_t &dst);
// The destination is reached through FSR0 (data memory) or TBLPTR (program
// memory, written back with table writes only), which kid 0 leaves at its
// low byte and the shape leaves there too.
void math_assign_fsr0(brg_ctx_t &c);
void math_assign_tblptr(brg_ctx_t &c);

// Where a bit-field destination's byte is.
enum math_field_at_t {
    MATH_FIELD_ACCESS, // access RAM, at kid 0's location + offset
    MATH_FIELD_BANKED, // banked RAM there: one BANKSEL before the first access
    MATH_FIELD_FSR0,   // the byte at FSR0
    MATH_FIELD_TBLPTR, // the byte at TBLPTR, read into TABLAT and written back
};

// An 8-bit compound assignment on kid 0's bit-field: the field, right-aligned
// and sign-extended for the signed operators, is the left operand; the
// result, cut to the field's width, replaces the field's bits and leaves
// the byte's other bits as they were. The own frame takes the field.
void math_assign_field(brg_ctx_t &c, const attrib_t &field, int at);

#endif
