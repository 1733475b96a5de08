// The optimiser's driver: the code sections of a module optimised whole,
// with and without optimisation, the -tob listing per iteration, the order
// of the pass loop's rows, literal branch targets, canonical register
// references and varlocate requests.
#include "child_testutil.h"
#include "unit.h"
#include "opt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "diag.h"
#include "driver.h"
#include "opt_testutil.h"
#include "passes.h"
#include "pragma_config.h"
#include "regsym.h"
#include "sym_testutil.h"


using opttest::code_t;
using opttest::function_symbol;
using opttest::label_symbol;
using opttest::text;

namespace {

// Each test hangs an object list on `code_->code` and runs the optimiser over `u`, either in this
// process, to compare the rewritten list as text, or in a child process, to compare what it
// prints. The two function symbols carry the default section's name, so the functions built from
// them belong to the section being optimised.
class OptDriver : public opttest::OptTest {
protected:
    void SetUp() override
    {
        SymModuleTest::SetUp();
        code_ = sym_get_default_code_section(u);
        f = function_symbol(u_, "f", code_->name);
        g = function_symbol(u_, "g", code_->name);
    }

    void TearDown() override
    {
        // Done before the base class takes the module down, so that requests recorded by a test do
        // not outlive it.
        opt_varlocate_requests(u).clear();
        SymModuleTest::TearDown();
    }

    // Runs the optimiser in a child process; its standard output.
    std::string optimize_captured()
    {
        // The child rewrites its own copy of the list, so nothing it changes is seen here. A test
        // that also wants the resulting code calls `optimize_assembly` again in this process, as
        // WithoutOptimisationOnlyBranchesAreResolved does.
        return run_compiler_child([this] {
                   optimize_assembly(u);
                   return 0;
               })
            .out;
    }

