// The non-extended build's byte compound division and modulo on the bench:
// each result computed again on the host as C does it (the operands
// promoted to int, the quotient truncated toward zero, the remainder with
// the dividend's sign, the result converted back to the byte's kind).
// Both builds run it, the extended one with its own library.
#include "BenchProgram_testutil.h"

#include "programs/trad_compound8_cases.h"

#include <cstdint>

using namespace e2e;

namespace {

#define TC8_EXPECT_AT(pl, on, pn, K, t, unused) e.add("r_" #pl "_" #on "_" #pn, Kind::K, t);
#define TC8_EXPECT_OP(on, op, pn, K, unused)                                                 \
    {                                                                                        \
        int64_t t = a;                                                                       \
        t op b;                                                                              \
        t = convertTo(Kind::K, t);                                                           \
        TC8_PLACES(TC8_EXPECT_AT, on, pn, K, t, 0)                                           \
    }
#define TC8_EXPECT_PAIR(pn, K, va, vb, unused)                                               \
    {                                                                                        \
        const int64_t a = convertTo(Kind::K, va), b = convertTo(Kind::K, vb);                \
        TC8_OPS(TC8_EXPECT_OP, pn, K, 0)                                                      \
    }
#define TC8_EXPECT_CONST_AT(pl, cn, vn, K, t, u, unused) e.add("r_" #pl "_" #cn "_" #vn, Kind::K, t);
#define TC8_EXPECT_CONST(cn, op, c, vn, K, v)                                                \
    {                                                                                        \
        int64_t t = convertTo(Kind::K, v);                                                   \
        t op convertTo(Kind::K, c);                                                          \
        t = convertTo(Kind::K, t);                                                           \
        TC8_CONST_PLACES(TC8_EXPECT_CONST_AT, cn, vn, K, t, 0, 0)                            \
    }
#define TC8_EXPECT_VALUE(vn, K, v, consts) consts(TC8_EXPECT_CONST, vn, K, v)

TEST(BenchTradCompoundTest, SignedBytesDividedAndReduced)
{
    Expectations e;
    TC8_PAIRS_S8(TC8_EXPECT_PAIR, 0)
    TC8_VALUES_S8(TC8_EXPECT_VALUE, TC8_CONSTS_S8)
    runBothBuilds("e2e/programs/trad_compound8_s8.c", e.get());
}

TEST(BenchTradCompoundTest, UnsignedBytesDividedAndReduced)
{
    Expectations e;
    TC8_PAIRS_U8(TC8_EXPECT_PAIR, 0)
    TC8_VALUES_U8(TC8_EXPECT_VALUE, TC8_CONSTS_U8)
    runBothBuilds("e2e/programs/trad_compound8_u8.c", e.get());
}

} // namespace

// The test sources of a program are compiled together: this file's macros
// end with it.
#undef TC8_EXPECT_AT
#undef TC8_EXPECT_OP
#undef TC8_EXPECT_PAIR
#undef TC8_EXPECT_CONST_AT
#undef TC8_EXPECT_CONST
#undef TC8_EXPECT_VALUE
