// Wrong code that random programs found, kept as bench cases: each group
// runs in both builds, with the optimiser on and off.
#include "BenchProgram_testutil.h"

#include "programs/fuzz_found_cases.h"

namespace e2e {
namespace {

bool isSigned(Kind k)
{
    return k == Kind::S8 || k == Kind::S16 || k == Kind::S24 || k == Kind::S32;
}

Kind unsignedOf(Kind k)
{
    switch (k) {
    case Kind::S8: return Kind::U8;
    case Kind::S16: return Kind::U16;
    case Kind::S24: return Kind::U24;
    case Kind::S32: return Kind::U32;
    default: return k;
    }
}

// x /= v and x %= v: v converted to x's type, except that a signed x with
// an unsigned v at least as wide takes both as unsigned; the result back
// in x's type. C's quotient truncates toward zero, the remainder takes the
// dividend's sign.
int64_t divideAssign(Kind dk, int64_t d, bool remainder, Kind vk, int64_t v)
{
    const Kind k = isSigned(dk) && !isSigned(vk) && sizeOf(vk) >= sizeOf(dk) ? unsignedOf(dk) : dk;
    const int64_t x = convertTo(k, d), y = convertTo(k, v);
    return convertTo(dk, remainder ? x % y : x / y);
}

constexpr bool isRemainder(char op) { return op == '%'; }

// Each group's expected results; the program runs once for all of them.
TEST(BenchFuzzFoundTest, FoundFaultsStayMended)
{
    Expectations e;
    // x /= v, x %= v on both sides' signedness, in a global and a frame slot.
#define EXPECT_DIVMOD(n, DK, dv, op, VK, vv)                                              \
    {                                                                                      \
        const int64_t r = divideAssign(Kind::DK, dv, isRemainder(#op[0]), Kind::VK, vv);   \
        e.add("r_g_" #n, Kind::DK, r);                                                     \
        e.add("r_l_" #n, Kind::DK, r);                                                     \
    }
    FUZZ_DIVMOD(EXPECT_DIVMOD)
    // (a * b) / d: the 24-bit product, then the 32-bit quotient, in 16 bits.
#define EXPECT_WIDE_PRODUCT(n, a, b, d)                                      \
    {                                                                        \
        const int64_t q = convertTo(Kind::U24, int64_t(a) * int64_t(b)) / (d); \
        e.add("r_g_" #n, Kind::U16, q);                                      \
        e.add("r_l_" #n, Kind::U16, q);                                      \
    }
    FUZZ_WIDE_PRODUCT(EXPECT_WIDE_PRODUCT)
    // (a * b) * c: the 24-bit product, then the 32-bit one.
#define EXPECT_PRODUCT_CHAIN(n, a, b, k)                                                 \
    {                                                                                    \
        const int64_t p = convertTo(Kind::U24, int64_t(a) * int64_t(b));                 \
        e.add("r_g_" #n, Kind::U32, convertTo(Kind::U32, p * int64_t(k)));              \
        e.add("r_l_" #n, Kind::U32, convertTo(Kind::U32, p * int64_t(k)));              \
    }
    FUZZ_PRODUCT_CHAIN(EXPECT_PRODUCT_CHAIN)
    // d op (v iop k) in the kind; C's quotients truncate toward zero.
#define EXPECT_DIVISOR(n, K, d, op, v, iop, k)                                                    \
    {                                                                                             \
        const int64_t inner = convertTo(Kind::K, convertTo(Kind::K, v) iop convertTo(Kind::K, k)); \
        e.add("r_" #n, Kind::K, convertTo(Kind::K, convertTo(Kind::K, d) op inner));             \
    }
    FUZZ_DIVISOR_BY_CONSTANT(EXPECT_DIVISOR)
    // (0x1234 + 3) shifted by x % 1 either way keeps its value.
    e.add("r_zl", Kind::U16, 0x1237);
    e.add("r_zr", Kind::U16, 0x1237);
    runBothBuilds("e2e/programs/fuzz_found.c", e.get());
}

} // namespace
} // namespace e2e

// The test sources of a program are compiled together: this file's macros
// end with it.
#undef EXPECT_DIVMOD
#undef EXPECT_WIDE_PRODUCT
#undef EXPECT_PRODUCT_CHAIN
#undef EXPECT_DIVISOR
