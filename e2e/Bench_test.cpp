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

#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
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

// Builds and runs the program with the optimiser on and then off (-O-):
// every expected value holds both ways, and the optimised program takes no
// more program memory.
void runOptimisedAndNot(const char *source, const std::vector<Bench::Expect> &expected)
{
    const char *const labels[2] = {"optimiser on", "optimiser off (-O-)"};
    const std::vector<std::string> options[2] = {{}, {"-O-"}};
    uint32_t bytes[2] = {};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(labels[k]);
        Bench bench;
        bench.setCompilerOptions(options[k]);
        BUILD_OR_SKIP(bench, source);
        RUN_TO_STOP(bench);
        bench.check(expected);
        bytes[k] = bench.programBytes();
    }
    EXPECT_LE(bytes[0], bytes[1]) << "the optimised program is larger";
}

// Encodes the text of an inline-assembly block as kvcc encodes inline
// assembly: one instruction or "name:" label a line, every operand written
// (a number, a symbol or symbol + number); an operand that relocates as a
// file address or literal keeps its low 8 bits, a branch target becomes its
// offset. Registers are known by name; other symbols come from `symbols`.
bool assembleInline(const std::string &text, uint32_t origin,
                    std::map<std::string, uint32_t> symbols, std::vector<uint16_t> &words,
                    std::string &error)
{
    struct Line {
        InstType type;
        std::vector<std::string> operands;
    };
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    uint32_t at = origin;
    while (std::getline(in, raw)) {
        std::istringstream fields(raw);
        std::string mnemonic;
        if (!(fields >> mnemonic))
            continue;
        if (mnemonic.back() == ':') {
            symbols[mnemonic.substr(0, mnemonic.size() - 1)] = at;
            continue;
        }
        Line line{0, {}};
        if (!mnemonic2type(mnemonic.c_str(), &line.type, KD_FAMILY_RUSK, 1)) {
            error = "unknown mnemonic " + mnemonic;
            return false;
        }
        std::string rest, operand;
        std::getline(fields, rest);
        std::istringstream ops(rest);
        while (std::getline(ops, operand, ','))
            line.operands.push_back(operand);
        at += hasWord2(line.type, KD_FAMILY_RUSK) ? 4 : 2;
        lines.push_back(line);
    }
    auto value = [&](const std::string &operand, uint32_t &v) {
        std::istringstream t(operand);
        std::string name, plus;
        long add = 0;
        t >> name;
        if (t >> plus >> add && plus != "+")
            return false;
        if (std::isdigit(static_cast<unsigned char>(name[0]))) {
            v = static_cast<uint32_t>(std::stoul(name, nullptr, 0));
            return true;
        }
        uint16_t reg = 0;
        if (sfrAddress(name, reg))
            v = reg;
        else if (symbols.count(name))
            v = symbols[name];
        else
            return false;
        v += static_cast<uint32_t>(add);
        return true;
    };
    at = origin;
    for (const Line &line : lines) {
        std::vector<unsigned> ops;
        for (size_t i = 0; i < line.operands.size(); ++i) {
            uint32_t v = 0;
            if (!value(line.operands[i], v)) {
                error = "cannot resolve " + line.operands[i];
                return false;
            }
            const int reloc = getOperandReloct(static_cast<uint16_t>(line.type), KD_FAMILY_RUSK,
                                               static_cast<int>(i));
            if (reloc == RELOCT_F)
                v &= 0xFF;
            if (reloc == RELOCT_BRA || reloc == RELOCT_CONDBRA)
                v = (v - (at + 2)) / 2 & (reloc == RELOCT_BRA ? 0x7FF : 0xFF);
            ops.push_back(v);
        }
        std::vector<uint16_t> w;
        switch (ops.size()) {
        case 0: w = asmWords(line.type, {}); break;
        case 1: w = asmWords(line.type, {ops[0]}); break;
        case 2: w = asmWords(line.type, {ops[0], ops[1]}); break;
        default: w = asmWords(line.type, {ops[0], ops[1], ops[2]}); break;
        }
        words.insert(words.end(), w.begin(), w.end());
        at += 2 * static_cast<uint32_t>(w.size());
    }
    return true;
}

