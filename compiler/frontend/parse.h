// The C parser's entry points (see passes.h for the driver's view) and the
// resolution of inline-assembly operands.
#ifndef COMPILER_PARSE_H
#define COMPILER_PARSE_H

#include "hl.h"
#include "passes.h"

// The operand record of an inline-assembly operand expression: a symbol
// with an offset, or a plain number. Errors 1253 (not a constant) and 1104
// (zero divisor) are reported and parsing goes on.
asm_operand_t *resolve_asm_constant_expression(pcodehl_t *expr);

#endif
