// Programs with interrupt functions on the core model's interrupts, in
// both builds with the optimiser on and off. programs/irq_high.c and
// programs/irq_two.c are linked with command files of their own that put
// the sections the interrupt functions keep at the edges of memory: main's
// results are those of its rounds without interrupts, and each interrupt
// function's are those of as many rounds as the core took interrupts of its
// priority (the rounds, programs/irq_work.h, are computed here by the
// host). The firmware sample examples/receiver.c runs with the device's
// command file.
#include "BenchProgram_testutil.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e {
namespace {

namespace host {
#define IRQ_HOST
#include "programs/irq_work.h"
#undef IRQ_HOST
} // namespace host

// `count` rounds from k = first on (k mod 256), full or quick, with a work
// area of `size` bytes.
host::irq_state rounds(bool full, unsigned first, uint64_t count, unsigned size)
{
    host::irq_state s;
    std::memset(&s, 0, sizeof s);
    std::vector<host::irq_u8> work(size);
    for (uint64_t i = 0; i < count; ++i) {
        const auto k = static_cast<host::irq_u8>(first + i);
        if (full)
            host::irq_round(&s, k, work.data(), static_cast<host::irq_u16>(size));
        else
            host::irq_quick(&s, k, work.data(), static_cast<host::irq_u16>(size));
    }
    return s;
}

// The bytes of a struct irq_state variable: w, l, f, b without padding.
void addState(Expectations &e, const std::string &name, const host::irq_state &s)
{
    e.add(name, Kind::U16, s.w);
    e.add(name + "+2", Kind::U32, s.l);
    addFloat(e, name + "+6", s.f);
    e.add(name + "+10", Kind::U8, s.b);
}

// Where a command file puts a section.
struct Placement {
    const char *section;
    uint32_t address;
};

// A command file (nullptr: the device's) and where it puts sections.
struct CommandFile {
    const char *path;
    std::vector<Placement> placements;
};

// The expected results of a run, from the interrupts it took at 0x08 and
// at 0x18; the bench holds the core after the run.
using Expected = std::function<void(Expectations &, const RuskCore::Result &, const Bench &)>;

// One program in the four settings: links with `files[traditional]`,
// compiled with `options` (and -O-), runs to its end.
void runInterruptProgram(const char *source, const CommandFile (&files)[2],
                         const std::vector<std::string> &options, const Expected &expected)
{
    for (bool traditional : {false, true})
        for (bool optimise : {true, false}) {
            const std::string setting = std::string(traditional ? "non-extended" : "extended") +
                                        (optimise ? "" : " -O-");
            SCOPED_TRACE(setting);
            Bench bench;
            bench.setTraditional(traditional);
            std::vector<std::string> o(options);
            if (!optimise)
                o.push_back("-O-");
            bench.setCompilerOptions(o);
            const CommandFile &file = files[traditional];
            bench.setCommandFile(file.path ? file.path : "");
            BUILD_OR_SKIP(bench, source);
            for (const Placement &p : file.placements) {
                uint32_t at = 0;
                EXPECT_TRUE(bench.sectionAddress(p.section, at)) << p.section;
                EXPECT_EQ(p.address, at) << p.section;
            }
            const RuskCore::Result r = bench.run(20000000);
            ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome)
                << (r.outcome == RuskCore::Outcome::CycleLimit ? "did not finish" : r.fault) << " after "
                << r.cycles << " cycles, " << r.highInterrupts << " high and " << r.lowInterrupts
                << " low interrupts";
            // The interrupts taken, in the test's XML report.
            std::string key = setting + " " + std::filesystem::path(file.path ? file.path : source).stem().string();
            std::replace(key.begin(), key.end(), ' ', '_');
            ::testing::Test::RecordProperty(key, std::to_string(r.highInterrupts) + " high, " +
                                                     std::to_string(r.lowInterrupts) + " low, " +
                                                     std::to_string(r.cycles) + " cycles");
            Expectations e;
            expected(e, r, bench);
            bench.check(e.get());
        }
}

// irq_high.c: main's 60 rounds and the interrupt function's, one per
// interrupt from k = 1, on the 16-byte work area they share.
void expectHigh(Expectations &e, const RuskCore::Result &r, const Bench &)
{
    EXPECT_EQ(0u, r.lowInterrupts);
    // Often enough to land all over main's rounds.
    EXPECT_GE(r.highInterrupts, 15u);
    addState(e, "m_state", rounds(true, 0, 60, 16));
    addState(e, "h_state", rounds(true, 1, r.highInterrupts, 16));
    e.add("h_count", Kind::U8, static_cast<int64_t>(r.highInterrupts));
    e.add("m_done", Kind::U8, 1);
}

