// Statements: structured statements lowered to labels, unconditional jumps
// and conditional jumps around the statement lists of their parts.
#include "trn_stmt.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "diag.h"
#include "hl.h"
#include "ll.h"
#include "trn_decl.h"
#include "trn_expr.h"
#include "type.h"
#include "util.h"

namespace {

struct target_t {
    symbol_t *label;
    target_t *next;
};

target_t *sBreakStack = nullptr;
target_t *sContinueStack = nullptr;
int s_label_counter = 0;
char s_label_name[256];

void s_push(target_t **stack, symbol_t *label)
{
    target_t *t = static_cast<target_t *>(hl_alloc(sizeof *t));
    t->label = label;
    t->next = *stack;
    *stack = t;
}

void s_pop(target_t **stack)
{
    KV_ASSERT(*stack != nullptr);
    target_t *t = *stack;
    *stack = t->next;
    std::free(t);
}

stmt_t *s_stmt(pcodell_t *tree)
{
    return stmtCreate(tree);
}

stmt_t *s_join(stmt_t *a, stmt_t *b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return stmtAppend(a, b);
}

// A label statement; the label records the statement that defines it.
stmt_t *s_label_stmt(symbol_t *label, long line, const char *file)
{
    stmt_t *s = s_stmt(ll_label(label, line, file));
    label->data.var.label_stmt = s;
    return s;
}

stmt_t *s_jump(symbol_t *label, long line, const char *file)
{
    return s_stmt(ll_jump_statement(label, line, file));
}

symbol_t *s_internal_label(const char *prefix)
{
    return sym_create_label(sGetInternalLabelName(prefix));
}

int s_constant_is_zero(const pcodell_t *p)
{
    constant_t c = ll_get_constant_value(p);
    if (p->type && type_is_float(p->type))
        return c.value.flt == 0.0f;
    return get_signed_constant_value(c.type, c.value.word) == 0;
}

int s_is_scalar(const pcodell_t *p)
{
    return p && p->type && is_type_scalar(p->type);
}

// Removes the label from the forward references; 1 when it was there.
int s_forget_forward_reference(symbol_t *label)
{
    for (trn_label_ref_t **r = &sLabelForwardReferenceList; *r; r = &(*r)->next)
        if ((*r)->label == label) {
            trn_label_ref_t *gone = *r;
            *r = gone->next;
            std::free(gone);
            return 1;
        }
    return 0;
}

// A new label named before its definition, put in front of the forward
// references.
symbol_t *s_forward_label(const char *name)
{
    symbol_t *label = sym_create_label(name);
    trn_label_ref_t *r = static_cast<trn_label_ref_t *>(hl_alloc(sizeof *r));
    r->label = label;
    r->next = sLabelForwardReferenceList;
    sLabelForwardReferenceList = r;
    return label;
}

// A test that leaves the loop when the condition's negation holds: no
// statement when it never does, a jump when it always does.
stmt_t *s_exit_test(pcodell_t *test, symbol_t *target, long line, const char *file)
{
    if (is_pcodell_constant(test)) {
        if (s_constant_is_zero(test))
            return s_stmt(trnNop(line, file));
        return s_jump(target, line, file);
    }
    return s_stmt(ll_if_statement(test, target, line, file));
}

} // namespace

const char *sGetInternalLabelName(const char *prefix)
{
    KV_ASSERT(std::strlen(prefix) <= 242);
    std::snprintf(s_label_name, sizeof s_label_name, "___%s_lbl%05d", prefix, s_label_counter++);
    return s_label_name;
}

void sPushBreakTarget(symbol_t *label) { s_push(&sBreakStack, label); }
void sPushContinueTarget(symbol_t *label) { s_push(&sContinueStack, label); }
void sPopBreakTarget() { s_pop(&sBreakStack); }
void sPopContinueTarget() { s_pop(&sContinueStack); }

pcodell_t *trnNop(long line, const char *file)
{
    return ll_nop_statement(line, file);
}

stmt_t *trnCompoundStatement(stmt_t *statements, stmt_t *declarations)
{
    return s_join(declarations, statements);
}

stmt_t *trnLabel(const char *name, stmt_t *statements, long line, const char *file)
{
    symbol_t *label = sym_lookup_label(name);
    if (!label)
        label = sym_create_label(name);
    else if (!s_forget_forward_reference(label))
        post_error(1512, name);
    return s_join(s_label_stmt(label, line, file), statements);
}

