// Single-bit tests of frame bytes and 24-bit switches on the core, in both
// builds: programs/mask_frame.c runs the functions of
// programs/mask_frame_cases.h, which the host runs too.
#include "BenchProgram_testutil.h"

#include <cstdint>

namespace e2e {
namespace BenchTradMask_tests {
namespace host {

#define MK_AUTO
using MK_U8 = uint8_t;
// 24-bit values: the host holds them as C converts them.
struct MK_S24 {
    int32_t v;
    MK_S24(int64_t x = 0) : v(static_cast<int32_t>(convertTo(Kind::S24, x))) {}
    operator int32_t() const { return v; }
};
struct MK_U24 {
    uint32_t v;
    MK_U24(int64_t x = 0) : v(static_cast<uint32_t>(convertTo(Kind::U24, x))) {}
    operator uint32_t() const { return v; }
};
// The product and remainder of two 24-bit values, as 24-bit values.
inline MK_S24 operator*(MK_S24 a, MK_S24 b)
{
    return MK_S24(int64_t(a.v) * b.v);
}
inline MK_S24 operator%(MK_S24 a, MK_S24 b)
{
    return MK_S24(a.v % b.v);
}

#include "programs/mask_frame_cases.h"
#undef MK_AUTO

} // namespace host

namespace {

TEST(BenchTradMaskTest, FrameBitTestsAndTwentyFourBitSwitches)
{
    Expectations e;
#define EXPECT_CASE(n, call) e.add("r_" #n, Kind::U8, host::call);
    MASK_FRAME_CASES(EXPECT_CASE)
#undef EXPECT_CASE
    runBothBuilds("e2e/programs/mask_frame.c", e.get());
}

} // namespace
} // namespace BenchTradMask_tests
} // namespace e2e
