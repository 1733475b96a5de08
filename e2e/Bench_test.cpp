// The bench itself: the register module against the core model's register
// map, the harness on a hand-built program (a wrong expected value must
// fail), and the C programs of programs/, whose expected results are
// computed here with fixed-width host types.
#include "Bench.h"
#include "LinkFixture_test.h"
#include "RuskAsm.h"
#include "programs/widths.h"
#include "regsym.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace e2e;

namespace {

// The kinds of programs/widths.h on the host: the value an object of the
// kind holds after a value is converted to it, as C converts (two's
// complement truncation, then sign extension for the signed kinds), and
// its size.
enum class Kind { S8, U8, S16, U16, S24, U24, S32, U32 };

int64_t convertTo(Kind k, int64_t v)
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

unsigned sizeOf(Kind k)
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
uint32_t bytesOf(Kind k, int64_t v)
{
    const unsigned bits = 8 * sizeOf(k);
    return static_cast<uint32_t>(convertTo(k, v) & ((int64_t(1) << bits) - 1));
}

struct Expectations {
    std::vector<std::string> names;  // owns the names the entries point to
    std::vector<Bench::Expect> list;

    void add(const std::string &name, Kind k, int64_t value)
    {
        names.push_back(name);
        list.push_back({nullptr, sizeOf(k), bytesOf(k, value)});
    }
    const std::vector<Bench::Expect> &get()
    {
        for (size_t i = 0; i < list.size(); ++i)
            list[i].name = names[i].c_str();
        return list;
    }
};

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

} // namespace

// Every register the compiler names is defined by the register modules at
// the address the core model gives it.
TEST(BenchRegisterTest, EveryCompilerRegisterAtItsDeviceAddress)
{
    Bench bench;
    for (const char *source : {"examples/9r6416_regs.c", "examples/9r6416_regs_wide.c"}) {
        const Bench::Build compiled = bench.compile(source);
        if (compiled == Bench::Build::NoCode)
            GTEST_SKIP() << "kvcc has no code yet for a rule the register module needs:\n"
                         << bench.log();
        ASSERT_EQ(Bench::Build::Ready, compiled) << bench.log();
    }
    ASSERT_EQ(Bench::Build::Ready, bench.linkObjects({"9r6416_regs.o", "9r6416_regs_wide.o"}))
        << bench.log();
    const char *const names[] = {
#define NAME(r) #r,
        REGSYM_REGISTERS(NAME)
#undef NAME
    };
    for (const char *name : names) {
        uint16_t expected = 0;
        ASSERT_TRUE(sfrAddress(name, expected)) << name << " is not in the core model";
        uint32_t actual = 0;
        EXPECT_TRUE(bench.address(name, actual)) << name << " is not defined";
        EXPECT_EQ(expected, actual) << name;
    }
}

