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
#include "trn_state.h"
#include "type.h"
#include "util.h"

// A target of break or continue, on the stack of the enclosing loops and
// switches (trn_stmts_t).
struct trn_target_t {
    symbol_t *label;
    trn_target_t *next;
};

namespace {

// Nodes are taken with hl_alloc and given back by s_pop with std::free; the label itself is only
// pointed to and outlives the node.
void s_push(trn_target_t **stack, symbol_t *label)
{
    trn_target_t *t = static_cast<trn_target_t *>(hl_alloc(sizeof *t));
    t->label = label;
    t->next = *stack;
    *stack = t;
}

// Popping an empty stack is a caller's error and stops at the assertion, so pushes and pops must
// balance on error paths too.
void s_pop(trn_target_t **stack)
{
    KV_ASSERT(*stack != nullptr);
    trn_target_t *t = *stack;
    *stack = t->next;
    std::free(t);
}

stmt_t *s_stmt(unit_t &u, pcodell_t *tree)
{
    return stmtCreate(u, tree);
}

stmt_t *s_join(stmt_t *a, stmt_t *b)
{
    // Either list may be null, meaning no statements, so callers chain parts without testing them.
    // stmtAppend is reached with two non-null lists only.
    if (!a)
        return b;
    if (!b)
        return a;
    return stmtAppend(a, b);
}

// A label statement; the label records the statement that defines it.
stmt_t *s_label_stmt(unit_t &u, symbol_t *label, long line, const char *file)
{
    stmt_t *s = s_stmt(u, ll_label(u, label, line, file));
    // Callers put this statement at the head of the list they build or in its middle, so the
    // label's link rather than the list leads to it.
    label->data.var.label_stmt = s;
    return s;
}

stmt_t *s_jump(unit_t &u, symbol_t *label, long line, const char *file)
{
    return s_stmt(u, ll_jump_statement(u, label, line, file));
}

symbol_t *s_internal_label(unit_t &u, const char *prefix)
{
    // The name lies in a buffer shared by the unit, so it is turned into a label at once, before
    // another name is asked for.
    return sym_create_label(u, sGetInternalLabelName(u, prefix));
}

// Expects a constant node. A float is compared by value, so negative zero counts as zero too;
// other constants are read as signed by their own type before the comparison.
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
int s_forget_forward_reference(unit_t &u, symbol_t *label)
{
    // r points at the link that leads to the current entry, so unlinking the head of the list
    // needs no case of its own.
    for (trn_label_ref_t **r = &u.trn->fn.forward_labels; *r; r = &(*r)->next)
        if ((*r)->label == label) {
            trn_label_ref_t *gone = *r;
            *r = gone->next;
            std::free(gone);
            // One match is enough: a label enters the list when a lookup by name has failed, and
            // later uses of the name find that label instead of adding it again.
            return 1;
        }
    return 0;
}

// A new label named before its definition, put in front of the forward
// references.
symbol_t *s_forward_label(unit_t &u, const char *name)
{
    // Callers must have looked the name up first, since this makes a new label without checking
    // for an old one. The entry stays until s_forget_forward_reference removes it at the
    // definition.
    symbol_t *label = sym_create_label(u, name);
    trn_label_ref_t *r = static_cast<trn_label_ref_t *>(hl_alloc(sizeof *r));
    r->label = label;
    r->next = u.trn->fn.forward_labels;
    u.trn->fn.forward_labels = r;
    return label;
}

// A test that leaves the loop when the condition's negation holds: no
// statement when it never does, a jump when it always does.
stmt_t *s_exit_test(unit_t &u, pcodell_t *test, symbol_t *target, long line, const char *file)
{
    // A while loop passes the negated condition and its break label, a do loop the plain condition
    // and its top label. So while (1) gives a constant 0 and a no-operation, while (0) a constant
    // 1 and a plain jump out.
    if (is_pcodell_constant(test)) {
        if (s_constant_is_zero(test))
            return s_stmt(u, trnNop(u, line, file));
        return s_jump(u, target, line, file);
    }
    return s_stmt(u, ll_if_statement(u, test, target, line, file));
}

} // namespace