stmt_t *trnEnumLabel(const char *name, stmt_t *statements, long line, const char *file)
{
    symbol_t *label = sym_lookup_label(name);
    if (label)
        post_error(1512, name);
    else
        label = sym_create_label(name);
    pcodell_t *first = statements ? statements->tree : nullptr;
    return s_stmt(ll_enum_label(first, label, line, file));
}

stmt_t *trnJumpStatement(const char *name, long line, const char *file)
{
    symbol_t *label = sym_lookup_label(name);
    if (!label) {
        label = s_forward_label(name);
    }
    stmt_t *s = s_jump(label, line, file);
    label->data.var.label_stmt = s;
    return s;
}

stmt_t *trnIfStatement(pcodell_t *cond, stmt_t *then_part, long line, const char *file)
{
    if (!s_is_scalar(cond)) {
        post_error(1117);
        return then_part;
    }
    if (is_pcodell_constant(cond) && !s_constant_is_zero(cond)) {
        pcodellFreeTree(cond);
        return then_part;
    }
    symbol_t *end = s_internal_label("if");
    if (is_pcodell_constant(cond)) {
        pcodellFreeTree(cond);
        return s_join(s_join(s_jump(end, line, file), then_part),
                      s_join(s_label_stmt(end, line, file), s_stmt(trnNop(line, file))));
    }
    pcodell_t *test = trnTest(trnLogicalNot(cond, line, file), line, file);
    stmt_t *result = s_stmt(ll_if_statement(test, end, line, file));
    result = s_join(result, then_part);
    return s_join(result, s_join(s_label_stmt(end, line, file), s_stmt(trnNop(line, file))));
}

stmt_t *trnIfElseStatement(pcodell_t *cond, stmt_t *then_part, stmt_t *else_part, long line,
                           const char *file, long else_line, const char *else_file)
{
    if (!s_is_scalar(cond)) {
        post_error(1117);
        return then_part;
    }
    symbol_t *end = sym_create_label(sGetInternalLabelName("if"));
    symbol_t *else_start = sym_create_label(sGetInternalLabelName("else"));
    if (!is_pcodell_constant(cond)) {
        pcodell_t *test = trnTest(trnLogicalNot(cond, line, file), line, file);
        bool same_file = file && else_file && std::strcmp(file, else_file) == 0;
        long jump_line = (else_line > line && same_file) ? else_line - 1 : else_line;
        const char *jump_file = (else_line > line && same_file) ? file : else_file;
        stmt_t *r = s_stmt(ll_if_statement(test, else_start, line, file));
        r = s_join(r, then_part);
        r = s_join(r, s_jump(end, jump_line, jump_file));
        r = s_join(r, s_label_stmt(else_start, else_line, else_file));
        r = s_join(r, else_part);
        return s_join(r, s_label_stmt(end, else_line, else_file));
    }
    const bool zero = s_constant_is_zero(cond);
    pcodellFreeTree(cond);
    if (zero) {
        post_error(2055);
        stmt_t *r = s_jump(else_start, line, file);
        r = s_join(r, then_part);
        r = s_join(r, s_jump(end, else_line, else_file));
        r = s_join(r, s_label_stmt(else_start, else_line, else_file));
        r = s_join(r, else_part);
        return s_join(r, s_label_stmt(end, else_line, else_file));
    }
    post_error(2056);
    stmt_t *r = s_join(then_part, s_jump(end, else_line, else_file));
    r = s_join(r, else_part);
    return s_join(r, s_label_stmt(end, else_line, else_file));
}

void trnEnterLoopStatement(const char *prefix, symbol_t **continue_label, symbol_t **break_label)
{
    symbol_t *cont = s_internal_label(prefix);
    symbol_t *brk = s_internal_label(prefix);
    sPushBreakTarget(brk);
    sPushContinueTarget(cont);
    *continue_label = cont;
    *break_label = brk;
}

stmt_t *trnWhileStatement(pcodell_t *cond, stmt_t *body, symbol_t *continue_label,
                          symbol_t *break_label, long line, const char *file)
{
    sPopBreakTarget();
    sPopContinueTarget();
    if (!s_is_scalar(cond)) {
        post_error(1118);
        return body;
    }
    pcodell_t *test = trnTest(trnLogicalNot(cond, line, file), line, file);
    stmt_t *r = s_label_stmt(continue_label, line, file);
    r = s_join(r, s_exit_test(test, break_label, line, file));
    r = s_join(r, body);
    r = s_join(r, s_jump(continue_label, line, file));
    return s_join(r, s_label_stmt(break_label, line, file));
}

