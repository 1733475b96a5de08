/*
 * Checks the lowering of statements by calling the translator's functions directly and looking at
 * the statement lists, labels and posted messages that come out. A fixture opens a function scope
 * with an int variable, and its shape function turns a list into a short string in which each jump
 * carries the index of its target, so one comparison covers both order and control flow. Loop and
 * switch tests must keep the order a parser would: open, translate the body, close, because the
 * targets live on stacks in the unit. The return tests build on the same fixture and first set the
 * return label and type.
 */
#include <gtest/gtest.h>

#include <string>

#include "trn_decl.h"
#include "trn_stmt.h"
#include "trn_testutil.h"
#include "obj_asm.h"

namespace {

// Statements of a function body: a function scope with an int variable.
class TrnStmtTest : public TrnTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, as it prepares the unit in which the function
        // and the variable are declared.
        TrnTest::SetUp();
        func_ = variable("f", type_copy(u, void_function_type), SC_EXTERN);
        sym_begin_function(u, func_, 1, "main.c");
        variable("v", type_copy(u, int_type));
    }
    void TearDown() override
    {
        // The function scope is closed before the base fixture is torn down, in the reverse order
        // of SetUp.
        sym_end_function(u, func_, 9, "main.c");
        TrnTest::TearDown();
    }

    // One letter a statement: L label, J jump, I conditional jump, N no
    // operation, E an expression statement; jumps add the index of the
    // label statement they target.
    static std::string shape(stmt_t *list)
    {
        std::string out;
        for (stmt_t *s = list; s; s = s->next) {
            switch (s->tree->opcode) {
            case I_LABEL: out += 'L'; break;
            case I_JMP:
            case I_IF: {
                out += s->tree->opcode == I_JMP ? 'J' : 'I';
                int at = 0;
                for (stmt_t *t = list; t; t = t->next, ++at)
                    if (t->tree->opcode == I_LABEL && t->tree->data.label.sym == s->tree->data.jmp.label)
                        out += std::to_string(at);
                break;
            }
            case I_NOP: out += 'N'; break;
            default: out += 'E'; break;
            }
        }
        return out;
    }

    // A one-statement body that shows up as E, which keeps it apart from the labels and jumps
    // around it.
    stmt_t *body() { return stmtCreate(u, rv("v")); }

    symbol_t *func_ = nullptr;
};

TEST_F(TrnStmtTest, WhileLoops)
{
    struct {
        int constant; // -1: the variable
        const char *want;
    } cases[] = {
        {1, "LNEJ0L"},   // no test
        {0, "LJ4EJ0L"},  // the exit jump stands before the body
        {-1, "LI4EJ0L"}, // conditional exit
    };
    // In "LI4EJ0L" the continue label is statement 0, the exit test 1, the body 2, the jump back 3
    // and the break label 4; the other two strings differ at statement 1 only.
    for (auto &c : cases) {
        symbol_t *cont, *brk;
        trnEnterLoopStatement(u, "while", &cont, &brk);
        pcodell_t *cond = c.constant < 0 ? rv("v") : cnst(0, c.constant);
        stmt_t *s = trnWhileStatement(u, cond, body(), cont, brk, 2, "main.c");
        EXPECT_EQ(shape(s), c.want) << c.constant;
        // The continue label opens the loop, so its defining statement is the head of the returned
        // list.
        EXPECT_EQ(cont->data.var.label_stmt, s);
    }
    EXPECT_EQ(new_errors(), 0u);
}

TEST_F(TrnStmtTest, DoAndForLoops)
{
    symbol_t *cont, *brk;
    trnEnterLoopStatement(u, "do", &cont, &brk);
    // Statement 0 is the top label, 2 the continue label and 4 the break label; the conditional
    // jump at 3 goes back to 0 while the condition holds.
    EXPECT_EQ(shape(trnDoWhileStatement(u, rv("v"), body(), cont, brk, 2, "main.c")), "LELI0L");

    trnEnterLoopStatement(u, "for", &cont, &brk);
    // for (;;): no exit test.
    EXPECT_EQ(shape(trnForStatement(u, nullptr, nullptr, nullptr, body(), cont, brk, 2, "main.c")), "NLELJ1L");
    trnEnterLoopStatement(u, "for", &cont, &brk);
    // Init is 0, top label 1, exit test 2, body 3, continue label 4, step 5, jump back 6 and break
    // label 7. The step after label 4 shows that continue still runs it.
    EXPECT_EQ(shape(trnForStatement(u, rv("v"), rv("v"), rv("v"), body(), cont, brk, 2, "main.c")),
              "ELI7ELEJ1L");
}

