// Redundant stores: moves, literal loads, bank selections and LFSRs into a
// location that holds the value already go; what may have changed the
// location keeps them.
#include "opt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kdreloc.h"
#include "opt_testutil.h"
#include "regsym.h"
#include "sym_testutil.h"

namespace opt_rstore_tests {

using opttest::code_t;
using opttest::function_symbol;
using opttest::text;

namespace {

// Gives each test a function f to fill, a callee g and variables x, y, z and v, with v volatile. A
// test emits instructions, runs the local moves over the blocks, and compares the text of what is
// left. With copy propagation off, every edit comes from redundant-store removal.
class OptRstore : public opttest::OptTest {
protected:
    void SetUp() override
    {
        SymModuleTest::SetUp();
        // The pass compares symbols with the unit's register records (WREG, BSR, the FSRs), so
        // these must exist before a test calls regsyms(u_).
        genInitSymbols(u_);
        // The member initialisers below have run by now, so v already has its type record.
        v->data.var.type->is_volatile = 1;
        // The loop's row of the local moves, with redundant stores only.
        u.opt.do_copy_propagation = 0;
    }
    symbol_t *f = function_symbol(u_, "f");
    symbol_t *g = function_symbol(u_, "g");
    symbol_t *x = objtest::make_symbol(u_, "x");
    symbol_t *y = objtest::make_symbol(u_, "y");
    symbol_t *z = objtest::make_symbol(u_, "z");
    symbol_t *v = objtest::make_symbol(u_, "v");
};

// One row: the instructions to emit, and the whole function's text after the pass, so an
// instruction wrongly kept fails a row just as one wrongly removed does.
struct case_t {
    const char *name;
    std::function<void(code_t &)> body; // inside {f ... }f
    const char *expected;
};

} // namespace

TEST_F(OptRstore, StoresOfWhatALocationHoldsGo)
{
    const regsyms_t &R = regsyms(u_);
    // Emits both words of a MOVFF in a row, because the pass asserts that a WORD2 directly follows
    // and reads the destination from it.
    auto movff = [](code_t &c, symbol_t *src, int32_t so, symbol_t *dst, int32_t d) {
        c.inst(izx_MOVFF(src, so));
        c.inst(izx_MOVFF2(src, so, dst, d));
    };
    auto lfsr = [](code_t &c, symbol_t *sym, int fsr) {
        c.inst(izx_LFSR(sym, 0, fsr));
        c.inst(izx_LFSR2(sym, 0));
    };
    const case_t cases[] = {
        {"MOVWF x twice", [&](code_t &c) { c.inst(izx_MOVWF(x, 0)); c.inst(izx_MOVWF(x, 0)); },
         "{f; movwf x, 1; return 0; }f"},
        {"W changes between two MOVWF x",
         [&](code_t &c) {
             // The first store makes x a copy of W. MOVF then loads y into W, so the copy no
             // longer holds and the second store must stay.
             c.inst(izx_MOVWF(x, 0));
             c.inst(izx_opWF(INST_MOVF, y, 0, 0));
             c.inst(izx_MOVWF(x, 0));
         },
         "{f; movwf x, 1; movf y, 0, 1; movwf x, 1; return 0; }f"},
        {"MOVLW 5 again after a store of W",
         [&](code_t &c) { c.inst(izx_MOVLW(5)); c.inst(izx_MOVWF(x, 0)); c.inst(izx_MOVLW(5)); },
         "{f; movlw 5; movwf x, 1; return 0; }f"},
        {"ADDLW between two MOVLW 5",
         [&](code_t &c) { c.inst(izx_MOVLW(5)); c.inst(izx_ADDLW(1)); c.inst(izx_MOVLW(5)); },
         "{f; movlw 5; addlw 1; movlw 5; return 0; }f"},
        {"MOVLB 2 twice", [&](code_t &c) { c.inst(izx_MOVLB(2)); c.inst(izx_MOVLB(2)); },
         "{f; movlb 2; return 0; }f"},
        {"a CALL between two MOVLB 2",
         [&](code_t &c) { c.inst(izx_MOVLB(2)); c.call(g); c.inst(izx_MOVLB(2)); },
         "{f; movlb 2; call g, 0; word2 g; movlb 2; return 0; }f"},
        {"bank selection of the same variable twice",
         [&](code_t &c) {
             // BANKSEL becomes a MOVLB of high(x), so BSR is known by an address byte and its
             // relocation, not by a constant. CLRF leaves BSR alone.
             c.inst(izx_BANKSEL(x, 0));
             c.inst(izx_CLRF(x, 0));
             c.inst(izx_BANKSEL(x, 0));
         },
         "{f; movlb high( x ); clrf x, 1; return 0; }f"},
        {"a zero flows through copies into W",
         [&](code_t &c) {
             // The constant 0 goes from x to y to W, so MOVLW 0 finds W holding 0 and goes. The
             // MOVF stays, being no opcode that the pass removes.
             c.inst(izx_CLRF(x, 0));
             movff(c, x, 0, y, 0);
             c.inst(izx_opWF(INST_MOVF, y, 0, 0));
             c.inst(izx_MOVLW(0));
         },
         "{f; clrf x, 1; movff x; word2 y; movf y, 0, 1; return 0; }f"},
        {"MOVFF x, y twice loses both words of the second",
         [&](code_t &c) { movff(c, x, 0, y, 0); movff(c, x, 0, y, 0); },
         "{f; movff x; word2 y; return 0; }f"},
        {"a change of the source keeps the second MOVFF",
         [&](code_t &c) {
             movff(c, x, 0, y, 0);
             c.inst(izx_opWF(INST_INCF, x, 0, 1));
             movff(c, x, 0, y, 0);
         },
         "{f; movff x; word2 y; incf x, 1, 1; movff x; word2 y; return 0; }f"},
        {"LFSR of the same address twice",
         [&](code_t &c) { lfsr(c, x, 0); c.inst(izx_MOVWF(R.INDF1sym, 0)); lfsr(c, x, 0); },
         "{f; lfsr 0, x; word2 x; movwf INDF1, 0; return 0; }f"},
        {"a step of the FSR's high byte keeps the second LFSR",
         [&](code_t &c) {
             // The INCF at offset 1 changes FSR0H only. FSR0L still matches x, so a check of the
             // low byte alone would wrongly drop the second LFSR.
             lfsr(c, x, 0);
             c.inst(izx_opWF(INST_INCF, R.FSR0Lsym, 1, 1));
             lfsr(c, x, 0);
         },
         "{f; lfsr 0, x; word2 x; incf FSR0L + 1, 1, 0; lfsr 0, x; word2 x; return 0; }f"},
        {"a write through INDF0 forgets every fact",
         [&](code_t &c) {
             // A write through FSR0 counts as one that may reach any byte, so even the fact that W
             // holds 5 is lost.
             c.inst(izx_MOVLW(5));
             c.inst(izx_MOVWF(R.INDF0sym, 0));
             c.inst(izx_MOVLW(5));
         },
         "{f; movlw 5; movwf INDF0, 0; movlw 5; return 0; }f"},
        {"a write through POSTINC2 forgets only FSR2",
         [&](code_t &c) {
             // Here W's 5 survives and the second MOVLW goes, but the write moved FSR2, so its
             // LFSR has to be done again.
             c.inst(izx_MOVLW(5));
             lfsr(c, x, 2);
             c.inst(izx_MOVWF(R.POSTINC2sym, 0));
             c.inst(izx_MOVLW(5));
             lfsr(c, x, 2);
         },
         "{f; movlw 5; lfsr 2, x; word2 x; movwf POSTINC2, 0; lfsr 2, x; word2 x; return 0; }f"},
        {"MULWF through POSTINC0 moves FSR0: the second LFSR stays",
         [&](code_t &c) { lfsr(c, x, 0); c.inst(izx_MULWF(R.POSTINC0sym, 0)); lfsr(c, x, 0); },
         "{f; lfsr 0, x; word2 x; mulwf POSTINC0, 0; lfsr 0, x; word2 x; return 0; }f"},
        {"stores to a volatile variable stay",
         [&](code_t &c) { c.inst(izx_MOVWF(v, 0)); c.inst(izx_MOVWF(v, 0)); },
         "{f; movwf v, 1; movwf v, 1; return 0; }f"},
        {"a second read of a volatile variable stays",
         [&](code_t &c) { movff(c, v, 0, y, 0); movff(c, v, 0, y, 0); },
         "{f; movff v; word2 y; movff v; word2 y; return 0; }f"},
        {"an instruction without a row forgets every fact",
         [&](code_t &c) {
             // The facts cannot tell what HALT does to W, so the second MOVLW 5 stays.
             c.inst(izx_MOVLW(5));
             inst_t *pop = inst_create();
             pop->opcode = INST_HALT;
             c.inst(pop);
             c.inst(izx_MOVLW(5));
         },
         "{f; movlw 5; halt; movlw 5; return 0; }f"},
    };
    for (const case_t &k : cases) {
        SCOPED_TRACE(k.name);
        code_t c;
        c.function(f, k.body);
        opttest::on_blocks(u, c.head, opt_run_local_moves);
        EXPECT_EQ(text(u_, c.head), k.expected);
    }
}

// Facts are cleared at the start of each block, even where the only way in is a fall-through that
// leaves W at 5.
TEST_F(OptRstore, FactsDoNotCrossBlocks)
{
    symbol_t *L = opttest::label_symbol(u_, "L");
    code_t c;
    c.begin(f);
    c.inst(izx_MOVLW(5));
    c.bz(L);
    c.inst(izx_MOVLW(5));
    c.label(L);
    c.inst(izx_MOVWF(x, 0));
    c.ret();
    c.end(f);
    // The MOVLW after the branch starts a block of its own and stays.
    EXPECT_EQ(opttest::on_blocks(u, c.head, opt_run_local_moves), 0);
    EXPECT_EQ(text(u_, c.head), "{f; movlw 5; BZ L1; movlw 5; L1:; movwf x, 1; return 0; }f");
}

} // namespace opt_rstore_tests