TEST(BenchInterruptTest, HighPriorityWithTmpdataAtZero)
{
    const CommandFile files[2] = {
        {"e2e/programs/irq_high_tmpdata0.lkr",
         {{".tmpdata", 0x000}, {"irq_work16", 0x1F0}, {"math_data", 0x2FC}}},
        {"e2e/programs/irq_high_tmpdata0_trad.lkr",
         {{".tmpdata", 0x000}, {"MATH_DATA", 0x06C}, {"irq_work16", 0x1F0}}},
    };
    runInterruptProgram("e2e/programs/irq_high.c", files, {}, expectHigh);
}

TEST(BenchInterruptTest, HighPrioritySavingSectionsAtZeroAndAtEdges)
{
    const CommandFile files[2] = {
        {"e2e/programs/irq_high_save0.lkr", {{"irq_work16", 0x000}, {"math_work", 0x1EC}}},
        {"e2e/programs/irq_high_save0_trad.lkr",
         {{"irq_work16", 0x000}, {"tradlib_float_data", 0x06A}}},
    };
    runInterruptProgram("e2e/programs/irq_high.c", files, {}, expectHigh);
}

// irq_two.c with a stack that spans banks: main's 20 passes of a full
// round on the 300-byte work area and a quick one on the 1-byte one; per
// interrupt a full round of the low-priority function and a quick one of
// the high-priority function, k from 1.
TEST(BenchInterruptTest, HighInsideLowPriority)
{
    const std::vector<Placement> placements = {
        {"irq_work1", 0x07F}, {"irq_work300", 0x1D4}};
    CommandFile files[2] = {{"e2e/programs/irq_two.lkr", placements},
                            {"e2e/programs/irq_two_trad.lkr", placements}};
    files[0].placements.push_back({"math_data", 0x000});
    files[1].placements.push_back({"MATH_DATA", 0x000});
    runInterruptProgram("e2e/programs/irq_two.c", files, {"-ls"}, [](Expectations &e, const RuskCore::Result &r,
                                                                     const Bench &bench) {
        EXPECT_GE(r.highInterrupts, 5u);
        EXPECT_GE(r.lowInterrupts, 3u);
        // Some high-priority interrupts came inside low-priority ones.
        uint32_t nested = 0;
        ASSERT_TRUE(bench.address("h_nested", nested));
        EXPECT_LT(0u, bench.core().data(static_cast<uint16_t>(nested)));
        EXPECT_GE(r.highInterrupts, bench.core().data(static_cast<uint16_t>(nested)));
        addState(e, "m_big", rounds(true, 0, 20, 300));
        addState(e, "m_small", rounds(false, 0, 20, 1));
        addState(e, "l_state", rounds(true, 1, r.lowInterrupts, 300));
        addState(e, "h_state", rounds(false, 1, r.highInterrupts, 1));
        e.add("h_count", Kind::U8, static_cast<int64_t>(r.highInterrupts));
        e.add("l_count", Kind::U8, static_cast<int64_t>(r.lowInterrupts));
        e.add("l_busy", Kind::U8, 0);
        e.add("m_done", Kind::U8, 1);
    });
}

// The frame receiver: the results of the line's frames, worked out by hand
// from the frame format (receiver.c's opening comment): five good frames
// (two of command 1 adding 5 and 0x0A, and one of command 1 adding 0x7E
// whose payload holds the sync byte as data; one of command 2 setting 3;
// one of command 3), one with a wrong CRC and one with a wrong length; the
// payload bytes of the good frames sum to 0xCA. One tick per byte of the
// 37-byte line and one that finds it used up, and as many ticks as
// interrupts.
TEST(BenchInterruptTest, FirmwareSampleReceivesFrames)
{
    const CommandFile files[2] = {{nullptr, {}}, {nullptr, {}}};
    runInterruptProgram("examples/receiver.c", files, {}, [](Expectations &e, const RuskCore::Result &r,
                                                            const Bench &) {
        EXPECT_GE(r.highInterrupts, 38u);
        EXPECT_EQ(0u, r.lowInterrupts);
        e.add("good", Kind::U8, 5);
        e.add("bad", Kind::U8, 2);
        e.add("unknown", Kind::U8, 1);
        e.add("level", Kind::U8, 0x05 + 0x7E + 0x0A);
        e.add("mode", Kind::U8, 3);
        e.add("payload_sum", Kind::U16, 0xCA);
        e.add("overruns", Kind::U8, 0);
        e.add("line_pos", Kind::U8, 37);
        e.add("ticks", Kind::U16, static_cast<int64_t>(r.highInterrupts));
    });
}

} // namespace
} // namespace e2e