stmt_t *trnDoWhileStatement(pcodell_t *cond, stmt_t *body, symbol_t *continue_label,
                            symbol_t *break_label, long line, const char *file)
{
    sPopBreakTarget();
    sPopContinueTarget();
    if (!s_is_scalar(cond)) {
        post_error(1119);
        return body;
    }
    symbol_t *top = s_internal_label("do");
    pcodell_t *test = trnTest(cond, line, file);
    stmt_t *r = s_label_stmt(top, line, file);
    r = s_join(r, body);
    r = s_join(r, s_label_stmt(continue_label, line, file));
    r = s_join(r, s_exit_test(test, top, line, file));
    return s_join(r, s_label_stmt(break_label, line, file));
}

stmt_t *trnForStatement(pcodell_t *init, pcodell_t *cond, pcodell_t *step, stmt_t *body,
                        symbol_t *continue_label, symbol_t *break_label, long line, const char *file)
{
    sPopBreakTarget();
    sPopContinueTarget();
    if (!cond)
        cond = trnConstant(0, 1, line, file);
    if (!s_is_scalar(cond)) {
        post_error(1120);
        return body;
    }
    symbol_t *top = s_internal_label("for");
    stmt_t *r = s_stmt(init ? trnUnusedValue(init) : trnNop(line, file));
    r = s_join(r, s_label_stmt(top, line, file));
    if (is_pcodell_constant(cond)) {
        if (s_constant_is_zero(cond))
            r = s_join(r, s_jump(break_label, line, file));
        pcodellFreeTree(cond);
    } else {
        pcodell_t *test = trnTest(trnLogicalNot(cond, line, file), line, file);
        r = s_join(r, s_stmt(ll_if_statement(test, break_label, line, file)));
    }
    r = s_join(r, body);
    r = s_join(r, s_label_stmt(continue_label, line, file));
    if (step)
        r = s_join(r, s_stmt(trnUnusedValue(step)));
    r = s_join(r, s_jump(top, line, file));
    return s_join(r, s_label_stmt(break_label, line, file));
}

stmt_t *trnBreakStatement(long line, const char *file)
{
    if (!sBreakStack) {
        post_error(1125);
        return s_stmt(trnNop(line, file));
    }
    return s_jump(sBreakStack->label, line, file);
}

stmt_t *trnContinueStatement(long line, const char *file)
{
    if (!sContinueStack) {
        post_error(1126);
        return s_stmt(trnNop(line, file));
    }
    return s_jump(sContinueStack->label, line, file);
}

namespace {

bool s_is_arith(const type_t *t)
{
    return t && trn_is_arithmetic(t);
}

bool s_is_void(const type_t *t)
{
    return t && t->type == BASIC_TYPE && t->data.basic.base == BT_VOID;
}

// Whether a value of type `e` may be returned from a function returning `r`.
bool s_return_suits(const pcodell_t *value, const type_t *e, const type_t *r)
{
    if (s_is_arith(e) && s_is_arith(r))
        return true;
    if (e->type == SUE_TYPE && r->type == SUE_TYPE && trn_is_su(e) && trn_is_su(r))
        return are_types_compatible(e, r, 0) != 0;
    if (e->type == POINTER_TYPE && r->type == POINTER_TYPE) {
        const type_t *pe = e->next, *pr = r->next;
        if (pe && pr && are_types_compatible(pe, pr, 0))
            return true;
        if (pe && pr && (s_is_void(pe) || s_is_void(pr)))
            return pe->is_const == pr->is_const && pe->is_volatile == pr->is_volatile &&
                   pe->location == pr->location && pe->range == pr->range;
        return false;
    }
    return r->type == POINTER_TYPE && is_pcodell_constant(value) && s_constant_is_zero(value);
}

} // namespace

stmt_t *trnReturnStatement(pcodell_t *value, long line, const char *file)
{
    KV_ASSERT(sReturnLabel != nullptr && sReturnType != nullptr);
    const type_t *r = sReturnType;
    if (!value) {
        if (!s_is_void(r))
            post_error(2053);
        return s_jump(sReturnLabel, line, file);
    }
    if (s_is_void(r)) {
        post_error(2052);
        return s_jump(sReturnLabel, line, file);
    }
    const type_t *e = value->type;
    if (!e || !s_return_suits(value, e, r)) {
        if (e && is_type_scalar(e) && is_type_scalar(r)) {
            post_error(2054);
        } else {
            post_error(1116);
            return s_jump(sReturnLabel, line, file);
        }
    }
    if (is_type_scalar(r))
        value = trnCast(value, r, line, file);
    pcodell_t *before = nullptr;
    value = trnSplitAggregateSequence(value, &before);
    stmt_t *ret = s_stmt(ll_return_statement(value, s_param_frame_size, sReturnLabel, line, file));
    return before != nullptr ? s_join(s_stmt(before), ret) : ret;
}

