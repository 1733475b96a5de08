// Shapes of the non-extended build's 24- and 32-bit multiplication,
// division and modulo (genzx-arith). The math library takes its operands
// in the A and B registers of the operator's width and leaves a product,
// quotient or remainder in the math registers; the width and the sign come
// from the operator's row.
#ifndef COMPILER_RULES_ARITH_LONG_TRAD_SHAPES_H
#define COMPILER_RULES_ARITH_LONG_TRAD_SHAPES_H

struct attrib_t;
struct brg_ctx_t;

// The operand registers a math-register operand occupies.
enum long_reg_t {
    LONG_A = 0, // __AARGB2 (24 bits) or __AARGB3 (32 bits)
    LONG_B = 1, // __BARGB2 or __BARGB3
};

// Where the operand that is not in the math registers lies.
enum long_at_t {
    LONG_RAM = 0, // a variable at the kid's location, copied with MOVFF
    LONG_STK = 1, // the frame value at the kid's offset, through FSR2
};

// x * y, x / y and x % y with `reg` already in the registers `which` and
// `other` where `at` says: the other operand's code, then the register
// operand's, then the copy of the other operand into the registers its
// role calls for (the ones `reg` leaves free for a product; B for a
// divisor, A for a dividend) and the library call. A signed remainder is
// negated when the divisor was negative.
void long_multiply(brg_ctx_t &c, const attrib_t &reg, int which, const attrib_t &other, int at);
void long_divide(brg_ctx_t &c, const attrib_t &reg, int which, const attrib_t &other, int at);
void long_modulo(brg_ctx_t &c, const attrib_t &reg, int which, const attrib_t &other, int at);

// The own destination (in banked RAM when `banked`), into which `value`
// was computed, multiplied, divided or reduced in place by the integer
// constant `cnst`: shifts, masks, negation or clearing where the constant
// allows, the library otherwise. The kids' codes are joined kid 1's
// first, then kid 0's.
void long_multiply_by(brg_ctx_t &c, const attrib_t &value, const attrib_t &cnst, int banked);
void long_divide_by(brg_ctx_t &c, const attrib_t &value, const attrib_t &cnst, int banked);
void long_modulo_by(brg_ctx_t &c, const attrib_t &value, const attrib_t &cnst, int banked);

// A 32-bit operation whose result stays in the math registers: `value`
// was computed into the registers `which`, the constant (kid `cnst`: a
// general constant, or with `integer` its integer word) is stored into the
// other ones, and the routine is called. An address constant is stored by
// its address bytes. The constant's code runs before the value's.
void long_math_const(brg_ctx_t &c, const attrib_t &value, int which, const attrib_t &cnst, int integer);

#endif
