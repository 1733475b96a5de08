// The 24- and 32-bit arithmetic programs on the bench: every result is
// computed here again with the host's 64-bit integers and cut to its kind.
#include "BenchProgram_testutil.h"

#include "programs/arith32_cases.h"

#include <cstdint>
#include <string>

using namespace e2e;

namespace {

// The host has no 24-bit integer type, so the 24-bit kinds borrow the 32-bit type of the same
// signedness. It holds every 24-bit value but does not wrap at 24 bits: 0xFFFFFF + 1 gives
// 0x1000000 in it, and the cut to 0 is left to the Kind passed with the expected value.
#define HOST_T_S24 int32_t
#define HOST_T_U24 uint32_t
#define HOST_T_S32 int32_t
#define HOST_T_U32 uint32_t
// K is pasted as it is written, without being expanded first. Inside another macro with a
// parameter K this still works, because the parameter is replaced before the result is scanned
// again: with K = U24 it becomes HOST_T_U24, then uint32_t.
#define HOST_T(K) HOST_T_##K

// The value an object of the kind holds after the C text's value v.
#define AS(K, v) static_cast<int64_t>(convertTo(Kind::K, static_cast<int64_t>(v)))

// Binary operators on every place; the constant operations and steps on
// theirs. `pairs`, `values` and `consts` are the width's lists.
#define EXPECT_OP(on, op, pn, K, unused)                                                    \
    for (const char *kn : {"N", "B", "L", "P", "Q", "R", "A", "S"})                      \
        e.add(std::string("r_") + kn + "_" #on "_" #pn, Kind::K, a op b);
// EXPECT_OP writes `a op b` with these very names, so the two constants must be called a and b;
// the braces let the next pair declare them again. Both are brought to their kind and then held in
// 64 bits, so a sum that leaves the kind stays exact on the host: for U32, 0xFFFFFFFF + 1 is
// 0x100000000 until the kind cuts it to 0.
#define EXPECT_PAIR(pn, K, va, vb, unused)                                                  \
    {                                                                                      \
        const int64_t a = AS(K, va), b = AS(K, vb);                                        \
        ARITH32_OPS(EXPECT_OP, pn, K, 0)                                                   \
    }
// expr is evaluated where the macro is expanded, so it can use the x of the surrounding
// EXPECT_VALUE block. The loop expects the same value for every place, since where an operand lies
// must not change the result.
#define EXPECT_CONST(cn, expr, vn, K, unused)                                               \
    for (const char *kn : {"N", "B", "L", "P"})                                          \
        e.add(std::string("r_") + kn + "_" #cn "_" #vn, Kind::K, expr);
// A step's operand after the statement (s), the expression's value (v)
// and the operand after it (x).
#define EXPECT_STEP(sn, pre, delta, vn, K)                                                  \
    for (const char *kn : {"N", "B", "L", "P", "R"}) {                                   \
        const std::string base = std::string("r_") + kn + "_" #sn;                         \
        e.add(base + "s_" #vn, Kind::K, x + (delta));                                      \
        e.add(base + "v_" #vn, Kind::K, (pre) ? x + (delta) : x);                          \
        e.add(base + "x_" #vn, Kind::K, x + (delta));                                      \
    }
// The flag tells whether the expression yields the new value (true) or the old one (false). With x
// = 5, pd expects 4 for s, 5 for v and 4 for x, while rd expects 4 for all three. With x = 0 in an
// unsigned kind, pd stores -1, which the cut turns into the kind's largest value.
#define EXPECT_STEPS(vn, K)                                                                 \
    EXPECT_STEP(pi, false, 1, vn, K) EXPECT_STEP(pd, false, -1, vn, K)                     \
    EXPECT_STEP(ri, true, 1, vn, K) EXPECT_STEP(rd, true, -1, vn, K)

TEST(BenchProgramTest, ThirtyTwoBitArithmetic)
{
    Expectations e;
    // The negations and scalings added after the pairs also rely on 64 bits. The lowest S32 value,
    // -2147483648, negates to 2147483648 without overflow and is cut back to -2147483648. For U32
    // 0xFFFFFFFF, times 256 is cut to 0xFFFFFF00 and divided by 256 gives 0x00FFFFFF.
    ARITH32_PAIRS(EXPECT_PAIR, 0)
#define EXPECT_NEG(vn, K, v, unused)                                                        \
    e.add("r_B_neg_" #vn, Kind::K, -AS(K, v));                                             \
    e.add("r_N_neg_" #vn, Kind::K, -AS(K, v));
    ARITH32_VALUES_S32(EXPECT_NEG, 0)
#undef EXPECT_NEG
#define EXPECT_SCALE(vn, K, v, unused)                                                      \
    e.add("r_B_mul256_" #vn, Kind::K, AS(K, v) * 256);                                     \
    e.add("r_B_div256_" #vn, Kind::K, AS(K, v) / 256);                                     \
    e.add("r_A_div256_" #vn, Kind::K, AS(K, v) / 256);
    ARITH32_VALUES_U32(EXPECT_SCALE, 0)
#undef EXPECT_SCALE
    runBothBuilds("e2e/programs/arith32.c", e.get());
}

TEST(BenchProgramTest, ThirtyTwoBitOperationsWithConstants)
{
    Expectations e;
// The macro has to be undefined after use: other tests define EXPECT_VALUE with a different body,
// which the preprocessor rejects while the old one stands.
#define EXPECT_VALUE(vn, K, v, unused)                                                      \
    {                                                                                      \
        const int64_t x = AS(K, v);                                                        \
        ARITH32_CONST(EXPECT_CONST, x, HOST_T(K), vn, K, 0)                                \
    }
    ARITH32_VALUES(EXPECT_VALUE, 0)
#undef EXPECT_VALUE
    runBothBuilds("e2e/programs/arith32_const.c", e.get());
}

TEST(BenchProgramTest, ThirtyTwoBitSteps)
{
    Expectations e;
// EXPECT_STEP computes `x + (delta)` from the name x, so the constant must keep that name.
#define EXPECT_VALUE(vn, K, v, unused)                                                      \
    {                                                                                      \
        const int64_t x = AS(K, v);                                                        \
        EXPECT_STEPS(vn, K)                                                                \
    }
    ARITH32_VALUES(EXPECT_VALUE, 0)
#undef EXPECT_VALUE
    runBothBuilds("e2e/programs/arith32_step.c", e.get());
}

TEST(BenchProgramTest, TwentyFourBitArithmetic)
{
    Expectations e;
    // The 32-bit pair macro serves here unchanged because K alone carries the width: a U24 sum of
    // 0xFFFFFF and 1 is cut to 0.
    ARITH24_PAIRS(EXPECT_PAIR, 0)
#define EXPECT_VALUE(vn, K, v, unused)                                                      \
    {                                                                                      \
        const int64_t x = AS(K, v);                                                        \
        ARITH24_CONST(EXPECT_CONST, x, HOST_T(K), vn, K, 0)                                \
    }
    ARITH24_VALUES(EXPECT_VALUE, 0)
#undef EXPECT_VALUE
    runBothBuilds("e2e/programs/arith24.c", e.get());
}

TEST(BenchProgramTest, TwentyFourBitStepsAndPointerSteps)
{
    Expectations e;
#define EXPECT_VALUE(vn, K, v, unused)                                                      \
    {                                                                                      \
        const int64_t x = AS(K, v);                                                        \
        EXPECT_STEPS(vn, K)                                                                \
    }
    // The pointer expectations that follow are kept as U24. `_pv` is the unstepped start and `_rv`
    // the start less one object: a start of 0x100 with size 4 gives inc 0x104, dec 0xFC, pv 0x100
    // and rv 0xFC. start is widened to int64_t first, so a step below zero stays a plain negative
    // number until it is cut.
    ARITH24_VALUES(EXPECT_VALUE, 0)
#undef EXPECT_VALUE
    // A pointer at `start` stepped by the size of its objects.
#define EXPECT_POINTER(tn, size, start, unused)                                             \
    for (const char *kn : {"N", "B", "L", "P", "R"}) {                                   \
        const std::string base = std::string("r_") + kn + "_" #tn;                         \
        e.add(base + "_inc", Kind::U24, int64_t(start) + (size));                          \
        e.add(base + "_dec", Kind::U24, int64_t(start) - (size));                          \
        e.add(base + "_pv", Kind::U24, start);                                             \
        e.add(base + "_rv", Kind::U24, int64_t(start) - (size));                           \
    }
    ARITH24_POINTERS(EXPECT_POINTER, 0)
#undef EXPECT_POINTER
    runBothBuilds("e2e/programs/arith24_step.c", e.get());
}

} // namespace

// The test sources of a program are compiled together: this file's macros
// end with it.
#undef HOST_T_S24
#undef HOST_T_U24
#undef HOST_T_S32
#undef HOST_T_U32
#undef HOST_T
#undef AS
#undef EXPECT_OP
#undef EXPECT_PAIR
#undef EXPECT_CONST
#undef EXPECT_STEP
#undef EXPECT_STEPS
