// Branches: resolution to the form that reaches the target, RCALL for near
// calls, the list-level clean-up, the inversion over a lone jump, and CALL
// before RETURN.
#include "opt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "kdinst.h"
#include "kdreloc.h"
#include "opt_testutil.h"
#include "sym_testutil.h"

using opttest::code_t;
using opttest::function_symbol;
using opttest::label_symbol;
using opttest::text;

namespace {

// Symbols that the tests share. They are initialised when the fixture object is built, and
// googletest builds a new one for each test, so what one test does to them does not reach the
// next. The cases looped over inside one test do share them, and each case puts them into a code
// list of its own.
class OptBranch : public opttest::OptTest {
protected:
    symbol_t *f = function_symbol(u_, "f");
    symbol_t *g = function_symbol(u_, "g");
    symbol_t *L = label_symbol(u_, "L");
    symbol_t *M = label_symbol(u_, "M");
    symbol_t *x = objtest::make_symbol(u_, "x");
};

// One row of the table: body writes the instructions of f, and expected is the whole list as text
// once its branches are resolved. The closing return 0 is added by code_t::function, not by the
// body.
struct resolve_case_t {
    const char *name;
    std::function<void(code_t &)> body; // inside {f ... }f
    const char *expected;
};

} // namespace

// Distances in the case names count words from the branch to its target, while the printed operand
// counts from the word after the branch. With 1018 nops between, the target is 1019 words ahead
// and the text says bra 1018; one nop more and the two-word GOTO is expected. Backwards, 200 nops
// put BNZ at word 200 and its BRA at word 201, so the operand is 0 - 202 = -202.
TEST_F(OptBranch, EachBranchGetsTheShortestFormThatReachesItsTarget)
{
    // A conditional branch has three forms. Up to 119 words ahead it stays as it is. From 120
    // words its condition is inverted and it steps over a BRA (bnz 1), and from 1020 words over a
    // GOTO, which takes two words (bnz 2). A bit test has no target of its own: it can only skip
    // the next instruction, so any target other than the one just past a single word needs the
    // inverted test with a BRA or GOTO behind it.
    const resolve_case_t cases[] = {
        {"BRA 1019 words ahead", [&](code_t &c) { c.bra(L); c.nops(1018); c.label(L); },
         "{f; bra 1018; nop*1018; return 0; }f"},
        {"BRA 1020 words ahead", [&](code_t &c) { c.bra(L); c.nops(1019); c.label(L); },
         "{f; goto L; word2 L; nop*1019; L:; return 0; }f"},
        {"BRA back 1019 words", [&](code_t &c) { c.label(L); c.nops(1019); c.bra(L); },
         "{f; nop*1019; bra -1020; return 0; }f"},
        {"BRA to the label just before it", [&](code_t &c) { c.label(L); c.bra(L); },
         "{f; bra -1; return 0; }f"},
        {"BZ 119 words ahead", [&](code_t &c) { c.bz(L); c.nops(118); c.label(L); },
         "{f; bz 118; nop*118; return 0; }f"},
        {"BZ 120 words ahead", [&](code_t &c) { c.bz(L); c.nops(119); c.label(L); },
         "{f; bnz 1; bra 119; nop*119; return 0; }f"},
        {"BZ 1019 words ahead", [&](code_t &c) { c.bz(L); c.nops(1018); c.label(L); },
         "{f; bnz 1; bra 1018; nop*1018; return 0; }f"},
        {"BZ 1020 words ahead", [&](code_t &c) { c.bz(L); c.nops(1019); c.label(L); },
         "{f; bnz 2; goto L; word2 L; nop*1019; L:; return 0; }f"},
        {"BZ back 200 words", [&](code_t &c) { c.label(L); c.nops(200); c.bz(L); },
         "{f; nop*200; bnz 1; bra -202; return 0; }f"},
        {"BN to the next word", [&](code_t &c) { c.add(objBNSymbol(L, 1, "t.c")); c.label(L); },
         "{f; bn 0; return 0; }f"},
        {"bit test over one word skips it",
         [&](code_t &c) { c.add(objBTFBSSymbol(x, 0, 1, 3, L, 1, "t.c")); c.nops(1); c.label(L); },
         "{f; btfss x, 3, 1; nop; return 0; }f"},
        {"clear-bit test over one word",
         [&](code_t &c) { c.add(objBTFBCSymbol(x, 2, 1, 7, L, 1, "t.c")); c.nops(1); c.label(L); },
         "{f; btfsc x + 2, 7, 1; nop; return 0; }f"},
        {"frame-slot bit test over one word",
         [&](code_t &c) { c.add(objBTFBSSymbol_idx(5, 2, L, 1, "t.c")); c.nops(1); c.label(L); },
         "{f; btfss 5, 2, 0; nop; return 0; }f"},
        {"bit test over a two-word instruction",
         [&](code_t &c) {
             // The target lies past both words of the MOVFF, so the plain skip of the one-word
             // case is not used. With bit 3 set, BTFSC does not skip and bra 2 passes the two
             // words; with it clear, the BRA is skipped and the MOVFF runs.
             c.add(objBTFBSSymbol(x, 0, 1, 3, L, 1, "t.c"));
             c.inst(izx_MOVFF(x, 0));
             c.inst(izx_MOVFF2(x, 0, x, 1));
             c.label(L);
         },
         "{f; btfsc x, 3, 1; bra 2; movff x; word2 x + 1; return 0; }f"},
        {"bit test two words back",
         [&](code_t &c) { c.label(L); c.nops(2); c.add(objBTFBSSymbol(x, 0, 1, 3, L, 1, "t.c")); },
         "{f; nop*2; btfsc x, 3, 1; bra -4; return 0; }f"},
        {"bit test far ahead",
         [&](code_t &c) { c.add(objBTFBCSymbol(x, 0, 1, 3, L, 1, "t.c")); c.nops(1020); c.label(L); },
         "{f; btfss x, 3, 1; goto L; word2 L; nop*1020; L:; return 0; }f"},
    };
    for (const resolve_case_t &k : cases) {
        SCOPED_TRACE(k.name);
        code_t c;
        c.function(f, k.body);
        // The text also shows which labels survive: L: is printed only where a GOTO still names
        // it, since the relative forms hold a number and need no label.
        EXPECT_EQ(text(u_, s_resolve_branches(u_, c.head)), k.expected);
    }
}

