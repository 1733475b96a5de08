// The 16-bit comparison programs: every comparison of every operand kind,
// as a value and as a condition, against the host's results.
#include "BenchExpect_testutil.h"

#include "programs/compare16_cases.h"

#include <cstdint>
#include <initializer_list>
#include <string>

using namespace e2e;

namespace {

// widenedByteResults declares its operands with these types, so that the host compares with the
// signedness of the kind: 0x8000 is above 1 as U16 but, being -32768, below 1 as S16.
#define HOST_T_U16 uint16_t
#define HOST_T_S16 int16_t
#define HOST_T_U8 uint8_t
#define HOST_T_S8 int8_t
#define HOST_T(K) HOST_T_##K

TEST(BenchCompare16Test, SixteenBitComparisonsOfEveryMemoryKind)
{
    Expectations e;
// Both values are cut to the pair's kind before they are compared, so the order follows the kind
// and not the way the case list spells the number. The strings name the places of the left and the
// right operand; they become part of variable names, so a combination can be listed here only if
// the program has it.
#define EXPECT_PAIR(pn, K, va, vb, unused)                                                  \
    expectPairComparisons(e, #pn, convertTo(Kind::K, va), convertTo(Kind::K, vb),               \
                          {"NN", "BB", "NB", "BN", "LL", "LN", "NL", "LB", "BL"}, {"NN", "LL"});
    COMPARE16_PAIRS(EXPECT_PAIR, 0)
#undef EXPECT_PAIR
    runBothBuilds("e2e/programs/compare16.c", e.get());
}

TEST(BenchCompare16Test, SixteenBitComparisonsThroughPointersAndProgramMemory)
{
    Expectations e;
// The same value pairs as in the memory test, with other places; a pair added to COMPARE16_PAIRS
// therefore reaches both programs.
#define EXPECT_PAIR(pn, K, va, vb, unused)                                                  \
    expectPairComparisons(e, #pn, convertTo(Kind::K, va), convertTo(Kind::K, vb),               \
                          {"LP", "PL", "LR", "RL", "PP"}, {"LP", "RL"});
    COMPARE16_PAIRS(EXPECT_PAIR, 0)
#undef EXPECT_PAIR
    runBothBuilds("e2e/programs/compare16_ptr.c", e.get());
}

// The results of compare16_wide.h's pairs for the places kns of value and
// byte that a program compares.
std::vector<Bench::Expect> widenedByteResults(Expectations &e, std::initializer_list<const char *> kns)
{
// Each comparison is expected in both operand orders: k_ for `a op b` and j_ for `b op a`. With a
// = 5, b = 3 and <, k_ is 0 and j_ is 1. The loop reads the function's parameter kns by name.
#define EXPECT_CMP(on, op, pn, K, K8, x, y)                                                 \
    for (const char *kn : kns) {                                                           \
        e.add(std::string("k_") + kn + "_" #on "_" #pn, Kind::U8, a op b);               \
        e.add(std::string("j_") + kn + "_" #on "_" #pn, Kind::U8, b op a);               \
    }
// vb is cut to the byte kind first and then widened to the 16-bit kind, and this order matters:
// 0xFF as S8 is -1 and widens to 0xFFFF in U16, while as U8 it widens to 0x00FF. Dropping the
// inner cast would lose the sign extension.
#define EXPECT_PAIR(pn, K, K8, va, vb, unused)                                              \
    {                                                                                      \
        const HOST_T(K) a = static_cast<HOST_T(K)>(va);                                    \
        const HOST_T(K) b = static_cast<HOST_T(K8)>(vb);                                   \
        COMPARE16_OPS(EXPECT_CMP, pn, K, K8, 0, 0)                                         \
    }
    COMPARE16_WIDE_PAIRS(EXPECT_PAIR, 0)
#undef EXPECT_PAIR
#undef EXPECT_CMP
    return e.get();
}

TEST(BenchCompare16Test, SixteenBitComparisonsWithWidenedBytes)
{
    Expectations e;
    // e belongs to the test, not to widenedByteResults, and so outlives the whole run.
    // Bench::Expect holds its name as a bare pointer, while the names are built in temporary
    // strings.
    runBothBuilds("e2e/programs/compare16_wide.c", widenedByteResults(e, {"LL", "LN", "LB", "LP", "LR", "LW"}));
}

TEST(BenchCompare16Test, SixteenBitStaticComparisonsWithWidenedBytes)
{
    Expectations e;
    runBothBuilds("e2e/programs/compare16_wide_static.c", widenedByteResults(e, {"NN", "BB", "BN"}));
}

TEST(BenchCompare16Test, SixteenBitTestsMasksAndConditionalValues)
{
    Expectations e;
    const uint16_t w = 0x0480;
// The test is applied to v, which EXPECT_VALUE declares; the parameter x is not used. t_ expects
// the value of the test itself, i_ which way a branch on it went: 0x11 for nonzero, 0x22 for zero.
#define EXPECT_TEST(tn, vn, x)                                                              \
    for (const char *where : {"L", "N", "B", "P", "R"})                                  \
        e.add(std::string("t_") + where + "_" #tn "_" #vn, Kind::U8, COMPARE16_TEST_##tn(v)); \
    for (const char *where : {"L", "N", "B"})                                            \
        e.add(std::string("i_") + where + "_" #tn "_" #vn, Kind::U8, COMPARE16_TEST_##tn(v) ? 0x11 : 0x22);
// qn_ and qb_ expect the same 16-bit value, chosen from v and the fixed w.
#define EXPECT_COND(cn, vn, x)                                                              \
    for (const char *where : {"L", "B"}) {                                               \
        e.add(std::string("qn_") + where + "_" #cn "_" #vn, Kind::U16, COMPARE16_COND_##cn(v, w)); \
        e.add(std::string("qb_") + where + "_" #cn "_" #vn, Kind::U16, COMPARE16_COND_##cn(v, w)); \
    }
// As v is a uint16_t, a value written as -1 would be tested as 65535. EXPECT_TEST and EXPECT_COND
// are expanded inside this block, so they must stay defined until the value list has been used.
#define EXPECT_VALUE(vn, value, unused)                                                     \
    {                                                                                      \
        const uint16_t v = value;                                                          \
        COMPARE16_TESTS(EXPECT_TEST, vn, 0)                                                \
        COMPARE16_CONDITIONALS(EXPECT_COND, vn, 0)                                         \
    }
    COMPARE16_TEST_VALUES(EXPECT_VALUE, 0)
#undef EXPECT_VALUE
#undef EXPECT_COND
#undef EXPECT_TEST
    runBothBuilds("e2e/programs/compare16_tests.c", e.get());
}

// x op k and k op x for every value and constant of a group, in a frame
// slot, the access bank and banked RAM.
void expectConstants(Expectations &e, bool groupA)
{
#define EXPECT_CONST_VALUE(vn, K, v, kn, k, unused)                                         \
    expectConstantComparisons(e, #kn, #vn, convertTo(Kind::K, v), convertTo(Kind::K, k));
// Pasting K selects the value list that matches the constant's kind, so a U16 constant meets the
// values of COMPARE16_VALUES_U16. The nesting yields every value with every constant: 3 constants
// over 4 values make 12 calls. The two macros need different names, because the preprocessor does
// not expand a macro again within its own expansion.
#define EXPECT_CONST(kn, K, k, unused) COMPARE16_VALUES_##K(EXPECT_CONST_VALUE, kn, k, 0)
    if (groupA) {
        COMPARE16_CONSTANTS_A(EXPECT_CONST, 0)
    } else {
        COMPARE16_CONSTANTS_B(EXPECT_CONST, 0)
    }
#undef EXPECT_CONST
#undef EXPECT_CONST_VALUE
}

TEST(BenchCompare16Test, SixteenBitComparisonsWithConstants)
{
    Expectations e;
    // The group must match the program run below: true goes with compare16_const.c, false with
    // compare16_const_b.c.
    expectConstants(e, true);
    runBothBuilds("e2e/programs/compare16_const.c", e.get());
}

TEST(BenchCompare16Test, SixteenBitComparisonsWithMoreConstants)
{
    Expectations e;
    expectConstants(e, false);
    runBothBuilds("e2e/programs/compare16_const_b.c", e.get());
}

} // namespace

// The test sources of a program are compiled together: this file's macros
// end with it.
#undef HOST_T_U16
#undef HOST_T_S16
#undef HOST_T_U8
#undef HOST_T_S8
#undef HOST_T
