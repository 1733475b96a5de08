// 8-bit compound assignments in the non-extended build:
// programs/trad_compound8_u.c and trad_compound8_s.c, one kind each.
// Both builds run it, the extended one with its own library.
#include "BenchProgram_testutil.h"

#include "programs/arith8_cases.h"

#include <string>

namespace e2e {
namespace {

#define HOST_T_S8 int8_t
#define HOST_T_U8 uint8_t
#define HOST_T(K) HOST_T_##K

// The expected results of the program of one kind.
Expectations expected(Kind kind)
{
    Expectations e;
    // Every target and operand kind gives t op= b; W adds 1 to the operand
    // first; X combines the target with itself.
#define EXPECT_OP(on, op, pn, K, unused)                                                  \
    {                                                                                    \
        HOST_T(K) t = a, w = a, x = a;                                                   \
        t op b;                                                                          \
        w op static_cast<HOST_T(K)>(b + 1);                                              \
        x op x;                                                                          \
        for (const char *kn : {"Z", "K", "J", "S", "T", "F", "R", "P", "Q", "M", "O", "V", "U"}) \
            e.add(std::string("r_") + kn + "_" #on "_" #pn, Kind::K, t);                 \
        e.add("r_Y_" #on "_" #pn, Kind::K, w);                                           \
        e.add("r_X_" #on "_" #pn, Kind::K, x);                                   \
    }
#define EXPECT_PAIR(pn, K, va, vb, unused)                                                \
    if (Kind::K == kind) {                                                               \
        const HOST_T(K) a = static_cast<HOST_T(K)>(va), b = static_cast<HOST_T(K)>(vb);  \
        ARITH8_ASSIGN_OPS(EXPECT_OP, pn, K, 0)                                           \
    }
    ARITH8_PAIRS(EXPECT_PAIR, 0)
#undef EXPECT_PAIR
#undef EXPECT_OP
    // The constant forms, on frame slot 0 and on slot k alike.
#define EXPECT_CONST(cn, expr, K, vn, v)                                                  \
    {                                                                                    \
        HOST_T(K) x = static_cast<HOST_T(K)>(v);                                         \
        expr;                                                                            \
        e.add("r_Z_" #vn "_" #cn, Kind::K, x);                                           \
        e.add("r_K_" #vn "_" #cn, Kind::K, x);                                           \
    }
#define EXPECT_VALUE(vn, K, v, unused)                                                    \
    if (Kind::K == kind) {                                                               \
        ARITH8_ASSIGN_CONST_NODIV(K, EXPECT_CONST, x, K, vn, v)                          \
    }
    ARITH8_VALUES(EXPECT_VALUE, 0)
#undef EXPECT_VALUE
#undef EXPECT_CONST
    return e;
}

TEST(BenchTradCompound8Test, UnsignedOnEveryTargetAndOperand)
{
    Expectations e = expected(Kind::U8);
    runBothBuilds("e2e/programs/trad_compound8_u.c", e.get());
}

TEST(BenchTradCompound8Test, SignedOnEveryTargetAndOperand)
{
    Expectations e = expected(Kind::S8);
    runBothBuilds("e2e/programs/trad_compound8_s.c", e.get());
}

} // namespace
} // namespace e2e

// The test sources of a program are compiled together: this file's macros
// end with it.
#undef HOST_T_S8
#undef HOST_T_U8
#undef HOST_T
