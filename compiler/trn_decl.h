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
extern symbol_t *s_current_function;
extern symbol_t *sReturnLabel;
extern type_t *sReturnType;
extern int32_t s_param_frame_size;
extern int32_t s_stack_frame_size;
// Labels named before their definition, newest first.
extern trn_label_ref_t *sLabelForwardReferenceList;

#endif
