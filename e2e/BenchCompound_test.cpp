// The 16-, 24- and 32-bit compound assignment programs on the bench: every
// result is computed here again with the host's 64-bit integers and cut to
// its kind. Programs that the non-extended build compiles run in both.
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
        const int64_t t = hostOp(#op, a, b);                                         \
        list(EXPECT_AT, on, pn, K, t, 0)                                                   \
    }
#define EXPECT_PAIR(pn, K, va, vb, list)                                                    \
    {                                                                                      \
        const int64_t a = AS(K, va), b = AS(K, vb);                                        \
        COMPOUND_OPS(EXPECT_OP, pn, K, list)                                               \
    }
#define EXPECT_ARITH_PAIR(pn, K, va, vb, list)                                              \
    {                                                                                      \
        const int64_t a = AS(K, va), b = AS(K, vb);                                        \
        COMPOUND_ARITH_OPS(EXPECT_OP, pn, K, list)                                         \
    }

// Every place of the constant places holds v op= c for each constant and
// value, c first converted to the target's kind.
#define EXPECT_CONST_AT(pl, cn, vn, K, t, u, unused) e.add("r_" #pl "_" #cn "_" #vn, Kind::K, t);
#define EXPECT_CONST(cn, op, c, vn, K, v)                                                   \
    {                                                                                      \
        const int64_t t = hostOp(#op, AS(K, v), AS(K, c));                           \
        COMPOUND_CONST_PLACES(EXPECT_CONST_AT, cn, vn, K, t, 0, 0)                         \
    }
#define EXPECT_CONSTS(vn, K, v, consts) consts(EXPECT_CONST, vn, K, v)

// The six programs of the byte-wise operators: each width's places, or
// its other operands.
void runByteWise(const char *program, bool operands, int width)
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
    runBothBuilds(program, e.get());
}

TEST(BenchCompoundTest, SixteenBitOnEveryKindOfTarget)
{
    runByteWise("e2e/programs/compound16.c", false, 16);
}

TEST(BenchCompoundTest, SixteenBitWithEveryKindOfOperand)
{
    runByteWise("e2e/programs/compound16_operands.c", true, 16);
}

TEST(BenchCompoundTest, TwentyFourBitOnEveryKindOfTarget)
{
    runByteWise("e2e/programs/compound24.c", false, 24);
}

TEST(BenchCompoundTest, TwentyFourBitWithEveryKindOfOperand)
{
    runByteWise("e2e/programs/compound24_operands.c", true, 24);
}

TEST(BenchCompoundTest, ThirtyTwoBitOnEveryKindOfTarget)
{
    runByteWise("e2e/programs/compound32.c", false, 32);
}

TEST(BenchCompoundTest, ThirtyTwoBitWithEveryKindOfOperand)
{
    runByteWise("e2e/programs/compound32_operands.c", true, 32);
}

TEST(BenchCompoundTest, SixteenBitWithConstants)
{
    Expectations e;
    COMPOUND16_VALUES(EXPECT_CONSTS, COMPOUND16_CONSTS)
    runBothBuilds("e2e/programs/compound16_const.c", e.get());
}

TEST(BenchCompoundTest, TwentyFourBitWithConstants)
{
    Expectations e;
    COMPOUND24_VALUES(EXPECT_CONSTS, COMPOUND24_CONSTS)
    runBothBuilds("e2e/programs/compound24_const.c", e.get());
}

TEST(BenchCompoundTest, ThirtyTwoBitWithConstants)
{
    Expectations e;
    COMPOUND32_VALUES(EXPECT_CONSTS, COMPOUND32_CONSTS)
    runBothBuilds("e2e/programs/compound32_const.c", e.get());
}

