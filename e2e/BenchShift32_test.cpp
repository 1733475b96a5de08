// The 24- and 32-bit shift programs and the compound 16-, 24- and 32-bit
// shifts: the expected results computed with fixed-width host types from
// the values and counts of programs/shift32_cases.h. Right shifts fill
// with zeros whatever the operand's signedness.
#include "BenchProgram_testutil.h"
#include "programs/shift32_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

using namespace e2e;

namespace {

// v of `bits` bits shifted by k; every bit is gone at `bits` or more.
uint32_t shl(uint32_t v, unsigned bits, unsigned k)
{
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (uint32_t(1) << bits) - 1;
    return k >= bits ? 0 : static_cast<uint32_t>((uint64_t(v) << k) & mask);
}
uint32_t shr(uint32_t v, unsigned bits, unsigned k)
{
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (uint32_t(1) << bits) - 1;
    return k >= bits ? 0 : (v & mask) >> k;
}

// Every result of `op` at the places `at` for count k.
void expectAt(Expectations &e, Kind kind, const char *op, std::initializer_list<const char *> at, unsigned k,
              uint32_t value)
{
    for (const char *a : at)
        e.add(std::string(op) + "_" + a + "_" + std::to_string(k), kind, value);
}

} // namespace

#define EXPECT_PLAIN(bits, kind, V, x, y, k)                                                          \
    expectAt(e, kind, "shl", {"bb", "nn", "bn", "ss", "fp", "rp"}, k, shl(V, bits, k));             \
    expectAt(e, kind, "shr", {"bb", "nn", "bn", "ss", "sg", "fp", "rp"}, k, shr(V, bits, k));
#define EXPECT_PLAIN_RUN(bits, kind, V, x, y, k)                                                      \
    for (const char *op : {"rshl", "rshr"})                                                          \
        expectAt(e, kind, op, {"rb", "rn", "rs", "rf", "rfb", "rfs", "rr", "rrb", "rrs", "rra"}, k, \
                 op[3] == 'l' ? shl(V, bits, k) : shr(V, bits, k));

TEST(BenchShift32Test, ThirtyTwoBitShiftsIntoEveryKindOfDestination)
{
    Expectations e;
#define EXPECT_32(x, y, k) EXPECT_PLAIN(32, Kind::U32, SHIFT_V32, x, y, k)
#define EXPECT_32_RUN(x, y, k) EXPECT_PLAIN_RUN(32, Kind::U32, SHIFT_V32, x, y, k)
    SHIFT_COUNTS32(EXPECT_32, -, -)
    SHIFT_RUN_COUNTS32(EXPECT_32_RUN, -, -)
#undef EXPECT_32_RUN
#undef EXPECT_32
    runOptimisedAndNot("e2e/programs/shift32.c", e.get());
}

TEST(BenchShift32Test, TwentyFourBitShiftsIntoEveryKindOfDestination)
{
    Expectations e;
#define EXPECT_24(x, y, k) EXPECT_PLAIN(24, Kind::U24, SHIFT_V24, x, y, k)
#define EXPECT_24_RUN(x, y, k) EXPECT_PLAIN_RUN(24, Kind::U24, SHIFT_V24, x, y, k)
    SHIFT_COUNTS24(EXPECT_24, -, -)
    SHIFT_RUN_COUNTS24(EXPECT_24_RUN, -, -)
#undef EXPECT_24_RUN
#undef EXPECT_24
    runOptimisedAndNot("e2e/programs/shift32_24.c", e.get());
}

#define EXPECT_ASSIGN(bits, kind, V, x, y, k)                                                        \
    expectAt(e, kind, "shl", {"bb", "nn", "ss", "fp", "pv", "rp"}, k, shl(V, bits, k));            \
    expectAt(e, kind, "shr", {"bb", "nn", "ss", "sg", "fp", "pv", "rp"}, k, shr(V, bits, k));
#define EXPECT_ASSIGN_RUN(bits, kind, V, x, y, k)                                                    \
    for (const char *op : {"rshl", "rshr"})                                                         \
        expectAt(e, kind, op, {"rb", "rn", "rs", "rf", "rfb", "rfs", "rr", "rrb", "rrs"}, k,       \
                 op[3] == 'l' ? shl(V, bits, k) : shr(V, bits, k));

TEST(BenchShift32Test, SixteenBitCompoundShiftsInEveryKindOfObject)
{
    Expectations e;
#define EXPECT_16(x, y, k) EXPECT_ASSIGN(16, Kind::U16, SHIFT_V16, x, y, k)
#define EXPECT_16_RUN(x, y, k) EXPECT_ASSIGN_RUN(16, Kind::U16, SHIFT_V16, x, y, k)
    SHIFT_COUNTS16(EXPECT_16, -, -)
    SHIFT_RUN_COUNTS16(EXPECT_16_RUN, -, -)
#undef EXPECT_16_RUN
#undef EXPECT_16
    runOptimisedAndNot("e2e/programs/shift_assign16.c", e.get());
}

TEST(BenchShift32Test, TwentyFourBitCompoundShiftsInEveryKindOfObject)
{
    Expectations e;
#define EXPECT_24(x, y, k) EXPECT_ASSIGN(24, Kind::U24, SHIFT_V24, x, y, k)
#define EXPECT_24_RUN(x, y, k) EXPECT_ASSIGN_RUN(24, Kind::U24, SHIFT_V24, x, y, k)
    SHIFT_COUNTS24(EXPECT_24, -, -)
    SHIFT_RUN_COUNTS24(EXPECT_24_RUN, -, -)
#undef EXPECT_24_RUN
#undef EXPECT_24
    runOptimisedAndNot("e2e/programs/shift_assign24.c", e.get());
}

TEST(BenchShift32Test, ThirtyTwoBitCompoundShiftsInEveryKindOfObject)
{
    Expectations e;
#define EXPECT_32(x, y, k) EXPECT_ASSIGN(32, Kind::U32, SHIFT_V32, x, y, k)
#define EXPECT_32_RUN(x, y, k) EXPECT_ASSIGN_RUN(32, Kind::U32, SHIFT_V32, x, y, k)
    SHIFT_COUNTS32(EXPECT_32, -, -)
    SHIFT_RUN_COUNTS32(EXPECT_32_RUN, -, -)
#undef EXPECT_32_RUN
#undef EXPECT_32
    runOptimisedAndNot("e2e/programs/shift_assign32.c", e.get());
}
