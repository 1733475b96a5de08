// Declarations: storage classes, initializer items and the function state
// flags that the translation parser reads.
#ifndef COMPILER_TRN_DECL_H
#define COMPILER_TRN_DECL_H

#include <cstdint>

#include "hl.h"
#include "init.h"
#include "sym.h"
#include "unit.h"

// The storage class that the type words name; a second storage-class word
// is 1160 (the last counts); a typedef word ends the compilation.
int32_t trnResolveSclass(unit_t &u, const typehl_t *words);

// An initializer value item at the tree's position.
init_item_t *trnInitializerValue(unit_t &u, pcodell_t *tree);
// The second chain behind the first; when braced, enclosed between an
// opening and a closing item (the opening item is the result).
init_item_t *trnInitializerList(unit_t &u, init_item_t *first, init_item_t *second, int braced);

// Inside a function definition; inside its body.
int trnInFunction(unit_t &u);
int trnInFunctionBody(unit_t &u);

// Switch of static activation records (read by nothing else in this build).
int trnSetStaticActivationRecords(unit_t &u, int on);
int areActivationRecordsStatic(unit_t &u);

// A label of the function being defined named before its definition
// (trn_function_t::forward_labels).
struct trn_label_ref_t {
    symbol_t *label;
    trn_label_ref_t *next;
};

// Opens the definition of the declared function `name`; the result is its
// symbol. 1504 when it was defined before.
symbol_t *trn_begin_function(unit_t &u, const char *name);
// Starts the body: parameters get their frame offsets, the parameter
// declared last first (1300 once they exceed the frame).
void trn_begin_function_body(unit_t &u);
// The function's statements: its begin mark, the parameters, the body, the
// return label at the end position and the end mark. Labels still waiting
// for their definition are 1111.
stmt_t *trnFunction(unit_t &u, symbol_t *func, stmt_t *params, stmt_t *body, long line, const char *file,
                    long end_line, const char *end_file);
// Queues a parameter of the function being defined for its frame offset.
void trnQueueParameter(unit_t &u, symbol_t *param);

// Enters (or merges) a declared name with the dialect's storage-class,
// linkage and redeclaration rules; null when the declaration is in error.
symbol_t *trn_declare_sym(unit_t &u, const char *name, type_t *type, int32_t sclass, int in_prototype,
                          int is_parameter, long line, const char *file);

// Initialises the declared symbol: definition marks, the initializer's
// statements, its section and, for automatic locals, its frame offset.
stmt_t *trnProcessInitializers(unit_t &u, symbol_t *sym, init_item_t *items);

// A local of the function being defined, of the default local class
// (static for overlay), that holds an argument's value (of the type given)
// while later arguments run (a statically stored parameter's, which the
// alias takes after the last argument that holds a call).
symbol_t *trnDeclareArgTemp(unit_t &u, const type_t *type, long line, const char *file);

// Closes the unit: checks of static functions, and the string table's
// section and initialised strings appended to the list.
stmt_t *trnPostProcess(unit_t &u, stmt_t *list);

// Forgets the function lists, the function state and the statements'
// labels and targets: what a new unit starts with.
void trnResetDeclarations(unit_t &u);

struct pragma_t;
// A pragma that reaches the translator: section and temporary-data
// pragmas become their nodes, the others a no-operation.
pcodell_t *trnPragma(unit_t &u, const pragma_t *record, long line, const char *file);

#endif
