// The non-extended build's 8- and 16-bit arithmetic on frame operands:
// +, -, &, |, ^, *, / and % of automatic values with each other, with
// variables and with constants, and ++ and -- on them; the expected values
// come from the host's 64-bit arithmetic at the operands' width, as C
// computes them (the operands promoted, the result converted back).
#include "BenchProgram_testutil.h"
#include "programs/trad_arith_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace e2e;

namespace {

// The cases' operands: X is the pair's a, Y and the variables N and B its
// b. C's division truncates toward zero and its remainder takes the
// dividend's sign, as the host's does.
#define X x
#define Y y
#define N y
#define B y
#define EXPECT_OP(on, ex, pn, K, unused) e.add("r_" #on "_" #pn, Kind::K, convertTo(Kind::K, (ex)));
#define EXPECT_PAIR(pn, K, va, vb, OPS)                                                        \
    {                                                                                          \
        const int64_t x = convertTo(Kind::K, va), y = convertTo(Kind::K, vb);                  \
        OPS(EXPECT_OP, pn, K, 0)                                                               \
    }
// A step's value and the operand after it, on x and y alike, and the
// operand after a second step as a statement.
#define EXPECT_STEP(sn, pre, d, vn, K)                                                         \
    for (const char *o : {"x", "y"})                                                           \
        e.add(std::string("r_" #sn "_") + o + "v_" #vn, Kind::K, pre ? convertTo(Kind::K, v + d) : v); \
    e.add("r_" #sn "_x_" #vn, Kind::K, convertTo(Kind::K, v + d));                             \
    e.add("r_" #sn "_y_" #vn, Kind::K, convertTo(Kind::K, v + d));                             \
    e.add("r_" #sn "_s_" #vn, Kind::K, convertTo(Kind::K, v + 2 * d));                         \
    e.add("r_" #sn "_t_" #vn, Kind::K, convertTo(Kind::K, v + 2 * d));
#define EXPECT_VALUE(vn, K, va, unused)                                                        \
    {                                                                                          \
        const int64_t v = convertTo(Kind::K, va);                                              \
        TRAD_STEPS(EXPECT_STEP, vn, K)                                                         \
    }

} // namespace

TEST(BenchTradArithTest, EightBitFrameOperands)
{
    Expectations e;
    TRAD8_PAIRS(EXPECT_PAIR, TRAD8_OPS)
    TRAD8_PAIRS_S(EXPECT_PAIR, TRAD8_SIGNED_OPS)
    TRAD8_VALUES(EXPECT_VALUE, 0)
    e.add("trad8_done", Kind::U8, 1);
    runOptimisedAndNot("e2e/programs/trad_arith8.c", e.get(), true);
}

TEST(BenchTradArithTest, SixteenBitFrameAndMemoryOperands)
{
    Expectations e;
    TRAD16_PAIRS(EXPECT_PAIR, TRAD16_OPS)
    TRAD16_PAIRS_S(EXPECT_PAIR, TRAD16_SIGNED_OPS)
    // The quotient by 256 as a byte of the pair's kind, of x and of y.
#define EXPECT_BYTE(pn, K, va, vb, K8)                                                         \
    e.add("r_h_" #pn, Kind::K8, convertTo(Kind::K8, convertTo(Kind::K, va) / 256));            \
    e.add("r_g_" #pn, Kind::K8, convertTo(Kind::K8, convertTo(Kind::K, vb) / 256));
    TRAD16_PAIRS_S(EXPECT_BYTE, S8)
    TRAD16_PAIRS_U(EXPECT_BYTE, U8)
#undef EXPECT_BYTE
#define EXPECT_DOUBLE(vn, K, v, unused)                                                        \
    e.add("r_c2_" #vn, Kind::U16, convertTo(Kind::U8, v) * 2);                                 \
    e.add("r_d2_" #vn, Kind::U16, convertTo(Kind::U8, v) * 2);
    TRAD8_VALUES(EXPECT_DOUBLE, 0)
#undef EXPECT_DOUBLE
    TRAD16_VALUES(EXPECT_VALUE, 0)
    e.add("trad16_done", Kind::U8, 1);
    runOptimisedAndNot("e2e/programs/trad_arith16.c", e.get(), true);
}