const char *sGetInternalLabelName(unit_t &u, const char *prefix)
{
    // The longest name is 3 characters of underscores, 242 of prefix, 4 of "_lbl" and 5 digits:
    // 254, or 255 with the terminator. A counter above 99999 would take more digits.
    KV_ASSERT(std::strlen(prefix) <= 242);
    trn_stmts_t &S = u.trn->stmts;
    // The counter is shared by all prefixes of the unit and moves on with each call, so two labels
    // with the same prefix still get different names.
    std::snprintf(S.label_name, sizeof S.label_name, "___%s_lbl%05d", prefix, S.label_counter++);
    return S.label_name;
}

void sPushBreakTarget(unit_t &u, symbol_t *label) { s_push(&u.trn->stmts.break_targets, label); }
void sPushContinueTarget(unit_t &u, symbol_t *label) { s_push(&u.trn->stmts.continue_targets, label); }
void sPopBreakTarget(unit_t &u) { s_pop(&u.trn->stmts.break_targets); }
void sPopContinueTarget(unit_t &u) { s_pop(&u.trn->stmts.continue_targets); }

pcodell_t *trnNop(unit_t &u, long line, const char *file)
{
    return ll_nop_statement(u, line, file);
}

// The declarations come second in the parameters but first in the result, so their statements run
// before the body's.
stmt_t *trnCompoundStatement(stmt_t *statements, stmt_t *declarations)
{
    return s_join(declarations, statements);
}

stmt_t *trnLabel(unit_t &u, const char *name, stmt_t *statements, long line, const char *file)
{
    // Three cases: an unknown name gets a new label; a name used earlier by a goto is settled by
    // removing its forward reference; a known name with no forward reference is already defined
    // and is reported as 1512.
    symbol_t *label = sym_lookup_label(u, name);
    if (!label)
        label = sym_create_label(u, name);
    else if (!s_forget_forward_reference(u, label))
        post_error(u.diag, 1512, name);
    // After the error the existing label is used again, so the caller still gets a labelled list
    // and translation goes on.
    return s_join(s_label_stmt(u, label, line, file), statements);
}

stmt_t *trnEnumLabel(unit_t &u, const char *name, stmt_t *statements, long line, const char *file)
{
    symbol_t *label = sym_lookup_label(u, name);
    if (label)
        post_error(u.diag, 1512, name);
    else
        label = sym_create_label(u, name);
    pcodell_t *first = statements ? statements->tree : nullptr;
    return s_stmt(u, ll_enum_label(u, first, label, line, file));
}

stmt_t *trnJumpStatement(unit_t &u, const char *name, long line, const char *file)
{
    symbol_t *label = sym_lookup_label(u, name);
    // The first goto to an unknown name makes the label and its forward reference; a second goto
    // finds the label and adds no second entry.
    if (!label) {
        label = s_forward_label(u, name);
    }
    stmt_t *s = s_jump(u, label, line, file);
    label->data.var.label_stmt = s;
    return s;
}

stmt_t *trnIfStatement(unit_t &u, pcodell_t *cond, stmt_t *then_part, long line, const char *file)
{
    // With a non-scalar condition the body is returned untested, so that its statements are kept
    // and translation can go on after the error.
    if (!s_is_scalar(cond)) {
        post_error(u.diag, 1117);
        return then_part;
    }
    // A condition known to be true needs no test and no label: the result is the then part itself,
    // which may be null.
    if (is_pcodell_constant(cond) && !s_constant_is_zero(cond)) {
        pcodellFreeTree(cond);
        return then_part;
    }
    symbol_t *end = s_internal_label(u, "if");
    // A condition known to be false still keeps the then part, behind a jump, because a goto may
    // enter it through a label inside.
    if (is_pcodell_constant(cond)) {
        pcodellFreeTree(cond);
        return s_join(s_join(s_jump(u, end, line, file), then_part),
                      s_join(s_label_stmt(u, end, line, file), s_stmt(u, trnNop(u, line, file))));
    }
    // The test is negated because the jump skips the then part: if (v) x; becomes "if !v jump end;
    // x; end: nop".
    pcodell_t *test = trnTest(u, trnLogicalNot(u, cond, line, file), line, file);
    stmt_t *result = s_stmt(u, ll_if_statement(u, test, end, line, file));
    result = s_join(result, then_part);
    return s_join(result, s_join(s_label_stmt(u, end, line, file), s_stmt(u, trnNop(u, line, file))));
}

