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

// The places of each program's results by constant and by run-time
// counts, and the operators' names.
struct Places {
    std::initializer_list<const char *> shl, shr, run;
};
const Places kPlain{{"bb", "nn", "bn", "ss", "fp", "rp"},
                    {"bb", "nn", "bn", "ss", "sg", "fp", "rp"},
                    {"rb", "rn", "rs", "rf", "rfb", "rfs", "rr", "rrb", "rrs", "rra"}};
const Places kAssign{{"bb", "nn", "ss", "fp", "pv", "rp"},
                     {"bb", "nn", "ss", "sg", "fp", "pv", "rp"},
                     {"rb", "rn", "rs", "rf", "rfb", "rfs", "rr", "rrb", "rrs"}};

// Builds and runs the program whose results at `at` are the value of
// `bits` bits shifted by every count of `counts` and of `runs`.
void runShifts(const char *source, const Places &at, unsigned bits, Kind kind, uint32_t value,
               std::initializer_list<unsigned> counts, std::initializer_list<unsigned> runs)
{
    Expectations e;
    for (unsigned k : counts) {
        expectAt(e, kind, "shl", at.shl, k, shl(value, bits, k));
        expectAt(e, kind, "shr", at.shr, k, shr(value, bits, k));
    }
    for (unsigned k : runs) {
        expectAt(e, kind, "rshl", at.run, k, shl(value, bits, k));
        expectAt(e, kind, "rshr", at.run, k, shr(value, bits, k));
    }
    runBothBuilds(source, e.get());
}

#define COUNT_ITEM(x, y, k) k,

} // namespace

TEST(BenchShift32Test, ThirtyTwoBitShiftsIntoEveryKindOfDestination)
{
    runShifts("e2e/programs/shift32.c", kPlain, 32, Kind::U32, SHIFT_V32, {SHIFT_COUNTS32(COUNT_ITEM, -, -)},
              {SHIFT_RUN_COUNTS32(COUNT_ITEM, -, -)});
}

TEST(BenchShift32Test, TwentyFourBitShiftsIntoEveryKindOfDestination)
{
    runShifts("e2e/programs/shift32_24.c", kPlain, 24, Kind::U24, SHIFT_V24, {SHIFT_COUNTS24(COUNT_ITEM, -, -)},
              {SHIFT_RUN_COUNTS24(COUNT_ITEM, -, -)});
}

TEST(BenchShift32Test, SixteenBitCompoundShiftsInEveryKindOfObject)
{
    runShifts("e2e/programs/shift_assign16.c", kAssign, 16, Kind::U16, SHIFT_V16,
              {SHIFT_COUNTS16(COUNT_ITEM, -, -)}, {SHIFT_RUN_COUNTS16(COUNT_ITEM, -, -)});
}

TEST(BenchShift32Test, TwentyFourBitCompoundShiftsInEveryKindOfObject)
{
    runShifts("e2e/programs/shift_assign24.c", kAssign, 24, Kind::U24, SHIFT_V24,
              {SHIFT_COUNTS24(COUNT_ITEM, -, -)}, {SHIFT_RUN_COUNTS24(COUNT_ITEM, -, -)});
}

TEST(BenchShift32Test, ThirtyTwoBitCompoundShiftsInEveryKindOfObject)
{
    runShifts("e2e/programs/shift_assign32.c", kAssign, 32, Kind::U32, SHIFT_V32,
              {SHIFT_COUNTS32(COUNT_ITEM, -, -)}, {SHIFT_RUN_COUNTS32(COUNT_ITEM, -, -)});
}

// The test sources of a program are compiled together: this file's macros
// end with it.
#undef COUNT_ITEM