// break in a loop leaves it, continue goes to its continue label; both
// outside any loop are errors and no-operations.
TEST_F(TrnStmtTest, BreakAndContinueTargets)
{
    // No loop has been entered yet, so both target stacks are empty.
    EXPECT_EQ(shape(trnBreakStatement(u, 3, "main.c")), "N");
    EXPECT_TRUE(posted(1125));
    EXPECT_EQ(shape(trnContinueStatement(u, 4, "main.c")), "N");
    EXPECT_TRUE(posted(1126));

    symbol_t *cont, *brk, *cont2, *brk2;
    trnEnterLoopStatement(u, "while", &cont, &brk);
    trnEnterLoopStatement(u, "for", &cont2, &brk2);
    stmt_t *b = trnBreakStatement(u, 5, "main.c");
    EXPECT_EQ(b->tree->data.jmp.label, brk2); // the inner loop's
    // Closing the inner loop pops its two targets; without this call the continue below would
    // still go to the inner loop.
    trnForStatement(u, nullptr, nullptr, nullptr, b, cont2, brk2, 5, "main.c");
    stmt_t *c = trnContinueStatement(u, 6, "main.c");
    EXPECT_EQ(c->tree->data.jmp.label, cont);
    // Closes the outer loop, so both stacks end empty.
    trnWhileStatement(u, cnst(0, 1), c, cont, brk, 6, "main.c");
}

TEST_F(TrnStmtTest, IfStatements)
{
    // A true condition leaves the body alone, while a false one keeps it behind a jump to the
    // label at index 2. The trailing N is the no-operation after the end label.
    EXPECT_EQ(shape(trnIfStatement(u, cnst(0, 1), body(), 2, "main.c")), "E");
    EXPECT_EQ(shape(trnIfStatement(u, cnst(0, 0), body(), 2, "main.c")), "J2ELN");
    EXPECT_EQ(shape(trnIfStatement(u, rv("v"), body(), 2, "main.c")), "I2ELN");
    EXPECT_EQ(new_errors(), 0u);

    // The test at 0 goes to the else label at 3, and the jump at 2 goes over the else part to the
    // end label at 5. With a constant 0 the first statement turns into a plain jump and the
    // targets stay the same.
    EXPECT_EQ(shape(trnIfElseStatement(u, rv("v"), body(), body(), 2, "main.c", 4, "main.c")), "I3EJ5LEL");
    EXPECT_EQ(shape(trnIfElseStatement(u, cnst(0, 0), body(), body(), 2, "main.c", 4, "main.c")),
              "J3EJ5LEL");
    EXPECT_TRUE(posted(2055));
    // A true condition needs no test and no else label: the body is 0, the jump 1, the else part 2
    // and the end label 3.
    EXPECT_EQ(shape(trnIfElseStatement(u, cnst(0, 1), body(), body(), 2, "main.c", 4, "main.c")), "EJ3EL");
    EXPECT_TRUE(posted(2056));
}

// The jump over the else part stands on the line before the else.
TEST_F(TrnStmtTest, ElseJumpPosition)
{
    stmt_t *s = trnIfElseStatement(u, rv("v"), body(), body(), 2, "main.c", 6, "main.c");
    EXPECT_EQ(s->next->next->tree->line, 5);
    s = trnIfElseStatement(u, rv("v"), body(), body(), 2, "main.c", 6, "other.h");
    EXPECT_EQ(s->next->next->tree->line, 6);
}

TEST_F(TrnStmtTest, NonScalarConditionsKeepTheBody)
{
    variable("s", aggregate(STRUCT_TAG, {{"a", type_copy(u, int_type), -1, 0}}));
    stmt_t *b = body();
    // The very same pointer comes back, so no label or jump was put around the body.
    EXPECT_EQ(trnIfStatement(u, rv("s"), b, 7, "main.c"), b);
    EXPECT_TRUE(posted(1117));
    symbol_t *cont, *brk;
    // The loop is entered first, since the while function pops both targets even when it rejects
    // the condition.
    trnEnterLoopStatement(u, "while", &cont, &brk);
    EXPECT_EQ(trnWhileStatement(u, rv("s"), b, cont, brk, 8, "main.c"), b);
    EXPECT_TRUE(posted(1118));
}

