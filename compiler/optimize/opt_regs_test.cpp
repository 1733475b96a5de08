// The shared register facts: which records name memory through an FSR and
// which FSR they move, asked one by one or through the lookup by record.
#include "opt.h"

#include <gtest/gtest.h>

#include <vector>

#include "obj_testutil.h"
#include "regsym.h"
#include "sym_testutil.h"

namespace {

class OptRegs : public SymModuleTest {
protected:
    void SetUp() override
    {
        SymModuleTest::SetUp();
        genInitSymbols(u_);
    }
    void TearDown() override
    {
        objtest::free_symbol(u_, x);
        SymModuleTest::TearDown();
    }
    symbol_t *x = objtest::make_symbol(u_, "x");
};

} // namespace

TEST_F(OptRegs, IndirectRegistersByRecord)
{
    const regsyms_t &R = regsyms(u_);
    struct case_t {
        symbol_t *sym;
        int indirect, moving, write;
    };
    const case_t cases[] = {
        {R.INDF0sym, 0, -1, OPT_FORGET_ALL},    {R.POSTINC0sym, 0, 0, OPT_FORGET_ALL},
        {R.PLUSW0sym, 0, -1, OPT_FORGET_ALL},   {R.INDF1sym, 1, -1, -1},
        {R.PREINC1sym, 1, 1, 1},                {R.POSTDEC2sym, 2, 2, 2},
        {R.PLUSW2sym, 2, -1, -1},               {R.FSR0Lsym, -1, -1, -1},
        {R.WREGsym, -1, -1, -1},                {x, -1, -1, -1},
        {nullptr, -1, -1, -1},
    };
    const opt_indirect_regs_t regs(regsyms(u_));
    for (const case_t &c : cases) {
        SCOPED_TRACE(c.sym != nullptr ? c.sym->name : "null");
        EXPECT_EQ(regs.indirect_fsr(c.sym), c.indirect);
        EXPECT_EQ(regs.is_indirect(c.sym), c.indirect >= 0);
        EXPECT_EQ(regs.moving_fsr(c.sym), c.moving);
        EXPECT_EQ(regs.write_indirection(c.sym), c.write);
    }
    // Every register record answers as the comparisons with each register.
    std::vector<symbol_t *> all = {x, nullptr};
#define OPT_REGS_TEST_ADD(name) all.push_back(R.name##sym);
    REGSYM_REGISTERS(OPT_REGS_TEST_ADD)
#undef OPT_REGS_TEST_ADD
    for (symbol_t *sym : all) {
        SCOPED_TRACE(sym != nullptr ? sym->name : "null");
        EXPECT_EQ(regs.indirect_fsr(sym), opt_indirect_fsr(R, sym));
        EXPECT_EQ(regs.moving_fsr(sym), opt_moving_fsr(R, sym));
        EXPECT_EQ(regs.write_indirection(sym), opt_write_indirection(R, sym));
    }
}

// The lookup holds the records of its making: made before the registers
// exist, it knows none.
TEST_F(OptRegs, TheLookupTakesTheRecordsOfItsMaking)
{
    const regsyms_t &R = regsyms(u_);
    symbol_t *indf0 = R.INDF0sym;
    const regsyms_t none{};
    const opt_indirect_regs_t before(none);
    const opt_indirect_regs_t after(R);
    EXPECT_EQ(before.indirect_fsr(indf0), -1);
    EXPECT_EQ(after.indirect_fsr(indf0), 0);
}
