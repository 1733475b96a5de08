// The non-extended build's 8- and 16-bit arithmetic on frame operands:
// +, -, &, |, ^, *, / and % of automatic values with each other, with
// variables and with constants, and ++ and -- on them; the expected values
// come from the host's 64-bit arithmetic at the operands' width, as C
// computes them (the operands promoted, the result converted back).
// Both builds run it, the extended one with its own library.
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
        (void)x, (void)y; /* a list of no operators reads neither */                           \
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

// The program of one kind: its pairs with the cases of each list, its
// values' steps.
#define EXPECT_PROGRAM(PAIRS, VALUES, OPS_A, OPS_B, OPS_C)                                    \
    PAIRS(EXPECT_PAIR, OPS_A)                                                                  \
    PAIRS(EXPECT_PAIR, OPS_B)                                                                  \
    PAIRS(EXPECT_PAIR, OPS_C)                                                                  \
    VALUES(EXPECT_VALUE, 0)                                                                    \
    e.add("trad_done", Kind::U8, 1);
#define NO_OPS(O, x, y, z)

TEST(BenchTradArithTest, SignedBytesOnTheFrame)
{
    Expectations e;
    EXPECT_PROGRAM(TRAD_PAIRS_S8, TRAD_VALUES_S8, TRAD8_OPS, TRAD8_SIGNED_OPS, NO_OPS)
    runBothBuilds("e2e/programs/trad_arith_s8.c", e.get());
}

TEST(BenchTradArithTest, UnsignedBytesOnTheFrame)
{
    Expectations e;
    EXPECT_PROGRAM(TRAD_PAIRS_U8, TRAD_VALUES_U8, TRAD8_OPS, NO_OPS, NO_OPS)
    // Doubled to 16 bits: the kind of the result.
#define EXPECT_DOUBLE(on, ex, pn, K, unused) e.add("r_" #on "_" #pn, Kind::U16, (ex));
#define EXPECT_DOUBLES(pn, K, va, vb, unused)                                                  \
    {                                                                                          \
        const int64_t x = convertTo(Kind::K, va), y = convertTo(Kind::K, vb);                  \
        TRAD8_UNSIGNED_OPS(EXPECT_DOUBLE, pn, K, 0)                                            \
    }
    TRAD_PAIRS_U8(EXPECT_DOUBLES, 0)
    runBothBuilds("e2e/programs/trad_arith_u8.c", e.get());
}

// The quotient by 256 as a byte of the kind K8.
#define EXPECT_BYTES(pn, K, va, vb, K8)                                                        \
    e.add("r_hx_" #pn, Kind::K8, convertTo(Kind::K8, convertTo(Kind::K, va) / 256));           \
    e.add("r_hy_" #pn, Kind::K8, convertTo(Kind::K8, convertTo(Kind::K, vb) / 256));

TEST(BenchTradArithTest, SignedIntsOnTheFrameAndInMemory)
{
    Expectations e;
    EXPECT_PROGRAM(TRAD_PAIRS_S16, TRAD_VALUES_S16, TRAD16_OPS_RAM, TRAD16_OPS_MATH, TRAD16_SIGNED_OPS)
    TRAD_PAIRS_S16(EXPECT_BYTES, S8)
    runBothBuilds("e2e/programs/trad_arith_s16.c", e.get());
}

TEST(BenchTradArithTest, UnsignedIntsOnTheFrameAndInMemory)
{
    Expectations e;
    EXPECT_PROGRAM(TRAD_PAIRS_U16, TRAD_VALUES_U16, TRAD16_OPS_RAM, TRAD16_OPS_MATH, NO_OPS)
    TRAD_PAIRS_U16(EXPECT_BYTES, U8)
    runBothBuilds("e2e/programs/trad_arith_u16.c", e.get());
}

// The test sources of a program are compiled together: this file's macros
// end with it.
#undef X
#undef Y
#undef N
#undef B
#undef EXPECT_OP
#undef EXPECT_PAIR
#undef EXPECT_STEP
#undef EXPECT_VALUE
#undef EXPECT_PROGRAM
#undef NO_OPS
#undef EXPECT_DOUBLE
#undef EXPECT_DOUBLES
#undef EXPECT_BYTES