// Products, quotients and remainders by variables and by constants.
TEST(BenchCompoundTest, SixteenBitMultiplyDivideAndModulo)
{
    Expectations e;
    COMPOUND16_ARITH_PAIRS(EXPECT_ARITH_PAIR, COMPOUND_PLACES)
    COMPOUND16_SCALE_VALUES(EXPECT_CONSTS, COMPOUND16_SCALES)
    runBothBuilds("e2e/programs/compound16_arith.c", e.get());
}

TEST(BenchCompoundTest, TwentyFourBitMultiplyDivideAndModulo)
{
    Expectations e;
    COMPOUND24_ARITH_PAIRS(EXPECT_ARITH_PAIR, COMPOUND_PLACES)
    COMPOUND24_SCALE_VALUES(EXPECT_CONSTS, COMPOUND24_SCALES)
    runBothBuilds("e2e/programs/compound24_arith.c", e.get());
}

TEST(BenchCompoundTest, ThirtyTwoBitMultiplyDivideAndModulo)
{
    Expectations e;
    COMPOUND32_ARITH_PAIRS(EXPECT_ARITH_PAIR, COMPOUND_PLACES)
    COMPOUND32_SCALE_VALUES(EXPECT_CONSTS, COMPOUND32_SCALES)
    runBothBuilds("e2e/programs/compound32_arith.c", e.get());
}

// The widened operands: each 16-bit form into a frame slot, the access
// bank and banked RAM; the zero-extended byte and int into 32-bit banked
// and access-bank targets, and the banked assignment's value.
#define EXPECT_WIDE_AT(on, op, names, wn, K)                                                \
    {                                                                                      \
        const int64_t t = hostOp(#op, a, v);                                         \
        for (const std::string &n : names)                                                 \
            e.add("r_" + n + "_" #on "_" #wn, Kind::K, t);                                 \
    }
#define EXPECT_WIDE16_FORM(fn, value, wn, K, unused)                                        \
    {                                                                                      \
        const int64_t v = value;                                                           \
        const std::string names[] = {"L_" #fn, "N_" #fn, "B_" #fn};                        \
        COMPOUND_OPS(EXPECT_WIDE_AT, names, wn, K)                                         \
    }
#define EXPECT_WIDE16(wn, K, va, vx, vy, vc, unused)                                        \
    {                                                                                      \
        const int64_t a = AS(K, va), x = vx, y = vy, c = vc;                               \
        COMPOUND_WIDE16_FORMS(EXPECT_WIDE16_FORM, wn, K, 0)                                \
    }
#define EXPECT_WIDE32(wn, K, va, vx, vu, unused)                                            \
    {                                                                                      \
        const int64_t a = AS(K, va);                                                       \
        {                                                                                  \
            const int64_t v = vx;                                                          \
            const std::string names[] = {"B_zb", "N_zb", "V_zb"};                          \
            COMPOUND_OPS(EXPECT_WIDE_AT, names, wn, K)                                     \
        }                                                                                  \
        {                                                                                  \
            const int64_t v = vu;                                                          \
            const std::string names[] = {"B_zu", "N_zu", "V_zu"};                          \
            COMPOUND_OPS(EXPECT_WIDE_AT, names, wn, K)                                     \
        }                                                                                  \
    }

TEST(BenchCompoundTest, WidenedOperands)
{
    Expectations e;
    COMPOUND_WIDE16(EXPECT_WIDE16, 0)
    COMPOUND_WIDE32(EXPECT_WIDE32, 0)
    runBothBuilds("e2e/programs/compound_widened.c", e.get());
}

} // namespace

// The test sources of a program are compiled together: this file's macros
// end with it.
#undef AS
#undef EXPECT_AT
#undef EXPECT_OP
#undef EXPECT_PAIR
#undef EXPECT_ARITH_PAIR
#undef EXPECT_CONST_AT
#undef EXPECT_CONST
#undef EXPECT_CONSTS
#undef EXPECT_WIDE_AT
#undef EXPECT_WIDE16_FORM
#undef EXPECT_WIDE16
#undef EXPECT_WIDE32
