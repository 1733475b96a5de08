// The non-extended build's 24- and 32-bit multiply, divide and modulo
// program: the math registers and the library routines of
// tradlib_long.asm, by variables in banked RAM and frame slots and by
// constants; the expected values come from the host's 64-bit arithmetic
// at the operands' width.
// Both builds run it, the extended one with its own library.
#include "BenchProgram_testutil.h"
#include "programs/math_cases.h"
#include "programs/trad_long_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace BenchTradLong_tests {

using namespace e2e;

namespace {

// The operations by their results' names.
const std::pair<const char *, const char *> kOps[] = {{"mul", "*"}, {"div", "/"}, {"mod", "%"}};

void addPair(Expectations &e, const std::string &pair, Kind k, int64_t va, int64_t vb)
{
    const int64_t a = convertTo(k, va), b = convertTo(k, vb);
    for (const char *kind : {"B", "L"})
        for (const auto &op : kOps)
            e.add(std::string("r_") + kind + "_" + op.first + "_" + pair, k, convertTo(k, hostOp(op.second, a, b)));
}

// The value's operations by every constant; the constant, an int, is
// converted to the value's kind first.
void addValue(Expectations &e, const std::string &value, Kind k, int64_t v)
{
    const int64_t a = convertTo(k, v);
#define ADD_CONSTANT(cn, kv, x, y, z, w)                                                       \
    for (const auto &op : kOps)                                                                \
        for (const char *kind : {"K", "J"})                                                    \
            e.add(std::string("r_") + kind + "_" + op.first + "_" + value + "_" #cn, k,         \
                  convertTo(k, hostOp(op.second, a, convertTo(k, kv))));
    TRAD_LONG_CONSTANTS(ADD_CONSTANT, 0, 0, 0, 0)
#undef ADD_CONSTANT
}

} // namespace

TEST(BenchTradLongTest, MultiplyDivideAndModuloOfThreeAndFourBytes)
{
    Expectations e;
#define PAIR24(pn, K, a, b, x) addPair(e, #pn "_24", Kind::K, a, b);
#define PAIR32(pn, K, a, b, x) addPair(e, #pn "_32", Kind::K, a, b);
    MATH_PAIRS_24(PAIR24, 0)
    MATH_PAIRS_32(PAIR32, 0)
#define VALUE(vn, K, v, w, y, z) addValue(e, #vn "_" #w, Kind::K, v);
    TRAD_LONG_VALUES_24(VALUE, 24, 0, 0)
    TRAD_LONG_VALUES_32(VALUE, 32, 0, 0)
#define LOGIC_ONE(ln, pn, K)                                                                   \
    e.add("r_X_" #ln "_" #pn, Kind::K, convertTo(Kind::K, TRAD_LONG_LOGIC_##ln(a, b, )));
#define LOGIC(pn, K, va, vb, x)                                                                \
    {                                                                                          \
        const int64_t a = convertTo(Kind::K, va), b = convertTo(Kind::K, vb);                  \
        TRAD_LONG_LOGIC(LOGIC_ONE, pn, K)                                                      \
    }
    MATH_PAIRS_24(LOGIC, 0)
    e.add("r_zero24", Kind::S24, 0);
    e.add("r_zero32", Kind::S32, 0);
    // -100000 * -7, 12 / 0xFFFFFF (zero), 0xFFFFFF % 0x10000; the same pairs
    // at 32 bits: -123456789 * -1000, 3 / 0xFFFFFFFF (zero), 0xFFFFFFFF % 0x10001.
    e.add("t_mul24", Kind::U8, 1);
    e.add("t_div24", Kind::U8, 2);
    e.add("t_mod24", Kind::U8, 1);
    e.add("t_mul32", Kind::U8, 1);
    e.add("t_div32", Kind::U8, 2);
    e.add("t_mod32", Kind::U8, 2);
    e.add("long_done", Kind::U8, 1);
    runBothBuilds("e2e/programs/trad_long.c", e.get());
}

} // namespace BenchTradLong_tests

// The test sources of a program are compiled together: this file's macros
// end with it.
#undef PAIR24
#undef PAIR32
#undef VALUE
#undef LOGIC_ONE
#undef LOGIC
