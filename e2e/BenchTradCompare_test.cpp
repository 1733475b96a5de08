// The comparison programs, written for the non-extended build and run in
// both: every relation of operand pairs of every width and signedness in
// banked RAM, in frame slots, in the math registers and against constants,
// as one bit each of a result byte; the expected bits come from the host's
// fixed-width comparisons.
#include "BenchProgram_testutil.h"
#include "programs/compare16_cases.h"
#include "programs/compare24_cases.h"
#include "programs/compare32_cases.h"
#include "programs/compare8_cases.h"
#include "programs/trad_compare_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace e2e;

namespace {

// The bits of trad_compare_cases.h for x against y.
int64_t relations(int64_t x, int64_t y)
{
    return (x < y ? 1 : 0) | (x <= y ? 2 : 0) | (x > y ? 4 : 0) | (x >= y ? 8 : 0) | (x == y ? 16 : 0) |
           (x != y ? 32 : 0);
}

} // namespace

// The pairs' results at each of their places.
#define PAIR(pn, K, a, b, w, kinds)                                                            \
    for (const char *kind : kinds)                                                             \
        e.add(std::string("r_") + kind + "_" #pn "_" #w, Kind::U8,                             \
              relations(convertTo(Kind::K, a), convertTo(Kind::K, b)));

TEST(BenchTradCompareTest, EightAndSixteenBits)
{
    Expectations e;
    const std::initializer_list<const char *> ramAndSlots = {"B", "L"};
#define PAIR8(pn, K, a, b, x) PAIR(pn, K, a, b, 8, ramAndSlots)
#define PAIR16(pn, K, a, b, x) PAIR(pn, K, a, b, 16, ramAndSlots)
    COMPARE8_PAIRS(PAIR8, 0)
    COMPARE16_PAIRS(PAIR16, 0)
    // A frame byte against 1 on either side, and not equal.
#define EQUAL_ONE(pn, K, a, b, x)                                                              \
    e.add("r_E_" #pn "_8", Kind::U8, convertTo(Kind::K, a) == 1 ? 3 : 4);
    COMPARE8_PAIRS(EQUAL_ONE, 0)
#define WIDE(zn, v, b, x) e.add("r_Z_" #zn, Kind::U8, relations(convertTo(Kind::S16, v), b));
    TRAD_COMPARE_WIDE(WIDE, 0)
#define K16_ONE(vn, K, v, kn, k, z)                                                            \
    e.add("k_K_" #kn "_" #vn, Kind::U8, relations(convertTo(Kind::U16, v), convertTo(Kind::U16, k))); \
    e.add("j_K_" #kn "_" #vn, Kind::U8, relations(convertTo(Kind::U16, k), convertTo(Kind::U16, v)));
#define K16(kn, k, x) COMPARE16_VALUES_U16(K16_ONE, kn, k, 0)
    TRAD_COMPARE_CONSTANTS16(K16, 0)
#define MASKED(tn, v, x)                                                                       \
    e.add("r_T_" #tn, Kind::U8,                                                                \
          (((v) & 0x0080) ? 1 : 0) | (((v) & 0x0400) ? 2 : 0) | (((v) & 0x8000) ? 4 : 0) |     \
              (((v) & 0x00FF) == 0 ? 8 : 0));
    TRAD_COMPARE_MASKED(MASKED, 0)
    e.add("compare_done", Kind::U8, 1);
    runBothBuilds("e2e/programs/trad_compare.c", e.get());
}

TEST(BenchTradCompareTest, TwentyFourAndThirtyTwoBits)
{
    Expectations e;
    const std::initializer_list<const char *> ram = {"B"}, math = {"B", "M", "N"};
#define PAIR24(pn, K, a, b, x) PAIR(pn, K, a, b, 24, math)
#define PAIR32(pn, K, a, b, x) PAIR(pn, K, a, b, 32, ram)
    COMPARE24_PAIRS(PAIR24, 0)
    COMPARE32_PAIRS(PAIR32, 0)
#define C24_ONE(vn, K, v, kn, k, z)                                                            \
    e.add("k_C_" #kn "_" #vn, Kind::U8, relations(convertTo(Kind::K, v), convertTo(Kind::K, k))); \
    e.add("j_C_" #kn "_" #vn, Kind::U8, relations(convertTo(Kind::K, k), convertTo(Kind::K, v)));
#define C24(kn, K, k, x) COMPARE24_VALUES_##K(C24_ONE, kn, k, 0)
    COMPARE24_CONSTANTS(C24, 0)
    // 0xFF / 1 and 0x10000 / 1 are not zero; 0 / 1 is.
    e.add("r_Q", Kind::U8, 1 | 4);
    e.add("compare_done", Kind::U8, 1);
    runBothBuilds("e2e/programs/trad_compare_long.c", e.get());
}

// The test sources of a program are compiled together: this file's macros
// end with it.
#undef PAIR
#undef PAIR8
#undef PAIR16
#undef EQUAL_ONE
#undef WIDE
#undef K16_ONE
#undef K16
#undef MASKED
#undef PAIR24
#undef PAIR32
#undef C24_ONE
#undef C24