stmt_t *trnIfElseStatement(unit_t &u, pcodell_t *cond, stmt_t *then_part, stmt_t *else_part, long line,
                           const char *file, long else_line, const char *else_file)
{
    if (!s_is_scalar(cond)) {
        post_error(u.diag, 1117);
        return then_part;
    }
    // Both labels are made before the condition is looked at, so the numbers they take are the
    // same for constant and variable conditions.
    symbol_t *end = sym_create_label(u, sGetInternalLabelName(u, "if"));
    symbol_t *else_start = sym_create_label(u, sGetInternalLabelName(u, "else"));
    if (!is_pcodell_constant(cond)) {
        pcodell_t *test = trnTest(u, trnLogicalNot(u, cond, line, file), line, file);
        // Either file name may be null, and strcmp must not see a null; a missing name counts as a
        // different file.
        bool same_file = file && else_file && std::strcmp(file, else_file) == 0;
        long jump_line = (else_line > line && same_file) ? else_line - 1 : else_line;
        const char *jump_file = (else_line > line && same_file) ? file : else_file;
        stmt_t *r = s_stmt(u, ll_if_statement(u, test, else_start, line, file));
        r = s_join(r, then_part);
        r = s_join(r, s_jump(u, end, jump_line, jump_file));
        r = s_join(r, s_label_stmt(u, else_start, else_line, else_file));
        r = s_join(r, else_part);
        return s_join(r, s_label_stmt(u, end, else_line, else_file));
    }
    // The value has to be read before the tree is freed on the next line.
    const bool zero = s_constant_is_zero(cond);
    pcodellFreeTree(cond);
    if (zero) {
        post_error(u.diag, 2055);
        // The then part is kept though the jump passes over it, as labels inside it can still be
        // reached. The order is the same as for a variable condition, with a plain jump in place
        // of the test.
        stmt_t *r = s_jump(u, else_start, line, file);
        r = s_join(r, then_part);
        r = s_join(r, s_jump(u, end, else_line, else_file));
        r = s_join(r, s_label_stmt(u, else_start, else_line, else_file));
        r = s_join(r, else_part);
        return s_join(r, s_label_stmt(u, end, else_line, else_file));
    }
    post_error(u.diag, 2056);
    // No else label is placed here because nothing jumps to it: the then part is entered by
    // falling in, and the else part stands behind the jump to the end.
    stmt_t *r = s_join(then_part, s_jump(u, end, else_line, else_file));
    r = s_join(r, else_part);
    return s_join(r, s_label_stmt(u, end, else_line, else_file));
}

// Must run before the body is translated, as break and continue read the tops of these stacks. The
// matching loop function pops both, so each call here needs one call there with the same labels.
void trnEnterLoopStatement(unit_t &u, const char *prefix, symbol_t **continue_label, symbol_t **break_label)
{
    symbol_t *cont = s_internal_label(u, prefix);
    symbol_t *brk = s_internal_label(u, prefix);
    sPushBreakTarget(u, brk);
    sPushContinueTarget(u, cont);
    *continue_label = cont;
    *break_label = brk;
}

stmt_t *trnWhileStatement(unit_t &u, pcodell_t *cond, stmt_t *body, symbol_t *continue_label,
                          symbol_t *break_label, long line, const char *file)
{
    // The targets are popped before the condition is checked, so the early return on a non-scalar
    // condition leaves the stacks balanced. The do and for loops do the same.
    sPopBreakTarget(u);
    sPopContinueTarget(u);
    if (!s_is_scalar(cond)) {
        post_error(u.diag, 1118);
        return body;
    }
    pcodell_t *test = trnTest(u, trnLogicalNot(u, cond, line, file), line, file);
    // The continue label is also the top of the loop: continue and the jump at the end both lead
    // back to the test.
    stmt_t *r = s_label_stmt(u, continue_label, line, file);
    r = s_join(r, s_exit_test(u, test, break_label, line, file));
    r = s_join(r, body);
    r = s_join(r, s_jump(u, continue_label, line, file));
    return s_join(r, s_label_stmt(u, break_label, line, file));
}

