// Assignments between static and stack locations, in the extended and the
// non-extended build: programs/trad_moves.c.
#include "BenchProgram_testutil.h"

#include "programs/widths.h"

namespace e2e {
namespace {

TEST(BenchTradMovesTest, EveryWidthBetweenStaticAndStack)
{
    Expectations e;
#define EXPECT_KIND(n, K, lo, hi, pat)  \
    e.add(#n "_lo", Kind::K, lo);       \
    e.add(#n "_hi", Kind::K, hi);       \
    e.add(#n "_near", Kind::K, hi);     \
    e.add(#n "_pat", Kind::K, pat);     \
    e.add(#n "_copy", Kind::K, pat);    \
    e.add(#n "_from_near", Kind::K, hi); \
    e.add(#n "_chain", Kind::K, lo);
    BENCH_KINDS(EXPECT_KIND)
#undef EXPECT_KIND
    runBothBuilds("e2e/programs/trad_moves.c", e.get());
}

} // namespace
} // namespace e2e
