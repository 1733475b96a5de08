// Shapes of the comparison rules whose code depends on the constant
// compared with (genzx-control): the signed comparisons with a general
// constant or a 24-bit integer constant, and the 16-bit equality with a
// constant. The other operand is a kid's object in one of four places.
#ifndef COMPILER_RULES_COMPARE_SHAPES_H
#define COMPILER_RULES_COMPARE_SHAPES_H

struct brg_ctx_t;

// Where the compared object is: access RAM, banked RAM (one BANKSEL of its
// first byte serves every byte), at the address in FSR0, or in frame
// slots.
enum operand_place_t { OPND_ACCESS, OPND_BANKED, OPND_FSR0, OPND_FRAME };

// Which difference the carry comes from: x - g (borrow when x < g, the
// order of x < g and g > x) or g - x (of x > g and g < x).
enum difference_t { DIFF_X_MINUS_G, DIFF_G_MINUS_X };

// Signed comparison of kid x_kid's object x (not through FSR0) with the
// other kid's general constant g, an integer or an address (the rules'
// guard excludes a float), at the node's width: carry clear when the
// difference is negative. The kids' code comes first (kid 0's first for
// one byte, else the constant's), then the BANKSEL. The top bytes decide
// when their signs differ: for an address g, W <- g's top byte, its sign
// into the carry (RLCF WREG) for x - g, XORWF x's top byte and BN past the
// subtraction; for an integer g the carry is g's sign bit, set or cleared
// directly for x - g (then MOVF x's top byte, BNN or BN), or branched on
// after RLCF x's top byte for g - x (BNC or BC). Then the subtraction
// through every byte: W <- g.k, SUBWF / SUBWFB x+k for x - g; MOVF x,
// SUBLW g.0, W <- g.k, SUBFWB x+k for g - x.
void signed_compare_gcnst(brg_ctx_t &c, int x_kid, operand_place_t place, difference_t diff);

// Signed 24-bit x - i, x kid x_kid's object and i the other kid's integer
// constant: borrow (carry clear) when x < i. The constant's code, then
// x's; a BANKSEL of x, or MOVLW 2 to read x's top byte at PLUSW0. The
// carry is set to i's sign; MOVF x+2, XORLW i.2, BN past the subtraction
// when the signs differ; then MOVLW i.k, SUBWF / SUBWFB x+k (POSTINC0,
// POSTINC0, INDF0 through FSR0).
void signed_compare24_icnst(brg_ctx_t &c, int x_kid, operand_place_t place);

// Kid 0's 16-bit object compared for equality with the node's constant:
// zero flag set when equal. Each byte is a MOVF where the constant's byte
// is 0, else MOVLW and XORWF; a difference in byte 0 skips byte 1 (BNZ).
// Through FSR0 the bytes are POSTINC0 and POSTDEC0, leaving FSR0 as it was.
void equal16_const(brg_ctx_t &c, operand_place_t place);

#endif