stmt_t *trnDoWhileStatement(unit_t &u, pcodell_t *cond, stmt_t *body, symbol_t *continue_label,
                            symbol_t *break_label, long line, const char *file)
{
    sPopBreakTarget(u);
    sPopContinueTarget(u);
    if (!s_is_scalar(cond)) {
        post_error(u.diag, 1119);
        return body;
    }
    // A do loop needs a top label apart from the continue label, because continue must go to the
    // test below the body and not to the start of the body.
    symbol_t *top = s_internal_label(u, "do");
    pcodell_t *test = trnTest(u, cond, line, file);
    stmt_t *r = s_label_stmt(u, top, line, file);
    r = s_join(r, body);
    r = s_join(r, s_label_stmt(u, continue_label, line, file));
    // The condition is not negated here, since the jump goes back to the top when it holds; when
    // it fails, control falls through to the break label.
    r = s_join(r, s_exit_test(u, test, top, line, file));
    return s_join(r, s_label_stmt(u, break_label, line, file));
}

stmt_t *trnForStatement(unit_t &u, pcodell_t *init, pcodell_t *cond, pcodell_t *step, stmt_t *body,
                        symbol_t *continue_label, symbol_t *break_label, long line, const char *file)
{
    sPopBreakTarget(u);
    sPopContinueTarget(u);
    // A missing condition means true, so it is replaced by the constant 1 and then takes the
    // constant path below, which emits no test.
    if (!cond)
        cond = trnConstant(u, 0, 1, line, file);
    if (!s_is_scalar(cond)) {
        post_error(u.diag, 1120);
        return body;
    }
    symbol_t *top = s_internal_label(u, "for");
    // Without an init expression a no-operation takes its place, so the list starts with a
    // statement ahead of the top label in both cases.
    stmt_t *r = s_stmt(u, init ? trnUnusedValue(u, init) : trnNop(u, line, file));
    r = s_join(r, s_label_stmt(u, top, line, file));
    if (is_pcodell_constant(cond)) {
        // A constant zero gives an unconditional jump out before the body; any other constant
        // gives no statement. The tree is not part of the result in either case and is freed.
        if (s_constant_is_zero(cond))
            r = s_join(r, s_jump(u, break_label, line, file));
        pcodellFreeTree(cond);
    } else {
        pcodell_t *test = trnTest(u, trnLogicalNot(u, cond, line, file), line, file);
        r = s_join(r, s_stmt(u, ll_if_statement(u, test, break_label, line, file)));
    }
    r = s_join(r, body);
    // The continue label stands between the body and the step, so continue still runs the step
    // before the jump to the top tests again.
    r = s_join(r, s_label_stmt(u, continue_label, line, file));
    if (step)
        r = s_join(r, s_stmt(u, trnUnusedValue(u, step)));
    r = s_join(r, s_jump(u, top, line, file));
    return s_join(r, s_label_stmt(u, break_label, line, file));
}

stmt_t *trnBreakStatement(unit_t &u, long line, const char *file)
{
    // An empty stack means no loop or switch is open. The no-operation gives the caller a real
    // statement to append after the error.
    if (!u.trn->stmts.break_targets) {
        post_error(u.diag, 1125);
        return s_stmt(u, trnNop(u, line, file));
    }
    return s_jump(u, u.trn->stmts.break_targets->label, line, file);
}

stmt_t *trnContinueStatement(unit_t &u, long line, const char *file)
{
    // A switch pushes a break target but no continue target, so continue inside a switch goes to
    // the loop around it, and in a switch outside any loop it is an error.
    if (!u.trn->stmts.continue_targets) {
        post_error(u.diag, 1126);
        return s_stmt(u, trnNop(u, line, file));
    }
    return s_jump(u, u.trn->stmts.continue_targets->label, line, file);
}

