// The translation driver: threads the syntax tree into one pre-order
// sequence and feeds its nodes, as tokens, to the translation parser.
#ifndef COMPILER_TRN_DRIVER_H
#define COMPILER_TRN_DRIVER_H

#include "hl.h"
#include "unit.h"

struct stmt_t;
struct trn_value_t;

// Opens the unit's module in the symbol table and makes the translator's
// basic types; the code generator's symbols follow (genInit), then the
// translation of the syntax tree into the statement list (or null).
void trnBeginModule(unit_t &u);
stmt_t *trnTranslateAST(unit_t &u, pcodehl_t *root);

// Threads the subtree in pre-order behind the node threaded last.
void trnFlattenAST(unit_t &u, pcodehl_t *node);

// Token source of the translation parser: the kind of the next node on the
// thread, or -1 after the last node.
int zzlex(unit_t &u);
// The same for the generated parser: the node goes into word 0 of the
// token's value; the end of input is 0.
int zzlex(trn_value_t *lval, unit_t &u);

// The translation parser; 0 when the unit was accepted, 1 on an error. The
// start production leaves the unit's statements in the walk's record.
int zzparse(unit_t &u);

// Forgets the thread and the token source; a unit's walk starts afresh.
void trnResetTranslation(unit_t &u);

#endif