// A goto before its label waits in the forward references until the label
// is defined; a second definition is 1512.
TEST_F(TrnStmtTest, LabelsAndGotos)
{
    stmt_t *j = trnJumpStatement(u, "out", 2, "main.c");
    ASSERT_NE(u.trn->fn.forward_labels, nullptr);
    EXPECT_STREQ(u.trn->fn.forward_labels->label->name, "out");
    stmt_t *l = trnLabel(u, "out", body(), 3, "main.c");
    EXPECT_EQ(u.trn->fn.forward_labels, nullptr);
    EXPECT_EQ(shape(l), "LE");
    // The goto and the label share one symbol, so the jump made before the definition needs no
    // patching.
    EXPECT_EQ(j->tree->data.jmp.label, l->tree->data.label.sym);
    trnLabel(u, "out", body(), 4, "main.c");
    EXPECT_TRUE(posted(1512));
}

// Inline assembly: operands resolve to variables, to labels of the
// function, or to forward labels that a later label item (in assembly or
// C) settles without 1512.
TEST_F(TrnStmtTest, InlineAssemblySymbols)
{
    symbol_t *before = sym_create_label(u, "back");
    // The operands are built from last to first because each one points to the next: the
    // instruction sees v, back, ahead and then the number 5.
    asm_operand_t number{nullptr, nullptr, 5, nullptr};
    asm_operand_t later{"ahead", nullptr, 0, &number};
    asm_operand_t label{"back", nullptr, 0, &later};
    asm_operand_t var{"v", nullptr, 1, &label};
    // The label item follows the instruction in the list, so the operand "ahead" is met before its
    // definition and has to pass through the forward references.
    asm_item_t mark{LABEL_HINST, "ahead", nullptr, nullptr, 6, "main.c", nullptr};
    asm_item_t inst{INST_HINST, "MOVF", nullptr, &var, 5, "main.c", &mark};
    // The mark is cleared and the function made current, so that a 1 afterwards can come from the
    // assembly block alone.
    func_->data.var.has_asm = 0;
    u.trn->fn.sym = func_;
    stmt_t *s = trnAssembly(u, &inst, 1, "other.c");
    u.trn->fn.sym = nullptr;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->tree->opcode, I_ASM);
    EXPECT_EQ(s->tree->line, 5);
    EXPECT_EQ(s->tree->data.asm_items, &inst);
    EXPECT_EQ(func_->data.var.has_asm, 1);
    EXPECT_EQ(var.symbol, sym_lookup_sym(u, "v", 0));
    EXPECT_EQ(label.symbol, before);
    ASSERT_NE(later.symbol, nullptr);
    EXPECT_STREQ(later.symbol->name, "ahead");
    // An operand without a name stays unresolved.
    EXPECT_EQ(number.symbol, nullptr);
    EXPECT_EQ(mark.label, later.symbol);
    // The label item has removed the forward reference that the operand before it made.
    EXPECT_EQ(u.trn->fn.forward_labels, nullptr);

    // An operand naming a label defined later in C.
    asm_operand_t fwd{"done", nullptr, 0, nullptr};
    asm_item_t bra{INST_HINST, "BRA", nullptr, &fwd, 7, "main.c", nullptr};
    trnAssembly(u, &bra, 7, "main.c");
    // This block has no label item for "done", so the reference is still waiting when the block
    // ends, and the C label below settles it with the same symbol.
    ASSERT_NE(u.trn->fn.forward_labels, nullptr);
    EXPECT_EQ(u.trn->fn.forward_labels->label, fwd.symbol);
    stmt_t *l = trnLabel(u, "done", body(), 8, "main.c");
    EXPECT_EQ(l->tree->data.label.sym, fwd.symbol);
    EXPECT_EQ(u.trn->fn.forward_labels, nullptr);
    EXPECT_FALSE(posted(1512));
}

