// Shapes of the non-extended build's compound assignments of 2, 3 and 4
// bytes: +=, &=, |=, ^= (the node's operator) and -= with a frame-slot or
// fixed-place operand, and *=, /=, %= through the math library. The
// target is a RAM variable (kid 0's location), the value that FSR0
// addresses or the program-memory value at TBLPTR; a pointer target's
// code (kid 0) follows the second operand's (kid 1), a variable's comes
// first.
//
// The library forms load the target into the math registers, call the
// routine and store the result back; the product, quotient or remainder
// stays in the math registers for a parent that reads it there.
#ifndef COMPILER_RULES_ASSIGN_COMPOUND_TRAD_SHAPES_H
#define COMPILER_RULES_ASSIGN_COMPOUND_TRAD_SHAPES_H

#include "regsym.h"

struct brg_ctx_t;

enum cmp_op_t { CMP_MUL, CMP_DIV, CMP_MOD };
enum cmp_target_t { CMP_VAR, CMP_FSR0, CMP_ROM };

// Where a second operand is: kid 1's location (a variable or a fixed
// access-RAM place), or kid 1's frame slot.
enum cmp_src_t { CMP_SRC_LOC, CMP_SRC_STK };

// Where the new value is copied besides the target: nowhere, or the own
// location (set by the parent) in access or in banked RAM.
enum cmp_copy_t { CMP_NO_COPY, CMP_COPY_ACCESS, CMP_COPY_BANKED };

// target op= second operand by the library routine of n bytes. `reg`: the
// math register that already holds the operand after kid 1's code, or
// null for the operand at kid 1's location or frame slot (`src`).
void cmp_math(brg_ctx_t &c, cmp_op_t op, int n, int is_signed, cmp_target_t t, symbol_t *reg, cmp_src_t src);
// target op= kid 1's integer constant: folded where it can be (shifts,
// masks, negation, nothing at all), else through the library. `banked`:
// the target variable lies in banked RAM. `copy` serves %= only.
void cmp_math_const(brg_ctx_t &c, cmp_op_t op, int n, int is_signed, cmp_target_t t, int banked, cmp_copy_t copy);
// target op= second operand byte by byte (`sub`: -=, else the node's
// operator), each byte of the operand loaded into W first; with `copy`
// each new byte is also copied to the own location.
void cmp_cop(brg_ctx_t &c, int sub, int n, cmp_target_t t, int banked, cmp_src_t src, cmp_copy_t copy);
// An n-byte operator with one side the frame value at offset 0, walked
// with POSTINC2/POSTDEC2 and FSR2 brought back: the walked value is the
// target (`walk_target`, the other side kid 1's access-RAM variable) or
// the operand (the target kid 0's access-RAM variable).
void cmp_walk(brg_ctx_t &c, int n, int walk_target);
// Frame slot 0 (16 bits) op= W zero-extended.
void cmp_wze_slot0(brg_ctx_t &c);

#endif
