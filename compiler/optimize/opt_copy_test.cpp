// Copy propagation: reads of a byte known to equal another byte read that
// byte instead (one in the access bank, or any byte for MOVFF); whatever
// may have changed either byte ends what is known.
#include "opt.h"

#include <gtest/gtest.h>

#include <functional>

#include "opt_testutil.h"
#include "regsym.h"
#include "sym_testutil.h"

using opttest::code_t;
using opttest::function_symbol;
using opttest::text;

namespace {

// Runs the local moves with copy propagation alone. The variables differ in where they lie: a and
// v are in the access bank, the others are not, which decides whether an instruction other than
// MOVFF may read them in place of a copy.
class OptCopy : public opttest::OptTest {
protected:
    void SetUp() override
    {
        SymModuleTest::SetUp();
        genInitSymbols(u_);
        // The members below are initialised before SetUp runs, so v already exists here.
        v->data.var.type->is_volatile = 1;
        // The loop's row of the local moves, with copy propagation only.
        u.opt.do_redundant_store_elimination = 0;
    }
    symbol_t *f = function_symbol(u_, "f");
    symbol_t *g = function_symbol(u_, "g");
    symbol_t *a = objtest::make_symbol(u_, "a", NEAR_RANGE);
    symbol_t *b = objtest::make_symbol(u_, "b");
    symbol_t *c = objtest::make_symbol(u_, "c");
    symbol_t *far = objtest::make_symbol(u_, "far");
    symbol_t *v = objtest::make_symbol(u_, "v", NEAR_RANGE);
};

// Writes one MOVFF as its two nodes. The text shows the source with the first word and the
// destination with the second.
void movff(code_t &code, symbol_t *src, symbol_t *dst, int32_t dst_offset = 0)
{
    code.inst(izx_MOVFF(src, 0));
    code.inst(izx_MOVFF2(src, 0, dst, dst_offset));
}

// One row: body writes the instructions of f, expected is the text after the pass, and changed is
// 1 when the pass must report a replaced operand.
struct case_t {
    const char *name;
    std::function<void(code_t &)> body; // inside {f ... }f
    const char *expected;
    int changed;
};

} // namespace

