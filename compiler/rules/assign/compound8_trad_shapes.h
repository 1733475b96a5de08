// Shapes of the non-extended build's compound assignments on one byte:
// +=, &=, |=, ^= (I_cop8A), -= (I_SUB8A) and *= (I_MUL8AS, I_MUL8AU) whose
// target is a frame slot, a byte at FSR0 or a program-memory byte at
// TBLPTR. The operation comes from the node: the operator's file-register
// instruction for I_cop8A, SUBWF (target minus W) for I_SUB8A, MULWF and
// the product's low byte PRODL for the multiplications, whose signed and
// unsigned forms give the same byte.
//
// A frame slot at offset k is reached as PLUSW2 after MOVLW k (its low 8
// bits); where the right operand must be loaded into W first, the slot's
// old value is held in the free byte at the software-stack pointer
// (INDF1) and the new value copied back afterwards.
#ifndef COMPILER_RULES_ASSIGN_COMPOUND8_TRAD_SHAPES_H
#define COMPILER_RULES_ASSIGN_COMPOUND8_TRAD_SHAPES_H

struct brg_ctx_t;

// How the right operand reaches W: already there, MOVF from access RAM,
// BANKSEL and MOVF from banked RAM, from frame slot 0, from the frame slot
// at kid 1's offset, through FSR0, or with TBLRD through TABLAT. Kid 1's
// code comes first.
enum c8_src_t { C8_W, C8_ACCESS, C8_BANKED, C8_STK0, C8_STK, C8_FSR0, C8_TBLPTR };

// Where the rule's result is: the target itself (a frame slot: the own
// offset word becomes the slot's), the target's place with no own word
// written (a byte at FSR0, TABLAT, PRODL), W as well as the target
// (wreg_Z: the flags describe the new byte), or a constant known now
// (icnst).
enum c8_res_t { C8_SLOT, C8_PLACE, C8_WREG, C8_ICNST };

// The target frame slot: slot 0 (INDF2) or kid 0's offset k.
enum c8_slot_t { C8_SLOT0, C8_SLOTK };

// The constants of the one-instruction forms: a single bit (set for |=
// and ^=, clear for &=), 0xFF, 0 or 1.
enum c8_const_t { C8_BIT, C8_FF, C8_ZERO, C8_ONE };

// An access-RAM byte (kid 0) combined with W: OP x,W; MOVWF x. The own
// location becomes the byte's.
void c8_access_w(brg_ctx_t &c);
// Frame slot 0 combined with W: OP INDF2,F (C8_SLOT); OP INDF2,W and
// MOVWF INDF2 (C8_WREG); MULWF INDF2 and MOVFF PRODL,INDF2 for *=.
void c8_slot0_w(brg_ctx_t &c, c8_res_t res);
// The frame slot at kid 0's offset k combined with kid 1: MOVLW k; MOVFF
// PLUSW2,INDF1; W := right; OP INDF1,F (MULWF INDF1); MOVLW k; MOVFF
// INDF1 (PRODL),PLUSW2.
void c8_slot_mem(brg_ctx_t &c, c8_src_t src, c8_res_t res);
// The byte at FSR0 (kid 0's code, after kid 1's) combined with kid 1:
// W := right, then OP INDF0,F, or OP INDF0,W and MOVWF INDF0 (C8_WREG), or
// MULWF INDF0 and MOVFF PRODL,INDF0.
void c8_fsr0_mem(brg_ctx_t &c, c8_src_t src, c8_res_t res);
// The program-memory byte at TBLPTR (kid 0's code, after kid 1's): W :=
// right; TBLRD; the operation on TABLAT as on INDF0 above; TBLWT. TBLPTR
// does not move; the new byte stays in TABLAT.
void c8_rom_mem(brg_ctx_t &c, c8_src_t src, c8_res_t res);

// A frame slot minus the constant 0xFF (INCF), 1 (DECF) or 0 (nothing,
// not even the MOVLW k); the rule's constant is asserted first.
void c8_slot_sub_const(brg_ctx_t &c, c8_slot_t slot, c8_const_t m);
// The frame slot at offset k ANDed (BCF for every clear bit of the
// constant) or ORed (BSF for every set bit) after one MOVLW k.
void c8_slot_bits(brg_ctx_t &c);
// A frame slot combined with a constant by one instruction: the operator
// `cop` and the constant kind `m` are asserted, then BSF, SETF, BTG, COMF,
// BCF, CLRF, INCF or DECF, or nothing (a constant that changes nothing:
// no MOVLW k either). C8_ICNST: the own constant becomes the known value
// (0xFF after |= 0xFF, 0 after &= 0).
void c8_slot_const(brg_ctx_t &c, c8_slot_t slot, int cop, c8_const_t m, c8_res_t res);
// A frame slot multiplied by a power of two (NEGF first when `negated`:
// the constant's negation is the power), shifted in place; slot k goes
// through INDF1.
void c8_slot_mul_pow2(brg_ctx_t &c, c8_slot_t slot, bool negated);
// A one-bit field in a frame slot (kid 0) with a constant: MOVLW k, then
// the one-bit instruction that the operator and the constant's bit 0
// choose on PLUSW2; for -= an odd constant (asserted) toggles the bit.
void c8_field_one_stk(brg_ctx_t &c);

#endif
