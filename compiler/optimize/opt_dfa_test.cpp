// Data-flow analysis: the units each instruction defines and uses, and the
// definitions that may reach a use, within a block, across blocks, around
// loops and through pointers.
#include "opt_dfa.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "opt_testutil.h"
#include "regsym.h"
#include "sym_testutil.h"

namespace opt_dfa_tests {

using opttest::code_t;
using opttest::function_symbol;

namespace {

// An instruction without operands.
inst_t *s_bare(int opcode)
{
    inst_t *ins = inst_create();
    ins->opcode = opcode;
    return ins;
}

class OptDfa : public opttest::OptTest {
protected:
    void SetUp() override
    {
        SymModuleTest::SetUp();
        genInitSymbols(u_);
        tmp->data.var.is_temp = 1;
    }
    void TearDown() override
    {
        opt_free_data_flow(dfa);
        SymModuleTest::TearDown();
    }

    // Blocks of the code and their analysis; kept until the test ends.
    void analyse(code_t &c)
    {
        int counter = 1;
        entry = s_calculate_basic_blocks(u, c.head, &counter);
        opt_data_flow(u, dfa, entry);
    }

    // A reference's name: the symbol of a byte, "flag", "ptr" or "call".
    std::string name_of(int32_t unit) const
    {
        switch (dfa.kind_of(unit)) {
        case DFA_SYMBOL: return dfa.units[unit].sym->name;
        case DFA_FLAG: return "flag";
        case DFA_POINTER: return "ptr";
        default: return "call";
        }
    }

    // The definitions that reach the use of `unit_name` in the node, as
    // "line:unit" items (the line stamped on the defining node).
    std::string chain(const ocode_t *node, const std::string &unit_name)
    {
        std::string out;
        for (const dfa_use_t &u : dfa.uses_of(node)) {
            if (name_of(u.unit) != unit_name)
                continue;
            for (const dfa_def_t &d : opt_use_chain(dfa, node, u)) {
                out += out.empty() ? "" : " ";
                out += std::to_string(d.node->line) + ":" + name_of(d.unit);
            }
        }
        return out;
    }