    section_t *code_ = nullptr;
    symbol_t *f = nullptr;
    symbol_t *g = nullptr;
    // Made while the fixture is constructed, before SetUp runs, so it may depend on `u_` but not
    // on `code_`.
    symbol_t *L = label_symbol(u_, "L");
};

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t count_of(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// A table of rows keeps all its pairs, and keeps no pair whose later row
// is moved to just before its earlier one: `check` then gives the pair's
// reason.
template <class Row>
void expect_rows_keep_their_pairs(const Row *rows, size_t count, const opt_pass_order_t *pairs, size_t pair_count,
                                  const char *(*check)(const Row *, size_t, const opt_pass_order_t *, size_t))
{
    EXPECT_EQ(check(rows, count, pairs, pair_count), nullptr);
    // Gives `count` for a name no row has, because `find_if` then stops at the end of the table.
    auto index = [&](const char *name) {
        return static_cast<size_t>(
            std::find_if(rows, rows + count, [&](const Row &row) { return std::strcmp(row.name, name) == 0; }) -
            rows);
    };
    for (size_t p = 0; p < pair_count; p++) {
        SCOPED_TRACE(pairs[p].reason);
        const size_t before = index(pairs[p].before), after = index(pairs[p].after);
        // Together the two assertions give before < after < count, so both names exist and the
        // iterators of the rotation below stay within the table.
        ASSERT_LT(after, count);
        ASSERT_LT(before, after);
        std::vector<Row> moved(rows, rows + count);
        const auto at = [&](size_t k) { return moved.begin() + static_cast<std::ptrdiff_t>(k); };
        // Takes the later row out and puts it directly before the earlier one, with the rest in
        // their old order. With before = 1 and after = 3, the rows A B C D E become A D B C E.
        std::rotate(at(before), at(after), at(after + 1));
        // One pair is passed alone, so another pair broken by the same move cannot answer in its
        // place. The comparison is of pointers: the check has to return this pair's own reason
        // string, not merely some complaint.
        EXPECT_EQ(check(moved.data(), count, pairs + p, 1), pairs[p].reason);
    }
}

} // namespace

TEST_F(OptDriver, DumpOfTheBlocksOncePerIteration)
{
    code_t c;
    c.begin(f);
    c.nops(1);
    c.ret();
    c.end(f);
    code_->code = c.head;
    u.opt.dump_assembly_level_basic_blocks = 1;
    u.opt.do_dead_code_removal = 0; // the NOPs stay, so one iteration suffices
    std::string out = optimize_captured();
    const std::string head = "\n\n++++++++++ Dump of assembly level basic blocks\n"
                             "\nBLOCK #1:\n    predecessors: none\n\n    successors: #2 \n"
                             "(   1): OC_BFUNCT: f\n";
    const std::string tail = "\nBLOCK #3:\n    predecessors: #2 \n    successors: none\n\n"
                             "(   1): OC_EFUNCT: f\n"
                             "\n++++++++++ end of assembly level basic block dump\n";
    // Just the two ends of the listing are compared, with blocks #1 and #3 holding the function's
    // begin and end. The text of block #2, where the NOP and the RETURN are, is not pinned down.
    EXPECT_EQ(out.substr(0, head.size()), head);
    // Without this, an output shorter than the tail would make the unsigned subtraction below wrap
    // round.
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_EQ(count_of(out, "Dump of assembly level basic blocks"), 1u);

    // A change in the first iteration brings a second one, whose blocks
    // number on from the first iteration's two block builds.
    code_t d;
    d.begin(g);
    d.bra(L);
    d.label(L);
    d.nops(1);
    d.ret();
    d.end(g);
    code_->code = d.head;
    out = optimize_captured();
    EXPECT_EQ(count_of(out, "Dump of assembly level basic blocks"), 2u);
    EXPECT_EQ(count_of(out, "end of assembly level basic block dump"), 2u);
    // The block without predecessors is the function's entry. At number 9 it belongs to the second
    // iteration, the first having used up the numbers 1 to 8.
    EXPECT_NE(out.find("\nBLOCK #9:\n    predecessors: none\n"), std::string::npos);
}

TEST_F(OptDriver, WithoutOptimisationOnlyBranchesAreResolved)
{
    // A new list for each setting, since the optimiser rewrites the nodes it is given.
    auto build = [&] {
        code_t c;
        c.begin(f);
        c.bra(L);
        c.label(L);
        c.call(g);
        c.ret();
        c.end(f);
        c.begin(g);
        c.ret();
        c.end(g);
        return c.head;
    };
    code_->code = build();
    u.opt.global_optimize_flag = 0;
    u.opt.dump_assembly_level_basic_blocks = 1;
    // The dump switch is on, yet nothing is printed: with optimisation off no blocks are listed.
    EXPECT_EQ(optimize_captured(), "");
    optimize_assembly(u);
    // A resolved BRA counts from the instruction after itself, so a jump to the next instruction
    // reads 0. The label goes once its branch is resolved, and the call to the nearby g takes the
    // short form RCALL.
    EXPECT_EQ(text(u_, code_->code), "{f; bra 0; rcall g; return 0; }f; {g; return 0; }g");

    // With it the jump over nothing goes and the call before the return
    // becomes a GOTO that stays long.
    code_->code = build();
    u.opt.global_optimize_flag = 1;
    u.opt.dump_assembly_level_basic_blocks = 0;
    optimize_assembly(u);
    // The RETURN after the call can go as well, because g's own RETURN now leads straight back to
    // f's caller.
    EXPECT_EQ(text(u_, code_->code), "{f; goto g; word2 g; }f; {g; return 0; }g");
}

TEST_F(OptDriver, FunctionWithInlineAssemblyIsLeftAsGenerated)
{
    symbol_t *M = label_symbol(u_, "M");
    f->data.var.has_asm = 1;
    code_t c;
    // Both functions get the same code with a label of their own. Only f is marked as holding
    // inline assembly, so g shows what the passes do to that code otherwise.
    for (symbol_t *fn : {f, g}) {
        c.begin(fn);
        c.bra(fn == f ? L : M);
        c.label(fn == f ? L : M);
        c.nops(1);
        // The operand counts from the instruction after the BRA: -1 would be the BRA itself, -2 is
        // the NOP before it.
        ocode_t *bra = c.inst(izx_BRA(-2)); // back to the NOP
        bra->data.inst.ins->is_inline_asm = fn == f;
        c.ret();
        c.end(fn);
    }
    code_->code = c.head;
    optimize_assembly(u);
    // f: the generated jump is resolved, its label and the inline BRA stay.
    // g: the jump over nothing goes; its BRA was generated, so it became a
    // branch to a label of its own, dead-code removal took its NOP, and the
    // RETURN after the endless loop was unreachable.
    EXPECT_EQ(text(u_, code_->code),
              "{f; bra 0; L:; nop; bra -2; return 0; }f; {g; bra -1; }g");
}

TEST(OptPassTable, TheRowsKeepTheirPairsAndABrokenOrderIsCaught)
{
    size_t count = 0, pair_count = 0;
    const opt_pass_t *rows = opt_pass_rows(&count);
    const opt_pass_order_t *pairs = opt_pass_order(&pair_count);
    expect_rows_keep_their_pairs(rows, count, pairs, pair_count, opt_check_pass_order);
    // A row on the list after one on blocks, a name twice, a pair naming
    // no row.
    std::vector<opt_pass_t> late(rows, rows + count);
    // The swap breaks the order only if the second row works on blocks; two list rows would merely
    // trade places. The assertion below confirms the other half, that the row moved back is a list
    // row.
    std::swap(late[0], late[1]);
    ASSERT_EQ(late[1].on, OPT_ON_LIST);
    EXPECT_NE(opt_check_pass_order(late.data(), count, nullptr, 0), nullptr);
    std::vector<opt_pass_t> twice(rows, rows + count);
    // The copy stands directly behind its original and works on the same thing, so the
    // list-before-blocks order still holds and the repeated name is all there is to refuse.
    twice.push_back(twice.back());
    EXPECT_NE(opt_check_pass_order(twice.data(), twice.size(), nullptr, 0), nullptr);
    const opt_pass_order_t unknown = {rows[0].name, "no such row", "unknown"};
    // A name that no row has counts as a broken pair, so renaming a row cannot silently drop the
    // constraints that mention it.
    EXPECT_STREQ(opt_check_pass_order(rows, count, &unknown, 1), "unknown");
}

TEST(OptSectionRows, TheRowsKeepTheirPairsAndABrokenOrderIsCaught)
{
    size_t count = 0, pair_count = 0;
    const opt_section_pass_t *rows = opt_section_pass_rows(&count);
    const opt_pass_order_t *pairs = opt_section_pass_order(&pair_count);
    // The same helper serves this table because it asks no more of a row than a `name` and that it
    // can be copied and moved.
    expect_rows_keep_their_pairs(rows, count, pairs, pair_count, opt_check_section_pass_order);
}

// Procedural abstraction is a row with its switch, as tail merging is:
// -Opa- leaves it out, and -O- every row but the preparation and the
// resolution.
TEST_F(OptDriver, ProceduralAbstractionRunsAsItsRowSays)
{
    genInitSymbols(u_);
    symbol_t *h = function_symbol(u_, "h", code_->name);
    symbol_t *x = objtest::make_symbol(u_, "x");
    symbol_t *y = objtest::make_symbol(u_, "y");
    // Three functions with the same four instructions give procedural abstraction a repeated
    // sequence to move into a routine.
    auto build = [&] {
        code_t c;
        for (symbol_t *fn : {f, g, h}) {
            c.begin(fn);
            c.inst(izx_opWF(INST_INCF, x, 0, 1));
            c.inst(izx_opWF(INST_DECF, y, 0, 1));
            c.inst(izx_opWF(INST_INCF, y, 0, 1));
            c.inst(izx_opWF(INST_DECF, x, 0, 1));
            c.ret();
            c.end(fn);
        }
        return c.head;
    };
    // In the -O- case the abstraction's own switch stays on, which shows that switching
    // optimisation off is enough to keep the routine out.
    struct case_t {
        const char *name;
        int optimise, abstract;
        bool routine;
    } const cases[] = {
        {"default", 1, 1, true},
        {"-Opa-", 1, 0, false},
        {"-O-", 0, 1, false},
    };
    for (const case_t &k : cases) {
        SCOPED_TRACE(k.name);
        code_->code = build();
        u.opt.global_optimize_flag = k.optimise;
        u.opt.do_procedural_abstraction = k.abstract;
        optimize_assembly(u);
        // An abstracted routine is recognised by the start of its name, directly after the brace
        // with which the listing opens a function.
        EXPECT_EQ(text(u_, code_->code).find("{__pa_") != std::string::npos, k.routine) << text(u_, code_->code);
    }
}

TEST_F(OptDriver, LiteralTargetsCountCodeNodesOnly)
{
    struct case_t {
        const char *name;
        std::function<ocode_t *(code_t &)> body; // returns the branch
        const char *expected;
    };
    symbol_t *M = label_symbol(u_, "M");
    // The literals count from different places. `izx_BRA(n)` counts from the node after the
    // branch, so 0 is the next node; the `objBZLiteral` and `objBranchLiteral` counts start at the
    // branch itself, so 1 would be the next node. BZ with 3 therefore passes two NOPs and reaches
    // the RETURN, the label M between them not counting.
    const case_t cases[] = {
        {"BRA 0 reaches the next node",
         [](code_t &c) { ocode_t *b = c.inst(izx_BRA(0)); c.nops(1); return b; },
         "{f; BRA L1; L1:; nop; return 0; }f"},
        {"BRA -1 reaches itself",
         [](code_t &c) { c.nops(1); return c.inst(izx_BRA(-1)); },
         "{f; nop; L1:; BRA L1; return 0; }f"},
        {"BRA -3 reaches two nodes back",
         [](code_t &c) { c.nops(2); return c.inst(izx_BRA(-3)); },
         "{f; L1:; nop*2; BRA L1; return 0; }f"},
        {"labels between do not count",
         [&](code_t &c) { ocode_t *b = c.add(objBZLiteral(3, 1, "t.c")); c.nops(1); c.label(M); c.nops(1); return b; },
         "{f; BZ L1; nop; M:; nop; L1:; return 0; }f"},
        {"a GOTO's second word counts as it was generated",
         [&](code_t &c) {
             // Counted from the branch: GOTO 1, its second word 2, the NOP 3, the RETURN 4. The
             // pair is printed as the single node BRA M afterwards, so counting after that change
             // would land one node too far.
             ocode_t *b = c.add(objBranchLiteral(4, 1, "t.c"));
             c.inst(izx_GOTO(M, 0));
             c.inst(izx_GOTO2(M, 0));
             c.nops(1);
             c.label(M);
             return b;
         },
         "{f; BRA L1; BRA M; nop; L1:; M:; return 0; }f"},
        {"an inline BRA stays an instruction",
         [](code_t &c) {
             ocode_t *b = c.inst(izx_BRA(0));
             // This is the first row's BRA 0 again, but the mark keeps its literal operand and no
             // label is made for it.
             b->data.inst.ins->is_inline_asm = 1;
             return b;
         },
         "{f; bra 0; return 0; }f"},
    };
    for (const case_t &k : cases) {
        SCOPED_TRACE(k.name);
        code_t c;
        c.function(f, k.body);
        // Called directly rather than through the pass loop, so the new labels can be seen before
        // another pass removes or merges anything.
        s_convert_literal_branches(u_, c.head);
        EXPECT_EQ(text(u_, c.head), k.expected);
    }
}

TEST_F(OptDriver, RegisterReferencesTakeOneCanonicalName)
{
    const regsyms_t &R = regsyms(u_);
    genInitSymbols(u_);
    code_t c;
    c.begin(f);
    // The nodes are remembered here and inspected after the preparation, which changes the
    // operands in place. The second words are reached through `next`, so nothing may come between
    // the two words of an instruction.
    ocode_t *movff = c.inst(izx_MOVFF(R.FSR0Hsym, 0));
    c.inst(izx_MOVFF2(R.FSR0Hsym, 0, R.PRODHsym, 0));
    ocode_t *movwf = c.inst(izx_MOVWF(R.POSTDEC0sym, 1));
    ocode_t *lfsr = c.inst(izx_LFSR(R.PRODsym, 1, 0));
    c.inst(izx_LFSR2(R.PRODsym, 1));
    ocode_t *after = c.inst(izx_CLRF(R.TBLPTRUsym, 0));
    // A bit-test branch keeps its register in the branch data and not in an instruction operand,
    // so it needs a check of its own.
    ocode_t *test = c.add(objBTFBSSymbol(R.FSR1Hsym, 0, 0, 2, L, 1, "t.c"));
    c.label(L);
    c.ret();
    c.end(f);
    code_->code = c.head;
    opt_prepare_section(u, code_->code);
    auto ref = [](const operand_t &op) {
        return std::string(op.data.symbol.sym->name) + "+" + std::to_string(op.data.symbol.offset);
    };
    EXPECT_EQ(ref(movff->data.inst.ins->operand[0]), "FSR0L+1");
    EXPECT_EQ(ref(movff->next->data.inst.ins->operand[0]), "PRODL+1");
    // POSTDEC0 plus 1 is the address of POSTINC0, so the name changes and the offset falls to 0.
    EXPECT_EQ(ref(movwf->data.inst.ins->operand[0]), "POSTINC0+0"); // not looked up again
    EXPECT_EQ(ref(lfsr->data.inst.ins->operand[1]), "PRODL+1");
    EXPECT_EQ(ref(lfsr->next->data.inst.ins->operand[0]), "PRODL+1");
    // TBLPTRU is the third byte of the table pointer, hence offset 2 from TBLPTRL.
    EXPECT_EQ(ref(after->data.inst.ins->operand[0]), "TBLPTRL+2");
    EXPECT_EQ(std::string(test->data.branch.data.file.sym->name) + "+" +
                  std::to_string(test->data.branch.data.offset),
              "FSR1L+1");
}

TEST_F(OptDriver, VarlocateRequestsPlaceDeclaredVariablesOnly)
{
    symbol_t *v = sym_create_symbol(u, "v", nullptr, EXTERNAL_LINKAGE, SC_NONE);
    sym_declare_symbol(u, v, 1, 1, source_.c_str());
    // The requests are recorded before the child starts and take effect on the symbol when the
    // optimiser runs. No symbol is created for "nowhere", so that request can only be reported.
    opt_varlocate_bank(u, "v", 3);
    opt_varlocate_section(u, "v", "\"mydata\"");
    opt_varlocate_bank(u, "nowhere", 2);
    auto run = run_compiler_child([&] {
        optimize_assembly(u);
        // Printed inside the child, because the bank and section are set on the child's copy of
        // `v`.
        std::printf("bank %d:%d section %d:%s\n", v->data.var.has_bank, v->data.var.bank,
                    v->data.var.has_section, v->data.var.section_name);
        return 0;
    });
    EXPECT_EQ(count_of(run.out, "symbol 'nowhere' unknown in varlocate"), 1u);
    EXPECT_NE(run.out.find("bank 1:3 section 1:\"mydata\"\n"), std::string::npos);
}