TEST_F(OptCopy, ReadsGoToTheByteTheyEqual)
{
    const regsyms_t &R = regsyms(u_);
    // Operands print as byte, destination, access. In the first case addwf b, 0, 1 becomes addwf
    // a, 0, 0: the byte is replaced and the access operand turns to 0 with it, as a needs no bank
    // selection.
    const case_t cases[] = {
        {"ADDWF of a copy of a near byte reads the near byte, from the access bank",
         [&](code_t &k) { movff(k, a, b); k.inst(izx_opWF(INST_ADDWF, b, 0, 0)); },
         "{f; movff a; word2 b; addwf a, 0, 0; return 0; }f", 1},
        {"a copy of a far byte stays for ADDWF, but MOVFF reads the far byte",
         [&](code_t &k) {
             // The one pair, b equal to far, is refused for ADDWF because far is outside the
             // access bank, but serves the MOVFF after it, which can address any byte.
             movff(k, far, b);
             k.inst(izx_opWF(INST_ADDWF, b, 0, 0));
             movff(k, b, c);
         },
         "{f; movff far; word2 b; addwf b, 0, 1; movff far; word2 c; return 0; }f", 1},
        {"the pair through W comes before the pair with W",
         [&](code_t &k) {
             // After these two instructions b equals both W and a. The search runs from the newest
             // pair back, and the MOVFF must find a first.
             k.inst(izx_opWF(INST_MOVF, a, 0, 0));
             k.inst(izx_MOVWF(b, 0));
             movff(k, b, c);
         },
         "{f; movf a, 0, 0; movwf b, 1; movff a; word2 c; return 0; }f", 1},
        {"MOVF into W forgets W before it looks for a copy",
         [&](code_t &k) { k.inst(izx_MOVWF(b, 0)); k.inst(izx_opWF(INST_MOVF, b, 0, 0)); },
         "{f; movwf b, 1; movf b, 0, 1; return 0; }f", 0},
        {"a write of the source ends the pair",
         [&](code_t &k) {
             // After the INCF, b still holds the old value of a, so reading a instead would add
             // one too many.
             movff(k, a, b);
             k.inst(izx_opWF(INST_INCF, a, 0, 1));
             k.inst(izx_opWF(INST_ADDWF, b, 0, 0));
         },
         "{f; movff a; word2 b; incf a, 1, 0; addwf b, 0, 1; return 0; }f", 0},
        {"no pair with a volatile byte",
         [&](code_t &k) { movff(k, v, b); movff(k, b, c); },
         "{f; movff v; word2 b; movff b; word2 c; return 0; }f", 0},
        {"a write through INDF0 forgets every pair",
         [&](code_t &k) { movff(k, a, b); k.inst(izx_MOVWF(R.INDF0sym, 0)); movff(k, b, c); },
         "{f; movff a; word2 b; movwf INDF0, 0; movff b; word2 c; return 0; }f", 0},
        {"a write through POSTINC2 forgets only FSR2",
         [&](code_t &k) { movff(k, a, b); k.inst(izx_MOVWF(R.POSTINC2sym, 0)); movff(k, b, c); },
         "{f; movff a; word2 b; movwf POSTINC2, 0; movff a; word2 c; return 0; }f", 1},
        {"a call forgets every pair",
         [&](code_t &k) { movff(k, a, b); k.call(g); movff(k, b, c); },
         "{f; movff a; word2 b; call g, 0; word2 g; movff b; word2 c; return 0; }f", 0},
        {"a step of FSR1 through a read ends what is known of FSR1",
         [&](code_t &k) {
             movff(k, a, R.FSR1Lsym);
             // The value read does not matter here: the access itself moves FSR1 on by one, so
             // FSR1L no longer equals a.
             k.inst(izx_opWF(INST_MOVF, R.POSTINC1sym, 0, 1));
             movff(k, R.FSR1Lsym, c);
         },
         "{f; movff a; word2 FSR1L; movf POSTINC1, 1, 0; movff FSR1L; word2 c; return 0; }f", 0},
        {"a product changes PRODH: its copy is read from its own byte",
         [&](code_t &k) {
             movff(k, R.PRODHsym, b);
             // The product overwrites PRODH while b keeps the earlier value, so the last MOVFF
             // must go on reading b.
             k.inst(izx_MULLW(3));
             movff(k, b, c);
         },
         "{f; movff PRODH; word2 b; mullw 3; movff b; word2 c; return 0; }f", 0},
        {"an instruction without a row forgets every pair",
         [&](code_t &k) {
             movff(k, a, b);
             inst_t *halt = inst_create();
             halt->opcode = INST_HALT;
             k.inst(halt);
             movff(k, b, c);
         },
         "{f; movff a; word2 b; halt; movff b; word2 c; return 0; }f", 0},
    };
    for (const case_t &k : cases) {
        SCOPED_TRACE(k.name);
        code_t code;
        code.function(f, k.body);
        // The moves that made the copies stay in the expected texts even where nothing reads them
        // any more, because redundant store elimination is switched off in SetUp.
        EXPECT_EQ(opttest::on_blocks(u, code.head, opt_run_local_moves), k.changed ? OPT_PASS_CHANGED : 0);
        EXPECT_EQ(text(u_, code.head), k.expected);
    }
}

// Both ways out of the BZ lead to L, so b still equals a there, yet the second MOVFF keeps reading
// b: the pairs are cleared at the start of each block, whatever its predecessors hold.
TEST_F(OptCopy, PairsDoNotCrossBlocks)
{
    symbol_t *L = opttest::label_symbol(u_, "L");
    code_t code;
    code.begin(f);
    movff(code, a, b);
    code.bz(L);
    code.label(L);
    movff(code, b, c);
    code.ret();
    code.end(f);
    EXPECT_EQ(opttest::on_blocks(u, code.head, opt_run_local_moves), 0);
    EXPECT_EQ(text(u_, code.head), "{f; movff a; word2 b; BZ L1; L1:; movff b; word2 c; return 0; }f");
}
