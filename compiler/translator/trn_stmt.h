// Statements: structured statements lowered to labels, jumps and tests.
#ifndef COMPILER_TRN_STMT_H
#define COMPILER_TRN_STMT_H

#include "pcodell.h"
#include "sym.h"

pcodell_t *trnNop(long line, const char *file);
stmt_t *trnCompoundStatement(stmt_t *statements, stmt_t *declarations);

stmt_t *trnLabel(const char *name, stmt_t *statements, long line, const char *file);
stmt_t *trnEnumLabel(const char *name, stmt_t *statements, long line, const char *file);
stmt_t *trnJumpStatement(const char *name, long line, const char *file);

stmt_t *trnIfStatement(pcodell_t *cond, stmt_t *then_part, long line, const char *file);
stmt_t *trnIfElseStatement(pcodell_t *cond, stmt_t *then_part, stmt_t *else_part, long line,
                           const char *file, long else_line, const char *else_file);

// Loop marker: makes the continue and the break label of a loop and pushes
// them as the targets of continue and break.
void trnEnterLoopStatement(const char *prefix, symbol_t **continue_label, symbol_t **break_label);
stmt_t *trnWhileStatement(pcodell_t *cond, stmt_t *body, symbol_t *continue_label,
                          symbol_t *break_label, long line, const char *file);
stmt_t *trnDoWhileStatement(pcodell_t *cond, stmt_t *body, symbol_t *continue_label,
                            symbol_t *break_label, long line, const char *file);
// Each expression may be null.
stmt_t *trnForStatement(pcodell_t *init, pcodell_t *cond, pcodell_t *step, stmt_t *body,
                        symbol_t *continue_label, symbol_t *break_label, long line, const char *file);
stmt_t *trnBreakStatement(long line, const char *file);
stmt_t *trnContinueStatement(long line, const char *file);

// A return of the value (or none) through the function's return label.
stmt_t *trnReturnStatement(pcodell_t *value, long line, const char *file);

// A switch record: its case values with their labels, the default and the
// exit label; the switch node owns it.
struct switch_case_t {
    int32_t value;
    symbol_t *label;
    switch_case_t *next;
};
struct switch_values_t;
struct switch_record_t {
    type_t *type;            // the promoted type of the controlling expression
    symbol_t *exit_label;
    symbol_t *default_label; // null until a default label is seen
    switch_case_t *cases;    // newest first
    switch_record_t *enclosing;
    switch_values_t *values; // the case values so far, while the switch is open
};

// Switch marker: opens a switch record and makes the controlling
// expression's promoted form the result.
pcodell_t *trnSwitchStatementBegin(pcodell_t *expr, long line, const char *file);
stmt_t *trnCaseStatement(pcodell_t *value, stmt_t *statements, long line, const char *file);
stmt_t *trnDefaultStatement(stmt_t *statements, long line, const char *file);
stmt_t *trnSwitchStatementEnd(pcodell_t *expr, stmt_t *body, long line, const char *file);

// An inline-assembly block; its function is marked as holding one.
stmt_t *trnAssembly(asm_item_t *items, long line, const char *file);

// A name "___<prefix>_lblNNNNN" in a buffer that the next call overwrites.
const char *sGetInternalLabelName(const char *prefix);

void sPushBreakTarget(symbol_t *label);
void sPushContinueTarget(symbol_t *label);
void sPopBreakTarget();
void sPopContinueTarget();

#endif
