// Code that once stopped the compiler or ran wrong (programs/regression.c):
// each group's results, in both builds, with the optimiser on and off.
#include "BenchProgram_testutil.h"

namespace e2e {
namespace {

TEST(BenchRegressionTest, FoundFaultsStayMended)
{
    Expectations e;
    // (y = v, current()) gives {v, v + 1}; joined makes 100 * a + b.
    e.add("r_assign", Kind::U32, 304);
    e.add("r_arg", Kind::U32, 506);
    e.add("r_member", Kind::U32, 8);
    e.add("r_return", Kind::U32, 910);
    e.add("r_nested", Kind::U32, 1112);
    e.add("y", Kind::S16, 11);
    // Null first, then the target's 5 through the void pointer.
    e.add("r_void", Kind::S16, 1 + 5);
    e.add("r_narrow", Kind::S32, -3);
    e.add("r_word", Kind::S32, -300);
    e.add("r_temps", Kind::S32, (1000 * 3) / (5 + 2 * 3));
    // Recursion: gcd of two Fibonacci numbers calls itself 23 deep.
    e.add("r_fact", Kind::U32, 479001600);
    e.add("r_fib", Kind::S16, 144);
    e.add("r_gcd", Kind::U16, 1 + 21);
    e.add("r_ack", Kind::S16, 9);
    e.add("r_digits", Kind::S16, 45);
    runBothBuilds("e2e/programs/regression.c", e.get());
}

} // namespace
} // namespace e2e
