// The translation driver: threads the syntax tree into one pre-order
// sequence and feeds its nodes, as tokens, to the translation parser.
#ifndef COMPILER_TRN_DRIVER_H
#define COMPILER_TRN_DRIVER_H

#include "hl.h"

struct stmt_t;

// Opens the unit's module in the symbol table and makes the translator's
// basic types; the code generator's symbols follow (genInit), then the
// translation of the syntax tree into the statement list (or null).
void trnBeginModule();
stmt_t *trnTranslateAST(pcodehl_t *root);

// Threads the subtree in pre-order behind the node threaded last.
void trnFlattenAST(pcodehl_t *node);

// Token source of the translation parser: the kind of the next node on the
// thread (its node in the token value), or -1 after the last node.
int zzlex();

// The node delivered by the latest zzlex call.
pcodehl_t *trn_last_token_node();

// The translation parser; 0 when the unit was accepted, 1 on an error.
int zzparse();

// Result of the translation, set when the start production is reduced.
extern stmt_t *sPcodeLL;

// Forgets the thread and the token source (one translation per run; tests
// run several in one process).
void trn_reset_translation();

#endif
