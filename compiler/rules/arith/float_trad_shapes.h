// Shapes of the non-extended build's floating-point rules: every operation
// is a math-library call on the math registers, the left operand (the
// target's old value) in A = __AARGB2+0..3, the right operand in B =
// __BARGB2+0..3, an arithmetic result back in A and a comparison's answer
// in W (1 when the relation holds). The routine comes from the node's
// operator: + FPA32, - FPS32, * FPM32, / FPD32, < TALTB32, > TAGTB32,
// == and the test against zero TAEQB32; ++ adds and -- subtracts 1.0.
//
// The routines may change TBLPTR (never FSR0, FSR1 or FSR2): a rule that
// still needs TBLPTR after the call keeps it on the software stack.
#ifndef COMPILER_RULES_ARITH_FLOAT_TRAD_SHAPES_H
#define COMPILER_RULES_ARITH_FLOAT_TRAD_SHAPES_H

struct brg_ctx_t;

// The math-register operands.
enum flt_reg_t { FLT_A, FLT_B };

// The node's float constant into A or B (CLRF, SETF, or MOVLW and MOVWF
// per byte).
void flt_const(brg_ctx_t &c, flt_reg_t reg);

// How an increment or decrement reads the float into A: by name (kid 0's
// location), through FSR0 (left on byte 3), from the frame slot at kid
// 0's offset k stepping W with INCF or with a MOVLW per byte, from frame
// slot 0 through FSR0 (FSR0 := FSR2 first) or by walking FSR2.
enum flt_read_t { FLT_R_NAME, FLT_R_FSR0, FLT_R_STK_STEP, FLT_R_STK_LIT, FLT_R_STK0_FSR0, FLT_R_STK0_WALK };
// How it writes the new value back from A: by name; through FSR0 from
// byte 3 down, ending below the float or on byte 0; into the slot
// stepping W up or down; into slot 0 by walking FSR2. FLT_W_KEEP keeps
// the old value in the own destination first (the postfix forms with a
// value), also when that destination is A itself.
enum flt_write_t { FLT_W_NAME, FLT_W_FSR0_BELOW, FLT_W_FSR0, FLT_W_STK_UP, FLT_W_STK_DOWN, FLT_W_STK0, FLT_W_KEEP };

// ++ or -- of a float in data memory; `banksel` selects the destination's
// bank after kid 0's code.
void flt_step(brg_ctx_t &c, flt_read_t read, flt_write_t write, int banksel);
// ++ or -- of a float in program memory at TBLPTR (kid 0's code loads it).
void flt_step_rom(brg_ctx_t &c);

// The left operand of a two-operand float rule: kid 0 by name, or already
// in A (its code then comes after kid 1's).
enum flt_left_t { FLT_L_NAME, FLT_L_AARG };
// The right operand: already in B (kid 1's code put it there), the frame
// slot at kid 1's offset, frame slot 0 (walked through FSR2), or the
// constant 0.0 (the test against zero; no kid 1).
enum flt_right_t { FLT_B_BARG, FLT_B_STK, FLT_B_STK0, FLT_B_ZERO };
// Where the result goes: stays in A, also copied to the own destination,
// or a comparison's answer turned into the zero flag (XORLW 1: Z set when
// the relation holds).
enum flt_result_t { FLT_RES_AARG, FLT_RES_DEST, FLT_RES_FLAG };

// A two-operand float operation, comparison or test.
void flt_binary(brg_ctx_t &c, flt_left_t left, flt_right_t right, flt_result_t result);

// Float compound assignments. A target at a known RAM address (kid 0,
// the right operand in B): A := target, call, target := A; the own
// location becomes the target's.
void flt_assign_var(brg_ctx_t &c);
// A target at FSR0 (kid 0's code after kid 1's), the right operand kid
// 1's RAM value; FSR0 ends on the target's byte 0.
void flt_assign_fsr0(brg_ctx_t &c);
// A target in program memory at TBLPTR, the right operand the node's
// constant (`constant`) or kid 1's RAM value; TBLPTR is kept across the
// call and ends on the target's byte 0.
void flt_assign_rom(brg_ctx_t &c, int constant);

#endif
