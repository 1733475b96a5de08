// Declarations: storage classes, initializer items and the function state
// flags that the translation parser reads.
#ifndef COMPILER_TRN_DECL_H
#define COMPILER_TRN_DECL_H

#include <cstdint>

#include "hl.h"
#include "init.h"
#include "sym.h"

// The storage class that the type words name; a second storage-class word
// is 1160 (the last counts); a typedef word ends the compilation.
int32_t trnResolveSclass(const typehl_t *words);

// An initializer value item at the tree's position.
init_item_t *trnInitializerValue(pcodell_t *tree);
// The second chain behind the first; when braced, enclosed between an
// opening and a closing item (the opening item is the result).
init_item_t *trnInitializerList(init_item_t *first, init_item_t *second, int braced);

// Inside a function definition; inside its body.
int trnInFunction();
int trnInFunctionBody();

// Switch of static activation records (read by nothing else in this build).
int trnSetStaticActivationRecords(int on);
int areActivationRecordsStatic();

// State of the function being defined, shared with the statements.
struct trn_label_ref_t {
    symbol_t *label;
    trn_label_ref_t *next;
};
extern int sInFunctionFlag;     // inside a function definition
extern int sInFunctionBodyFlag; // inside its body
extern symbol_t *s_current_function;
extern symbol_t *sReturnLabel;
extern type_t *sReturnType;
extern int32_t s_param_frame_size;
extern int32_t s_stack_frame_size;
// Labels named before their definition, newest first.
extern trn_label_ref_t *sLabelForwardReferenceList;

// Opens the definition of the declared function `name`; the result is its
// symbol. 1504 when it was defined before.
symbol_t *trn_begin_function(const char *name);
// Starts the body: parameters get their frame offsets, the parameter
// declared last first (1300 once they exceed the frame).
void trn_begin_function_body();
// The function's statements: its begin mark, the parameters, the body, the
// return label at the end position and the end mark. Labels still waiting
// for their definition are 1111.
stmt_t *trnFunction(symbol_t *func, stmt_t *params, stmt_t *body, long line, const char *file,
                    long end_line, const char *end_file);
// Queues a parameter of the function being defined for its frame offset.
void trn_queue_parameter(symbol_t *param);

// Enters (or merges) a declared name with the dialect's storage-class,
// linkage and redeclaration rules; null when the declaration is in error.
symbol_t *trn_declare_sym(const char *name, type_t *type, int32_t sclass, int in_prototype, int is_parameter,
                          long line, const char *file);

// Initialises the declared symbol: definition marks, the initializer's
// statements, its section and, for automatic locals, its frame offset.
stmt_t *trnProcessInitializers(symbol_t *sym, init_item_t *items);

#ifdef KVCC_TRADITIONAL
// A local of the function being defined, of the default local class
// (static for overlay), that holds an argument's value (of the type given)
// while later arguments run.
symbol_t *trn_declare_arg_temp(const type_t *type, long line, const char *file);
#endif

// Closes the unit: checks of static functions, and the string table's
// section and initialised strings appended to the list.
stmt_t *trnPostProcess(stmt_t *list);

// Forgets the function lists and the function state (one unit per run;
// tests translate several in one process).
void trn_reset_declarations();

struct pragma_t;
// A pragma that reaches the translator: section and temporary-data
// pragmas become their nodes, the others a no-operation.
pcodell_t *trnPragma(const pragma_t *record, long line, const char *file);

#endif
