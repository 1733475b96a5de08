// Floating point through the bench's math library (floatlib.c): the
// programs/float*.c programs compute with the cases of
// programs/float_ops_cases.h; the host computes the same with its float.
#include "BenchProgram_testutil.h"

#include "programs/float_ops_cases.h"

namespace e2e {
namespace {

TEST(BenchFloatOpsTest, ArithmeticRoundsToNearestEven)
{
    Expectations e;
#define OPERATION(on, op, pn, a, b) addFloat(e, "r_" #on "_" #pn, static_cast<float>(a) op static_cast<float>(b));
#define PAIR(pn, a, b, x) FLOAT_ARITH_OPS(OPERATION, pn, a, b)
#define ZERO(pn, a, b, x) OPERATION(add, +, pn, a, b) OPERATION(sub, -, pn, a, b) OPERATION(mul, *, pn, a, b)
    FLOAT_PAIRS(PAIR, 0)
    FLOAT_ZERO_PAIRS(ZERO, 0)
#undef OPERATION
#undef PAIR
#undef ZERO
    const float a0 = 1.5f, b0 = 2.25f, a1 = -3.0f, b1 = 0.125f, b7 = -2.0f;
    addFloat(e, "r_nested", (a0 + b0) * (a1 - b1) / b7);
    addFloat(e, "r_place_rom", a0 - b0);
    addFloat(e, "r_place_near", a0 * b0);
    addFloat(e, "r_place_local", b0 / a0);
    addFloat(e, "r_place_ptr", b0 + a0);
    addFloat(e, "r_place_const", a0 * 0.5f);
    addFloat(e, "r_place_int", a0 + 10);
    runBothBuilds("e2e/programs/float.c", e.get());
}

TEST(BenchFloatOpsTest, RelationsAndTruthTests)
{
    Expectations e;
#define RELATION(rn, op, pn, a, b)                                                      \
    {                                                                                     \
        const bool holds = static_cast<float>(a) op static_cast<float>(b);                \
        e.add("v_" #rn "_" #pn, Kind::U8, holds);                                          \
        e.add("k_" #rn "_" #pn, Kind::U8, holds);                                          \
    }
#define PAIR(pn, a, b, x) FLOAT_RELATIONS(RELATION, pn, a, b)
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
#define TO_INTEGER(n, K, v, x) \
    e.add("i_" #n, Kind::K, static_cast<int64_t>(static_cast<float>(v)));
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

} // namespace
} // namespace e2e