    symbol_t *f = function_symbol(u_, "f");
    symbol_t *g = function_symbol(u_, "g");
    symbol_t *L = opttest::label_symbol(u_, "L");
    symbol_t *x = objtest::make_symbol(u_, "x");
    symbol_t *tmp = objtest::make_symbol(u_, "__tmp_0");
    basic_block_t *entry = nullptr;
    dfa_t dfa;
};

// Each instruction with a line of its own.
ocode_t *at(code_t &c, int line, inst_t *ins)
{
    ocode_t *n = c.inst(ins);
    n->line = line;
    return n;
}

} // namespace

TEST_F(OptDfa, DefinitionsAndUsesOfEachInstruction)
{
    const regsyms_t &R = regsyms(u_);
    struct row_t {
        const char *name;
        std::function<void(code_t &)> emit; // one instruction (and its WORD2)
        const char *defs;
        const char *uses;
    };
    const row_t rows[] = {
        {"MOVWF POSTINC0", [&](code_t &c) { c.inst(izx_MOVWF(R.POSTINC0sym, 0)); },
         "FSR0L FSR0L+1 ptr", "FSR0L FSR0L+1 WREG"},
        {"ADDWF x, W", [&](code_t &c) { c.inst(izx_opWF(INST_ADDWF, x, 0, 0)); },
         "WREG C DC Z OV N", "WREG BSR x"},
        {"ADDWF x, F", [&](code_t &c) { c.inst(izx_opWF(INST_ADDWF, x, 0, 1)); },
         "x C DC Z OV N", "WREG BSR x"},
        {"RLCF x+1, F", [&](code_t &c) { c.inst(izx_opWF(INST_RLCF, x, 1, 1)); },
         "x+1 C Z N", "BSR x+1 C"},
        {"BCF STATUS, 0", [&](code_t &c) { c.inst(izx_BCF(R.STATUSsym, 0, 0)); }, "C",
         "C DC Z OV N"},
        {"MOVF of a frame slot into W", [](code_t &c) { c.inst(izx_opWF_idx(INST_MOVF, 3, 0)); },
         "WREG Z N", "FSR2L FSR2L+1 ptr"},
        {"MOVFF POSTINC0, x",
         [&](code_t &c) {
             c.inst(izx_MOVFF(R.POSTINC0sym, 0));
             c.inst(izx_MOVFF2(R.POSTINC0sym, 0, x, 0));
         },
         "x FSR0L FSR0L+1", "FSR0L FSR0L+1 ptr"},
        {"MOVF INDF2, W", [&](code_t &c) { c.inst(izx_opWF(INST_MOVF, R.INDF2sym, 0, 0)); },
         "WREG Z N", "FSR1L FSR1L+1 FSR2L FSR2L+1 ptr"},
        {"CALL g", [&](code_t &c) { c.call(g); }, "call", "call"},
        {"CALLW", [](code_t &c) { c.inst(izx_CALLW()); }, "call", "WREG call"},
        {"LFSR 1, x",
         [&](code_t &c) {
             c.inst(izx_LFSR(x, 0, 1));
             c.inst(izx_LFSR2(x, 0));
         },
         "FSR1L FSR1L+1 ptr", ""},
        {"TBLRD*+", [](code_t &c) { c.inst(s_bare(INST_TBLRDPOSTINC)); },
         "TBLPTRL TBLPTRL+1 TBLPTRL+2 TABLAT", "TBLPTRL TBLPTRL+1 TBLPTRL+2"},
        // The destination forms without flags (SWAPF shares its row with
        // the skips, which never reach the analysis: it takes them for
        // branches).
        {"SWAPF x, F", [&](code_t &c) { c.inst(izx_opWF(INST_SWAPF, x, 0, 1)); }, "x", "BSR x"},
        {"SWAPF POSTINC0, W", [&](code_t &c) { c.inst(izx_opWF(INST_SWAPF, R.POSTINC0sym, 0, 0)); },
         "FSR0L FSR0L+1 WREG", "FSR0L FSR0L+1 ptr"},
        // No row (inline assembly may bring it): nothing, and the compiler
        // goes on.
        {"CLRWDT", [](code_t &c) { c.inst(s_bare(INST_CLRWDT)); }, "", ""},
    };
    for (const row_t &r : rows) {
        SCOPED_TRACE(r.name);
        code_t c;
        ocode_t *begin = c.begin(f);
        r.emit(c);
        const ocode_t *node = begin->next;
        c.ret();
        c.end(f);
        analyse(c);
        EXPECT_EQ(opt_refs_text(dfa, node, false), r.defs);
        EXPECT_EQ(opt_refs_text(dfa, node, true), r.uses);
        opt_free_data_flow(dfa);
        s_free_basic_blocks(u, entry);
    }
}

TEST_F(OptDfa, ConditionalBranchesUseTheirFlag)
{
    const regsyms_t &R = regsyms(u_);
    code_t c;
    c.begin(f);
    ocode_t *bz = c.bz(L);
    ocode_t *status = c.add(objBTFBSSymbol(R.STATUSsym, 0, 0, 2, L, 1, opttest::FILE_NAME));
    ocode_t *bit = c.add(objBTFBCSymbol(x, 1, 1, 7, L, 1, opttest::FILE_NAME));
    c.label(L);
    c.ret();
    c.end(f);
    analyse(c);
    EXPECT_EQ(opt_refs_text(dfa, bz, true), "Z");
    EXPECT_EQ(opt_refs_text(dfa, status, true), "Z");
    EXPECT_EQ(opt_refs_text(dfa, bit, true), "x+1 BSR");
    s_free_basic_blocks(u, entry);
}

TEST_F(OptDfa, ChainsWithinBlocksAcrossBlocksAndAroundLoops)
{
    code_t c;
    c.begin(f);
    at(c, 1, izx_MOVLW(1));
    at(c, 2, izx_MOVWF(x, 0));
    at(c, 3, izx_MOVWF(x, 0)); // the one that reaches the loop
    c.label(L);
    ocode_t *use = at(c, 4, izx_opWF(INST_MOVF, x, 0, 0));
    at(c, 5, izx_ADDLW(1));
    at(c, 6, izx_MOVWF(x, 0));
    ocode_t *back = c.bz(L);
    ocode_t *after = at(c, 7, izx_opWF(INST_MOVF, x, 0, 0));
    c.ret();
    c.end(f);
    analyse(c);
    // Before the loop only the later definition survives its block; the
    // loop body's own definition comes round again.
    EXPECT_EQ(chain(use, "x"), "3:x 6:x");
    EXPECT_EQ(chain(after, "x"), "6:x");
    // The branch tests the flag of the ADDLW.
    std::string flags;
    for (const dfa_use_t &u : dfa.uses_of(back))
        for (const dfa_def_t &d : opt_use_chain(dfa, back, u))
            flags += std::to_string(d.node->line);
    EXPECT_EQ(flags, "5");
    s_free_basic_blocks(u, entry);
}

TEST_F(OptDfa, ReadsThroughPointersSeeVariablesButNotRegistersOrTemporaries)
{
    const regsyms_t &R = regsyms(u_);
    code_t c;
    c.begin(f);
    at(c, 1, izx_BANKSEL(x, 0));
    at(c, 2, izx_MOVLW(5));
    at(c, 3, izx_MOVWF(x, 0));
    at(c, 4, izx_MOVWF(tmp, 2));
    at(c, 5, izx_MOVWF_idx(1));
    ocode_t *read = at(c, 6, izx_opWF(INST_MOVF, R.INDF2sym, 0, 0));
    ocode_t *call = c.call(g);
    c.ret();
    c.end(f);
    analyse(c);
    EXPECT_EQ(chain(read, "ptr"), "3:x 5:ptr");
    // A call may read everything that reaches it (W of line 2 does not).
    EXPECT_EQ(chain(call, "call"), "1:BSR 3:x 4:__tmp_0 5:ptr 6:WREG 6:flag 6:flag");
    s_free_basic_blocks(u, entry);
}

TEST_F(OptDfa, AnAnalysisBuiltOverAnEarlierOneAnswersAsAFreshOne)
{
    const regsyms_t &R = regsyms(u_);
    // A first function with more blocks, units and pointer definitions than
    // the second; its analysis is not cleared.
    code_t first;
    first.begin(f);
    at(first, 1, izx_MOVWF(tmp, 2));
    at(first, 2, izx_MOVWF_idx(1));
    first.bz(L);
    at(first, 3, izx_MOVWF(tmp, 3));
    first.label(L);
    first.call(g);
    first.ret();
    first.end(f);
    analyse(first);
    basic_block_t *first_entry = entry;

    code_t c;
    ocode_t *use = nullptr, *read = nullptr;
    c.function(f, [&](code_t &body) {
        at(body, 1, izx_MOVWF(x, 0));
        body.label(L);
        use = at(body, 2, izx_opWF(INST_MOVF, x, 0, 0));
        at(body, 3, izx_MOVWF(x, 0));
        body.bz(L);
        read = at(body, 4, izx_opWF(INST_MOVF, R.INDF2sym, 0, 0));
    });
    analyse(c);
    EXPECT_EQ(chain(use, "x"), "1:x 3:x");
    EXPECT_EQ(chain(read, "ptr"), "2:flag 2:flag 3:x");
    EXPECT_EQ(opt_refs_text(dfa, use, false), "WREG Z N");
    EXPECT_EQ(opt_refs_text(dfa, read, true), "FSR1L FSR1L+1 FSR2L FSR2L+1 ptr");
    s_free_basic_blocks(u, entry);
    s_free_basic_blocks(u, first_entry);
}

TEST(DfaKeyMap, FindsWhatWasAddedUntilCleared)
{
    dfa_key_map_t map;
    // Enough keys to grow the table several times; keys that differ in one
    // word only.
    for (int32_t k = 0; k < 1000; k++) {
        EXPECT_TRUE(map.insert(static_cast<uint64_t>(k % 7), static_cast<uint64_t>(k), k));
        EXPECT_FALSE(map.insert(static_cast<uint64_t>(k % 7), static_cast<uint64_t>(k), -1));
    }
    for (int32_t k = 0; k < 1000; k++) {
        const int32_t *v = map.find(static_cast<uint64_t>(k % 7), static_cast<uint64_t>(k));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(*v, k);
        EXPECT_EQ(map.find(static_cast<uint64_t>(k % 7 + 1), static_cast<uint64_t>(k)), nullptr);
    }
    map.clear();
    EXPECT_EQ(map.find(0, 0), nullptr);
    int32_t *slot = nullptr;
    EXPECT_TRUE(map.insert(0, 0, 5, &slot));
    EXPECT_EQ(*slot, 5);
    EXPECT_FALSE(map.insert(0, 0, 6, &slot));
    EXPECT_EQ(*slot, 5); // the value added first
    EXPECT_EQ(*map.find(0, 0), 5);
    EXPECT_EQ(map.find(1, 1), nullptr);
}

} // namespace opt_dfa_tests