// The text of the first inline-assembly block after `function` in a source.
std::string asmBlockOf(const std::string &path, const std::string &function)
{
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    const size_t f = text.find(function);
    const size_t begin = text.find("_asm", f);
    const size_t end = text.find("_endasm", begin);
    if (f == std::string::npos || begin == std::string::npos || end == std::string::npos)
        return "";
    return text.substr(begin + 4, end - begin - 4);
}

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
    m.cRawData["hand_data"] = Data(3);  // a module holds bss sections as zero bytes
    ASSERT_TRUE(writeModule(m, bench.dir() + "/hand.o"));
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

// The start-up's code, encoded from its source by the rules of inline
// assembly, on the initialised-data table of a real link: it sets both
// stack pointers, copies every section's initial bytes and calls main.
TEST(BenchStartupTest, CopiesInitialisedDataAndCallsMain)
{
    Bench bench;
    int32_t id = 0;
    ASSERT_TRUE(convertQelProcName("9R6416", &id));
    Coff m = newModule("init.o", getQelProcType(id), F_EXTENDED);
    const std::vector<std::vector<uint8_t>> images = {{0x11, 0x22, 0x33}, {}, {0x44, 0x55}};
    const char *const names[] = {"init_a", "init_b", "init_c"};
    for (size_t i = 0; i < images.size(); ++i) {
        addScn(m, names[i], STYP_DATA, static_cast<uint32_t>(images[i].size()));
        for (size_t b = 0; b < images[i].size(); ++b)
            m.cRawData[names[i]].bytes()[b] = images[i][b];
    }
    ASSERT_TRUE(writeModule(m, bench.dir() + "/init.o"));
    ASSERT_EQ(Bench::Build::Ready, bench.linkObjects({"init.o"})) << bench.log();

    uint32_t table = 0, stack = 0, a = 0, c = 0;
    ASSERT_TRUE(bench.sectionAddress(".cinit", table));
    ASSERT_TRUE(bench.sectionAddress(".stack", stack));
    ASSERT_TRUE(bench.sectionAddress("init_a", a));
    ASSERT_TRUE(bench.sectionAddress("init_c", c));
    // Code far from the linked program: the start-up, a main that marks
    // 0x7F, and _stop.
    const uint32_t startup = 0x8000, mainAt = 0x9000, stop = 0x9100;
    const std::map<std::string, uint32_t> symbols = {
        {"_stack", stack}, {"_cinit", table}, {"s_image", 0x70}, {"s_size", 0x73},
        {"s_next", 0x75},  {"main", mainAt},  {"_stop", stop}};
    std::vector<uint16_t> code;
    std::string error;
    const std::string text =
        asmBlockOf(Bench::sourceRoot() + "/examples/9r6416_startup.c", "void _startup(void)\n{");
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(assembleInline(text, startup, symbols, code, error)) << error;

    bench.loadImage();
    RuskCore &core = bench.core();
    for (size_t i = 0; i < code.size(); ++i)
        core.setProgramWord(startup + 2 * static_cast<uint32_t>(i), code[i]);
    uint32_t at = mainAt;
    for (const auto &inst : {asmWords(INST_MOVLW, {0x5A}), asmWords(INST_MOVWF, {0x7F, 0}),
                             asmWords(INST_RETURN, {0})})
        for (uint16_t w : inst) {
            core.setProgramWord(at, w);
            at += 2;
        }
    core.setPc(startup);
    const RuskCore::Result r = core.run(stop, 10000);
    ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << r.fault;

    EXPECT_EQ(0x5A, core.data(0x7F));
    EXPECT_EQ(0u, core.stackDepth());
    EXPECT_EQ(stack, core.dataValue(sfr::FSR1L, 2));
    EXPECT_EQ(stack, core.dataValue(sfr::FSR2L, 2));
    EXPECT_EQ(0x332211u, core.dataValue(static_cast<uint16_t>(a), 3));
    EXPECT_EQ(0x5544u, core.dataValue(static_cast<uint16_t>(c), 2));
}