// ------------------------------------------------------------------ switch

namespace {

switch_record_t *sSwitchStack = nullptr;

bool s_is_integer_constant(const pcodell_t *p)
{
    return p && is_pcodell_constant(p) && p->type && type_is_integer(p->type);
}

} // namespace

// A switch's case values, looked up for each new case: a switch of many
// cases costs no walk of the earlier ones.
struct switch_values_t {
    std::unordered_set<int32_t> seen;
};

pcodell_t *trnSwitchStatementBegin(pcodell_t *expr, long line, const char *file)
{
    switch_record_t *sw = static_cast<switch_record_t *>(hl_alloc(sizeof *sw));
    sw->enclosing = sSwitchStack;
    sw->values = new switch_values_t();
    sSwitchStack = sw;
    if (!expr || !expr->type || !type_is_integer(expr->type)) {
        post_error(1112);
        expr = ll_new_signed_const(0, line, file);
    }
    expr = trn_integer_promotion(expr, line, file);
    sw->exit_label = s_internal_label("switchexit");
    sw->type = type_copy(expr->type);
    sPushBreakTarget(sw->exit_label);
    return expr;
}

stmt_t *trnCaseStatement(pcodell_t *value, stmt_t *statements, long line, const char *file)
{
    if (!s_is_integer_constant(value)) {
        post_error(1113);
        return statements;
    }
    switch_record_t *sw = sSwitchStack;
    if (!sw) {
        post_error(1114);
        return statements;
    }
    pcodell_t *converted = trnCast(value, sw->type, line, file);
    constant_t c = ll_get_constant_value(converted);
    pcodellFreeTree(converted);
    int32_t v = type_is_signed(sw->type) ? get_signed_constant_value(c.type, c.value.word)
                                         : static_cast<int32_t>(c.value.word);
    if (!sw->values->seen.insert(v).second) {
        post_error(1515, static_cast<long>(v));
        return statements;
    }
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "case_%ld", static_cast<long>(v));
    symbol_t *label = s_internal_label(prefix);
    switch_case_t *e = static_cast<switch_case_t *>(hl_alloc(sizeof *e));
    e->value = v;
    e->label = label;
    e->next = sw->cases;
    sw->cases = e;
    return s_join(s_label_stmt(label, line, file), statements);
}

stmt_t *trnDefaultStatement(stmt_t *statements, long line, const char *file)
{
    switch_record_t *sw = sSwitchStack;
    if (!sw || sw->default_label) {
        post_error(sw ? 1115 : 1159);
        return statements;
    }
    sw->default_label = s_internal_label("default");
    return s_join(s_label_stmt(sw->default_label, line, file), statements);
}

stmt_t *trnSwitchStatementEnd(pcodell_t *expr, stmt_t *body, long line, const char *file)
{
    switch_record_t *sw = sSwitchStack;
    KV_ASSERT(sw != nullptr);
    sSwitchStack = sw->enclosing;
    sw->enclosing = nullptr;
    delete sw->values;
    sw->values = nullptr;
    sPopBreakTarget();
    stmt_t *r = s_stmt(ll_switch_statement(expr, sw, line, file));
    r = s_join(r, body);
    return s_join(r, s_label_stmt(sw->exit_label, line, file));
}

stmt_t *trnAssembly(asm_item_t *items, long line, const char *file)
{
    if (s_current_function)
        s_current_function->data.var.has_asm = 1;
    for (asm_item_t *item = items; item; item = item->next) {
        if (item->kind == LABEL_HINST) {
            symbol_t *label = sym_lookup_label(item->name);
            if (!label)
                label = sym_create_label(item->name);
            else
                s_forget_forward_reference(label);
            item->label = label;
            continue;
        }
        KV_ASSERT(item->kind == INST_HINST);
        for (asm_operand_t *op = item->operands; op; op = op->next) {
            if (!op->symbol_name)
                continue;
            symbol_t *sym = sym_lookup_sym(op->symbol_name, 0);
            if (!sym)
                sym = sym_lookup_label(op->symbol_name);
            if (!sym)
                sym = s_forward_label(op->symbol_name);
            op->symbol = sym;
        }
    }
    if (items) {
        line = items->line;
        file = items->file;
    }
    return s_stmt(ll_assembly(items, line, file));
}