// The GOTO is expected although nothing in this list defines g, so the choice must not depend on
// finding the target.
TEST_F(OptBranch, BranchToASymbolThatIsNoLabelIsAlwaysGoto)
{
    code_t c;
    c.begin(f);
    c.bra(g); // a function symbol: its distance is never known
    c.ret();
    c.end(f);
    EXPECT_EQ(text(u_, s_resolve_branches(u_, c.head)), "{f; goto g; word2 g; return 0; }f");
}

TEST_F(OptBranch, GotoNamesAnUnnamedLabelWithATemporaryLabel)
{
    // The inverted BRA form names its label too but does not keep it; the
    // GOTO's label is the next temporary one.
    code_t c;
    c.begin(f);
    // Both branches start without a target, because the label nodes they need can only be inserted
    // once the instructions they stand before exist. The targets are filled in below.
    ocode_t *near = c.add(objBZSymbol(nullptr, 1, "t.c"));
    ocode_t *far = c.bra(nullptr);
    c.nops(200);
    ocode_t *near_target = c.inst(izx_NOP());
    c.nops(900);
    ocode_t *far_target = c.ret();
    c.end(f);
    near->data.branch.type = LABEL_NODE_BRANCH;
    near->data.branch.label_node = objInsertLabel(near_target);
    far->data.branch.type = LABEL_NODE_BRANCH;
    far->data.branch.label_node = objInsertLabel(far_target);
    // The BNZ is word 0, the BRA word 1 and the GOTO words 2 and 3, so 200 nops later near_target
    // is word 204 and the BRA operand is 204 - 2 = 202. The return lies 1101 nops after the GOTO,
    // beyond the reach of a BRA.
    EXPECT_EQ(text(u_, s_resolve_branches(u_, c.head)),
              "{f; bnz 1; bra 202; goto __tmplbl_1; word2 __tmplbl_1; nop*1101; __tmplbl_1:; return 0; }f");
}

