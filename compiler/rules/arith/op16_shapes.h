// Shapes of the 16-bit operations whose code depends on where the result
// goes: onto an operand in place, into the pointer register an operand is
// read through, or into a separate destination. What the rules name on
// their lines in genzx-arith. B_ADD, B_AND, B_OR and B_XOR are the node's
// commutative operation (copWF/copWFC); SUB16 subtracts the right kid from
// the left.
#ifndef COMPILER_RULES_ARITH_OP16_SHAPES_H
#define COMPILER_RULES_ARITH_OP16_SHAPES_H

#include "cop_shapes.h"

struct brg_ctx_t;

// The pointer register a 16-bit operand is read through.
enum op16_via_t {
    OP16_FSR0,   // INDF0: MOVF POSTINC0,W, then POSTDEC0 or POSTINC0
    OP16_TBLPTR, // program memory: TBLRD*+; MOVF TABLAT,W, then TBLRD*- or *+
};

// The operation of the 16-bit value read through `via` (kid ptr) with the
// other kid, in access RAM or a frame slot, into the own frame: the other
// kid's code, then the pointer kid's; the low byte, then the high byte by
// copWFC. With a slot operand the pointer steps back to the low byte after
// the high byte, else it moves past it. When the own frame is the pointer
// register itself, what is written before the last read waits: the low
// byte in INDF1 (a slot operand) or both bytes in PRODL:PRODH (a RAM
// operand), moved there at the end.
void cop16_via_pointer(brg_ctx_t &c, int ptr, op16_via_t via, cop_opnd_t other);

// The 16-bit difference of the value read through FSR0 (kid ptr: 0 the
// minuend, SUBWF POSTINC0,W; 1 the subtrahend, SUBWF x,W) and the other kid
// (access or banked RAM, or a slot) into the own frame (access or banked
// RAM): the other kid's code, then the pointer kid's. With a slot operand
// FSR0 steps back after the high byte. One banked location gets one
// BANKSEL after the kids' code; two get a BANKSEL before each access to
// either. When the own frame is FSR0 itself, the low byte waits in TABLAT
// and moves there after the last read through FSR0: right after it where
// FSR0 reads the subtrahend from RAM, else after the high byte's SUBWFB.
void sub16_via_fsr0(brg_ctx_t &c, int ptr, cop_opnd_t other, cop_opnd_t to);

// The byte in W widened to 16 bits: by the carry flag as bit 8 (wregC) or
// by zero (wregZE).
enum op16_high_t { OP16_HIGH_CARRY, OP16_HIGH_ZERO };

// The operation of kid k (access or banked RAM, or a frame slot) with the
// widened byte in W (the other kid) into the own frame, in place when it
// is kid k: kid k's code, then the other's.
//   B_ADD, RAM: the carry saved (CLRF; RLCF) in INDF1 (in place) or in the
//     high byte of the destination, ADDWF, ADDWFC; zero: MOVLW 0 in place,
//     CLRF of the high byte in a copy. A banked kid alone gets one BANKSEL
//     after the kids' code; with a banked destination too, a BANKSEL each
//     time the code turns from one to the other. In place only the
//     destination's is selected.
//   B_ADD, carry, slot: in place the carry and the sum's carry each INCF
//     the high byte (BNC +2); a copy as for RAM.
//   B_OR, carry, slot: IORWF into the low byte, the high byte copied, bit 0
//     of it set when the carry is.
//   other operations, carry, RAM: copWF, then the carry (in INDF1 in place,
//     else in W by CLRF WREG; RLCF WREG,W) copWFC into the high byte.
// Any other combination is an internal error.
void cop16_w(brg_ctx_t &c, int k, cop_opnd_t from, cop_opnd_t to, op16_high_t high);

// Kid 0's slot minus the widened-by-carry byte in W (k 0), or that value
// minus kid 1's slot (k 1), into the own frame's slot: the slot kid's code
// first; in place the carry waits in INDF1, else in the high byte of the
// destination. The second form sets the carry (no borrow) first and
// subtracts the slot from W with SUBFWB.
void sub16_w_slot(brg_ctx_t &c, int k);

// The operation of two frame slots into the own frame's slot: in place on
// kid 0's slot or on kid 1's when the destination is one of them, else
// through W into the destination.
void cop16_slots(brg_ctx_t &c);

// Where the operand of a 16-bit operation on banked RAM kid k with a byte
// loaded into W (the other kid, in access RAM or a slot) has its BANKSEL.
// The rules' code differs only in where it selects the bank; the shape
// keeps each placement so that the code stays what it was.
enum op16_bank_t {
    OP16_BANK_EACH,  // after each W load, before each access to kid k
    OP16_BANK_KEEP,  // in place: once, kept for the high byte; a copy: as EACH
    OP16_BANK_HIGH,  // as KEEP, a copy selecting the high byte's own bank
    OP16_BANK_FIRST, // before the W load: in place once, a copy each byte
};

// The 16-bit operation (or subtraction, `sub`: kid k minus the other) of
// banked RAM kid k with the other kid's bytes loaded into W, into the own
// frame in banked RAM, in place when it is kid k: kid k's code, then the
// other's; the low byte, then the high byte (copWFC or SUBWFB). A copy
// selects the destination's bank before each of its bytes.
void op16_banked_from_w(brg_ctx_t &c, int k, cop_opnd_t other, bool sub, op16_bank_t bank);

// The operation of the 16-bit value at the top of the stack (marg16, kid
// k: its low byte at FSR1-2, its high byte at FSR1-1) with the
// zero-extended byte in W (the other kid) into the own frame's slot: the
// stack kid's code, then the other's. B_ADD adds with the carry, B_AND
// clears the high byte, B_OR and B_XOR copy it; FSR1 ends two below
// where it was.
void cop_zext16_marg(brg_ctx_t &c, int k);

// Kid 0's slot (a compound assignment's target) op= the sign-extended byte
// in W, in place: copWF into the low byte; the high byte becomes the sign
// under B_AND (cleared when W is positive), B_OR (set when negative) and
// B_XOR (complemented when negative). The result is the slot.
void cop_sext16_slot(brg_ctx_t &c);

#endif
