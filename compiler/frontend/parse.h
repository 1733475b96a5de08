// The C parser's entry points and the resolution of inline-assembly
// operands.
#ifndef COMPILER_PARSE_H
#define COMPILER_PARSE_H

#include "hl.h"

// Start (0 when the scanner started), parse one translation unit, the tree
// built by the last parse (null when nothing was accepted), end.
int yyinitparse();
int yyparse();
pcodehl_t *hl_get_ast();
void yyuninitparse();

// The operand record of an inline-assembly operand expression: a symbol
// with an offset, or a plain number. Errors 1253 (not a constant) and 1104
// (zero divisor) are reported and parsing goes on.
asm_operand_t *resolve_asm_constant_expression(pcodehl_t *expr);

#endif