TEST_F(OptBranch, NearCallOfTheSameSectionBecomesRcall)
{
    struct call_case_t {
        const char *name;
        symbol_t *callee;
        int filler;
        bool inline_asm;
        const char *expected_call;
    };
    // No section is given for ext, and its body is never in the list, so there is no distance to
    // measure.
    symbol_t *ext = function_symbol(u_, "ext", nullptr);
    // The body of other is in the list, only four words after the CALL when there is no filler, so
    // it is the section alone that keeps this a CALL.
    symbol_t *other = function_symbol(u_, "other", ".other");
    // Distance from the CALL to g's start: its WORD2, the filler, the return.
    const call_case_t cases[] = {
        {"same section, 1019 words", g, 1016, false, "rcall g"},
        {"same section, 1020 words", g, 1017, false, "call g, 0; word2 g"},
        {"external function", ext, 0, false, "call ext, 0; word2 ext"},
        {"function of another section", other, 0, false, "call other, 0; word2 other"},
        {"inline assembly", g, 0, true, "call g, 0; word2 g"},
    };
    for (const call_case_t &k : cases) {
        SCOPED_TRACE(k.name);
        code_t c;
        c.begin(f);
        ocode_t *call = c.call(k.callee);
        call->data.inst.ins->is_inline_asm = k.inline_asm;
        // The CALL and its second word are separate nodes, so both carry the inline assembly flag.
        call->next->data.inst.ins->is_inline_asm = k.inline_asm;
        c.nops(k.filler);
        c.ret();
        c.end(f);
        c.begin(g);
        c.ret();
        c.end(g);
        c.begin(other);
        c.ret();
        c.end(other);
        std::string out = text(u_, s_resolve_branches(u_, c.head));
        // Cuts the text after the call, at the filler or, without filler, at the return. A search
        // that finds nothing gives npos, the largest value, so the minimum picks the one that was
        // found.
        EXPECT_EQ(out.substr(0, std::min(out.find("; nop"), out.find("; return"))),
                  std::string("{f; ") + k.expected_call);
        // The node of the CALL is itself turned into the RCALL, so the pointer taken before
        // resolution still names it. The second operand, the 0 printed after the callee of a CALL,
        // must be gone.
        if (std::string(k.expected_call) == "rcall g") {
            EXPECT_EQ(call->data.inst.ins->operand[0].reloc, RELOCT_BRA);
            EXPECT_EQ(call->data.inst.ins->operand[1].type, NO_OP);
        }
    }
}

TEST_F(OptBranch, OnlyLabelsThatRelocationsOrInlineAssemblyNeedRemain)
{
    symbol_t *h = function_symbol(u_, "h");
    // The flag is set on h alone. Nothing in the list refers to asm_label, just as nothing refers
    // to M, yet asm_label stays and M goes.
    h->data.var.has_asm = 1;
    code_t c;
    c.begin(f);
    c.label(M); // nothing refers to it
    c.bra(L);
    // Puts L out of reach of a BRA, so that the GOTO keeps a reference to the label by name.
    c.nops(1020);
    c.label(L);
    c.ret();
    c.end(f);
    c.begin(h);
    c.label(label_symbol(u_, "asm_label"));
    c.ret();
    c.end(h);
    EXPECT_EQ(text(u_, s_resolve_branches(u_, c.head)),
              "{f; goto L; word2 L; nop*1020; L:; return 0; }f; {h; asm_label:; return 0; }h");
}

// ------------------------------------------------------------ list level

