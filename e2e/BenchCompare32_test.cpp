// The 24- and 32-bit comparison programs: every relation of unsigned and
// signed pairs as values and conditions, from RAM, frame slots, FSR0,
// program memory, W and constants, and the 24-bit conditional value, each
// checked against the host's arithmetic with the optimiser on and off.
#include "BenchProgram_testutil.h"

#include "programs/compare24_cases.h"
#include "programs/compare32_cases.h"
#include "programs/compare8_cases.h"

// The pushed-operand program's values, as programs/compare32_stack.c
// lists them.
#define STACK_VALUES(V, x) \
    V(z, U24, 0, x) V(b, U24, 0xFF, x) V(h, U24, 0x10000, x) V(f, U24, 0xFFFFFF, x) \
    V(z, S24, -8388608, x) V(b, S24, -1, x) V(h, S24, 0x10000, x) V(f, S24, 8388607, x) \
    V(z, U32, 0, x) V(b, U32, 0xFF, x) V(h, U32, 0x10000, x) V(f, U32, 0xFFFFFFFF, x) \
    V(z, S32, -2147483647 - 1, x) V(b, S32, -1, x) V(h, S32, 0x10000, x) V(f, S32, 2147483647, x)

#include <string>

using namespace e2e;

namespace {

// The relations' bits of the constant programs: 1 <, 2 <=, 4 >, 8 >=,
// 16 ==, 32 !=.
int64_t relationBits(int64_t x, int64_t y)
{
    // The operands are compared as 64-bit integers, so both must already be converted to their
    // kind. For x = -1 and y = 0 the relations <, <= and != hold, giving 1 + 2 + 32 = 35; equal
    // operands give 2 + 8 + 16 = 26.
    return (x < y ? 1 : 0) | (x <= y ? 2 : 0) | (x > y ? 4 : 0) | (x >= y ? 8 : 0) | (x == y ? 16 : 0) |
           (x != y ? 32 : 0);
}

// The byte a wide value is compared with, as W holds it for the kind:
// zero-extended for the unsigned kinds, sign-extended for the signed ones.
int64_t byteFor(Kind k, int64_t b)
{
    const bool is_signed = k == Kind::S24 || k == Kind::S32;
    // The inner conversion cuts b to eight bits and fixes its sign, the outer one widens it: 0xFF
    // gives 255 for U24 and U32, but -1 for S24 and S32.
    return convertTo(k, convertTo(is_signed ? Kind::S8 : Kind::U8, b));
}

// Expects r_ results (the relation as 0 or 1) for each of `groups` and c_ results (0x11 when it
// holds, else 0x22) for each of `conditions`. The host compares a and b as 64-bit integers, so the
// caller must pass them already converted to the pair's kind.
void expectRelations(Expectations &e, const std::string &prefix, const std::string &pn, int64_t a, int64_t b,
                     std::initializer_list<const char *> groups, std::initializer_list<const char *> conditions)
{
// COMPARE8_OPS supplies the relation's name and operator; the other five parameters only take up
// the zeros passed below. The body must not use their names for variables, since the preprocessor
// would replace them with 0.
#define EXPECT_OP(on, op, x, y, z, u, w)                                                    \
    for (const char *g : groups)                                                           \
        e.add(prefix + "r_" + g + "_" #on "_" + pn, Kind::U8, a op b);                     \
    for (const char *g : conditions)                                                       \
        e.add(prefix + "c_" + g + "_" #on "_" + pn, Kind::U8, (a op b) ? 0x11 : 0x22);
    COMPARE8_OPS(EXPECT_OP, 0, 0, 0, 0, 0)
#undef EXPECT_OP
}

// The tests of a pair's operands in each group: t_ !x, u_ 0x11 when x is
// not 0, else 0x22.
void expectTests(Expectations &e, const std::string &pn, int64_t a, int64_t b, std::initializer_list<const char *> groups)
{
    for (const char *g : groups)
        for (const auto &side : {std::make_pair("a", a), std::make_pair("b", b)}) {
            // A value such as 0x10000 gives t_ 0 and u_ 0x11 although its two low bytes are zero,
            // so a test that looked at those alone would fail here.
            e.add(std::string("t_") + g + "_" + pn + "_" + side.first, Kind::U8, side.second == 0);
            e.add(std::string("u_") + g + "_" + pn + "_" + side.first, Kind::U8, side.second != 0 ? 0x11 : 0x22);
        }
}

// v_ has the wide value on the left and w_ has it on the right, so each relation is checked in
// both operand orders. `a` comes already converted, while `byte` is raw and is widened here.
void expectBytes(Expectations &e, const std::string &pn, Kind k, int64_t a, int64_t byte)
{
    const int64_t w = byteFor(k, byte);
// The last parameter is named v here because the body reads the local w: a parameter of that name
// would turn every w into the 0 passed below.
#define EXPECT_OP(on, op, x, y, z, u, v)                                                    \
    e.add("v_" #on "_" + pn, Kind::U8, a op w);                                            \
    e.add("w_" #on "_" + pn, Kind::U8, w op a);
    COMPARE8_OPS(EXPECT_OP, 0, 0, 0, 0, 0)
#undef EXPECT_OP
}

// With a = 1 and b = 2 the results are 1, 2, 0x654321 and 1. q_lt is thus the smaller operand and
// q_ge the larger, while q_ne equals a for every pair, since b is chosen only when the two are
// equal.
void expectConditionalValues(Expectations &e, const std::string &pn, Kind k, int64_t a, int64_t b)
{
    e.add("q_lt_" + pn, k, a < b ? a : b);
    e.add("q_ge_" + pn, k, a >= b ? a : b);
    // Both constants are below 0x800000, so they read the same as U24 and S24, and they differ in
    // each of their three bytes.
    e.add("q_eq_" + pn, k, a == b ? 0x123456 : 0x654321);
    e.add("q_ne_" + pn, k, a != b ? a : b);
}

// k_ packs the six relations with the value on the left, j_ with the constant on the left. A value
// below the constant gives k_ 35 and j_ 4 + 8 + 32 = 44.
void expectConstants(Expectations &e, const std::string &kn, const std::string &vn, Kind k, int64_t constant,
                     int64_t value)
{
    // Converting first decides the order: 0xFFFFFF is -1 as S24 and lies below 0, but as U24 it is
    // 16777215.
    const int64_t c = convertTo(k, constant), x = convertTo(k, value);
    for (const char *where : {"L", "N", "B"}) {
        e.add(std::string("k_") + where + "_" + kn + "_" + vn, Kind::U8, relationBits(x, c));
        e.add(std::string("j_") + where + "_" + kn + "_" + vn, Kind::U8, relationBits(c, x));
    }
}

// Declares a and b in the enclosing scope, so each use needs a block of its own.
#define PAIR_VALUES(pn, K, va, vb) const int64_t a = convertTo(Kind::K, va), b = convertTo(Kind::K, vb);

TEST(BenchCompare32Test, TwentyFourBitComparisonsInMemoryAndAgainstW)
{
    Expectations e;
// The expansion adds to the local `e`. The letters become part of the result names, so they have
// to agree with those the program defines.
#define EXPECT_PAIR(pn, K, va, vb, unused)                                                  \
    {                                                                                      \
        PAIR_VALUES(pn, K, va, vb)                                                         \
        expectRelations(e, "", #pn, a, b, {"N", "B", "L", "M", "X", "Y"}, {"N", "L"});     \
        expectTests(e, #pn, a, b, {"N", "B", "L"});                                        \
        expectConditionalValues(e, #pn, Kind::K, a, b);                                    \
    }
    COMPARE24_PAIRS(EXPECT_PAIR, 0)
#undef EXPECT_PAIR
#define EXPECT_BYTE(pn, K, va, vb, unused) expectBytes(e, #pn, Kind::K, convertTo(Kind::K, va), vb);
    COMPARE24_BYTE_PAIRS(EXPECT_BYTE, 0)
#undef EXPECT_BYTE
    runBothBuilds("e2e/programs/compare24.c", e.get());
}

TEST(BenchCompare32Test, ThirtyTwoBitComparisonsInMemoryAndAgainstW)
{
    Expectations e;
// Unlike the 24-bit test, this one expects no q_ results.
#define EXPECT_PAIR(pn, K, va, vb, unused)                                                  \
    {                                                                                      \
        PAIR_VALUES(pn, K, va, vb)                                                         \
        expectRelations(e, "", #pn, a, b, {"N", "B", "L", "M", "X", "Y"}, {"N", "L"});     \
        expectTests(e, #pn, a, b, {"N", "B", "L"});                                        \
    }
    COMPARE32_PAIRS(EXPECT_PAIR, 0)
#undef EXPECT_PAIR
#define EXPECT_BYTE(pn, K, va, vb, unused) expectBytes(e, #pn, Kind::K, convertTo(Kind::K, va), vb);
    COMPARE32_BYTE_PAIRS(EXPECT_BYTE, 0)
#undef EXPECT_BYTE
    runBothBuilds("e2e/programs/compare32.c", e.get());
}

// Shared by the two pointer tests, each of which must have a local `e`. Conditions are expected
// for group R alone, and operand tests for group U alone.
#define EXPECT_POINTER_PAIR(pn, K, va, vb, unused)                                          \
    {                                                                                      \
        PAIR_VALUES(pn, K, va, vb)                                                         \
        expectRelations(e, "", #pn, a, b, {"P", "Q", "R", "T"}, {"R"});                    \
        expectTests(e, #pn, a, b, {"U"});                                                  \
    }

TEST(BenchCompare32Test, TwentyFourBitComparisonsThroughFsr0AndInProgramMemory)
{
    Expectations e;
    COMPARE24_PAIRS(EXPECT_POINTER_PAIR, 0)
    runBothBuilds("e2e/programs/compare24_ptr.c", e.get());
}

TEST(BenchCompare32Test, ThirtyTwoBitComparisonsThroughFsr0AndInProgramMemory)
{
    Expectations e;
    COMPARE32_PAIRS(EXPECT_POINTER_PAIR, 0)
    runBothBuilds("e2e/programs/compare32_ptr.c", e.get());
}

// The value list puts the value before the constant, whereas expectConstants takes the constant's
// name and number first, hence the changed order.
#define EXPECT_VALUE(vn, K, v, kn, k, unused) expectConstants(e, #kn, #vn, Kind::K, k, v);

TEST(BenchCompare32Test, TwentyFourBitComparisonsWithConstants)
{
    Expectations e;
#define VALUES_U24 COMPARE24_VALUES_U24
#define VALUES_S24 COMPARE24_VALUES_S24
// Pasting the kind onto VALUES_ picks the value list, so a constant of kind S24 meets the values
// of VALUES_S24 and none of the unsigned ones.
#define EXPECT_CONSTANT(kn, K, k, unused) VALUES_##K(EXPECT_VALUE, kn, k, 0)
    COMPARE24_CONSTANTS(EXPECT_CONSTANT, 0)
#undef EXPECT_CONSTANT
    runBothBuilds("e2e/programs/compare24_const.c", e.get());
}

TEST(BenchCompare32Test, ThirtyTwoBitComparisonsWithConstants)
{
    Expectations e;
#define VALUES_U32 COMPARE32_VALUES_U32
#define VALUES_S32 COMPARE32_VALUES_S32
// The same pasting as in the 24-bit test, here reaching the U32 and S32 aliases; a constant of
// another kind would need an alias too.
#define EXPECT_CONSTANT(kn, K, k, unused) VALUES_##K(EXPECT_VALUE, kn, k, 0)
    COMPARE32_CONSTANTS(EXPECT_CONSTANT, 0)
#undef EXPECT_CONSTANT
    runBothBuilds("e2e/programs/compare32_const.c", e.get());
}

// The pushed operand is the address of `target`, which only the linked
// program knows: the expected results follow from the address the COD
// file gives it.
void expectPushed(Expectations &e, const std::string &kn, const std::string &vn, int64_t slot, int64_t pushed)
{
// l_ has the frame slot's value on the left, m_ the pushed one.
#define EXPECT_OP(on, op, x, y, z, u, w)                                                    \
    e.add("l_" + kn + "_" + vn + "_" #on, Kind::U8, slot op pushed);                       \
    e.add("m_" + kn + "_" + vn + "_" #on, Kind::U8, pushed op slot);
    COMPARE8_OPS(EXPECT_OP, 0, 0, 0, 0, 0)
#undef EXPECT_OP
}

// Expectations depend on an address known only after linking, so each of the four builds makes its
// own set instead of sharing one through runBothBuilds.
TEST(BenchCompare32Test, ComparisonsWithAPushedValue)
{
    const char *const labels[2] = {"optimiser on", "optimiser off (-O-)"};
    const std::vector<std::string> options[2] = {{}, {"-O-"}};
    // The upper half of the range selects the build and the parity selects the options: 0 and 1
    // are extended, 2 and 3 non-extended, and the odd ones pass -O-.
    for (int o = 0; o < 4; ++o) {
        const bool traditional = o >= 2;
        SCOPED_TRACE(traditional ? "non-extended build" : "extended build");
        SCOPED_TRACE(labels[o % 2]);
        Bench bench;
        // Both settings have to be in place before the program is built below.
        bench.setTraditional(traditional);
        bench.setCompilerOptions(options[o % 2]);
        BUILD_OR_SKIP(bench, "e2e/programs/compare32_stack.c");
        RUN_TO_STOP(bench);
        uint32_t target = 0;
        // The symbol is looked up under either spelling. If neither is found, the assertion leaves
        // the whole test, so the remaining builds are not tried.
        ASSERT_TRUE(bench.address("target", target) || bench.address("_target", target)) << bench.log();
        Expectations e;
// The address is converted to the same kind as the slot's value, so both sides are compared at one
// width and signedness.
#define EXPECT_STACK_VALUE(vn, K, v, unused)                                                \
    expectPushed(e, #K, #vn, convertTo(Kind::K, v), convertTo(Kind::K, target));
        STACK_VALUES(EXPECT_STACK_VALUE, 0)
#undef EXPECT_STACK_VALUE
        for (Kind k : {Kind::U24, Kind::S24, Kind::U32, Kind::S32}) {
            // These names must match the kind tokens that #K spells in the macro above, as both
            // form the same result names.
            const char *kn = k == Kind::U24 ? "U24" : k == Kind::S24 ? "S24" : k == Kind::U32 ? "U32" : "S32";
            // Here the slot holds the address itself, which no fixed value in the list can ensure:
            // ==, <= and >= must give 1 in both orders, and the other three 0.
            expectPushed(e, kn, "a", convertTo(k, target), convertTo(k, target));
        }
        bench.check(e.get());
    }
}

} // namespace

// The test sources of a program are compiled together: this file's macros
// end with it.
#undef STACK_VALUES
#undef PAIR_VALUES
#undef EXPECT_POINTER_PAIR
#undef EXPECT_VALUE
#undef VALUES_U24
#undef VALUES_S24
#undef VALUES_U32
#undef VALUES_S32
