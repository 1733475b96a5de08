// The code generator's entry points: start (before translation), the
// generation of a whole statement list, and the end.
#ifndef COMPILER_GEN_H
#define COMPILER_GEN_H

struct stmt_t;

// Declares the register and math-library symbols; only the Rusk family is
// supported (any other is an internal error).
void genInit();
void gen_init();
// Generates the code of every statement, function by function, into the
// output-code lists of the code sections.
void genTranslate(stmt_t *list);
void generate_code(stmt_t *list);
void genFree();

#endif
