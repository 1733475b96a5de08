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

struct type_t;
struct symbol_t;
struct member_t;
struct switch_record_t;
struct asm_item_t;
struct pragma_t;

// Statements and structure.
pcodell_t *ll_nop_statement(long line, const char *file);
pcodell_t *ll_label(symbol_t *label, long line, const char *file);
pcodell_t *ll_enum_label(pcodell_t *stmt, symbol_t *label, long line, const char *file);
pcodell_t *ll_jump_statement(symbol_t *label, long line, const char *file);
pcodell_t *ll_if_statement(pcodell_t *test, symbol_t *label, long line, const char *file);
pcodell_t *ll_switch_statement(pcodell_t *value, switch_record_t *sw, long line, const char *file);
pcodell_t *ll_return_statement(pcodell_t *value, int32_t frame_size, symbol_t *exit_label, long line,
                               const char *file);
pcodell_t *ll_function_begin(symbol_t *func, int32_t param_size, int32_t local_size, long line,
                             const char *file);
pcodell_t *ll_function_end(symbol_t *func, int32_t param_size, int32_t local_size, long line,
                           const char *file);
pcodell_t *ll_assembly(asm_item_t *block, long line, const char *file);
// A section or temporary-data pragma gives an I_SECTION node for the
// section it enters; any other pragma an I_PRAGMA node with a copy of the
// record (sharing what the record points to).
pcodell_t *ll_pragma(const pragma_t *record, long line, const char *file);
pcodell_t *ll_right(pcodell_t *first, pcodell_t *second, long line, const char *file);
pcodell_t *ll_left(pcodell_t *first, pcodell_t *second, long line, const char *file);
pcodell_t *ll_conditional(pcodell_t *test, pcodell_t *second, pcodell_t *third, symbol_t *else_label,
                          symbol_t *end_label, long line, const char *file);
pcodell_t *ll_logical_or(pcodell_t *left, pcodell_t *right, symbol_t *end_label, long line,
                         const char *file);
pcodell_t *ll_logical_and(pcodell_t *left, pcodell_t *right, symbol_t *end_label, long line,
                          const char *file);
pcodell_t *ll_logical_not(pcodell_t *operand, long line, const char *file);
pcodell_t *ll_test(pcodell_t *operand, long line, const char *file);

// Values and addresses.
pcodell_t *ll_constant(int32_t code, uint32_t word, long line, const char *file);
pcodell_t *ll_new_unsigned_const(uint32_t value, long line, const char *file);
pcodell_t *ll_new_signed_const(int32_t value, long line, const char *file);
pcodell_t *ll_new_float_const(uint32_t float_bits, long line, const char *file);
constant_t ll_get_constant_value(const pcodell_t *constant);
pcodell_t *ll_ident(symbol_t *sym, long line, const char *file);
symbol_t *ll_get_function_sym(const pcodell_t *node);
pcodell_t *ll_indir(pcodell_t *address, int32_t size, int location, int range, long line,
                    const char *file);
// The address of an lvalue: an indirection's address, the indirection node
// being freed; any other tree as it is.
pcodell_t *ll_reference(pcodell_t *tree, int location, int range, long line, const char *file);
pcodell_t *ll_member_access(pcodell_t *structure, const member_t *member, long line, const char *file);
pcodell_t *ll_assign(pcodell_t *dest, pcodell_t *value, int32_t size, long line, const char *file);
pcodell_t *ll_call(pcodell_t *function, pcodell_t *first_arg, long line, const char *file);
pcodell_t *ll_arg(pcodell_t *value, int no_bytes, long line, const char *file);
pcodell_t *ll_pre_increment(pcodell_t *operand, int32_t step, long line, const char *file);
pcodell_t *ll_post_increment(pcodell_t *operand, int32_t step, long line, const char *file);
pcodell_t *ll_pre_decrement(pcodell_t *operand, int32_t step, long line, const char *file);
pcodell_t *ll_post_decrement(pcodell_t *operand, int32_t step, long line, const char *file);
// A cast to target: the converted tree has a copy of target as its type.
pcodell_t *ll_cast(pcodell_t *tree, const type_t *target, long line, const char *file);
// The same, but the converted tree takes target's records themselves: for a
// target that nothing writes any more.
pcodell_t *ll_cast_shared(pcodell_t *tree, type_t *target, long line, const char *file);
int ll_can_cast(const type_t *source, const type_t *target, int report);

// Arithmetic and logic.
pcodell_t *ll_add(pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_sub(pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_mul(pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_div(pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_mod(pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_shift_left(pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_shift_right(pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_bitwise_and(pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_bitwise_or(pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_bitwise_xor(pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_bitwise_not(pcodell_t *operand, long line, const char *file);
pcodell_t *ll_less_than(pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_greater_than(pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *ll_equal(pcodell_t *left, pcodell_t *right, long line, const char *file);

// Compound assignments (destination, value); never folded.
pcodell_t *ll_add_assign(pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_sub_assign(pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_mul_assign(pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_div_assign(pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_mod_assign(pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_shift_left_assign(pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_shift_right_assign(pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_and_assign(pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_or_assign(pcodell_t *dest, pcodell_t *value, long line, const char *file);
pcodell_t *ll_xor_assign(pcodell_t *dest, pcodell_t *value, long line, const char *file);

#endif
