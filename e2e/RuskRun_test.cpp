// ruskrun, the demo's runner, as a user runs it: on programs the bench
// builds, through its command line, its output and its exit status.
#include "Bench.h"

#include "ChildRun_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {
namespace {

// Runs ruskrun in `dir`; its standard error is read with its output.
ChildResult ruskrun(const std::string &dir, const std::vector<std::string> &args)
{
    return runProgram(RUSKRUN_PATH, args, dir, true);
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST(RuskRunTest, RunsToStopAndPrintsTheNamedGlobals)
{
    for (bool traditional : {false, true}) {
        SCOPED_TRACE(traditional ? "non-extended build" : "extended build");
        Bench bench;
        bench.setTraditional(traditional);
        ASSERT_EQ(Bench::Build::Ready, bench.build({"e2e/ruskrun_sample.c"})) << bench.log();
        const ChildResult r = ruskrun(bench.dir(), {"bench.hex", "bench.cod", "small", "word:2", "wide:4"});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(contains(r.out, traditional ? "non-extended instruction set" : ", extended instruction set"))
            << r.out;
        EXPECT_TRUE(contains(r.out, "reached _stop after ")) << r.out;
        EXPECT_TRUE(contains(r.out, "small = 0x5A = 90  (1 byte at ")) << r.out;
        EXPECT_TRUE(contains(r.out, "word  = 0x1234 = 4660  (2 bytes at ")) << r.out;
        EXPECT_TRUE(contains(r.out, "wide  = 0x89ABCDEF = 2309737967  (4 bytes at ")) << r.out;
    }
}

// The firmware sample: a Timer0 interrupt feeds the frames that main
// checks (the bench checks all it computes).
TEST(RuskRunTest, CountsTheInterruptsTaken)
{
    Bench bench;
    ASSERT_EQ(Bench::Build::Ready, bench.build({"examples/receiver.c"})) << bench.log();
    const ChildResult r = ruskrun(bench.dir(), {"bench.hex", "bench.cod", "good", "ticks:2"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "reached _stop after ")) << r.out;
    EXPECT_TRUE(contains(r.out, " at 0x08 (high priority), 0 at 0x18 (low priority)\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "interrupts taken: 0 at 0x08")) << r.out;
    EXPECT_TRUE(contains(r.out, "good  = 0x05 = 5  (1 byte at ")) << r.out;
}

// A program that never ends (blink.c toggles its port forever) runs for the
// cycles asked and ends with status 0; the values are those of that moment.
TEST(RuskRunTest, CyclesEndAProgramThatNeverStops)
{
    Bench bench;
    ASSERT_EQ(Bench::Build::Ready, bench.build({"examples/blink.c"})) << bench.log();
    const ChildResult r = ruskrun(bench.dir(), {"--cycles", "50", "bench.hex", "bench.cod", "port"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "still running after 50 cycles, at 0x")) << r.out;
    EXPECT_TRUE(contains(r.out, "port = 0x")) << r.out;
}

TEST(RuskRunTest, RefusesWrongInput)
{
    Bench bench;
    ASSERT_EQ(Bench::Build::Ready, bench.build({"e2e/ruskrun_sample.c"})) << bench.log();
    struct Case {
        const char *what;
        std::vector<std::string> args;
        int status;
        const char *message;
    };
    const Case cases[] = {
        {"no COD file", {"bench.hex"}, 2, "a HEX file and a COD file are needed"},
        {"an unknown option", {"-x", "bench.hex", "bench.cod"}, 2, "unknown option -x"},
        {"a cycle count of 0", {"--cycles", "0", "bench.hex", "bench.cod"}, 2, "--cycles needs a count"},
        {"a count that is no number", {"--cycles", "1e6", "bench.hex", "bench.cod"}, 2, "--cycles needs a count"},
        {"a global of 5 bytes", {"bench.hex", "bench.cod", "wide:5"}, 2, "the size of wide must be 1 to 4 bytes"},
        {"a missing HEX file", {"none.hex", "bench.cod"}, 1, "none.hex"},
        {"a HEX file given as the COD file", {"bench.hex", "bench.hex"}, 1, "bench.hex"},
        {"an unknown global", {"bench.hex", "bench.cod", "smal"}, 1,
         "smal is not in the symbol table of bench.cod"},
        {"a function", {"bench.hex", "bench.cod", "main"}, 1, "main is not a variable in data memory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ChildResult r = ruskrun(bench.dir(), c.args);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        // Nothing runs before the input is known good.
        EXPECT_FALSE(contains(r.out, "core model")) << r.out;
    }
}

} // namespace
} // namespace e2e
