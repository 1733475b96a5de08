// Peephole rewrites and the banking pass: moves through W, self-moves,
// MOVLW before RETURN, bank selections and W loads that the known state of
// BSR and W makes redundant, inside a block and across blocks.
#include "opt.h"
#include "unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "driver.h"
#include "opt_testutil.h"
#include "regsym.h"
#include "sym_testutil.h"

namespace opt_peep_tests {

using opttest::code_t;
using opttest::function_symbol;
using opttest::text;

namespace {

// Fixture whose symbols differ in the facts the passes look at. n and v lie in the near range, so
// their operands print with access bit 0; x, a, b, p and q are reached through BSR and print with
// 1.
class OptPeep : public opttest::OptTest {
protected:
    void SetUp() override
    {
        // The symbols below come from member initialisers, so they already exist when this runs
        // and only their attributes are left to fill in.
        SymModuleTest::SetUp();
        genInitSymbols(u_);
        // v is otherwise made like n, so a different result for the two comes from volatility
        // alone.
        v->data.var.type->is_volatile = 1;
        for (symbol_t *s : {a, b}) {
            s->data.var.has_section = 1;
            // Each symbol gets its own copy of the name, so the pointers differ and a and b count
            // as one section only if the text is compared.
            s->data.var.section_name = strdup("grp");
        }
        for (symbol_t *s : {p, q}) {
            // A declared bank lets a numeric MOVLB 2 and a BANKSEL of p or q be recognised as the
            // same selection.
            s->data.var.has_bank = 1;
            s->data.var.bank = 2;
        }
    }
    symbol_t *f = function_symbol(u_, "f");
    symbol_t *g = function_symbol(u_, "g");
    symbol_t *x = objtest::make_symbol(u_, "x");
    symbol_t *n = objtest::make_symbol(u_, "n", NEAR_RANGE);
    symbol_t *v = objtest::make_symbol(u_, "v", NEAR_RANGE);
    symbol_t *a = objtest::make_symbol(u_, "a");
    symbol_t *b = objtest::make_symbol(u_, "b");
    symbol_t *p = objtest::make_symbol(u_, "p");
    symbol_t *q = objtest::make_symbol(u_, "q");
};

// One row of a table: body emits instructions into a fresh function, and expected is the whole
// listing after the pass, including the braces and the closing RETURN.
struct case_t {
    const char *name;
    std::function<void(code_t &)> body; // inside {f ... }f
    const char *expected;
};

// MOVFF takes two words, kept here as two instructions that must stay adjacent. The second repeats
// the source and adds the destination, so a pass that looks at it sees both ends of the move.
void movff(code_t &c, symbol_t *src, int32_t so, symbol_t *dst, int32_t d)
{
    c.inst(izx_MOVFF(src, so));
    c.inst(izx_MOVFF2(src, so, dst, d));
}

// The loop's rows of the peephole rewrites and of the banking pass.
const opt_pass_entry_t peephole = opt_run_peephole;
const opt_pass_entry_t banking = opt_run_banking;

// Runs one pass over each row separately. The code is rebuilt per row, so no bank or W state leaks
// from one to the next, while the symbols and the options in u are shared. A mismatch is reported
// under the row's name and the remaining rows still run.
void run_cases(unit_t &u, const case_t *cases, size_t count, symbol_t *f, opt_pass_entry_t pass)
{
    for (size_t k = 0; k < count; k++) {
        SCOPED_TRACE(cases[k].name);
        code_t c;
        c.function(f, cases[k].body);
        opttest::on_blocks(u, c.head, pass);
        EXPECT_EQ(text(u, c.head), cases[k].expected);
    }
}

} // namespace

// Rewrites are paired with near misses that differ in one condition. In the listings, "addwf x, 1,
// 1" has destination 1 for the file register (0 would be W) and then the access bit. ADDWF sets
// the flags afresh, so the Z and N that a MOVF before it leaves are never read.
TEST_F(OptPeep, PeepholeRewrites)
{
    const regsyms_t &R = regsyms(u_);
    const case_t cases[] = {
        {"MOVFF of a near byte to W before a flag-setting instruction",
         [&](code_t &c) { movff(c, n, 1, R.WREGsym, 0); c.inst(izx_opWF(INST_ADDWF, x, 0, 1)); },
         "{f; movf n + 1, 0, 0; addwf x, 1, 1; return 0; }f"},
        // MOVF changes Z and N, which a later test may read: MOVFF stays.
        {"MOVFF of a near byte to W with the flags live",
         [&](code_t &c) { movff(c, n, 0, R.WREGsym, 0); c.inst(izx_MOVWF(x, 0)); },
         "{f; movff n; word2 WREG; movwf x, 1; return 0; }f"},
        {"MOVFF of a far byte to W", [&](code_t &c) {
             // The flags are dead here too, so the bank is what blocks the rewrite: MOVF x would
             // need BSR to select x's bank, while MOVFF carries the full address.
             movff(c, x, 0, R.WREGsym, 0); c.inst(izx_opWF(INST_ADDWF, x, 0, 1)); },
         "{f; movff x; word2 WREG; addwf x, 1, 1; return 0; }f"},
        {"MOVFF of W to a near byte", [&](code_t &c) { movff(c, R.WREGsym, 0, n, 0); },
         "{f; movwf n, 0; return 0; }f"},
        {"MOVFF x, x among other code",
         [&](code_t &c) { c.inst(izx_CLRF(n, 0)); movff(c, x, 0, x, 0); },
         "{f; clrf n, 0; return 0; }f"},
        {"MOVFF of a volatile byte to itself reads and writes it",
         [&](code_t &c) { c.inst(izx_CLRF(n, 0)); movff(c, v, 0, v, 0); },
         "{f; clrf n, 0; movff v; word2 v; return 0; }f"},
        {"MOVFF POSTINC0, POSTINC0 moves FSR0",
         [&](code_t &c) { c.inst(izx_CLRF(n, 0)); movff(c, R.POSTINC0sym, 0, R.POSTINC0sym, 0); },
         "{f; clrf n, 0; movff POSTINC0; word2 POSTINC0; return 0; }f"},
        {"MOVFF x, x at other offsets", [&](code_t &c) { movff(c, x, 0, x, 1); },
         "{f; movff x; word2 x + 1; return 0; }f"},
        {"MOVLW 7 before RETURN", [&](code_t &c) { c.inst(izx_MOVLW(7)); },
         "{f; retlw 7; }f"},
        {"MOVLW of an address byte before RETURN",
         [&](code_t &c) { c.inst(izx_LADDRL(x, 0)); },
         "{f; movlw x; return 0; }f"},
    };
    run_cases(u, cases, std::size(cases), f, peephole);
}

// The self-move sits alone between BZ and the label, unlike the one in the table above that
// follows a CLRF. The second half checks a MOVLW before a fast return.
TEST_F(OptPeep, PeepholeKeepsWhatItMustKeep)
{
    // A block of just MOVFF x, x keeps it.
    symbol_t *L = opttest::label_symbol(u_, "L");
    code_t c;
    c.begin(f);
    c.bz(L);
    movff(c, x, 0, x, 0);
    c.label(L);
    c.inst(izx_MOVLW(7));
    // RETURN 1 restores W, STATUS and BSR from the shadow registers, which RETLW does not do, so
    // the pair cannot be folded into RETLW 7.
    c.ret(1);
    c.end(f);
    opttest::on_blocks(u, c.head, peephole);
    EXPECT_EQ(text(u_, c.head), "{f; BZ L1; movff x; word2 x; L1:; movlw 7; return 1; }f");
}

// Straight-line cases: a load is dropped when BSR or W already holds its value, and kept after
// anything that may have changed the register.
TEST_F(OptPeep, BankingInsideABlock)
{
    const regsyms_t &R = regsyms(u_);
    const case_t cases[] = {
        {"MOVLB 2 again", [&](code_t &c) {
             c.inst(izx_MOVLB(2)); c.inst(izx_MOVWF(x, 0)); c.inst(izx_MOVLB(2)); },
         "{f; movlb 2; movwf x, 1; return 0; }f"},
        {"MOVFF of a byte of the selected bank to W",
         [&](code_t &c) {
             // Two conditions meet here: p is declared in bank 2, which is selected, and ADDLW
             // overwrites the flags that MOVF would change.
             c.inst(izx_MOVLB(2));
             movff(c, p, 0, R.WREGsym, 0);
             c.inst(izx_ADDLW(1));
         },
         "{f; movlb 2; movf p, 0, 1; addlw 1; return 0; }f"},
        {"MOVFF of W into the selected bank",
         [&](code_t &c) { c.inst(izx_BANKSEL(x, 0)); movff(c, R.WREGsym, 0, x, 0); },
         "{f; movlb high( x ); movwf x, 1; return 0; }f"},
        {"another variable of the same section",
         [&](code_t &c) {
             // One selection serves both variables because a and b share a section, so the second
             // BANKSEL goes and clrf b relies on the bank of a.
             c.inst(izx_BANKSEL(a, 0));
             c.inst(izx_CLRF(a, 0));
             c.inst(izx_BANKSEL(b, 0));
             c.inst(izx_CLRF(b, 0));
         },
         "{f; movlb high( a ); clrf a, 1; clrf b, 1; return 0; }f"},
        {"a CALL between two selections",
         [&](code_t &c) { c.inst(izx_MOVLB(2)); c.call(g); c.inst(izx_MOVLB(2)); },
         "{f; movlb 2; call g, 0; word2 g; movlb 2; return 0; }f"},
        {"a write of BSR between two selections",
         [&](code_t &c) {
             c.inst(izx_MOVLB(2));
             // The value popped into BSR is not known at compile time, so the earlier MOVLB 2
             // proves nothing afterwards.
             movff(c, R.POSTDEC1sym, 0, R.BSRsym, 0);
             c.inst(izx_MOVLB(2));
         },
         "{f; movlb 2; movff POSTDEC1; word2 BSR; movlb 2; return 0; }f"},
        {"a selection of another byte of the same variable",
         [&](code_t &c) {
             // x and x + 1 may lie in different 256-byte banks: with x at 0x1FF, x + 1 is 0x200,
             // in bank 2 instead of 1. Both selections stay.
             c.inst(izx_BANKSEL(x, 0));
             c.inst(izx_CLRF(x, 0));
             c.inst(izx_BANKSEL(x, 1));
             c.inst(izx_CLRF(x, 1));
         },
         "{f; movlb high( x ); clrf x, 1; movlb high( x + 1 ); clrf x + 1, 1; return 0; }f"},
        {"MOVLW 5 again", [&](code_t &c) {
             c.inst(izx_MOVLW(5)); c.inst(izx_MOVWF(x, 0)); c.inst(izx_MOVLW(5)); },
         "{f; movlw 5; movwf x, 1; return 0; }f"},
        {"MOVLW 6 after MOVLW 5 and ADDLW 1", [&](code_t &c) {
             // W is followed through arithmetic: 5 + 1 gives 6, so loading 6 is redundant. The
             // ADDLW itself stays.
             c.inst(izx_MOVLW(5)); c.inst(izx_ADDLW(1)); c.inst(izx_MOVLW(6)); },
         "{f; movlw 5; addlw 1; return 0; }f"},
        {"MOVLW 0 after ADDLW wraps", [&](code_t &c) {
             // W has eight bits, so 255 + 1 is 256, which wraps to 0 and matches the load.
             c.inst(izx_MOVLW(255)); c.inst(izx_ADDLW(1)); c.inst(izx_MOVLW(0)); },
         "{f; movlw 255; addlw 1; return 0; }f"},
        {"W written by MOVF", [&](code_t &c) {
             // Destination 0 puts the unknown content of x in W, so the second MOVLW 5 is needed.
             c.inst(izx_MOVLW(5)); c.inst(izx_opWF(INST_MOVF, x, 0, 0)); c.inst(izx_MOVLW(5)); },
         "{f; movlw 5; movf x, 0, 1; movlw 5; return 0; }f"},
        {"CLRF PLUSW2 while W is 0", [&](code_t &c) {
             // PLUSW2 addresses FSR2 + W, so with W known to be 0 it names the same byte as INDF2.
             // CLRF leaves W alone, so the second operand can be replaced as well.
             c.inst(izx_MOVLW(0)); c.inst(izx_CLRF(R.PLUSW2sym, 0)); c.inst(izx_CLRF(R.PLUSW0sym, 0)); },
         "{f; movlw 0; clrf INDF2, 0; clrf INDF0, 0; return 0; }f"},
        {"CLRF PLUSW2 without a known W", [&](code_t &c) { c.inst(izx_CLRF(R.PLUSW2sym, 0)); },
         "{f; clrf PLUSW2, 0; return 0; }f"},
        {"MOVF PLUSW2, W writes W", [&](code_t &c) {
             // W is known to be 0 here too, but the instruction also writes W, and the operand
             // keeps its PLUSW2 form.
             c.inst(izx_MOVLW(0)); c.inst(izx_opWF(INST_MOVF, R.PLUSW2sym, 0, 0)); },
         "{f; movlw 0; movf PLUSW2, 0, 0; return 0; }f"},
    };
    run_cases(u, cases, std::size(cases), f, banking);
}

// Turns off one switch at a time. In the first part the MOVFF still becomes a banked MOVF, which
// shows that BSR is tracked even when redundant selections are left in place.
TEST_F(OptPeep, SwitchesOff)
{
    const regsyms_t &R = regsyms(u_);
    u.opt.do_banking_optimizations = 0;
    const case_t cases[] = {
        // Without -On the selection stays, but the bank is still known.
        {"MOVLB 2 again", [&](code_t &c) {
             c.inst(izx_MOVLB(2));
             c.inst(izx_MOVLB(2));
             movff(c, p, 0, R.WREGsym, 0);
             c.inst(izx_ADDLW(1));
         },
         "{f; movlb 2; movlb 2; movf p, 0, 1; addlw 1; return 0; }f"},
    };
    run_cases(u, cases, std::size(cases), f, banking);
    // Banking goes back on so that the W part differs from the normal setup in its own switch
    // alone.
    u.opt.do_banking_optimizations = 1;
    u.opt.do_wreg_tracking = 0;
    const case_t w_cases[] = {
        {"MOVLW 5 again", [&](code_t &c) { c.inst(izx_MOVLW(5)); c.inst(izx_MOVLW(5)); },
         "{f; movlw 5; movlw 5; return 0; }f"},
    };
    run_cases(u, w_cases, std::size(w_cases), f, banking);
}

// Covers three shapes of control flow: a diamond, a block that can be skipped, and a loop.
TEST_F(OptPeep, StatesAcrossBlocks)
{
    const regsyms_t &R = regsyms(u_);
    symbol_t *L = opttest::label_symbol(u_, "L");
    symbol_t *M = opttest::label_symbol(u_, "M");
    // Two paths into M: both select bank `first`, the other `second`.
    auto join = [&](int first, int second, int w_first, int w_second) {
        code_t c;
        c.begin(f);
        c.inst(izx_MOVLB(first));
        c.inst(izx_MOVLW(w_first));
        // The branch carries the first bank and W to L, and the fall-through path starts with the
        // same values.
        c.bz(L);
        c.inst(izx_MOVLB(second));
        c.inst(izx_MOVLW(w_second));
        c.bra(M);
        c.label(L);
        // CLRF changes neither BSR nor W, so this path reaches M with the first pair intact.
        c.inst(izx_CLRF(x, 0));
        c.label(M);
        c.inst(izx_MOVLB(3));
        c.inst(izx_MOVLW(1));
        c.ret();
        c.end(f);
        opttest::on_blocks(u, c.head, banking);
        return text(u_, c.head);
    };
    // Both paths arrive with bank 3 and W 1, so M loses both loads. The fall-through block loses
    // its own as well, since it was entered with the same values, and only its BRA is left.
    EXPECT_EQ(join(3, 3, 1, 1), "{f; movlb 3; movlw 1; BZ L1; BRA L2; L1:; clrf x, 1; L2:; "
                                "return 0; }f");
    // M is reached with bank 3 and W 1 from L but bank 4 and W 2 from the other path, so neither
    // value is known and both loads stay.
    EXPECT_EQ(join(3, 4, 1, 2), "{f; movlb 3; movlw 1; BZ L1; movlb 4; movlw 2; BRA L2; L1:; "
                                "clrf x, 1; L2:; movlb 3; movlw 1; return 0; }f");

    // A block of just MOVLW 0 entered with W known 1 keeps its MOVLW and
    // leaves W known 0.
    code_t c;
    c.begin(f);
    c.inst(izx_MOVLW(1));
    c.bz(L);
    c.inst(izx_MOVLW(0));
    c.label(L);
    // W is 1 on the branch and 0 on the fall-through, so PLUSW2 must not turn into INDF2 here.
    c.inst(izx_CLRF(R.PLUSW2sym, 0));
    c.ret();
    c.end(f);
    opttest::on_blocks(u, c.head, banking);
    EXPECT_EQ(text(u_, c.head), "{f; movlw 1; BZ L1; movlw 0; L1:; clrf PLUSW2, 0; return 0; }f");

    // A loop: the state at the loop head holds only what the back edge
    // agrees on.
    code_t loop;
    loop.begin(f);
    loop.inst(izx_MOVLB(2));
    loop.label(L);
    // The first entry brings bank 2 but the back edge brings bank 5. Dropping this selection would
    // make later rounds clear a byte in the wrong bank.
    loop.inst(izx_MOVLB(2));
    loop.inst(izx_CLRF(x, 0));
    loop.inst(izx_MOVLB(5));
    loop.bz(L);
    loop.ret();
    loop.end(f);
    opttest::on_blocks(u, loop.head, banking);
    EXPECT_EQ(text(u_, loop.head),
              "{f; movlb 2; L1:; movlb 2; clrf x, 1; movlb 5; BZ L1; return 0; }f");
}

// A join is entered with what every predecessor's exit knows, whether it
// has two predecessors or many (the facts of many are counted).
TEST_F(OptPeep, JoinsOfFewAndOfManyPredecessors)
{
    // Hides the case_t above inside this test. pred receives the path's index, so a row can make
    // one path differ; kept is empty when the join loses all its loads.
    struct case_t {
        const char *name;
        std::function<void(code_t &, int)> pred; // the i-th predecessor's selection and W
        std::function<void(code_t &)> join;
        const char *kept; // what stays of the join before its RETURN
    };
    // Rows with an odd path use index 1, which exists at both widths. Rows with i % 2 alternate
    // two variables, so the paths agree on a section or a bank number but not on a variable.
    const case_t cases[] = {
        {"bank 2 and W 1 on every path",
         [&](code_t &c, int) { c.inst(izx_MOVLB(2)); c.inst(izx_MOVLW(1)); },
         [&](code_t &c) { c.inst(izx_MOVLB(2)); c.inst(izx_MOVLW(1)); }, ""},
        {"one path selects bank 3",
         [&](code_t &c, int i) { c.inst(izx_MOVLB(i == 1 ? 3 : 2)); c.inst(izx_MOVLW(1)); },
         [&](code_t &c) { c.inst(izx_MOVLB(2)); c.inst(izx_MOVLW(1)); }, "movlb 2; "},
        {"one path loads W 2",
         [&](code_t &c, int i) { c.inst(izx_MOVLB(2)); c.inst(izx_MOVLW(i == 1 ? 2 : 1)); },
         [&](code_t &c) { c.inst(izx_MOVLB(2)); c.inst(izx_MOVLW(1)); }, "movlw 1; "},
        {"x's bank on every path", [&](code_t &c, int) { c.inst(izx_BANKSEL(x, 0)); },
         [&](code_t &c) { c.inst(izx_BANKSEL(x, 0)); }, ""},
        {"the banks of a and b, of one section",
         [&](code_t &c, int i) { c.inst(izx_BANKSEL(i % 2 ? a : b, 0)); },
         [&](code_t &c) { c.inst(izx_BANKSEL(a, 0)); }, ""},
        {"the banks of p and q, both bank 2",
         [&](code_t &c, int i) { c.inst(izx_BANKSEL(i % 2 ? p : q, 0)); },
         [&](code_t &c) { c.inst(izx_BANKSEL(q, 0)); }, ""},
        {"x's bank on all but one path",
         [&](code_t &c, int i) { c.inst(izx_BANKSEL(i == 1 ? a : x, 0)); },
         [&](code_t &c) { c.inst(izx_BANKSEL(x, 0)); }, "movlb high( x ); "},
    };
    symbol_t *M = opttest::label_symbol(u_, "M");
    std::vector<symbol_t *> paths;
    for (const case_t &k : cases) {
        for (int width : {2, 12}) {
            SCOPED_TRACE(std::string(k.name) + ", " + std::to_string(width) + " predecessors");
            // The labels are reused between rows, and the list grows only when a wider case needs
            // more. paths[0] is never placed, because predecessor 0 is reached by falling through.
            while (paths.size() < static_cast<size_t>(width))
                paths.push_back(opttest::label_symbol(u_, ("P" + std::to_string(paths.size())).c_str()));
            code_t c;
            c.begin(f);
            // Width 12 emits eleven BZ in a row, to paths 1 to 11, and then falls into predecessor
            // 0.
            for (int i = 1; i < width; i++)
                c.bz(paths[i]);
            for (int i = 0; i < width; i++) {
                if (i > 0)
                    c.label(paths[i]);
                k.pred(c, i);
                c.bra(M);
            }
            c.label(M);
            k.join(c);
            c.ret();
            c.end(f);
            opttest::on_blocks(u, c.head, banking);
            const std::string out = text(u_, c.head);
            // Starting at the colon of M's label makes the comparison cover the whole join block.
            // With kept "movlb 2; " the tail is ":; movlb 2; return 0; }f", so an extra load left
            // in the join fails the match.
            const std::string tail = std::string(":; ") + k.kept + "return 0; }f";
            // The min keeps the unsigned subtraction from wrapping when the output is shorter than
            // the tail; the whole output is then compared.
            EXPECT_EQ(out.substr(out.size() - std::min(out.size(), tail.size())), tail) << out;
        }
    }
}

// W can be written through the destination bit or by naming WREG as the file operand, so INCF WREG
// with destination 1 counts. MULWF puts its product in PRODH:PRODL and leaves W alone.
TEST_F(OptPeep, DoesClobberW)
{
    const regsyms_t &R = regsyms(u_);
    struct row_t {
        inst_t *ins;
        int writes;
    };
    const row_t rows[] = {
        {izx_opWF(INST_ADDWF, x, 0, 0), 1}, {izx_opWF(INST_ADDWF, x, 0, 1), 0},
        {izx_opWF(INST_INCF, R.WREGsym, 0, 1), 1}, {izx_CLRF(R.WREGsym, 0), 1},
        {izx_CLRF(x, 0), 0}, {izx_MOVLW(1), 1}, {izx_RETLW(1), 1},
        {izx_MULWF(x, 0), 0}, {izx_MOVFF2(x, 0, R.WREGsym, 0), 1},
        {izx_MOVFF2(x, 0, n, 0), 0},
    };
    for (const row_t &r : rows) {
        // The predicate takes a code node, so each instruction is wrapped in one for the check and
        // the node is freed before the next row.
        ocode_t *node = objInst(r.ins, 1, "t.c");
        EXPECT_EQ(s_does_clobber_w(node), r.writes) << inst_print(u_, r.ins);
        ocodeFree(u_, node);
    }
}

} // namespace opt_peep_tests
