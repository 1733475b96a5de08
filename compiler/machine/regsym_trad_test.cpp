// The non-extended build's register and math-library symbols: what is
// declared, with which types, and the two predicates over them.
#include "regsym.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gen.h"
#include "sym.h"
#include "sym_testutil.h"
#include "type.h"

namespace {

// Some tests here change the two default ranges in u_. TearDown sets them to far data and near
// program memory again before the base class does its own teardown, so a test may assign them
// without cleaning up.
class TradRegsymTest : public SymModuleTest {
protected:
    void TearDown() override
    {
        u_.opt.default_ram_range = FAR_RANGE;
        u_.opt.default_rom_range = NEAR_RANGE;
        SymModuleTest::TearDown();
    }
};

// The names are looked up one by one, so their order carries no meaning. The last two differ in
// type from the others and are exempt from the size and sign checks.
const char *const kMathRegisters[] = {
    "__AEXP",   "__BEXP",   "__AARGB0", "__AARGB1", "__AARGB2", "__AARGB3", "__AARGB4",
    "__AARGB5", "__AARGB6", "__AARGB7", "__BARGB1", "__BARGB0", "__BARGB2", "__BARGB3",
    "__REMB1",  "__REMB2",  "__REMB3",  "__REMB0",  "__TEMP",   "__TEMPB0", "__TEMPB1",
    "__TEMPB2", "__TEMPB3", "__FPFLAGS", "__FPFLAGSbits"};

// These are the names as declared, which need not match the field names: "TAGEB32" is held in
// TAGE32sym.
const char *const kRoutines[] = {
    "FXD0808U", "FXD0808S", "FXD1616U", "FXD1616S", "FXD2424U", "FXD2424S", "FXD3232U", "FXD3232S",
    "FXM0808U", "FXM0808S", "FXM1616U", "FXM1616S", "FXM2424U", "FXM2424S", "FXM3232U", "FXM3232S",
    "FXM3232",  "FPA32",    "FPS32",    "FPM32",    "FPD32",    "INT3232",  "INT3224",  "INT3216",
    "INT3208",  "FLO3232S", "FLO2432S", "FLO1632S", "FLO0832S", "FLO3232U", "FLO2432U", "FLO1632U",
    "FLO0832U", "TALTB32",  "TALEB32",  "TAGTB32",  "TAGEB32",  "TAEQB32",  "pow2x16"};

} // namespace

// Declares everything through genInit, then walks both name lists and checks that each symbol
// satisfies exactly one of the two predicates: registers are math symbols, routines are math
// functions. Ordinary registers and null must satisfy neither.
TEST_F(TradRegsymTest, MathRegistersAndRoutines)
{
    const regsyms_t &R = regsyms(u_);
    genInit(u_);
    // The counts are asserted first, so that a name dropped from either list fails the test
    // instead of silently narrowing it.
    ASSERT_EQ(sizeof kMathRegisters / sizeof *kMathRegisters, 25u);
    ASSERT_EQ(sizeof kRoutines / sizeof *kRoutines, 39u);
    for (const char *name : kMathRegisters) {
        SCOPED_TRACE(name);
        symbol_t *sym = sym_lookup_sym(u_, name, 0);
        // An assertion rather than an expectation, because the lines below dereference the symbol.
        ASSERT_NE(sym, nullptr);
        EXPECT_EQ(sym->data.var.sclass, SC_EXTERN);
        EXPECT_EQ(sym->data.var.type->location, RAM_LOC);
        EXPECT_EQ(sym->data.var.type->range, NEAR_RANGE);
        EXPECT_TRUE(s_is_math_symbol(R, sym));
        EXPECT_FALSE(s_is_math_function(R, sym));
        // Nine characters cover "__FPFLAGS" and thus also "__FPFLAGSbits". The first keeps the
        // sign of its base type and the second is a structure, for which data.basic does not
        // apply.
        if (std::strncmp(name, "__FPFLAGS", 9) != 0) {
            EXPECT_EQ(ll_sizeof_type(u_, sym->data.var.type), 1);
            EXPECT_EQ(sym->data.var.type->data.basic.is_signed, 0);
        }
    }
    for (const char *name : kRoutines) {
        SCOPED_TRACE(name);
        symbol_t *sym = sym_lookup_sym(u_, name, 0);
        ASSERT_NE(sym, nullptr);
        EXPECT_EQ(sym->data.var.sclass, SC_EXTERN);
        EXPECT_EQ(sym->data.var.type->type, FUNCTION_TYPE);
        EXPECT_EQ(sym->data.var.type->location, ROM_LOC);
        // For a function type, next is the return type, here void.
        EXPECT_EQ(sym->data.var.type->next->data.basic.base, BT_VOID);
        EXPECT_TRUE(s_is_math_function(R, sym));
        EXPECT_FALSE(s_is_math_symbol(R, sym));
    }
    EXPECT_EQ(sym_lookup_sym(u_, "TAGEB32", 0), R.TAGE32sym);
    EXPECT_EQ(sym_lookup_sym(u_, "pow2x16", 0), R.pow2x16sym);
    EXPECT_EQ(sym_lookup_sym(u_, "__AARGB3", 0), R.AARGB3sym);
    EXPECT_EQ(sym_lookup_sym(u_, "__REMB0", 0), R.REMB0sym);
    // Each routine has its own copy of the function type.
    EXPECT_NE(R.FXM1616Usym->data.var.type, R.FXD1616Usym->data.var.type);
    // Neither the extended build's return register nor its routines.
    for (const char *name : {"__RETVAL0", "__mul16", "__pow2x16"})
        EXPECT_EQ(sym_lookup_sym(u_, name, 0), nullptr) << name;
    for (symbol_t *sym : {R.WREGsym, R.StackSym, R.FSR1Lsym})
        EXPECT_FALSE(s_is_math_symbol(R, sym) || s_is_math_function(R, sym)) << sym->name;
    EXPECT_FALSE(s_is_math_symbol(R, nullptr) || s_is_math_function(R, nullptr));
}

