// The C parser's entry points and the resolution of inline-assembly
// operands.
#ifndef COMPILER_PARSE_H
#define COMPILER_PARSE_H

#include "hl.h"

// Start (0 when the scanner started: the file scope is open), parse one
// translation unit from the scanner's input into the unit's syntax tree
// (u.tree; null when nothing was accepted), the tree built by the last parse,
// end (the scopes, the scanner's tables and its input freed).
int yyinitparse(unit_t &u);
int yyparse(unit_t &u);
pcodehl_t *hl_get_ast(unit_t &u);
void yyuninitparse(unit_t &u);

// The operand record of an inline-assembly operand expression: a symbol
// with an offset, or a plain number. Errors 1253 (not a constant) and 1104
// (zero divisor) are reported and parsing goes on.
asm_operand_t *resolve_asm_constant_expression(unit_t &u, pcodehl_t *expr);

#endif