// A unit numbers its internal labels from 0 whatever another unit numbered;
// forgetting the declarations (the fuzz driver's reset) starts again.
TEST_F(TrnStmtTest, InternalLabelNames)
{
    EXPECT_STREQ(sGetInternalLabelName(u, "if"), "___if_lbl00000");
    EXPECT_STREQ(sGetInternalLabelName(u, "while"), "___while_lbl00001");
    unit_t other;
    unit_open_rooms(other);
    // The second unit starts at 0 though the first has used two numbers, and the first then goes
    // on with 2, so the counter belongs to the unit.
    EXPECT_STREQ(sGetInternalLabelName(other, "if"), "___if_lbl00000");
    unit_close_rooms(other);
    EXPECT_STREQ(sGetInternalLabelName(u, "if"), "___if_lbl00002");
    trnResetDeclarations(u);
    EXPECT_STREQ(sGetInternalLabelName(u, "do"), "___do_lbl00000");
}

} // namespace

namespace {

class TrnReturnTest : public TrnStmtTest {
protected:
    // Sets the two fields that trnReturnStatement asserts on. The label is not defined by a
    // statement, as the tests look only at the jump to it.
    void returns(type_t *type)
    {
        u.trn->fn.return_label = sym_create_label(u, sGetInternalLabelName(u, "return"));
        u.trn->fn.return_type = type;
    }
};

TEST_F(TrnReturnTest, ValuesAndTheReturnType)
{
    returns(type_copy(u, int_type));
    stmt_t *s = trnReturnStatement(u, rv("v"), 2, "main.c");
    EXPECT_EQ(s->tree->opcode, I_RET16);
    // A return with a value carries the return label as well, like the plain jumps used for
    // returns without one.
    EXPECT_EQ(s->tree->data.jmp.label, u.trn->fn.return_label);
    EXPECT_EQ(new_errors(), 0u);
    // A char converts to the return type.
    EXPECT_EQ(trnReturnStatement(u, cnst(0, 1), 2, "main.c")->tree->opcode, I_RET16);

    // No value in an int function: 2053 and a jump.
    s = trnReturnStatement(u, nullptr, 3, "main.c");
    EXPECT_EQ(s->tree->opcode, I_JMP);
    EXPECT_TRUE(posted(2053));

    // A structure where an int is returned: 1116 and a jump.
    variable("s", aggregate(STRUCT_TAG, {{"a", type_copy(u, int_type), -1, 0}}));
    // One side is not a scalar, so there is no conversion to fall back on and the value is
    // dropped.
    s = trnReturnStatement(u, rv("s"), 4, "main.c");
    EXPECT_EQ(s->tree->opcode, I_JMP);
    EXPECT_TRUE(posted(1116));
}

TEST_F(TrnReturnTest, VoidFunctions)
{
    returns(type_copy(u, void_type));
    EXPECT_EQ(trnReturnStatement(u, nullptr, 2, "main.c")->tree->opcode, I_JMP);
    EXPECT_EQ(new_errors(), 0u);
    // The value given in a void function is dropped and the return becomes the same plain jump as
    // without one.
    EXPECT_EQ(trnReturnStatement(u, rv("v"), 3, "main.c")->tree->opcode, I_JMP);
    EXPECT_TRUE(posted(2052));
}

TEST_F(TrnReturnTest, PointersAndZero)
{
    returns(pointer_to(basic(int_type)));
    variable("p", pointer_to(basic(int_type)));
    EXPECT_NE(trnReturnStatement(u, rv("p"), 2, "main.c")->tree->opcode, I_JMP);
    // A constant zero suits a pointer return type as the null pointer, so no message is posted.
    EXPECT_NE(trnReturnStatement(u, cnst(0, 0), 2, "main.c")->tree->opcode, I_JMP);
    EXPECT_EQ(new_errors(), 0u);
    // An int where a pointer is returned: scalar both, so a warning only.
    EXPECT_NE(trnReturnStatement(u, rv("v"), 3, "main.c")->tree->opcode, I_JMP);
    EXPECT_TRUE(posted(2054));
}

} // namespace