// The harness on a program built without the compiler: the result is read
// at its COD address, a wrong expected value fails, and a program that
// never reaches _stop does not finish.
TEST(BenchHarnessTest, ReadsResultsAndRejectsWrongValues)
{
    Bench bench;
    int32_t id = 0;
    ASSERT_TRUE(convertQelProcName("9R6416", &id));
    Coff m = newModule("hand.o", getQelProcType(id), F_EXTENDED);
    std::vector<uint16_t> code;
    for (const auto &inst :
         {asmWords(INST_MOVLW, {0x2A}), asmWords(INST_MOVWF, {0x60, 0}),
          asmWords(INST_MOVLW, {0x34}), asmWords(INST_MOVWF, {0x61, 0}),
          asmWords(INST_MOVLW, {0x12}), asmWords(INST_MOVWF, {0x62, 0}),
          asmWords(INST_BRA, {0x7FF})})
        code.insert(code.end(), inst.begin(), inst.end());
    addScn(m, "hand_code", STYP_TEXT | STYP_ABS, 2 * code.size(), 0);
    for (size_t i = 0; i < code.size(); ++i) {
        m.cRawData["hand_code"].bytes()[2 * i] = static_cast<uint8_t>(code[i]);
        m.cRawData["hand_code"].bytes()[2 * i + 1] = static_cast<uint8_t>(code[i] >> 8);
    }
    addScn(m, "hand_data", STYP_BSS | STYP_ABS | STYP_ACCESS, 3, 0x60);
    addScn(m, "hand_init", STYP_DATA, 2);
    m.cRawData["hand_init"].bytes()[0] = 0x11;
    m.cRawData["hand_init"].bytes()[1] = 0x22;
    addSym(m, "_stop", 1);
    m.cSymTab.back().n_value = 12;
    addSym(m, "result", 2);
    m.cSymTab.back().n_value = 0x60;
    m.cName = bench.dir() + "/hand.o";
    m.preWrite();
    m.cScnHdr["hand_data"].s_size = 3;  // preWrite sizes sections by their raw data
    ASSERT_TRUE(m.write());
    ASSERT_EQ(Bench::Build::Ready, bench.linkObjects({"hand.o"})) << bench.log();

    RUN_TO_STOP(bench);
    EXPECT_EQ(6u, bench.core().cycles());
    bench.check({{"result", 3, 0x12342A}});
    EXPECT_NONFATAL_FAILURE(bench.check({{"result", 3, 0x12342B}}), "result (3 bytes at 0x0060)");
    EXPECT_NONFATAL_FAILURE(bench.check({{"missing", 1, 0}}), "missing is not in the COD");

    const RuskCore::Result r = bench.run(5);
    EXPECT_EQ(RuskCore::Outcome::CycleLimit, r.outcome);

    // The initialised-data table as the start-up reads it: below 0x1000, a
    // 16-bit count, then image address, data address and size in 32 bits.
    uint32_t table = 0;
    ASSERT_TRUE(bench.sectionAddress(".cinit", table));
    EXPECT_LT(table, 0x1000u);
    auto word = [&](uint32_t at, unsigned size) {
        uint32_t v = 0;
        for (unsigned i = size; i-- > 0;)
            v = v << 8 | bench.core().programByte(table + at + i);
        return v;
    };
    ASSERT_EQ(1u, word(0, 2));
    const uint32_t image = word(2, 4), data = word(6, 4);
    EXPECT_EQ(2u, word(10, 4));
    EXPECT_EQ(0x11, bench.core().programByte(image));
    EXPECT_EQ(0x22, bench.core().programByte(image + 1));
    EXPECT_LT(data, 0xF80u);
}

TEST(BenchProgramTest, AssignmentsOfEveryWidthAndStorageKind)
{
    Bench bench;
    BUILD_OR_SKIP(bench, "e2e/programs/assign.c");
    RUN_TO_STOP(bench);
    Expectations e;
#define EXPECT_KIND(n, K, lo, hi, pat)                     \
    e.add(#n "_min", Kind::K, lo);                         \
    e.add(#n "_max", Kind::K, hi);                         \
    e.add(#n "_pat", Kind::K, pat);                        \
    e.add(#n "_near", Kind::K, hi);                        \
    e.add(#n "_from_near", Kind::K, hi);                   \
    e.add(#n "_init", Kind::K, pat);                       \
    e.add(#n "_from_rom", Kind::K, hi);                    \
    e.add(#n "_from_static", Kind::K, pat);                \
    e.add(#n "_from_local", Kind::K, lo);
    BENCH_KINDS(EXPECT_KIND)
#undef EXPECT_KIND
    bench.check(e.get());
}

TEST(BenchProgramTest, WidthConversionsBetweenEveryPairOfKinds)
{
    Bench bench;
    BUILD_OR_SKIP(bench, "e2e/programs/convert.c");
    RUN_TO_STOP(bench);
    Expectations e;
#define EXPECT_ONE(n, K, tn, TK)                                              \
    e.add(#n "_lo_" #tn, Kind::TK, convertTo(Kind::K, sources[0]));           \
    e.add(#n "_hi_" #tn, Kind::TK, convertTo(Kind::K, sources[1]));           \
    e.add(#n "_pat_" #tn, Kind::TK, convertTo(Kind::K, sources[2]));
#define EXPECT_SOURCE(n, K, lo, hi, pat)                                      \
    {                                                                         \
        const int64_t sources[] = {lo, hi, pat};                              \
        e.add(#n "_lo", Kind::K, lo);                                         \
        e.add(#n "_hi", Kind::K, hi);                                         \
        e.add(#n "_pat", Kind::K, pat);                                       \
        BENCH_TARGETS(EXPECT_ONE, n, K)                                       \
    }
    BENCH_KINDS(EXPECT_SOURCE)
#undef EXPECT_SOURCE
#undef EXPECT_ONE
    bench.check(e.get());
}
