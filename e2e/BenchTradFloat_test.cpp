// Floating point in the non-extended build through the math library of
// tradlib_float.asm: programs/trad_float.c computes with the cases of
// programs/float_ops_cases.h; the host computes the same with its float.
// Both builds run it, the extended one with its own library.
#include "BenchProgram_testutil.h"

#include "programs/float_ops_cases.h"

#include <string>

namespace e2e {
namespace {

TEST(BenchTradFloatTest, ArithmeticRelationsTestsAndSteps)
{
    Expectations e;
#define OPERATION(on, op, pn, a, b)                                              \
    addFloat(e, "r_" #on "_" #pn, static_cast<float>(a) op static_cast<float>(b)); \
    addFloat(e, "c_" #on "_" #pn, static_cast<float>(a) op static_cast<float>(b));
#define PAIR(pn, a, b, x) FLOAT_ARITH_OPS(OPERATION, pn, a, b)
#define ZERO(pn, a, b, x) OPERATION(add, +, pn, a, b) OPERATION(sub, -, pn, a, b) OPERATION(mul, *, pn, a, b)
#define RELATION(rn, op, pn, a, b) e.add("k_" #rn "_" #pn, Kind::U8, static_cast<float>(a) op static_cast<float>(b));
#define RELATIONS(pn, a, b, x) FLOAT_RELATIONS(RELATION, pn, a, b)
#define TRUTH(tn, f, x)                                   \
    e.add("k_" #tn, Kind::U8, static_cast<float>(f) != 0); \
    e.add("n_" #tn, Kind::U8, static_cast<float>(f) == 0);
    FLOAT_PAIRS(PAIR, 0)
    FLOAT_ZERO_PAIRS(ZERO, 0)
    FLOAT_COMPARE_PAIRS(RELATIONS, 0)
    FLOAT_TRUTHS(TRUTH, 0)
#undef OPERATION
#undef PAIR
#undef ZERO
#undef RELATION
#undef RELATIONS
#undef TRUTH
    // ++ and -- step by 1.0 from 2.5 (-0.5 for the slot at offset k).
    const struct {
        const char *name;
        float value;
    } steps[] = {
        {"s_g_pi", 2.5f},  {"s_g_pd", 3.5f},  {"s_g_ri", 3.5f}, {"s_g_rd", 2.5f}, {"o_g", 1.5f},
        {"s_l0_pi", 2.5f}, {"s_l0_pd", 3.5f}, {"o_l0", 1.5f},   {"s_lk_pi", -0.5f}, {"s_lk_pd", 0.5f},
        {"o_lk", 0.5f},    {"s_p_pi", 2.5f},  {"s_p_ri", 4.5f}, {"o_p", 3.5f},    {"s_m_pi", 2.5f},
        {"s_m_pd", 3.5f},  {"s_m_ri", 3.5f},  {"o_m", 3.5f},
    };
    for (const auto &s : steps)
        addFloat(e, s.name, s.value);
    runBothBuilds("e2e/programs/trad_float.c", e.get());
}

} // namespace
} // namespace e2e
