// Faults that the differential test (e2e/differential) found, third set,
// kept as bench cases: the program runs in both builds, the optimiser on
// and off.
#include "BenchProgram_testutil.h"

namespace e2e {
namespace {

// Structure conditionals whose second arm is a call, their value in a
// temporary: pass(p, k) adds k to p.a (a signed char), rs.a is 0x69, rt.a
// 0x40; the first arm is taken only for r_first.
void addResultArms(Expectations &e)
{
    const int64_t rs_a = 0x69, rt_a = 0x40;
    e.add("r_arg", Kind::S16, static_cast<int8_t>(rs_a + 1 + 32));
    e.add("r_first", Kind::S16, rs_a + 2);
    e.add("r_ret", Kind::S16, rt_a + 3);
    e.add("r_local", Kind::S16, rt_a + 4);
    e.add("r_ptr", Kind::S16, rt_a + 5);
    e.add("r_index", Kind::S16, rt_a + 6);
    e.add("r_both", Kind::S16, rt_a + 8);
    e.add("r_nested", Kind::S16, rt_a + 9);
    e.add("r_long", Kind::S32, 0x01020304);
    e.add("r_member", Kind::S16, rt_a + 11);
}

TEST(BenchDifferentialFound3Test, FoundFaultsStayMended)
{
    Expectations e;
    // Unused structure conditionals: count(k) adds k to calls, only in the
    // arm taken; the comma's value is calls + 1000, n is set in the arm.
    const int64_t stmt = 1, comma = stmt + 2, cast = comma + 4, nested = cast + 8;
    e.add("r_stmt", Kind::S16, stmt);
    e.add("r_skip", Kind::S16, stmt);
    e.add("r_comma", Kind::S16, comma + 1000);
    e.add("r_void", Kind::S16, cast);
    e.add("r_nest", Kind::S16, nested + 5);
    e.add("r_for", Kind::S16, nested + 16 + 3 * 32);
    // A 24-bit product, unsigned: (unsigned short long)-1 * 1000, with a
    // frame slot of 0 or 2, converted to unsigned long for the division.
    const int64_t product = (int64_t{1} << 24) - 1000;
    e.add("r_sum24", Kind::S24, product - (int64_t{1} << 24));
    e.add("r_diff24", Kind::S24, product - 2 - (int64_t{1} << 24));
    e.add("r_quot24", Kind::U32, product / 3);
    e.add("r_xor24", Kind::U32, product ^ 2);
    addResultArms(e);
    runBothBuilds("e2e/programs/differential_found3.c", e.get());
}

// With a stack across banks the non-extended build pops a call's argument
// region with a branch, after the copy of a structure result.
TEST(BenchDifferentialFound3Test, ResultArmsWithALargeStack)
{
    Expectations e;
    addResultArms(e);
    runStorageClasses({"-ls"}, {"e2e/programs/differential_found3.c"}, e.get());
}

} // namespace
} // namespace e2e
