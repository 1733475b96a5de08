// Intermediate-tree builders: for every source operation the builder picks
// the operator code of the right width, address space and signedness from
// the operand types, folds the operation when all operands are constants,
// and returns the new tree. Every builder takes the construct's line and file
// as its last two arguments and gives them to the nodes it makes.
//
// A fold returns a new constant node without a type (the caller sets it)
// and frees the operand nodes. Division or remainder by a constant zero
// posts diagnostic 1104 and builds the operation unfolded.
#ifndef COMPILER_LL_H
#define COMPILER_LL_H

#include <cstdint>

#include "const.h"
#include "pcodell.h"
#include "unit.h"

struct type_t;
struct symbol_t;
struct member_t;
struct switch_record_t;
struct asm_item_t;
struct pragma_t;

// Statements and structure.
pcodell_t *ll_nop_statement(unit_t &u, long line, const char *file);
pcodell_t *ll_label(unit_t &u, symbol_t *label, long line, const char *file);
pcodell_t *ll_enum_label(unit_t &u, pcodell_t *stmt, symbol_t *label, long line, const char *file);
pcodell_t *ll_jump_statement(unit_t &u, symbol_t *label, long line, const char *file);
pcodell_t *ll_if_statement(unit_t &u, pcodell_t *test, symbol_t *label, long line, const char *file);
pcodell_t *ll_switch_statement(unit_t &u, pcodell_t *value, switch_record_t *sw, long line, const char *file);
pcodell_t *ll_return_statement(unit_t &u, pcodell_t *value, int32_t frame_size, symbol_t *exit_label, long line,
                               const char *file);
pcodell_t *ll_function_begin(unit_t &u, symbol_t *func, int32_t param_size, int32_t local_size, long line,
                             const char *file);
pcodell_t *ll_function_end(unit_t &u, symbol_t *func, int32_t param_size, int32_t local_size, long line,
                           const char *file);
pcodell_t *ll_assembly(unit_t &u, asm_item_t *block, long line, const char *file);
// A section or temporary-data pragma gives an I_SECTION node for the
// section it enters; any other pragma an I_PRAGMA node with a copy of the
// record (sharing what the record points to).
pcodell_t *ll_pragma(unit_t &u, const pragma_t *record, long line, const char *file);
pcodell_t *ll_right(unit_t &u, pcodell_t *first, pcodell_t *second, long line, const char *file);
pcodell_t *ll_left(unit_t &u, pcodell_t *first, pcodell_t *second, long line, const char *file);
pcodell_t *ll_conditional(unit_t &u, pcodell_t *test, pcodell_t *second, pcodell_t *third, symbol_t *else_label,
                          symbol_t *end_label, long line, const char *file);
pcodell_t *ll_logical_or(unit_t &u, pcodell_t *left, pcodell_t *right, symbol_t *end_label, long line,
                         const char *file);
pcodell_t *ll_logical_and(unit_t &u, pcodell_t *left, pcodell_t *right, symbol_t *end_label, long line,
                          const char *file);
pcodell_t *ll_logical_not(unit_t &u, pcodell_t *operand, long line, const char *file);
pcodell_t *ll_test(unit_t &u, pcodell_t *operand, long line, const char *file);

// Values and addresses.
pcodell_t *ll_constant(unit_t &u, int32_t code, uint32_t word, long line, const char *file);
pcodell_t *ll_new_unsigned_const(unit_t &u, uint32_t value, long line, const char *file);
pcodell_t *ll_new_signed_const(unit_t &u, int32_t value, long line, const char *file);
pcodell_t *ll_new_float_const(unit_t &u, uint32_t float_bits, long line, const char *file);
constant_t ll_get_constant_value(const pcodell_t *constant);
pcodell_t *ll_ident(unit_t &u, symbol_t *sym, long line, const char *file);
symbol_t *ll_get_function_sym(const pcodell_t *node);
pcodell_t *ll_indir(unit_t &u, pcodell_t *address, int32_t size, int location, int range, long line,
                    const char *file);
// The address of an lvalue: an indirection's address, the indirection node
// being freed; any other tree as it is.
pcodell_t *ll_reference(pcodell_t *tree, int location, int range, long line, const char *file);
pcodell_t *ll_member_access(unit_t &u, pcodell_t *structure, const member_t *member, long line, const char *file);
pcodell_t *ll_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, int32_t size, long line, const char *file);
pcodell_t *ll_call(unit_t &u, pcodell_t *function, pcodell_t *first_arg, long line, const char *file);
pcodell_t *ll_arg(unit_t &u, pcodell_t *value, int no_bytes, long line, const char *file);
pcodell_t *ll_pre_increment(unit_t &u, pcodell_t *operand, int32_t step, long line, const char *file);
pcodell_t *ll_post_increment(unit_t &u, pcodell_t *operand, int32_t step, long line, const char *file);
pcodell_t *ll_pre_decrement(unit_t &u, pcodell_t *operand, int32_t step, long line, const char *file);
pcodell_t *ll_post_decrement(unit_t &u, pcodell_t *operand, int32_t step, long line, const char *file);
// A cast to target: the converted tree has a copy of target as its type.
pcodell_t *ll_cast(unit_t &u, pcodell_t *tree, const type_t *target, long line, const char *file);
// The same, but the converted tree takes target's records themselves: for a
// target that nothing writes any more.
pcodell_t *ll_cast_shared(unit_t &u, pcodell_t *tree, type_t *target, long line, const char *file);
int ll_can_cast(unit_t &u, const type_t *source, const type_t *target, int report);

// Arithmetic and logic.
pcodell_t *ll_add(unit_t &u, pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_sub(unit_t &u, pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_mul(unit_t &u, pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_div(unit_t &u, pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_mod(unit_t &u, pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_shift_left(unit_t &u, pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_shift_right(unit_t &u, pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_bitwise_and(unit_t &u, pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_bitwise_or(unit_t &u, pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_bitwise_xor(unit_t &u, pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_bitwise_not(unit_t &u, pcodell_t *operand, long line, const char *file);
pcodell_t *ll_less_than(unit_t &u, pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_greater_than(unit_t &u, pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_equal(unit_t &u, pcodell_t *left, pcodell_t *right, long line, const char *file);

// Compound assignments (destination, value); never folded.
pcodell_t *ll_add_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_sub_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_mul_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_div_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_mod_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_shift_left_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_shift_right_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_and_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_or_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_xor_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file);

#endif
