// Shapes of the non-extended build's arithmetic rules: 8- and 16-bit
// operations on values in the current function's frame, and the
// multiplication, division and modulo that go through the math library's
// registers. What the rules of genzx-arith name on their lines.
//
// A frame operand is reached through FSR2 only: the byte at offset 0 as
// INDF2 (a 2-byte value there walked with POSTINC2 and POSTDEC2, which
// leaves FSR2 as it was), any other byte as PLUSW2 after MOVLW with the low
// eight bits of its offset. Width, sign and operation come from the node's
// operator.
#ifndef COMPILER_RULES_ARITH_ARITH_TRAD_SHAPES_H
#define COMPILER_RULES_ARITH_ARITH_TRAD_SHAPES_H

#include "../arith/step_shapes.h"

struct attrib_t;
struct brg_ctx_t;

// Where an operand of these shapes is.
enum arith_opnd_t {
    ARITH_RAM,    // access RAM at the kid's location
    ARITH_BANKED, // banked RAM at the kid's location (BANKSEL first)
    ARITH_SLOT0,  // the frame value at offset 0
    ARITH_SLOT,   // the frame value at the kid's offset
    ARITH_AARG,   // already in the math library's A registers
    ARITH_BARG,   // already in the math library's B registers
    ARITH_TABLAT, // a byte in TABLAT
    ARITH_FSR0,   // the byte FSR0 addresses
    ARITH_TBLPTR, // the program-memory byte TBLPTR addresses
};

// One instruction on a frame byte with the result in W.
enum arith_unary_t {
    ARITH_COM,     // COMF: x ^ 0xFF
    ARITH_INC,     // INCF: x + 1, x - 0xFF
    ARITH_DEC,     // DECF: x - 1, x + 0xFF
    ARITH_INC_NEG, // INCF, then NEGF WREG: 0xFF - x
};

// W combined with a frame byte (I_cop8, I_SUB8, I_MUL8S/U, either side):
// the frame operand's code, then W's. A byte off offset 0 is first copied
// onto the software stack (MOVFF PLUSW2,POSTINC1), since W indexes it; the
// copy is dropped again (MOVF POSTDEC1,F) and worked on as INDF1. The
// result is in W (Z set from it), of a product in PRODL.
void stk8_with_w(brg_ctx_t &c, const attrib_t &stk, const attrib_t &w, arith_opnd_t kind);
// The frame byte into W through one instruction.
void stk8_to_w(brg_ctx_t &c, const attrib_t &stk, arith_opnd_t kind, arith_unary_t op);

// A math-library call on two 1- or 2-byte operands (I_MUL16S/U, I_DIV8S/U,
// I_MOD8S/U, I_DIV16S/U, I_MOD16S/U), a the left one and b the right one.
// The operand that is in a math register or reached through TABLAT, FSR0
// or TBLPTR has its code last; each other operand is copied (MOVFF) into
// the register it takes: the dividend into A, the divisor into B, a factor
// into whichever the other factor leaves free. A signed remainder is
// negated after the call when the divisor's top bit is set, tested where
// the divisor was (a divisor in B saved in TABLAT first).
void math_binary_call(brg_ctx_t &c, const attrib_t &a, arith_opnd_t akind, const attrib_t &b, arith_opnd_t bkind);
// The same division, the quotient then copied into the own destination.
void math_quotient_to_dest(brg_ctx_t &c, const attrib_t &a, arith_opnd_t akind, const attrib_t &b,
                           arith_opnd_t bkind);
// The signed byte remainder of A by the node's constant: the constant into
// B, the call, and the negation of the remainder for a negative constant.
void mod8_by_cnst(brg_ctx_t &c, const attrib_t &a);
// The 16-bit value that phase 0 sent to the own destination divided or
// reduced in place by kid's constant (ozxDIV16A_Iconst, ozxMOD16A_Iconst);
// kind: the destination's RAM (ARITH_RAM or ARITH_BANKED).
void divmod16_by_cnst(brg_ctx_t &c, const attrib_t &k, arith_opnd_t kind);

// The frame byte that ptr addresses stepped by one (INCF, or DECF when
// `down`) in place. STEP_STMT: nothing more; STEP_OBJECT: own offset := the
// byte's; STEP_OLD: the old value in W (at offset k kept in PRODL).
void stk8_step(brg_ctx_t &c, const attrib_t &ptr, arith_opnd_t kind, int down, step_value_t value);
// The 2-byte frame value that ptr addresses stepped by one; the high byte
// changes on the carry (BNC/BC over it). STEP_OLD, STEP_NEW: the value
// before or after also copied into the own destination.
void stk16_step(brg_ctx_t &c, const attrib_t &ptr, int down, step_value_t value);

// The 16-bit RAM operand r combined with the frame value s into the own
// destination (dkind ARITH_RAM or ARITH_BANKED): I_cop16 by its operator,
// I_SUB16 with either as the minuend. r's code, then s's. In place (r is
// the destination, s the subtrahend or operand) the result is written back
// with destination F. With r and the destination both banked a BANKSEL
// comes before every access of either, with one of them banked one BANKSEL
// of it first.
void ram16_op_stk(brg_ctx_t &c, const attrib_t &r, arith_opnd_t rkind, const attrib_t &s, arith_opnd_t skind,
                  arith_opnd_t dkind);
// The 16-bit frame value s combined with W zero-extended (I_cop16) into
// the own destination in access RAM: W parked at INDF1, s copied to the
// destination, the operation done there in place.
void stk16_op_wzx(brg_ctx_t &c, const attrib_t &s, const attrib_t &w);
// The 16-bit frame value copied into the own destination and negated
// there (x * -1).
void stk16_negate_to_dest(brg_ctx_t &c, const attrib_t &s, arith_opnd_t kind);
// A frame byte zero-extended and doubled into the own 16-bit destination
// in access RAM (x * 2).
void stk8_double_to_dest(brg_ctx_t &c, const attrib_t &s, arith_opnd_t kind);

#endif
