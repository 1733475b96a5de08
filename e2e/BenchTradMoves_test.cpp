// Assignments between static and stack locations, in the extended and the
// non-extended build: programs/trad_moves.c.
#include "BenchExpect_testutil.h"

namespace e2e {
namespace {

TEST(BenchTradMovesTest, EveryWidthBetweenStaticAndStack)
{
    Expectations e;
    expectEveryKind(e, {{"%_lo", Held::Lo}, {"%_hi", Held::Hi}, {"%_near", Held::Hi}, {"%_pat", Held::Pat},
                        {"%_copy", Held::Pat}, {"%_from_near", Held::Hi}, {"%_chain", Held::Lo}});
    runBothBuilds("e2e/programs/trad_moves.c", e.get());
}

} // namespace
} // namespace e2e
