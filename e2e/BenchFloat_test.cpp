// Floats on the core without the math library: programs/float_moves.c
// stores constants and copies them between every place; each ends as the
// IEEE single-precision pattern of its constant.
#include "BenchProgram_testutil.h"

#include "programs/float_cases.h"

namespace e2e {
namespace {

TEST(BenchFloatTest, FloatMovesKeepTheirPattern)
{
    Expectations e;
#define EXPECT_CASE(n, k)                                                                    \
    for (const char *place : {"_const", "_copy", "_near", "_near_copy", "_local", "_ptr", "_rom", "_member"}) \
        e.add(std::string(#n) + place, Kind::U32, floatPattern(static_cast<float>(k)));
    FLOAT_CASES(EXPECT_CASE)
#undef EXPECT_CASE
    runBothBuilds("e2e/programs/float_moves.c", e.get());
}

} // namespace
} // namespace e2e