namespace {

bool s_is_arith(const type_t *t)
{
    return t && trnIsArithmetic(t);
}

bool s_is_void(const type_t *t)
{
    return t && t->type == BASIC_TYPE && t->data.basic.base == BT_VOID;
}

// Whether a value of type `e` may be returned from a function returning `r`.
bool s_return_suits(const pcodell_t *value, const type_t *e, const type_t *r)
{
    // The rules run from arithmetic pairs to structures and unions, then pointers, then the null
    // constant. Both types must be non-null here; the caller checks e first.
    if (s_is_arith(e) && s_is_arith(r))
        return true;
    if (e->type == SUE_TYPE && r->type == SUE_TYPE && trnIsSu(e) && trnIsSu(r))
        return are_types_compatible(e, r, 0) != 0;
    if (e->type == POINTER_TYPE && r->type == POINTER_TYPE) {
        const type_t *pe = e->next, *pr = r->next;
        if (pe && pr && are_types_compatible(pe, pr, 0))
            return true;
        // A pointer to void suits a pointer to any object, either way round, but the pointed-to
        // types must then agree in const, volatile, location and range.
        if (pe && pr && (s_is_void(pe) || s_is_void(pr)))
            return pe->is_const == pr->is_const && pe->is_volatile == pr->is_volatile &&
                   pe->location == pr->location && pe->range == pr->range;
        return false;
    }
    // What is left is a value that is not a pointer: a constant zero may be returned as a null
    // pointer, so return 0; suits a pointer function.
    return r->type == POINTER_TYPE && is_pcodell_constant(value) && s_constant_is_zero(value);
}

} // namespace

stmt_t *trnReturnStatement(unit_t &u, pcodell_t *value, long line, const char *file)
{
    trn_function_t &F = u.trn->fn;
    // The function's return label and return type must be set before its first return statement is
    // translated.
    KV_ASSERT(F.return_label != nullptr && F.return_type != nullptr);
    const type_t *r = F.return_type;
    if (!value) {
        if (!s_is_void(r))
            post_error(u.diag, 2053);
        return s_jump(u, F.return_label, line, file);
    }
    if (s_is_void(r)) {
        post_error(u.diag, 2052);
        return s_jump(u, F.return_label, line, file);
    }
    const type_t *e = value->type;
    if (!e || !s_return_suits(value, e, r)) {
        // Two scalar types that do not suit each other, such as an int returned as a pointer, post
        // 2054 and go on to the cast below. Anything else, a value without a type included, posts
        // 1116 and drops the value for a plain jump.
        if (e && is_type_scalar(e) && is_type_scalar(r)) {
            post_error(u.diag, 2054);
        } else {
            post_error(u.diag, 1116);
            return s_jump(u, F.return_label, line, file);
        }
    }
    if (is_type_scalar(r))
        value = trnCast(u, value, r, line, file);
    pcodell_t *before = nullptr;
    // What the split puts into before has to run ahead of the return, so it becomes a statement of
    // its own; when it stays null the return stands alone.
    value = trnSplitAggregateSequence(u, value, &before);
    stmt_t *ret = s_stmt(u, ll_return_statement(u, value, F.param_frame_size, F.return_label, line, file));
    return before != nullptr ? s_join(s_stmt(u, before), ret) : ret;
}

// ------------------------------------------------------------------ switch

namespace {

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

pcodell_t *trnSwitchStatementBegin(unit_t &u, pcodell_t *expr, long line, const char *file)
{
    // The record is opened before the expression is checked, so a bad expression still leaves one
    // for trnSwitchStatementEnd to close. The case list and default label are not set here and are
    // read as null until filled, so the allocation has to start zeroed.
    switch_record_t *sw = static_cast<switch_record_t *>(hl_alloc(sizeof *sw));
    sw->enclosing = u.trn->stmts.switches;
    sw->values = new switch_values_t();
    u.trn->stmts.switches = sw;
    if (!expr || !expr->type || !type_is_integer(expr->type)) {
        post_error(u.diag, 1112);
        // A constant 0 stands in for an expression that is missing or not an integer, so that the
        // promotion and the case conversions below have a type to work with.
        expr = ll_new_signed_const(u, 0, line, file);
    }
    expr = trn_integer_promotion(u, expr, line, file);
    sw->exit_label = s_internal_label(u, "switchexit");
    sw->type = type_copy(u, expr->type);
    sPushBreakTarget(u, sw->exit_label);
    return expr;
}

stmt_t *trnCaseStatement(unit_t &u, pcodell_t *value, stmt_t *statements, long line, const char *file)
{
    if (!s_is_integer_constant(value)) {
        post_error(u.diag, 1113);
        return statements;
    }
    switch_record_t *sw = u.trn->stmts.switches;
    if (!sw) {
        post_error(u.diag, 1114);
        return statements;
    }
    // The value is converted to the promoted type of the switch before it is compared, so two
    // constants that differ as written but convert to the same value count as duplicates.
    pcodell_t *converted = trnCast(u, value, sw->type, line, file);
    constant_t c = ll_get_constant_value(converted);
    pcodellFreeTree(converted);
    int32_t v = type_is_signed(sw->type) ? get_signed_constant_value(c.type, c.value.word)
                                         : static_cast<int32_t>(c.value.word);
    // insert reports false in second when the value is already there. The statements are then
    // returned without a label, so they run as part of the case before them.
    if (!sw->values->seen.insert(v).second) {
        post_error(u.diag, 1515, static_cast<long>(v));
        return statements;
    }
    // The longest prefix is "case_" and "-2147483648", 16 characters and the terminator, which
    // fits into 32.
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "case_%ld", static_cast<long>(v));
    symbol_t *label = s_internal_label(u, prefix);
    switch_case_t *e = static_cast<switch_case_t *>(hl_alloc(sizeof *e));
    e->value = v;
    e->label = label;
    // New cases go to the front, so case 1 followed by case 2 gives the list 2, 1.
    e->next = sw->cases;
    sw->cases = e;
    return s_join(s_label_stmt(u, label, line, file), statements);
}

