// Statements: structured statements lowered to labels, jumps and tests.
#ifndef COMPILER_TRN_STMT_H
#define COMPILER_TRN_STMT_H

#include "pcodell.h"
#include "sym.h"
#include "unit.h"

pcodell_t *trnNop(unit_t &u, long line, const char *file);
stmt_t *trnCompoundStatement(stmt_t *statements, stmt_t *declarations);

stmt_t *trnLabel(unit_t &u, const char *name, stmt_t *statements, long line, const char *file);
stmt_t *trnEnumLabel(unit_t &u, const char *name, stmt_t *statements, long line, const char *file);
stmt_t *trnJumpStatement(unit_t &u, const char *name, long line, const char *file);

stmt_t *trnIfStatement(unit_t &u, pcodell_t *cond, stmt_t *then_part, long line, const char *file);
stmt_t *trnIfElseStatement(unit_t &u, pcodell_t *cond, stmt_t *then_part, stmt_t *else_part, long line,
                           const char *file, long else_line, const char *else_file);

// Loop marker: makes the continue and the break label of a loop and pushes
// them as the targets of continue and break.
void trnEnterLoopStatement(unit_t &u, const char *prefix, symbol_t **continue_label, symbol_t **break_label);
stmt_t *trnWhileStatement(unit_t &u, pcodell_t *cond, stmt_t *body, symbol_t *continue_label,
                          symbol_t *break_label, long line, const char *file);
stmt_t *trnDoWhileStatement(unit_t &u, pcodell_t *cond, stmt_t *body, symbol_t *continue_label,
                            symbol_t *break_label, long line, const char *file);
// Each expression may be null.
stmt_t *trnForStatement(unit_t &u, pcodell_t *init, pcodell_t *cond, pcodell_t *step, stmt_t *body,
                        symbol_t *continue_label, symbol_t *break_label, long line, const char *file);
stmt_t *trnBreakStatement(unit_t &u, long line, const char *file);
stmt_t *trnContinueStatement(unit_t &u, long line, const char *file);

// A return of the value (or none) through the function's return label.
stmt_t *trnReturnStatement(unit_t &u, pcodell_t *value, long line, const char *file);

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
pcodell_t *trnSwitchStatementBegin(unit_t &u, pcodell_t *expr, long line, const char *file);
stmt_t *trnCaseStatement(unit_t &u, pcodell_t *value, stmt_t *statements, long line, const char *file);
stmt_t *trnDefaultStatement(unit_t &u, stmt_t *statements, long line, const char *file);
stmt_t *trnSwitchStatementEnd(unit_t &u, pcodell_t *expr, stmt_t *body, long line, const char *file);

// An inline-assembly block; its function is marked as holding one.
stmt_t *trnAssembly(unit_t &u, asm_item_t *items, long line, const char *file);

// A name "___<prefix>_lblNNNNN" in a buffer that the next call overwrites.
const char *sGetInternalLabelName(unit_t &u, const char *prefix);

void sPushBreakTarget(unit_t &u, symbol_t *label);
void sPushContinueTarget(unit_t &u, symbol_t *label);
void sPopBreakTarget(unit_t &u);
void sPopContinueTarget(unit_t &u);

#endif
