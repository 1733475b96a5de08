// What the bench's program tests share: the host's view of the kinds of
// programs/widths.h, the list of expected results, and building and running
// a program with the optimiser on and off. Each Bench*_test.cpp of this
// folder includes it.
#pragma once

#include "Bench.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace e2e {

// The kinds of programs/widths.h on the host: the value an object of the
// kind holds after a value is converted to it, as C converts (two's
// complement truncation, then sign extension for the signed kinds), and
// its size.
enum class Kind { S8, U8, S16, U16, S24, U24, S32, U32 };

inline int64_t convertTo(Kind k, int64_t v)
{
    switch (k) {
    case Kind::S8: return static_cast<int8_t>(v);
    case Kind::U8: return static_cast<uint8_t>(v);
    case Kind::S16: return static_cast<int16_t>(v);
    case Kind::U16: return static_cast<uint16_t>(v);
    case Kind::S24: {
        const int32_t low = static_cast<int32_t>(v & 0xFFFFFF);
        return low & 0x800000 ? low - 0x1000000 : low;
    }
    case Kind::U24: return v & 0xFFFFFF;
    case Kind::S32: return static_cast<int32_t>(v);
    case Kind::U32: return static_cast<uint32_t>(v);
    }
    return 0;
}

inline unsigned sizeOf(Kind k)
{
    switch (k) {
    case Kind::S8: case Kind::U8: return 1;
    case Kind::S16: case Kind::U16: return 2;
    case Kind::S24: case Kind::U24: return 3;
    default: return 4;
    }
}

// The bytes an object of the kind holds for the value, as an unsigned
// number.
inline uint32_t bytesOf(Kind k, int64_t v)
{
    const unsigned bits = 8 * sizeOf(k);
    return static_cast<uint32_t>(convertTo(k, v) & ((int64_t(1) << bits) - 1));
}

// The IEEE single-precision pattern of a host float, as a float object of
// the bench's programs holds it.
inline uint32_t floatPattern(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

struct Expectations {
    std::vector<std::string> names;  // owns the names the entries point to
    std::vector<Bench::Expect> list;

    // Out of line: the tests add thousands of results from macro tables,
    // and each call site stays a plain call.
    void add(const char *name, Kind k, int64_t value);
    void add(const std::string &name, Kind k, int64_t value);
    const std::vector<Bench::Expect> &get()
    {
        for (size_t i = 0; i < list.size(); ++i)
            list[i].name = names[i].c_str();
        return list;
    }
};

// a op b on the host as C computes it on the operands' values, `op` an
// arithmetic or bitwise operator's text, alone or as the compound
// assignment ("*" or "*="): a product wraps as the target's arithmetic
// does (two 32-bit operands overflow int64_t); a quotient truncates toward
// zero and a remainder takes the dividend's sign, as C's do. The caller
// converts the result to its kind.
int64_t hostOp(const char *op, int64_t a, int64_t b);

// The expected pattern of a float result.
inline void addFloat(Expectations &e, const std::string &name, float f)
{
    e.add(name, Kind::U32, floatPattern(f));
}

// Builds the program, skipping the test while the compiler writes no code
// for function bodies; any other failure of a step fails the test.
#define BUILD_OR_SKIP(bench, ...)                                                              \
    do {                                                                                       \
        const Bench::Build built = (bench).build({__VA_ARGS__});                               \
        if (built == Bench::Build::NoCode)                                                     \
            GTEST_SKIP() << "kvcc has no code yet for what the program needs:\n" << (bench).log(); \
        ASSERT_EQ(Bench::Build::Ready, built) << (bench).log();                                \
    } while (0)

#define RUN_TO_STOP(bench)                                                                     \
    do {                                                                                       \
        const RuskCore::Result r = (bench).run();                                              \
        ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome)                                       \
            << (r.outcome == RuskCore::Outcome::CycleLimit ? "did not finish" : r.fault)       \
            << " after " << r.cycles << " cycles";                                             \
    } while (0)

// Builds and runs the program with the optimiser on and then off (-O-):
// every expected value holds both ways, and the optimised program takes no
// more program memory. `traditional`: with the non-extended build (its
// math library, the device's extended instructions off).
inline void runOptimisedAndNot(const char *source, const std::vector<Bench::Expect> &expected,
                               bool traditional = false)
{
    const char *const labels[2] = {"optimiser on", "optimiser off (-O-)"};
    const std::vector<std::string> options[2] = {{}, {"-O-"}};
    uint32_t bytes[2] = {};
    SCOPED_TRACE(traditional ? "non-extended build" : "extended build");
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(labels[k]);
        Bench bench;
        bench.setTraditional(traditional);
        bench.setCompilerOptions(options[k]);
        BUILD_OR_SKIP(bench, source);
        RUN_TO_STOP(bench);
        bench.check(expected);
        bytes[k] = bench.programBytes();
    }
    EXPECT_LE(bytes[0], bytes[1]) << "the optimised program is larger";
}

// Builds and runs the sources with the non-extended build under each
// default storage-class option given ("-sca", "-scs", "-sco"), the
// optimiser on and off: every expected value holds each way; `more`, when
// given, checks each built program further.
inline void runStorageClasses(std::initializer_list<const char *> storages, const std::vector<std::string> &sources,
                              const std::vector<Bench::Expect> &expected,
                              const std::function<void(Bench &, const std::string &)> &more = {})
{
    for (const char *storage : storages)
        for (bool optimise : {true, false}) {
            SCOPED_TRACE(std::string(storage) + (optimise ? "" : " -O-"));
            Bench bench;
            bench.setTraditional(true);
            std::vector<std::string> options{storage};
            if (!optimise)
                options.push_back("-O-");
            bench.setCompilerOptions(options);
            BUILD_OR_SKIP(bench, sources);
            RUN_TO_STOP(bench);
            bench.check(expected);
            if (more)
                more(bench, storage);
        }
}

// The same in the extended and then the non-extended build. A program
// that runs in both sets the extended-mode configuration only for the
// extended build (#ifdef __EXTENDEDZX__).
inline void runBothBuilds(const char *source, const std::vector<Bench::Expect> &expected)
{
    runOptimisedAndNot(source, expected, false);
    if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped())
        return;
    runOptimisedAndNot(source, expected, true);
}

} // namespace e2e