stmt_t *trnDefaultStatement(unit_t &u, stmt_t *statements, long line, const char *file)
{
    switch_record_t *sw = u.trn->stmts.switches;
    // One test covers two errors: 1159 when no switch is open, 1115 when the open one already has
    // a default. The statements are kept unlabelled in both.
    if (!sw || sw->default_label) {
        post_error(u.diag, sw ? 1115 : 1159);
        return statements;
    }
    sw->default_label = s_internal_label(u, "default");
    return s_join(s_label_stmt(u, sw->default_label, line, file), statements);
}

stmt_t *trnSwitchStatementEnd(unit_t &u, pcodell_t *expr, stmt_t *body, long line, const char *file)
{
    switch_record_t *sw = u.trn->stmts.switches;
    KV_ASSERT(sw != nullptr);
    // The enclosing switch becomes current again. The link is cleared because this record lives on
    // in the switch node, while the outer one is still being filled.
    u.trn->stmts.switches = sw->enclosing;
    sw->enclosing = nullptr;
    // The set serves duplicate checks while cases are still coming in; the finished record keeps
    // its values in the case list.
    delete sw->values;
    sw->values = nullptr;
    sPopBreakTarget(u);
    // The dispatch comes first, the body with its case labels next, and the exit label last, where
    // break statements jump to.
    stmt_t *r = s_stmt(u, ll_switch_statement(u, expr, sw, line, file));
    r = s_join(r, body);
    return s_join(r, s_label_stmt(u, sw->exit_label, line, file));
}

stmt_t *trnAssembly(unit_t &u, asm_item_t *items, long line, const char *file)
{
    if (u.trn->fn.sym)
        u.trn->fn.sym->data.var.has_asm = 1;
    for (asm_item_t *item = items; item; item = item->next) {
        if (item->kind == LABEL_HINST) {
            symbol_t *label = sym_lookup_label(u, item->name);
            // A label item defines the label: it makes a new one or settles the forward reference
            // that an earlier goto or operand left.
            if (!label)
                label = sym_create_label(u, item->name);
            else
                s_forget_forward_reference(u, label);
            item->label = label;
            continue;
        }
        KV_ASSERT(item->kind == INST_HINST);
        for (asm_operand_t *op = item->operands; op; op = op->next) {
            // An operand without a name, such as a plain number, has nothing to resolve and keeps
            // its symbol as it is.
            if (!op->symbol_name)
                continue;
            // Variables are looked up before labels, so a variable hides a label of the same name.
            // A name that is neither becomes a forward label, which a later item of this same
            // block may define.
            symbol_t *sym = sym_lookup_sym(u, op->symbol_name, 0);
            if (!sym)
                sym = sym_lookup_label(u, op->symbol_name);
            if (!sym)
                sym = s_forward_label(u, op->symbol_name);
            op->symbol = sym;
        }
    }
    // The block takes the position of its first item; the position passed in is used for an empty
    // block.
    if (items) {
        line = items->line;
        file = items->file;
    }
    return s_stmt(u, ll_assembly(u, items, line, file));
}