// Configuration bytes from "#pragma config" reach the upper program
// memory through the device's command file and the HEX file, and the core
// runs the extended instruction set only when they turn it on.
TEST(BenchConfigTest, SettingsReachTheDeviceAndChooseTheInstructionSet)
{
    Bench bench;
    ASSERT_EQ(Bench::Build::Ready, bench.compile("e2e/programs/config_bits.c")) << bench.log();
    ASSERT_EQ(Bench::Build::Ready, bench.linkObjects({"config_bits.o"})) << bench.log();
    bench.loadImage();
    const struct {
        uint32_t address;
        int value;  // -1: not written, reads as erased
    } bytes[] = {{0x300000, -1}, {0x300001, 0x41}, {0x300002, -1}, {0x300003, 0x1E},
                 {0x300006, 0xC5}, {0x300008, -1}};
    for (const auto &b : bytes)
        EXPECT_EQ(b.value < 0 ? 0xFF : b.value, bench.core().programByte(b.address))
            << std::hex << b.address;
    EXPECT_TRUE(bench.core().extended());

    // A hand-built program with an extended instruction: without the
    // setting the device does not know the instruction.
    int32_t id = 0;
    ASSERT_TRUE(convertQelProcName("9R6416", &id));
    Coff m = newModule("ext.o", getQelProcType(id), F_EXTENDED);
    std::vector<uint16_t> code;
    for (const auto &inst : {asmWords(INST_ADDFSR, {1, 1}), asmWords(INST_BRA, {0x7FF})})
        code.insert(code.end(), inst.begin(), inst.end());
    addScn(m, "ext_code", STYP_TEXT | STYP_ABS, 2 * code.size(), 0);
    for (size_t i = 0; i < code.size(); ++i) {
        m.cRawData["ext_code"].bytes()[2 * i] = static_cast<uint8_t>(code[i]);
        m.cRawData["ext_code"].bytes()[2 * i + 1] = static_cast<uint8_t>(code[i] >> 8);
    }
    addSym(m, "_stop", 1);
    m.cSymTab.back().n_value = 2;
    ASSERT_TRUE(writeModule(m, bench.dir() + "/ext.o"));
    ASSERT_EQ(Bench::Build::Ready, bench.linkObjects({"ext.o"})) << bench.log();
    EXPECT_EQ(RuskCore::Outcome::Fault, bench.run().outcome);
    EXPECT_FALSE(bench.core().extended());

    ASSERT_EQ(Bench::Build::Ready, bench.linkObjects({"ext.o", "config_bits.o"})) << bench.log();
    RUN_TO_STOP(bench);
    EXPECT_TRUE(bench.core().extended());
    EXPECT_EQ(1u, bench.core().dataValue(sfr::FSR1L, 2));
}

TEST(BenchProgramTest, AssignmentsOfEveryWidthAndStorageKind)
{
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
    runOptimisedAndNot("e2e/programs/assign.c", e.get());
}

// What convert.c and convert_local.c leave: every kind's three values and
// their conversions into every kind.
void conversionExpectations(Expectations &e)
{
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
}

TEST(BenchProgramTest, WidthConversionsBetweenEveryPairOfKinds)
{
    Expectations e;
    conversionExpectations(e);
    runOptimisedAndNot("e2e/programs/convert.c", e.get());
}

TEST(BenchProgramTest, WidthConversionsThroughFrameSlots)
{
    Expectations e;
    conversionExpectations(e);
    runOptimisedAndNot("e2e/programs/convert_local.c", e.get());
}

TEST(BenchProgramTest, AssignmentsThroughPointers)
{
    Expectations e;
#define EXPECT_KIND(n, K, lo, hi, pat)                     \
    e.add(#n "_src", Kind::K, pat);                        \
    e.add(#n "_stored", Kind::K, pat);                     \
    e.add(#n "_read", Kind::K, pat);                       \
    e.add(#n "_const", Kind::K, hi);                       \
    e.add(#n "_local_stored", Kind::K, lo);                \
    e.add(#n "_from_local", Kind::K, lo);
    BENCH_KINDS(EXPECT_KIND)
#undef EXPECT_KIND
    runOptimisedAndNot("e2e/programs/indirect.c", e.get());
}
