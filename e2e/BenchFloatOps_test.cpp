// Floating point through the bench's math library (floatlib.c): the
// programs/float*.c programs compute with the cases of
// programs/float_ops_cases.h; the host computes the same with its float.
#include "BenchProgram_testutil.h"
#include "RuskAsm.h"

#include "programs/float_ops_cases.h"

namespace e2e {
namespace {

// The expected values are the host's own float results, so the test relies on the host rounding to
// nearest even, the IEEE default.
TEST(BenchFloatOpsTest, ArithmeticRoundsToNearestEven)
{
    Expectations e;
#define OPERATION(on, op, pn, a, b) addFloat(e, "r_" #on "_" #pn, static_cast<float>(a) op static_cast<float>(b));
#define PAIR(pn, a, b, x) FLOAT_ARITH_OPS(OPERATION, pn, a, b)
// The zero pairs get no division: this list leaves out div, so no r_div result is expected for
// them.
#define ZERO(pn, a, b, x) OPERATION(add, +, pn, a, b) OPERATION(sub, -, pn, a, b) OPERATION(mul, *, pn, a, b)
    FLOAT_PAIRS(PAIR, 0)
    FLOAT_ZERO_PAIRS(ZERO, 0)
#undef OPERATION
#undef PAIR
#undef ZERO
    const float a0 = 1.5f, b0 = 2.25f, a1 = -3.0f, b1 = 0.125f, b7 = -2.0f;
    // All exact in binary, so no rounding blurs a fault: 3.75 * -3.125 is -11.71875, and divided
    // by -2 gives 5.859375.
    addFloat(e, "r_nested", (a0 + b0) * (a1 - b1) / b7);
    addFloat(e, "r_place_rom", a0 - b0);
    addFloat(e, "r_place_near", a0 * b0);
    addFloat(e, "r_place_local", b0 / a0);
    addFloat(e, "r_place_ptr", b0 + a0);
    addFloat(e, "r_place_const", a0 * 0.5f);
    // The integer 10 is converted to float before the addition, giving 11.5.
    addFloat(e, "r_place_int", a0 + 10);
    runBothBuilds("e2e/programs/float.c", e.get());
}

TEST(BenchFloatOpsTest, RelationsAndTruthTests)
{
    Expectations e;
// One host comparison serves two results, v_ and k_, which must agree.
#define RELATION(rn, op, pn, a, b)                                                      \
    {                                                                                     \
        const bool holds = static_cast<float>(a) op static_cast<float>(b);                \
        e.add("v_" #rn "_" #pn, Kind::U8, holds);                                          \
        e.add("k_" #rn "_" #pn, Kind::U8, holds);                                          \
    }
#define PAIR(pn, a, b, x) FLOAT_RELATIONS(RELATION, pn, a, b)
// The two results are opposites: 2.5 gives k_ 1 and n_ 0, while zero of either sign gives k_ 0 and
// n_ 1.
#define TRUTH(tn, f, x)                                   \
    e.add("k_" #tn, Kind::U8, static_cast<float>(f) != 0); \
    e.add("n_" #tn, Kind::U8, static_cast<float>(f) == 0);
    FLOAT_COMPARE_PAIRS(PAIR, 0)
    FLOAT_TRUTHS(TRUTH, 0)
#undef RELATION
#undef PAIR
#undef TRUTH
    runBothBuilds("e2e/programs/float_compare.c", e.get());
}

TEST(BenchFloatOpsTest, ConversionsToAndFromEveryIntegerKind)
{
    Expectations e;
// The constant is rounded to float first, then cut toward zero, so -2.7 gives -2.
#define TO_INTEGER(n, K, v, x) \
    e.add("i_" #n, Kind::K, static_cast<int64_t>(static_cast<float>(v)));
// The value is first brought into its integer kind, then rounded to float: as a 32-bit integer
// 16777217 becomes 16777216, since a float holds 24 significant bits.
#define TO_FLOAT(n, K, v, x) \
    addFloat(e, "g_" #n, static_cast<float>(convertTo(Kind::K, static_cast<int64_t>(v))));
    FLOAT_TO_INTEGER(TO_INTEGER, 0)
    INTEGER_TO_FLOAT(TO_FLOAT, 0)
#undef TO_INTEGER
#undef TO_FLOAT
    runBothBuilds("e2e/programs/float_casts.c", e.get());
}

TEST(BenchFloatOpsTest, IncrementDecrementAndCompoundAssignmentOnEveryPlace)
{
    Expectations e;
    for (const char *place : {"b", "n", "l", "p"}) {
        const std::string pl = place;
// Each line goes on from the f the one before left, so their order matters. From v = 1: ++f gives
// 2 and leaves 2, f++ gives 2 and leaves 3, f-- leaves 2, --f gives 1 and leaves 1, f-- gives 1
// and leaves 0, f++ leaves 1.
#define STEPS(sn, v, x)                                       \
        {                                                     \
            const std::string s = pl + "_" #sn "_";           \
            float f = static_cast<float>(v);                  \
            addFloat(e, s + "1", ++f);                        \
            addFloat(e, s + "x1", f);                         \
            addFloat(e, s + "2", f++);                        \
            addFloat(e, s + "x2", f);                         \
            f--;                                              \
            addFloat(e, s + "x3", f);                         \
            addFloat(e, s + "3", --f);                        \
            addFloat(e, s + "x4", f);                         \
            addFloat(e, s + "4", f--);                        \
            addFloat(e, s + "x5", f);                         \
            f++;                                              \
            addFloat(e, s + "x6", f);                         \
        }
// The four assignments are chained, each starting from the rounded result before it: v = 6 and w =
// 2 give 8, 6, 12 and 6.
#define COMPOUND(an, v, w, x)                                 \
        {                                                     \
            const std::string s = pl + "_" #an "_";           \
            const float y = static_cast<float>(w);            \
            float f = static_cast<float>(v);                  \
            addFloat(e, s + "add", f += y);                   \
            addFloat(e, s + "sub", f -= y);                   \
            addFloat(e, s + "mul", f *= y);                   \
            addFloat(e, s + "div", f /= y);                   \
        }
        FLOAT_STEP_STARTS(STEPS, 0)
        FLOAT_COMPOUND_CASES(COMPOUND, 0)
#undef STEPS
#undef COMPOUND
    }
    runBothBuilds("e2e/programs/float_steps.c", e.get());
}

// A routine takes only its operands' bytes from below FSR1: a 1-byte
// integer converted to a float leaves the bytes below it (here marked 0xEE)
// out of the routine's copy of the operands, and the float takes the
// operand's place.
TEST(BenchFloatOpsTest, ARoutineReadsOnlyItsOperands)
{
    Bench bench;
    BUILD_OR_SKIP(bench, "e2e/programs/float_casts.c");
    uint32_t routine = 0, args = 0, stack = 0;
    ASSERT_TRUE(bench.address("__cast08uFP", routine));
    ASSERT_TRUE(bench.address("fl_arg", args));
    ASSERT_TRUE(bench.sectionAddress(".stack", stack));
    bench.loadImage();
    RuskCore &core = bench.core();
    // CALL the routine from code far from the program, stopping after it.
    const uint32_t call = 0xF000, stop = call + 4;
    uint32_t at = call;
    // CALL takes two words and program addresses count bytes, so the routine returns to 0xF004,
    // which is stop.
    for (uint16_t w : asmWords(INST_CALL, {routine, 0})) {
        core.setProgramWord(at, w);
        at += 2;
    }
    const uint16_t base = static_cast<uint16_t>(stack), operand = static_cast<uint16_t>(base + 8);
    for (uint16_t a = base; a < operand; ++a)
        core.setData(a, 0xEE);
    // As an unsigned char this is 200; read as signed it would be -56 and the float would differ.
    core.setData(operand, 200);
    // Cleared so that a nonzero byte found here after the run was put there by the routine.
    for (uint16_t a = 0; a < 8; ++a)
        core.setData(static_cast<uint16_t>(args + a), 0);
    // Both pointers start just above the operand, the low byte in the first register and the high
    // byte in the next.
    for (uint16_t fsr : {sfr::FSR1L, sfr::FSR2L}) {
        core.setData(fsr, static_cast<uint8_t>(operand + 1));
        core.setData(static_cast<uint16_t>(fsr + 1), static_cast<uint8_t>((operand + 1) >> 8));
    }
    core.setPc(call);
    const RuskCore::Result r = core.run(stop, 100000);
    ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << r.fault;
    EXPECT_EQ(floatPattern(200.0f), core.dataValue(operand, 4));
    // FSR1 began at operand + 1; dropping one byte and adding the float's four leaves it at
    // operand + 4.
    EXPECT_EQ(operand + 4u, core.dataValue(sfr::FSR1L, 2));
    EXPECT_EQ(0u, core.dataValue(static_cast<uint16_t>(args), 4)) << "the bytes below the operand were read";
}

} // namespace
} // namespace e2e