namespace {

TEST_F(TrnStmtTest, SwitchCasesAndDefault)
{
    // With no switch open the statements still come back, without a case label, so the list is not
    // lost after the error.
    EXPECT_EQ(trnCaseStatement(u, cnst(0, 1), body(), 1, "main.c") != nullptr, true);
    EXPECT_TRUE(posted(1114));
    trnDefaultStatement(u, body(), 1, "main.c");
    EXPECT_TRUE(posted(1159));

    symbol_t *cont, *brk;
    trnEnterLoopStatement(u, "while", &cont, &brk);
    // The switch is opened inside the loop and pushes a break target only: the break below gets
    // the switch's exit label, while continue still finds the loop's label.
    pcodell_t *ctl = trnSwitchStatementBegin(u, rv("v"), 2, "main.c");
    stmt_t *b = trnBreakStatement(u, 3, "main.c");
    stmt_t *c = trnContinueStatement(u, 3, "main.c");
    EXPECT_NE(b->tree->data.jmp.label, brk); // the switch's exit
    EXPECT_EQ(c->tree->data.jmp.label, cont);
    stmt_t *cases = trnCaseStatement(u, cnst(0, 1), b, 3, "main.c");
    EXPECT_EQ(shape(cases), "LJ");
    // The second case 1 posts 1515 and adds nothing to the record, which the checks on the case
    // list below confirm.
    trnCaseStatement(u, cnst(0, 1), body(), 4, "main.c");
    EXPECT_TRUE(posted(1515));
    stmt_t *d = trnDefaultStatement(u, c, 5, "main.c");
    trnDefaultStatement(u, body(), 6, "main.c");
    EXPECT_TRUE(posted(1115));
    // Closing the switch pops its break target and leaves the loop's on top, so the while
    // statement at the end can pop its own.
    stmt_t *sw = trnSwitchStatementEnd(u, ctl, stmtAppend(cases, d), 7, "main.c");
    EXPECT_EQ(sw->tree->opcode, I_SWITCH16);
    switch_record_t *rec = sw->tree->data.sw;
    ASSERT_NE(rec, nullptr);
    ASSERT_NE(rec->cases, nullptr);
    EXPECT_EQ(rec->cases->value, 1);
    EXPECT_EQ(rec->cases->next, nullptr);
    EXPECT_NE(rec->default_label, nullptr);
    EXPECT_EQ(b->tree->data.jmp.label, rec->exit_label);
    // Dispatch is 0, the case label 1, the break 2 with its target at 5, the default label 3 and
    // the continue 4. The continue has no number because the loop's label is not in this list yet.
    EXPECT_EQ(shape(sw), "ELJ5LJL"); // the exit label closes the switch
    trnWhileStatement(u, cnst(0, 1), sw, cont, brk, 8, "main.c");
}

TEST_F(TrnStmtTest, CaseValuesRepeatOnlyAcrossSwitches)
{
    pcodell_t *outer = trnSwitchStatementBegin(u, rv("v"), 2, "main.c");
    stmt_t *cases = trnCaseStatement(u, cnst(0, 1), body(), 3, "main.c");
    pcodell_t *inner = trnSwitchStatementBegin(u, rv("v"), 4, "main.c");
    // The value 1 is also in the outer switch, but each open switch has its own set of values, so
    // this is no duplicate.
    stmt_t *inner_cases = trnCaseStatement(u, cnst(0, 1), body(), 5, "main.c");
    inner_cases = stmtAppend(inner_cases, trnCaseStatement(u, cnst(0, 2), body(), 5, "main.c"));
    stmt_t *nested = trnSwitchStatementEnd(u, inner, inner_cases, 6, "main.c");
    EXPECT_FALSE(posted(1515));
    // The inner switch has used 2 and is closed, so the outer one may still take it; the nested
    // switch becomes the statements of this case.
    cases = stmtAppend(cases, trnCaseStatement(u, cnst(0, 2), nested, 7, "main.c"));
    EXPECT_FALSE(posted(1515));
    // The outer switch still remembers its first case after the inner one has closed, so the
    // second 1 is reported.
    cases = stmtAppend(cases, trnCaseStatement(u, cnst(0, 1), body(), 8, "main.c"));
    EXPECT_TRUE(posted(1515));
    stmt_t *sw = trnSwitchStatementEnd(u, outer, cases, 9, "main.c");
    switch_record_t *rec = sw->tree->data.sw;
    ASSERT_NE(rec, nullptr);
    ASSERT_NE(rec->cases, nullptr);
    // The list is newest first, so 2 stands before 1. The rejected second 1 has left no entry.
    EXPECT_EQ(rec->cases->value, 2);
    ASSERT_NE(rec->cases->next, nullptr);
    EXPECT_EQ(rec->cases->next->value, 1);
    EXPECT_EQ(rec->cases->next->next, nullptr);
}

} // namespace
