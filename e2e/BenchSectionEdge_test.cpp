// The copy by which an interrupt function keeps a section, run on the core
// model with the section at the edges of data memory: at 0x000, ending at
// the last byte of a bank, at the top of the access bank, just below the
// registers, one byte long and longer than 255 bytes; in both builds, the
// optimiser on and off: programs/isr_section_edge.c.
//
// Each case links the function with a command file of its own that places
// the section, and calls the function from a stub (CALL with the fast bit
// for a high-priority function, as an interrupt loads the shadow
// registers): data memory must be as it was, but for the stack bytes above
// FSR1 and the function's own counter, and the registers it keeps must be
// back.
#include "BenchProgram_testutil.h"

#include "ChildRun_test.h"
#include "RuskAsm.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace e2e {
namespace {

struct EdgeCase {
    const char *what;
    uint16_t start, size;
    const char *kind;  // extra definition of the program: "" or EDGE_ACCESS, EDGE_LOW, EDGE_NOSAVE_BSR
};

// The last general-purpose byte of data memory: bank 15's byte at the
// device's access split, below the registers (from 0xF00 + split + 1).
uint16_t gprEnd(uint8_t split)
{
    return static_cast<uint16_t>(0xF00 + split);
}

std::vector<EdgeCase> edgeCases(uint8_t split)
{
    return {
        {"16 bytes at 0x000", 0x000, 16, ""},
        {"one byte at 0x000", 0x000, 1, ""},
        {"one byte, the last of bank 2", 0x2FF, 1, ""},
        {"16 bytes ending at the last byte of bank 1", 0x1F0, 16, ""},
        {"256 bytes, all of bank 1 (the size's low byte 0)", 0x100, 256, ""},
        {"300 bytes across banks 1 and 2", 0x180, 300, ""},
        {"16 bytes at the top of the access bank", static_cast<uint16_t>(split + 1 - 16), 16, "EDGE_ACCESS"},
        {"16 bytes ending just below the registers", static_cast<uint16_t>(gprEnd(split) + 1 - 16), 16, ""},
        {"16 bytes at 0x000, low priority", 0x000, 16, "EDGE_LOW"},
        {"16 bytes at 0x000, low priority with nosave=BSR", 0x000, 16, "EDGE_NOSAVE_BSR"},
    };
}

// Where the test puts what the program does not place itself.
const uint32_t ISR_ADDRESS = 0x400;  // the program's #pragma code
const uint32_t STUB_ADDRESS = 0x300;
const uint16_t STACK = 0xA00;        // FSR1 on the call
const uint16_t COUNTER = 0xD00;      // the program's #pragma udata
const uint16_t STATE_START = 0xD00;  // the region of the counter and the function's temporaries
const uint16_t STATE_END = 0xDFF;

uint8_t pattern(unsigned address)
{
    return static_cast<uint8_t>(address * 7 + 3);
}

std::string hex(unsigned v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// The command file of a case: the section in a region of its own, the
// build's access RAM around it, a region for the rest of the program's
// data, and the registers.
std::string commandFile(const EdgeCase &c, bool traditional, uint8_t split)
{
    const unsigned end = c.start + c.size - 1u;
    const bool access = std::string(c.kind) == "EDGE_ACCESS";
    std::ostringstream s;
    s << "CODEPAGE NAME=page START=0x0 END=0xFFFF\n";
    s << (access ? "ACCESSBANK" : "DATABANK") << " NAME=edgeram START=" << hex(c.start) << " END=" << hex(end)
      << " PROTECTED\n";
    // The access RAM less the section's region: the pieces below and above it.
    const unsigned accessStart = traditional ? 0x00 : 0x60, accessEnd = split;
    if (c.start > accessStart)
        s << "ACCESSBANK NAME=accesslow START=" << hex(accessStart) << " END=" << hex(std::min(accessEnd, c.start - 1u))
          << "\n";
    if (end < accessEnd)
        s << "ACCESSBANK NAME=accesshigh START=" << hex(std::max(accessStart, end + 1u)) << " END=" << hex(accessEnd)
          << "\n";
    s << "DATABANK NAME=state START=" << hex(STATE_START) << " END=" << hex(STATE_END) << "\n";
    s << "ACCESSBANK NAME=accesssfr START=" << hex(gprEnd(split) + 1u) << " END=0xFFF PROTECTED\n";
    s << "SECTION NAME=edge RAM=edgeram\n";
    return s.str();
}

// Runs one of the toolchain's programs in the bench's scratch directory.
bool runTool(const Bench &bench, const std::string &program, const std::vector<std::string> &args, std::string &log)
{
    const char *bin = std::getenv("KV_BIN_DIR");
    const std::string exe = std::filesystem::absolute(bin ? bin : ".").string() + "/" + program;
    const ChildResult r = runProgram(exe, args, bench.dir(), true);
    log += "$ " + program + "\n" + r.out;
    return r.status == 0;
}

void runCase(Bench &bench, const EdgeCase &c, const std::vector<std::string> &options)
{
    SCOPED_TRACE(c.what);
    std::vector<std::string> defines = options;
    defines.push_back("-DEDGE_SIZE=" + std::to_string(c.size));
    if (*c.kind)
        defines.push_back(std::string("-D") + c.kind);
    bench.setCompilerOptions(defines);
    ASSERT_EQ(Bench::Build::Ready, bench.compile("e2e/programs/isr_section_edge.c")) << bench.log();
    {
        std::ofstream lkr(bench.dir() + "/edge.lkr");
        lkr << commandFile(c, bench.traditional(), bench.core().accessSplit());
    }
    std::string log;
    ASSERT_TRUE(runTool(bench,
                        "_kvlink",
                        {"isr_section_edge.o", "9r6416_regs.o", "9r6416_regs_wide.o", "edge.lkr", "/o", "edge.cof",
                         "/m", "edge.map"},
                        log) &&
                runTool(bench, "kv2hex", {"edge.cof"}, log))
        << log;
    ProgramImage image;
    std::string error;
    ASSERT_TRUE(loadIntelHex(bench.dir() + "/edge.hex", image, error)) << error;

    const uint8_t split = bench.core().accessSplit();
    RuskCore core(!bench.traditional(), split);
    core.load(image);
    core.reset();
    const bool high = *c.kind == '\0' || std::string(c.kind) == "EDGE_ACCESS";
    const std::vector<uint16_t> call = asmWords(INST_CALL, {ISR_ADDRESS, high ? 1u : 0u});
    for (size_t i = 0; i < call.size(); i++)
        core.setProgramWord(STUB_ADDRESS + 2 * static_cast<uint32_t>(i), call[i]);
    for (unsigned a = 0; a <= gprEnd(split); a++)
        core.setData(static_cast<uint16_t>(a), pattern(a));
    const struct {
        uint16_t address;
        uint8_t value;
    } regs[] = {{sfr::FSR1L, STACK & 0xFF}, {sfr::FSR1H, STACK >> 8}, {sfr::FSR0L, 0x34}, {sfr::FSR0H, 0x02},
                {sfr::FSR2L, 0xF0},         {sfr::FSR2H, 0x09},       {sfr::BSR, 0x05},   {sfr::WREG, 0x77},
                {sfr::STATUS, 0x1B}};
    for (const auto &r : regs)
        core.setData(r.address, r.value);
    core.setPc(STUB_ADDRESS);
    const RuskCore::Result result = core.run(STUB_ADDRESS + 2 * static_cast<uint32_t>(call.size()), 200000);
    ASSERT_EQ(RuskCore::Outcome::Stopped, result.outcome)
        << (result.outcome == RuskCore::Outcome::CycleLimit ? "did not return" : result.fault);
    EXPECT_EQ(0u, core.stackDepth());
    for (const auto &r : regs)
        EXPECT_EQ(r.value, core.data(r.address)) << "register at " << hex(r.address);

    // The body ran to its end, so every byte of the section was written.
    EXPECT_EQ(c.size, core.dataValue(COUNTER, 2)) << "the function's counter";
    // Everything else is as it was: the section's bytes, the bytes around it,
    // the stack below FSR1.
    unsigned changed = 0;
    for (unsigned a = 0; a <= gprEnd(split); a++) {
        if ((a > STACK && a <= STACK + c.size + 16u) || (a >= STATE_START && a <= STATE_END))
            continue;
        if (core.data(static_cast<uint16_t>(a)) != pattern(a) && changed++ < 8)
            ADD_FAILURE() << "data " << hex(a) << " is " << hex(core.data(static_cast<uint16_t>(a))) << ", was "
                          << hex(pattern(a));
    }
    EXPECT_EQ(0u, changed) << "bytes of data memory changed";
}

TEST(BenchSectionEdgeTest, SavedSectionComesBackWhereverItLies)
{
    for (bool traditional : {false, true})
        for (bool optimise : {true, false}) {
            SCOPED_TRACE(std::string(traditional ? "non-extended build" : "extended build") +
                         (optimise ? "" : ", optimiser off (-O-)"));
            Bench bench;
            bench.setTraditional(traditional);
            const std::vector<std::string> options = optimise ? std::vector<std::string>{}
                                                               : std::vector<std::string>{"-O-"};
            bench.setCompilerOptions(options);
            for (const char *module : {"examples/9r6416_regs.c", "examples/9r6416_regs_wide.c"})
                ASSERT_EQ(Bench::Build::Ready, bench.compile(module)) << bench.log();
            for (const EdgeCase &c : edgeCases(bench.core().accessSplit()))
                runCase(bench, c, options);
        }
}

} // namespace
} // namespace e2e
