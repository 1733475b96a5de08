// Procedural abstraction over one section: which repeated sequences become
// routines, what their occurrences become, and what is never matched.
#include "opt.h"

#include <gtest/gtest.h>

#include <functional>
#include "TextMatch_testutil.h"
#include <string>

#include "opt_testutil.h"
#include "regsym.h"
#include "sym_testutil.h"

using opttest::code_t;
using opttest::function_symbol;
using opttest::text;

namespace {

class OptPa : public SymModuleTest {
public:
    void SetUp() override
    {
        SymModuleTest::SetUp();
        genInitSymbols(u_);
        section = sym_enter_section(u_, SCN_CODE, ".code", 0, 0, 0, 0, 0);
    }
    // The section after up to `runs` runs, with the routines' numbers
    // written as N; *changed is the number of runs that made a routine.
    std::string run(code_t &c, int *changed = nullptr, int runs = 1)
    {
        const int made = perform_procedural_abstraction(u_, compilation, section, c.head, runs, false);
        if (changed != nullptr)
            *changed = made;
        return textmatch::replace(text(u_, c.head), "__pa_[0-9]+", "__pa_N");
    }
    // The body repeated, then `tail` and a RETURN, in functions f0, f1 ...
    void functions(code_t &c, int count, const std::function<void(code_t &)> &body,
                   const std::function<void(code_t &, int)> &tail)
    {
        for (int k = 0; k < count; k++) {
            symbol_t *f = function_symbol(u_, ("f" + std::to_string(k)).c_str());
            c.function(f, [&](code_t &b) {
                body(b);
                tail(b, k);
            });
        }
    }
    void four(code_t &b)
    {
        b.inst(izx_opWF(INST_MOVF, x, 0, 0));
        b.inst(izx_MOVWF(y, 0));
        b.inst(izx_opWF(INST_INCF, z, 0, 1));
        b.inst(izx_CLRF(x, 0));
    }
    static void distinct(code_t &b, int k) { b.inst(izx_MOVLW(k + 1)); }