// Samples the registers that are not part of the math library, checking size, volatile mark, sign
// and range. The stack symbol is checked apart because it is the far one.
TEST_F(TradRegsymTest, RegisterTypes)
{
    const regsyms_t &R = regsyms(u_);
    genInit(u_);
    struct Case {
        symbol_t *sym;
        int size, is_volatile;
    };
    const Case cases[] = {{R.STATUSsym, 1, 0}, {R.TABLATsym, 1, 1}, {R.TBLPTRsym, 3, 1}, {R.FSR0sym, 2, 0},
                          {R.PLUSW2sym, 1, 1}, {R.TOSsym, 3, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sym->name);
        const type_t *t = c.sym->data.var.type;
        EXPECT_EQ(ll_sizeof_type(u_, t), c.size);
        EXPECT_EQ(t->is_volatile, c.is_volatile);
        EXPECT_EQ(t->data.basic.is_signed, 0);
        EXPECT_EQ(t->range, NEAR_RANGE);
    }
    EXPECT_EQ(R.StackSym->data.var.type->range, FAR_RANGE);
}

// Follows "__FPFLAGSbits" from its variable type to the tag and on to the member list, checking
// eight one-bit unsigned fields that share the byte at offset 0.
TEST_F(TradRegsymTest, FloatFlagBits)
{
    const regsyms_t &R = regsyms(u_);
    // The default must be set before genInit, which reads it while it builds the member types.
    u_.opt.default_ram_range = NEAR_RANGE;
    genInit(u_);
    const type_t *t = R.FPFLAGSbitssym->data.var.type;
    ASSERT_EQ(t->type, SUE_TYPE);
    EXPECT_EQ(t->is_volatile, 1);
    EXPECT_EQ(t->range, NEAR_RANGE);
    const tag_t *tag = t->data.sue.tag;
    ASSERT_NE(tag, nullptr);
    // rfind with position 0 can match at the start alone, so this is a prefix test; the rest of
    // the tag's name is left open.
    EXPECT_EQ(std::string(tag->name).rfind("__tag_", 0), 0u);
    // The tag must also be registered, so that a lookup by its name finds the same object.
    EXPECT_EQ(sym_lookup_tag(u_, tag->name, 0), tag);
    ASSERT_NE(tag->type, nullptr);
    EXPECT_EQ(tag->type->type, STRUCT_TAG);
    EXPECT_EQ(ll_sizeof_type(u_, t), 1);
    // The position in this list is the expected bit offset: "IOV" is bit 0 and "SAT" is bit 7.
    const char *const names[] = {"IOV", "FOV", "FUN", "FDZ", "NAN", "DOM", "RND", "SAT"};
    int i = 0;
    for (const member_t *m = tag->type->members; m != nullptr; m = m->next, i++) {
        // Guards names[i] against a list of more than eight members; the check after the loop
        // catches a shorter one.
        ASSERT_LT(i, 8);
        SCOPED_TRACE(names[i]);
        EXPECT_STREQ(m->name, names[i]);
        EXPECT_EQ(m->offset, 0);
        EXPECT_EQ(m->is_bitfield, 1);
        EXPECT_EQ(m->bit_offset, i);
        EXPECT_EQ(m->bit_size, 1);
        EXPECT_EQ(m->type->data.basic.is_bitfield, 1);
        EXPECT_EQ(m->type->data.basic.bit_offset, i);
        EXPECT_EQ(m->type->data.basic.is_signed, 0);
        // The default data range, not the register's near range.
        EXPECT_EQ(m->type->range, NEAR_RANGE);
    }
    EXPECT_EQ(i, 8);
    // Lookup by name has to agree with the walk: "FDZ" is at index 3 in the list, hence bit 3.
    const member_t *fdz = type_lookup_su_member(tag->type, "FDZ");
    ASSERT_NE(fdz, nullptr);
    EXPECT_EQ(fdz->bit_offset, 3);
}

// With far defaults the register's own near range and the range of its members differ, which the
// near default of the previous test cannot show.
TEST_F(TradRegsymTest, RangesFollowTheDefaults)
{
    const regsyms_t &R = regsyms(u_);
    // Far data and far program memory: the math registers stay near, the
    // routines' function and return types and the flag bits follow.
    u_.opt.default_ram_range = FAR_RANGE;
    u_.opt.default_rom_range = FAR_RANGE;
    genInit(u_);
    EXPECT_EQ(R.AARGB0sym->data.var.type->range, NEAR_RANGE);
    EXPECT_EQ(R.FPFLAGSbitssym->data.var.type->range, NEAR_RANGE);
    // The path runs from the variable's type through its tag to the first member, whose type takes
    // the far default although the structure variable itself is near.
    EXPECT_EQ(R.FPFLAGSbitssym->data.var.type->data.sue.tag->type->members->type->range, FAR_RANGE);
    EXPECT_EQ(R.FPA32sym->data.var.type->range, FAR_RANGE);
    EXPECT_EQ(R.FPA32sym->data.var.type->next->range, FAR_RANGE);
    // The function type lies in program memory, but its void return type is placed in data memory.
    EXPECT_EQ(R.FPA32sym->data.var.type->next->location, RAM_LOC);
}