TEST_F(OptBranch, ListLevelCleanUpRetargetsAndDropsBranches)
{
    struct case_t {
        const char *name;
        std::function<void(code_t &)> body; // inside {f ... }f
        const char *expected;
    };
    symbol_t *L2 = label_symbol(u_, "L2");
    symbol_t *y = objtest::make_symbol(u_, "y");
    // Adds a branch to the given label, taken when the bit of the first byte of sym is set.
    auto bits = [](code_t &c, symbol_t *sym, int bit, symbol_t *to) {
        return c.add(objBTFBSSymbol(sym, 0, 1, bit, to, 1, "t.c"));
    };
    // Most bodies put a nop after their last label, so that the label does not stand right before
    // the closing return. The case of a jump to a return leaves that nop out, and there the BRA
    // itself becomes return 0. The nop behind it stays, since this level does not remove code that
    // can no longer be reached.
    const case_t cases[] = {
        {"conditional branch before a jump to the same place goes",
         [&](code_t &c) { c.bz(L); c.bra(L); c.nops(1); c.label(L); c.nops(1); },
         "{f; BRA L; nop; L:; nop; return 0; }f"},
        {"branch to the same test takes its target",
         [&](code_t &c) { c.bz(L); c.nops(1); c.label(L); c.bz(L2); c.nops(1); c.label(L2); c.nops(1); },
         "{f; BZ L2; nop; L:; BZ L2; nop; L2:; nop; return 0; }f"},
        {"bit test to a test of the same bit takes its target",
         [&](code_t &c) { bits(c, x, 3, L); c.nops(1); c.label(L); bits(c, x, 3, L2); c.nops(1); c.label(L2); c.nops(1); },
         "{f; BTFBS x.3 L2; nop; L:; BTFBS x.3 L2; nop; L2:; nop; return 0; }f"},
        {"bit test to a test of another bit keeps its target",
         [&](code_t &c) { bits(c, x, 3, L); c.nops(1); c.label(L); bits(c, x, 4, L2); c.nops(1); c.label(L2); c.nops(1); },
         "{f; BTFBS x.3 L; nop; L:; BTFBS x.4 L2; nop; L2:; nop; return 0; }f"},
        {"bit test to a test of another variable keeps its target",
         [&](code_t &c) { bits(c, x, 3, L); c.nops(1); c.label(L); bits(c, y, 3, L2); c.nops(1); c.label(L2); c.nops(1); },
         "{f; BTFBS x.3 L; nop; L:; BTFBS y.3 L2; nop; L2:; nop; return 0; }f"},
        {"branch over labels only goes",
         [&](code_t &c) { c.bra(L); c.label(M); c.label(L); c.nops(1); },
         "{f; M:; L:; nop; return 0; }f"},
        {"branch to a jump goes where the jump goes, keeping its test",
         [&](code_t &c) { bits(c, x, 3, L); c.nops(1); c.label(L); c.bra(L2); c.nops(1); c.label(L2); c.nops(1); },
         "{f; BTFBS x.3 L2; nop; L:; BRA L2; nop; L2:; nop; return 0; }f"},
        {"jump to a return becomes the return",
         [&](code_t &c) { c.bra(L); c.nops(1); c.label(L); },
         "{f; return 0; nop; L:; return 0; }f"},
        {"jump to a jump to itself is kept",
         [&](code_t &c) { c.bra(L); c.nops(1); c.label(L); c.bra(L); },
         "{f; BRA L; nop; L:; BRA L; return 0; }f"},
    };
    for (const case_t &k : cases) {
        SCOPED_TRACE(k.name);
        code_t c;
        c.function(f, k.body);
        ocode_enumerate(c.head);
        int rounds = 0;
        // One change can open the way for another, so rounds are run until one reports no change.
        // The limit turns a clean-up that never settles into a failed test instead of an endless
        // loop; the jump to itself would cause one if following it counted as a change each time.
        while (s_branch_optimizations(u_, c.head) && rounds < 10)
            rounds++;
        EXPECT_LT(rounds, 10);
        EXPECT_EQ(text(u_, c.head), k.expected);
    }
}

// ------------------------------------------------------------ block level

