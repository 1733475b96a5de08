// 8-bit shifts and complements of frame values, and 16-bit shift-assigns
// and complements on the stack: programs/trad_shift8.c in both builds.
#include "BenchProgram_testutil.h"

#include "programs/trad_shift8.h"

#include <string>

namespace e2e {
namespace {

// A byte shifted as C computes it on the byte's value, kept to 8 bits; the
// right shifts of these programs fill with zeros for signed bytes too. K:
// the count, unchanged.
int64_t shift8(char dir, unsigned value, unsigned count)
{
    if (dir == 'K')
        return count;
    return dir == 'L' ? (value << count) & 0xFF : (value & 0xFF) >> count;
}

TEST(BenchTradShift8Test, FrameBytesByEveryCountAndComplements)
{
    Expectations e;
#define EXPECT_OP(name, d, v, x, k) e.add("r_" #name "_" #v "_" #k, Kind::U8, shift8(#d[0], x, k));
#define EXPECT_K(v, x, k)                                                                          \
    TSHIFT8_RUN_A(EXPECT_OP, v, x, k) TSHIFT8_RUN_B(EXPECT_OP, v, x, k)                            \
    TSHIFT8_CONST_OPS(EXPECT_OP, v, x, k)
#define EXPECT_COM(name, v, x) e.add("r_" #name "_" #v, Kind::U8, ~(x) & 0xFF);
#define EXPECT_V(v, x) TSHIFT8_COUNTS(EXPECT_K, v, x) TSHIFT8_COM_OPS(EXPECT_COM, v, x)
    TSHIFT8_VALUES(EXPECT_V)
#define EXPECT16_OP(name, v, x, k) e.add("r16_" #name "_" #v "_" #k, Kind::U16, (uint32_t{x} << k) & 0xFFFF);
#define EXPECT16_K(v, x, k) TSHIFT16_OPS(EXPECT16_OP, v, x, k)
#define EXPECT16_V(v, x)                                                                           \
    TSHIFT16_COUNTS(EXPECT16_K, v, x)                                                              \
    e.add("r16_cn_" #v, Kind::U16, ~uint32_t{x});                                                  \
    e.add("r16_cb_" #v, Kind::U16, ~uint32_t{x});                                                  \
    e.add("r16_clo_" #v, Kind::U8, ~uint32_t{x});                                                  \
    e.add("r16_clo0_" #v, Kind::U8, ~uint32_t{x});
    TSHIFT16_VALUES(EXPECT16_V)
    runBothBuilds("e2e/programs/trad_shift8.c", e.get());
}

} // namespace
} // namespace e2e

// The test sources of a program are compiled together: this file's macros
// end with it.
#undef EXPECT_OP
#undef EXPECT_K
#undef EXPECT_COM
#undef EXPECT_V
#undef EXPECT16_OP
#undef EXPECT16_K
#undef EXPECT16_V
