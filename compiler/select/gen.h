// The code generator's entry points: start (before translation), the
// generation of a whole statement list, and the end.
#ifndef COMPILER_GEN_H
#define COMPILER_GEN_H

struct stmt_t;
struct unit_t;

// Declares the register and math-library symbols; only the Rusk family is
// supported (any other is an internal error).
void genInit(unit_t &u);
void gen_init(unit_t &u);
// Generates the code of every statement, function by function, into the
// output-code lists of the code sections; what the reductions kept from
// statement to statement is let go at the end.
void genTranslate(unit_t &u, stmt_t *list);
void generate_code(unit_t &u, stmt_t *list);
void genFree(unit_t &u);

#endif
