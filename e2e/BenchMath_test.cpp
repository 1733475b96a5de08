// The multiply, divide and modulo programs: every operator of every width
// on operands and targets of each kind, computed by the run-time math
// library (and the hardware multiplier for 8-bit products); the expected
// values come from the host's 64-bit arithmetic at the operands' width.
#include "BenchProgram_testutil.h"
#include "programs/math_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace e2e;

namespace {

// The kinds of math_body.h: operands in banked RAM, the access bank, frame
// slots and through pointers; compound forms on a banked target, an
// access-bank target, a frame slot and through a pointer; a constant right
// operand, plain and compound.
const char *const kKinds[] = {"B", "N", "L", "P", "C", "A", "S", "Q", "K", "J"};

#define EXPECT_OP(on, op, pn, K, unused)                                                       \
    for (const char *kn : kKinds)                                                              \
        e.add(std::string("r_") + kn + "_" #on "_" #pn, Kind::K,                               \
              convertTo(Kind::K, hostOp(HOST_OP_##on, a, b)));
#define HOST_OP_mul "*"
#define HOST_OP_div "/"
#define HOST_OP_mod "%"
#define EXPECT_PAIR(pn, K, va, vb, unused)                                                     \
    {                                                                                          \
        const int64_t a = convertTo(Kind::K, va), b = convertTo(Kind::K, vb);                  \
        MATH_OPS(EXPECT_OP, pn, K, 0)                                                          \
    }

} // namespace

TEST(BenchMathTest, EightBitOperatorsAndCompoundForms)
{
    Expectations e;
    MATH_PAIRS_8(EXPECT_PAIR, 0)
    e.add("math_done", Kind::U8, 1);
    runBothBuilds("e2e/programs/math8.c", e.get());
}

TEST(BenchMathTest, SixteenBitOperatorsAndCompoundForms)
{
    Expectations e;
    MATH_PAIRS_16(EXPECT_PAIR, 0)
    e.add("math_done", Kind::U8, 1);
#define EXPECT_BY256(vn, v) e.add("r_T_" #vn, Kind::S8, convertTo(Kind::S16, v) / 256);
    MATH_BY256(EXPECT_BY256)
#undef EXPECT_BY256
    runBothBuilds("e2e/programs/math16.c", e.get());
}

TEST(BenchMathTest, TwentyFourBitOperatorsAndCompoundForms)
{
    Expectations e;
    MATH_PAIRS_24(EXPECT_PAIR, 0)
    e.add("math_done", Kind::U8, 1);
    runBothBuilds("e2e/programs/math24.c", e.get());
}

TEST(BenchMathTest, ThirtyTwoBitOperatorsAndCompoundForms)
{
    Expectations e;
    MATH_PAIRS_32(EXPECT_PAIR, 0)
    e.add("math_done", Kind::U8, 1);
    runBothBuilds("e2e/programs/math32.c", e.get());
}

// The test sources of a program are compiled together: this file's macros
// end with it.
#undef EXPECT_OP
#undef HOST_OP_mul
#undef HOST_OP_div
#undef HOST_OP_mod
#undef EXPECT_PAIR
