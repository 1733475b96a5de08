// The 24- and 32-bit shifts by a count in the frame (counts 0 to 33, the
// value behind FSR0, in program memory and in the frame, signed and not)
// and the 16-bit shifts by every constant: the expected results computed
// with fixed-width host types from programs/shift_wide_cases.h. Right
// shifts fill with zeros whatever the operand's signedness. A count of 32
// or more is past what C defines: the non-extended build's forms take it
// modulo 32 or run it in full (every bit out) as each form's row says, so
// only that build's run checks those counts.
#include "BenchProgram_testutil.h"
#include "programs/shift_wide_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace e2e;

namespace {

// v of `bits` bits shifted by k; every bit is gone at `bits` or more.
uint32_t shifted(uint32_t v, unsigned bits, bool left, unsigned k)
{
    const uint64_t mask = (uint64_t(1) << bits) - 1;
    if (k >= bits)
        return 0;
    return static_cast<uint32_t>(left ? (uint64_t(v) << k) & mask : (v & mask) >> k);
}

struct Form {
    const char *array;
    bool left, wraps;
};

// The results of every form for the counts below `counts`, the count taken
// modulo 32 where the form wraps.
void addForms(Expectations &e, std::initializer_list<Form> forms, unsigned bits, uint32_t v, unsigned counts)
{
    const Kind kind = bits == 24 ? Kind::U24 : Kind::U32;
    for (const Form &f : forms)
        for (unsigned c = 0; c < counts; c++)
            e.add(std::string(f.array) + "+" + std::to_string(c * bits / 8), kind,
                  shifted(v, bits, f.left, f.wraps ? c & 31 : c));
}

#define FORM(a, l, w) {#a, l != 0, w != 0},

// The program in the extended build for the counts C defines a meaning
// for (below 32; past the width every form leaves 0), then in the
// non-extended build for every count.
void runWide(const char *source, std::initializer_list<Form> forms, unsigned bits, uint32_t v,
             std::initializer_list<std::pair<const char *, uint32_t>> extra = {})
{
    Expectations ext, trad;
    addForms(ext, forms, bits, v, 32);
    addForms(trad, forms, bits, v, SHIFTW_COUNTS);
    for (const auto &x : extra) {
        ext.add(x.first, Kind::U24, x.second);
        trad.add(x.first, Kind::U24, x.second);
    }
    runOptimisedAndNot(source, ext.get());
    if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped())
        return;
    runOptimisedAndNot(source, trad.get(), true);
}

} // namespace

TEST(BenchTradShiftWideTest, TwentyFourBitsIntoADestination)
{
    runWide("e2e/programs/shift_wide24.c", {SHIFTW_PLAIN(FORM)}, 24, SHIFTW_V24);
}

TEST(BenchTradShiftWideTest, ThirtyTwoBitsIntoADestination)
{
    runWide("e2e/programs/shift_wide32.c", {SHIFTW_PLAIN(FORM) SHIFTW_PLAIN32(FORM)}, 32, SHIFTW_V32);
}

TEST(BenchTradShiftWideTest, TwentyFourBitsInPlace)
{
    runWide("e2e/programs/shift_wide_assign24.c", {SHIFTW_ASSIGN(FORM) SHIFTW_ASSIGN24(FORM)}, 24, SHIFTW_V24,
            {{"stk_shl8", (SHIFTW_V24 << 8) & 0xFFFFFF}});
}

TEST(BenchTradShiftWideTest, ThirtyTwoBitsInPlace)
{
    runWide("e2e/programs/shift_wide_assign32.c", {SHIFTW_ASSIGN(FORM) SHIFTW_ASSIGN32(FORM)}, 32, SHIFTW_V32);
}

TEST(BenchTradShiftWideTest, SixteenBitsByEveryConstant)
{
    const uint32_t v = (SHIFTW_A16 + SHIFTW_B16) & 0xFFFF, sv = (SHIFTW_SA16 + SHIFTW_SB16) & 0xFFFF;
    Expectations e;
#define COUNT16(k)                                                                               \
    e.add("ln_" #k, Kind::U16, shifted(v, 16, true, k));                                         \
    e.add("lb_" #k, Kind::U16, shifted(v, 16, true, k));                                         \
    e.add("rn_" #k, Kind::U16, shifted(v, 16, false, k));                                        \
    e.add("rb_" #k, Kind::U16, shifted(v, 16, false, k));                                        \
    e.add("srn_" #k, Kind::U16, shifted(sv, 16, false, k));                                      \
    e.add("srb_" #k, Kind::U16, shifted(sv, 16, false, k));
    SHIFTW_COUNTS16(COUNT16)
    runBothBuilds("e2e/programs/shift16_bytes.c", e.get());
}

// The test sources of a program are compiled together: this file's macros
// end with it.
#undef FORM
#undef COUNT16