    opt_pa_compilation_t compilation;
    symbol_t *section = nullptr;
    symbol_t *x = objtest::make_symbol(u_, "x");
    symbol_t *y = objtest::make_symbol(u_, "y");
    symbol_t *z = objtest::make_symbol(u_, "z");
};

TEST_F(OptPa, FourInstructionsInThreeFunctionsBecomeOneRoutine)
{
    code_t c;
    functions(c, 3, [&](code_t &b) { four(b); }, distinct);
    int changed = 0;
    const std::string out = run(c, &changed);
    EXPECT_EQ(changed, 1);
    const std::string call = "call __pa_N, 0; word2 __pa_N; ";
    EXPECT_EQ(out, "{f0; " + call + "movlw 1; return 0; }f0; "
                   "{f1; " + call + "movlw 2; return 0; }f1; "
                   "{f2; " + call + "movlw 3; return 0; }f2; "
                   "{__pa_N; movf x, 0, 1; movwf y, 1; incf z, 1, 1; clrf x, 1; return 0; }__pa_N")
        << out;
}

TEST_F(OptPa, TwoOccurrencesPayOnlyFromSixInstructions)
{
    {
        code_t c;
        functions(c, 2, [&](code_t &b) { four(b); }, distinct);
        const std::string before = text(u_, c.head);
        int changed = 1;
        EXPECT_EQ(run(c, &changed), before);
        EXPECT_EQ(changed, 0);
    }
    {
        code_t c;
        functions(c, 2, [&](code_t &b) {
            four(b);
            b.inst(izx_MOVWF(z, 0));
            b.inst(izx_opWF(INST_DECF, y, 0, 1));
        }, distinct);
        const std::string out = run(c);
        EXPECT_NE(out.find("{f0; call __pa_N, 0; word2 __pa_N; movlw 1"), std::string::npos) << out;
        EXPECT_NE(out.find("{f1; call __pa_N, 0; word2 __pa_N; movlw 2"), std::string::npos) << out;
        EXPECT_NE(out.find("decf y, 1, 1; return 0; }__pa_N"), std::string::npos) << out;
    }
}

// A sequence that ends in the return needs none of its own: each
// occurrence jumps to the routine's body.
TEST_F(OptPa, SequenceEndingInAReturnIsJumpedTo)
{
    code_t c;
    functions(c, 3, [&](code_t &b) { four(b); }, [](code_t &, int) {});
    const std::string out = run(c);
    EXPECT_EQ(out, "{f0; BRA L1; }f0; {f1; BRA L2; }f1; {f2; BRA L3; }f2; "
                   "{__pa_N; L1:; L2:; L3:; movf x, 0, 1; movwf y, 1; incf z, 1, 1; clrf x, 1; "
                   "return 0; }__pa_N")
        << out;
}

// Where a sequence may not start or end: it never ends inside a two-word
// instruction or on a conditional branch or skip, never starts directly
// after a skip (the call that replaced it would be skipped whole), and never
// takes in code of a function with inline assembly.
TEST_F(OptPa, WhatIsNeverMatched)
{
    struct Case {
        const char *name;
        std::function<void(OptPa &, code_t &, int)> body;
    };
    const Case cases[] = {
        {"a MOVFF whose second words differ",
         [](OptPa &t, code_t &b, int k) {
             b.inst(izx_opWF(INST_MOVF, t.x, 0, 0));
             b.inst(izx_MOVWF(t.y, 0));
             b.inst(izx_CLRF(t.z, 0));
             b.inst(izx_MOVFF(t.x, 0));
             b.inst(izx_MOVFF2(t.x, 0, t.y, k)); // the second words differ
         }},
        {"three nodes and a skip",
         [](OptPa &t, code_t &b, int) {
             b.inst(izx_opWF(INST_MOVF, t.x, 0, 0));
             b.inst(izx_MOVWF(t.y, 0));
             b.inst(izx_CLRF(t.z, 0));
             b.inst(izx_BTFSC(t.z, 0, 1));
         }},
        {"after a skip",
         [](OptPa &t, code_t &b, int) {
             b.inst(izx_BTFSS(t.z, 0, 2));
             t.four(b);
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        code_t c;
        int n = 0;
        functions(c, 3, [&](code_t &b) { k.body(*this, b, n++); }, distinct);
        const std::string before = text(u_, c.head);
        EXPECT_EQ(run(c), before);
    }
    // Three more functions share the sequence with one that has inline
    // assembly: only theirs is abstracted.
    code_t c;
    functions(c, 4, [&](code_t &b) { four(b); }, distinct);
    for (ocode_t *n = c.head; n != nullptr; n = n->next)
        if (n->type == OC_BFUNCT && n->data.function.sym->name == std::string("f1"))
            n->data.function.sym->data.var.has_asm = 1;
    const std::string out = run(c);
    EXPECT_NE(out.find("{f1; movf x, 0, 1; movwf y"), std::string::npos) << out;
    for (const char *f : {"{f0; call __pa_N", "{f2; call __pa_N", "{f3; call __pa_N"})
        EXPECT_NE(out.find(f), std::string::npos) << out;
}

// A second run matches the routines' calls like any instruction.
TEST_F(OptPa, LaterRunsMatchTheCallsOfEarlierOnes)
{
    code_t c;
    functions(c, 3, [&](code_t &b) {
        four(b);
        b.inst(izx_MOVLW(50));
        b.inst(izx_MOVWF(z, 0));
        b.inst(izx_opWF(INST_ADDWF, y, 0, 1));
    }, distinct);
    int first = 0, second = 0, third = 1;
    run(c, &first);
    run(c, &second);
    const std::string out = run(c, &third);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(third, 0);
    // However the runs cut it, every function ends up with one call.
    for (const char *f : {"{f0; call __pa_N, 0; word2 __pa_N; movlw 1",
                          "{f1; call __pa_N, 0; word2 __pa_N; movlw 2",
                          "{f2; call __pa_N, 0; word2 __pa_N; movlw 3"})
        EXPECT_NE(out.find(f), std::string::npos) << out;
    (void)second;
}

// A run that another follows leaves its branches to its blocks for the
// next one: the runs end with the section they end with when each run
// leaves its branches to labels (each a section's abstraction of its own).
TEST_F(OptPa, BranchesLeftToBlocksEndAsBranchesLeftToLabels)
{
    // f0-f6 loop to their tops; f0-f3 share "A B", f0 and f4-f6 share
    // "B C" (left to the second run: in f0 it overlaps "A B"); f7-f9 end
    // in the same sequence, which the first run makes a routine they jump
    // to.
    auto build = [&](code_t &c) {
        for (int k = 0; k < 10; k++) {
            symbol_t *top = opttest::label_symbol(u_, ("top" + std::to_string(k)).c_str());
            c.function(function_symbol(u_, ("f" + std::to_string(k)).c_str()), [&](code_t &b) {
                b.label(top);
                distinct(b, k);
                if (k >= 7) {
                    b.inst(izx_opWF(INST_DECF, z, 0, 1));
                    b.inst(izx_MOVWF(x, 0));
                    b.inst(izx_opWF(INST_INCF, y, 0, 1));
                    b.inst(izx_CLRF(y, 0));
                    return;
                }
                if (k <= 3)
                    four(b);
                b.inst(izx_MOVLW(50));
                b.inst(izx_MOVWF(z, 0));
                b.inst(izx_opWF(INST_ADDWF, y, 0, 1));
                if (k == 0 || k >= 4) {
                    b.inst(izx_opWF(INST_DECF, x, 0, 1));
                    b.inst(izx_MOVWF(y, 0));
                    b.inst(izx_CLRF(z, 0));
                }
                b.bz(top);
                if (k >= 5)
                    b.inst(izx_CLRF(x, 0));
            });
        }
    };
    code_t blocks, labels;
    build(blocks);
    build(labels);
    const int runs = 4;
    int changed_runs = 0;
    const std::string by_blocks = run(blocks, &changed_runs, runs);
    std::string by_labels;
    for (int k = 0; k < runs; k++) {
        int changed = 0;
        by_labels = run(labels, &changed);
        if (!changed)
            break;
    }
    EXPECT_GE(changed_runs, 2);
    EXPECT_EQ(by_blocks, by_labels);
}

// The routines are numbered through the compilation: a later section's go
// on from an earlier one's, so that no two share a name.
TEST_F(OptPa, RoutinesAreNumberedThroughTheCompilation)
{
    symbol_t *other = sym_enter_section(u_, SCN_CODE, ".other", 0, 0, 0, 0, 0);
    code_t first, second;
    functions(first, 3, [&](code_t &b) { four(b); }, distinct);
    for (int k = 0; k < 3; k++)
        second.function(function_symbol(u_, ("g" + std::to_string(k)).c_str(), ".other"), [&](code_t &b) {
            four(b);
            distinct(b, k);
        });
    EXPECT_EQ(perform_procedural_abstraction(u_, compilation, section, first.head, 1, false), 1);
    EXPECT_EQ(perform_procedural_abstraction(u_, compilation, other, second.head, 1, false), 1);
    const std::string a = text(u_, first.head), b = text(u_, second.head);
    EXPECT_NE(a.find("{f0; call __pa_0, 0; word2 __pa_0; "), std::string::npos) << a;
    EXPECT_NE(a.find("{__pa_0; movf x"), std::string::npos) << a;
    EXPECT_NE(b.find("{g0; call __pa_1, 0; word2 __pa_1; "), std::string::npos) << b;
    EXPECT_NE(b.find("{__pa_1; movf x"), std::string::npos) << b;
    EXPECT_EQ(compilation.procedure_number, 2u);
}

} // namespace
