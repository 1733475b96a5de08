// Switch statements and single-bit tests on the core: programs/switch.c
// runs the functions of programs/switch_cases.h, which the host runs too.
#include "BenchProgram_testutil.h"

#include <cstdint>

namespace e2e {
namespace BenchSwitch_tests {
namespace host {

using SW_U8 = uint8_t;
using SW_S8 = int8_t;
using SW_S16 = int16_t;
using SW_U32 = uint32_t;
// A 24-bit selector: the host compares the value as C converts it.
struct SW_S24 {
    int32_t v;
    SW_S24(int64_t x) : v(static_cast<int32_t>(convertTo(Kind::S24, x))) {}
    operator int32_t() const { return v; }
};

#include "programs/switch_cases.h"

} // namespace host

namespace {

TEST(BenchSwitchTest, SwitchesAndSingleBitTests)
{
    Expectations e;
#define EXPECT_CASE(n, f, K, v) e.add("r_" #n, Kind::U8, host::f(static_cast<host::SW_##K>(v)));
    SWITCH_CASES(EXPECT_CASE)
#undef EXPECT_CASE
    e.add("r_banked16", Kind::U8, 2);
    e.add("r_ptr16", Kind::U8, 4);
    e.add("r_near32", Kind::U8, 5);
    e.add("r_bits_near", Kind::U8, 3);
    e.add("r_bits_banked", Kind::U8, 1);
    e.add("r_label", Kind::U8, 0x42);
    runBothBuilds("e2e/programs/switch.c", e.get());
}

} // namespace
} // namespace BenchSwitch_tests
} // namespace e2e
