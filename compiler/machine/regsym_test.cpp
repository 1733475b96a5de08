// Register and math-library symbols: declaration, types and placement.
#include "regsym.h"

#include <gtest/gtest.h>

#include "gen.h"
#include "sym.h"
#include "sym_testutil.h"
#include "type.h"

// R is bound before genInit runs and read afterwards, so the checks rely on regsyms handing out
// the very table that genInit fills. The test goes from a sample of registers through the two
// predicates to the routines' function types, and ends with a user symbol whose name merely begins
// like a register's.
TEST_F(SymModuleTest, GenInitDeclaresRegistersAndMathRoutines)
{
    const regsyms_t &R = regsyms(u_);
    genInit(u_);
    struct Case {
        const char *name;
        symbol_t *global;
        int size, range, is_volatile;
    };
    // Each row gives the expected size in bytes, the range and the volatile mark. Of these rows,
    // _stack and __RETVAL0 are far, and POSTINC1 and TBLPTR are volatile.
    const Case cases[] = {
        {"WREG", R.WREGsym, 1, NEAR_RANGE, 0},       {"STATUS", R.STATUSsym, 1, NEAR_RANGE, 0},
        {"FSR0", R.FSR0sym, 2, NEAR_RANGE, 0},       {"POSTINC1", R.POSTINC1sym, 1, NEAR_RANGE, 1},
        {"TBLPTR", R.TBLPTRsym, 3, NEAR_RANGE, 1},   {"TOS", R.TOSsym, 3, NEAR_RANGE, 0},
        {"_stack", R.StackSym, 1, FAR_RANGE, 0},     {"__RETVAL0", R.RETVALsym, 1, FAR_RANGE, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.global, nullptr);
        // Lookup by name and the table's field must lead to the same symbol object, so pointers
        // are compared, not names.
        EXPECT_EQ(sym_lookup_sym(u_, c.name, 0), c.global);
        EXPECT_EQ(c.global->data.var.sclass, SC_EXTERN);
        const type_t *t = c.global->data.var.type;
        EXPECT_EQ(ll_sizeof_type(u_, t), c.size);
        EXPECT_EQ(t->location, RAM_LOC);
        EXPECT_EQ(t->range, c.range);
        EXPECT_EQ(t->is_volatile, c.is_volatile);
    }
    EXPECT_EQ(R.WREGsym->data.var.type->data.basic.is_signed, 0);

    // The routines are the build's math functions; it has no math registers.
    EXPECT_TRUE(s_is_math_function(R, R.__div08usym));
    EXPECT_TRUE(s_is_math_function(R, R.pow2x16sym));
    EXPECT_FALSE(s_is_math_symbol(R, R.__div08usym));
    EXPECT_EQ(sym_lookup_sym(u_, "__pow2x16", 0), R.pow2x16sym);
    EXPECT_FALSE(s_is_math_function(R, R.WREGsym));
    EXPECT_FALSE(s_is_math_function(R, nullptr) || s_is_math_symbol(R, nullptr));
    EXPECT_EQ(R.AARGB0sym, nullptr);
    // Each routine has its own function type in program memory.
    const type_t *ft = R.__mul16sym->data.var.type;
    EXPECT_EQ(ft->type, FUNCTION_TYPE);
    EXPECT_EQ(ft->location, ROM_LOC);
    EXPECT_NE(ft, R.__mul24sym->data.var.type);
    EXPECT_EQ(ft->next->data.basic.base, BT_VOID);

    // A user variable named like a register is not one.
    symbol_t *user = sym_create_symbol(u_, "FSR1save", nullptr, EXTERNAL_LINKAGE, SC_NONE);
    // -1 is the answer for a symbol that is not an FSR register; FSR1L below yields its number, 1.
    EXPECT_EQ(regsym_fsr_number(R, user), -1);
    EXPECT_FALSE(s_is_math_function(R, user));
    EXPECT_EQ(regsym_fsr_number(R, R.FSR1Lsym), 1);
}
