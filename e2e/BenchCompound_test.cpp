// The 16-, 24- and 32-bit compound assignment programs on the bench: every
// result is computed here again with the host's 64-bit integers and cut to
// its kind.
#include "BenchProgram_testutil.h"

#include "programs/compound_cases.h"

#include <cstdint>
#include <string>

using namespace e2e;

namespace {

// The value an object of the kind holds after the C text's value v.
#define AS(K, v) convertTo(Kind::K, static_cast<int64_t>(v))

// Every place of a list holds a op= b for each operator and pair.
#define EXPECT_AT(pl, on, pn, K, t, unused) e.add("r_" #pl "_" #on "_" #pn, Kind::K, t);
#define EXPECT_OP(on, op, pn, K, list)                                                      \
    {                                                                                      \
        int64_t t = a;                                                                     \
        t op b;                                                                      \
        list(EXPECT_AT, on, pn, K, t, 0)                                                   \
    }
#define EXPECT_PAIR(pn, K, va, vb, list)                                                    \
    {                                                                                      \
        const int64_t a = AS(K, va), b = AS(K, vb);                                        \
        COMPOUND_OPS(EXPECT_OP, pn, K, list)                                               \
    }

void runCompound(const char *program, bool operands, int width)
{
    Expectations e;
    switch (width * 2 + (operands ? 1 : 0)) {
    case 32: COMPOUND16_PAIRS(EXPECT_PAIR, COMPOUND_PLACES) break;
    case 33: COMPOUND16_PAIRS(EXPECT_PAIR, COMPOUND_OPERANDS) break;
    case 48: COMPOUND24_PAIRS(EXPECT_PAIR, COMPOUND_PLACES) break;
    case 49: COMPOUND24_PAIRS(EXPECT_PAIR, COMPOUND_OPERANDS) break;
    case 64: COMPOUND32_PAIRS(EXPECT_PAIR, COMPOUND_PLACES) break;
    case 65: COMPOUND32_PAIRS(EXPECT_PAIR, COMPOUND_OPERANDS) break;
    default: FAIL() << "no width " << width;
    }
    runOptimisedAndNot(program, e.get());
}

TEST(BenchCompoundTest, SixteenBitOnEveryKindOfTarget)
{
    runCompound("e2e/programs/compound16.c", false, 16);
}

TEST(BenchCompoundTest, SixteenBitWithEveryKindOfOperand)
{
    runCompound("e2e/programs/compound16_operands.c", true, 16);
}

TEST(BenchCompoundTest, TwentyFourBitOnEveryKindOfTarget)
{
    runCompound("e2e/programs/compound24.c", false, 24);
}

TEST(BenchCompoundTest, TwentyFourBitWithEveryKindOfOperand)
{
    runCompound("e2e/programs/compound24_operands.c", true, 24);
}

TEST(BenchCompoundTest, ThirtyTwoBitOnEveryKindOfTarget)
{
    runCompound("e2e/programs/compound32.c", false, 32);
}

TEST(BenchCompoundTest, ThirtyTwoBitWithEveryKindOfOperand)
{
    runCompound("e2e/programs/compound32_operands.c", true, 32);
}

} // namespace
