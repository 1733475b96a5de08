// The keys of procedural abstraction: which instructions are equal, and
// what the split decides of each position (where a sequence may start and
// end, which blocks have none).
#include "opt_pa_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "opt_pa_section.h"
#include "opt_testutil.h"
#include "regsym.h"
#include "sym_testutil.h"

using opttest::code_t;
using opttest::function_symbol;

namespace {

class OptPaKeys : public SymModuleTest {
public:
    void SetUp() override
    {
        SymModuleTest::SetUp();
        genInitSymbols(u_);
        section = sym_enter_section(u_, SCN_CODE, ".code", 0, 0, 0, 0, 0);
    }
    // The positions of the section's first run, block by block: each
    // position's flags as letters (P a place, E no end, C a call, X an
    // exit), "-" for none.
    std::string positions(code_t &c)
    {
        opt_pa_compilation_t compilation;
        opt_pa_section_t pa(u_, compilation, section, false);
        ocode_t *last = nullptr;
        bool keyed = false;
        s_pa_calculate_basic_blocks(pa, c.head, &last, true, &keyed);
        EXPECT_TRUE(keyed);
        const opt_pa_text_t &t = pa.positions.text;
        std::string out;
        for (size_t pos = 0; pos < t.flags.size(); pos++) {
            const bool begins = std::find(t.block_first.begin(), t.block_first.end(), pos) != t.block_first.end();
            out += pos == 0 ? "" : begins ? " | " : " ";
            const uint8_t f = t.flags[pos];
            std::string letters = std::string(f & kPaPlace ? "P" : "") + (f & kPaBadEnd ? "E" : "") +
                                  (f & kPaCall ? "C" : "") + (f & kPaExit ? "X" : "");
            out += letters.empty() ? "-" : letters;
        }
        return out;
    }

    symbol_t *section = nullptr;
    symbol_t *x = objtest::make_symbol(u_, "x");
    symbol_t *y = objtest::make_symbol(u_, "y");
};

TEST_F(OptPaKeys, EqualInstructionsTakeEqualKeys)
{
    struct Case {
        const char *name;
        std::function<inst_t *()> a, b;
        bool same;
    };
    const Case cases[] = {
        {"the same instruction", [&] { return izx_MOVWF(x, 0); }, [&] { return izx_MOVWF(x, 0); }, true},
        {"another register", [&] { return izx_MOVWF(x, 0); }, [&] { return izx_MOVWF(y, 0); }, false},
        {"another destination", [&] { return izx_opWF(INST_INCF, x, 0, 0); },
         [&] { return izx_opWF(INST_INCF, x, 1, 0); }, false},
        {"another literal", [] { return izx_MOVLW(1); }, [] { return izx_MOVLW(2); }, false},
        {"another opcode", [&] { return izx_CLRF(x, 0); }, [&] { return izx_MOVWF(x, 0); }, false},
        {"one of inline assembly",
         [&] { return izx_MOVWF(x, 0); },
         [&] {
             inst_t *ins = izx_MOVWF(x, 0);
             ins->is_inline_asm = 1;
             return ins;
         },
         false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        code_t c;
        ocode_t *a = c.inst(k.a());
        ocode_t *b = c.inst(k.b());
        opt_pa_keys_t keys;
        s_pa_assign_key(u_, keys, a);
        s_pa_assign_key(u_, keys, b);
        EXPECT_NE(a->pa_key, 0);
        EXPECT_EQ(a->pa_key == b->pa_key, k.same);
    }
    // A node that no sequence holds has a key of its own.
    code_t c;
    symbol_t *f = function_symbol(u_, "f");
    ocode_t *begin = c.begin(f);
    ocode_t *again = c.begin(f);
    opt_pa_keys_t keys;
    s_pa_assign_key(u_, keys, begin);
    s_pa_assign_key(u_, keys, again);
    EXPECT_NE(begin->pa_key, again->pa_key);
}

// A sequence does not start after a skip nor on a second word, does not
// end on a skip nor before a second word, and notes calls of anything but
// the abstraction's routines and the instructions that leave the
// sequence; a function's brackets and a block of inline assembly have no
// positions.
TEST_F(OptPaKeys, WhatTheSplitDecidesOfEachPosition)
{
    symbol_t *outside = function_symbol(u_, "outside", nullptr);
    symbol_t *routine = function_symbol(u_, "__pa_7");
    code_t c;
    c.function(function_symbol(u_, "f"), [&](code_t &b) {
        b.inst(izx_opWF(INST_MOVF, x, 0, 0));
        b.inst(izx_MOVWF(y, 0));
        b.call(routine);
        b.call(outside);
        b.inst(izx_CLRF(x, 0));
        b.inst(izx_BTFSC(x, 0, 1));
        b.inst(izx_CLRF(y, 0));
        b.inst(izx_MOVFF(x, 0));
        b.inst(izx_MOVFF2(x, 0, y, 0));
        b.inst(izx_MOVWF(x, 0));
    });
    symbol_t *with_asm = function_symbol(u_, "g");
    with_asm->data.var.has_asm = 1;
    c.function(with_asm, [&](code_t &b) {
        b.inst(izx_MOVWF(x, 0));
        b.inst(izx_MOVWF(y, 0));
        b.inst(izx_MOVWF(x, 0));
    });
    EXPECT_EQ(positions(c), "P P PE - PEC - - E | - PE - - X");
}

} // namespace