TEST_F(OptBranch, ConditionalBranchOverALoneJumpIsInverted)
{
    symbol_t *L1 = label_symbol(u_, "L1");
    symbol_t *L2 = label_symbol(u_, "L2");
    symbol_t *L3 = label_symbol(u_, "L3");
    struct case_t {
        const char *name;
        std::function<void(code_t &)> body;
        const char *expected;
    };
    // Labels in the expected texts are numbered by position and are not those of the body. In the
    // first case L1 stands where the body had L2: the inverted branch takes over the target of the
    // jump, and the jump goes. In the second, BC also reaches the jump, so removing it would leave
    // BC without its way to the end.
    const case_t cases[] = {
        {"BZ over a jump reached only from it",
         [&](code_t &c) { c.bz(L1); c.bra(L2); c.label(L1); c.nops(1); c.label(L2); },
         "{f; BNZ L1; nop; L1:; return 0; }f"},
        {"the jump is reached from elsewhere too",
         [&](code_t &c) {
             c.bz(L1);
             c.label(L3);
             c.bra(L2);
             c.label(L1);
             c.nops(1);
             c.add(objBCSymbol(L3, 1, "t.c"));
             c.label(L2);
         },
         "{f; BZ L2; L1:; BRA L3; L2:; nop; BC L1; L3:; return 0; }f"},
    };
    for (const case_t &k : cases) {
        SCOPED_TRACE(k.name);
        code_t c;
        c.function(f, k.body);
        int counter = 1;
        basic_block_t *entry = s_calculate_basic_blocks(u, c.head, &counter);
        // The work is done in the loop condition, and the loop ends when a pass reports no change.
        while (s_block_branch_optimizations(u, entry)) {
        }
        // The text is read from the list after the blocks are freed, so the branches must be
        // turned back from blocks to labels before that.
        s_convert_block_branches(entry);
        s_free_basic_blocks(u, entry);
        EXPECT_EQ(text(u_, c.head), k.expected);
    }
}

// ------------------------------------------------------------ section level

TEST_F(OptBranch, CallBeforeReturnBecomesGotoOnlyForAPlainReturn)
{
    struct case_t {
        const char *name;
        int fast;
        bool inline_call;
        bool inline_return;
        bool label_between;
        const char *expected;
    };
    const case_t cases[] = {
        {"generated call and return", 0, false, false, false, "{f; goto g; word2 g; }f"},
        {"return restoring the fast registers", 1, false, false, false, "{f; call g, 0; word2 g; return 1; }f"},
        {"call written as inline assembly", 0, true, false, false, "{f; call g, 0; word2 g; return 0; }f"},
        {"return written as inline assembly", 0, false, true, false, "{f; call g, 0; word2 g; return 0; }f"},
        {"label between", 0, false, false, true, "{f; call g, 0; word2 g; L:; return 0; }f"},
    };
    for (const case_t &k : cases) {
        SCOPED_TRACE(k.name);
        code_t c;
        c.begin(f);
        ocode_t *call = c.call(g);
        call->data.inst.ins->is_inline_asm = k.inline_call;
        if (k.label_between)
            c.label(L);
        c.ret(k.fast)->data.inst.ins->is_inline_asm = k.inline_return;
        c.end(f);
        // The result is not a sign of change: it is 0 for the first case too, where the list is
        // rewritten.
        EXPECT_EQ(s_post_process_peephole_optimizations(u_, c.head), 0);
        EXPECT_EQ(text(u_, c.head), k.expected);
        if (call->data.inst.ins->opcode == INST_GOTO) {
            EXPECT_EQ(call->data.inst.ins->operand[0].reloc, RELOCT_GOTO);
            EXPECT_EQ(call->data.inst.ins->operand[1].type, NO_OP);
            // Only the first word changes its relocation; the second word of a GOTO keeps the kind
            // it had under the CALL.
            EXPECT_EQ(call->next->data.inst.ins->operand[0].reloc, RELOCT_CALL2);
            // Resolution never makes the GOTO shorter.
            c.begin(g);
            c.ret();
            c.end(g);
            // g now starts right behind the GOTO, two words from it, where a branch to a label
            // would have become a BRA.
            EXPECT_EQ(text(u_, s_resolve_branches(u_, c.head)), "{f; goto g; word2 g; }f; {g; return 0; }g");
        }
    }
}
