// Conversions between integers and floats in the non-extended build, whose
// math library converts: programs/trad_float_convert.c. The expected floats
// are the host's conversions (nearest, ties to even), the integers its
// truncations toward zero.
// Both builds run it, the extended one with its own library.
#include "BenchProgram_testutil.h"

#include "programs/widths.h"

#include <cmath>

namespace e2e {
namespace BenchTradConvert_tests {
namespace {

bool isSigned(Kind k)
{
    return k == Kind::S8 || k == Kind::S16 || k == Kind::S24 || k == Kind::S32;
}

// Whether a float's truncation fits the kind (C leaves the others undefined).
bool fits(Kind k, double v)
{
    const double t = std::trunc(v);
    const unsigned bits = 8 * sizeOf(k);
    const double lo = isSigned(k) ? -std::ldexp(1.0, bits - 1) : 0.0;
    const double hi = isSigned(k) ? std::ldexp(1.0, bits - 1) : std::ldexp(1.0, bits);
    return t >= lo && t < hi;
}

void addValue(Expectations &e, const std::string &n, Kind k, int64_t v)
{
    const float f = static_cast<float>(convertTo(k, v));
    e.add(n + "_f", Kind::U32, floatPattern(f));
    e.add(n + "_sf", Kind::U32, floatPattern(f));
    if (fits(k, f)) {
        e.add(n + "_back", k, static_cast<int64_t>(std::trunc(static_cast<double>(f))));
        e.add(n + "_sback", k, static_cast<int64_t>(std::trunc(static_cast<double>(f))));
    }
}

TEST(BenchTradConvertTest, IntegersToFloatsAndBack)
{
    Expectations e;
#define EXPECT_KIND(n, K, lo, hi, pat)                 \
    addValue(e, #n "_vmin", Kind::K, lo);              \
    addValue(e, #n "_vmax", Kind::K, hi);              \
    addValue(e, #n "_vpat", Kind::K, pat);             \
    e.add(#n "_pos", Kind::K, 100);                    \
    if (isSigned(Kind::K))                             \
        e.add(#n "_neg", Kind::K, -100);
    BENCH_KINDS(EXPECT_KIND)
#undef EXPECT_KIND
    // The extended build's bench library has no conversion routines.
    runBothBuilds("e2e/programs/trad_float_convert.c", e.get());
}

} // namespace
} // namespace BenchTradConvert_tests
} // namespace e2e
