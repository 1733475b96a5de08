// Nothing lives above the software stack's top: an interrupt function
// pushes its context at FSR1 + 1 whatever the interrupted code is doing.
// programs/stack_top.c runs, in both builds with the optimiser on and off,
// with the bytes above FSR1 overwritten after every instruction once the
// stack is set up; its results must be the host's.
#include "BenchProgram_testutil.h"

namespace e2e {
namespace {

// What an interrupt's pushes and calls may write above FSR1.
const unsigned CLOBBERED_BYTES = 32;
const unsigned STACK_BYTES = 0x100;  // the command files' STACK SIZE

// Runs the built program from reset to _stop, one instruction at a time,
// writing over the bytes above FSR1 (within the stack) after each.
RuskCore::Result runClobberingAboveTheTop(Bench &bench, uint64_t cycleLimit)
{
    RuskCore::Result r;
    uint32_t stop = 0, stack = 0;
    if (!bench.address("_stop", stop) || !bench.sectionAddress(".stack", stack)) {
        r.fault = "the program has no _stop or no .stack";
        return r;
    }
    bench.loadImage();
    RuskCore &core = bench.core();
    const uint32_t stackEnd = stack + STACK_BYTES - 1;
    uint8_t garbage = 0x5A;
    while (core.pc() != stop) {
        if (core.cycles() >= cycleLimit) {
            r.outcome = RuskCore::Outcome::CycleLimit;
            return r;
        }
        if (!core.step(r.fault))
            return r;
        const uint32_t top = core.dataValue(sfr::FSR1L, 2) & 0xFFF;
        if (top < stack || top > stackEnd)
            continue;
        for (uint32_t a = top + 1; a <= top + CLOBBERED_BYTES && a <= stackEnd; a++)
            core.setData(static_cast<uint16_t>(a), garbage += 0x3D);
    }
    r.outcome = RuskCore::Outcome::Stopped;
    r.cycles = core.cycles();
    return r;
}

TEST(BenchStackTopTest, ValuesOnTheStackSurviveWritesAboveItsTop)
{
    float narrow = 0, widened = 0;
    for (int i = 0; i < 64; i++) {
        narrow += static_cast<float>(static_cast<unsigned char>(i & 7));
        widened += static_cast<float>(static_cast<signed char>(i - 32));
    }
    const float product = static_cast<float>(-300) * static_cast<float>(70000) / 4;
    Expectations e;
    addFloat(e, "r_narrow", narrow);
    addFloat(e, "r_signed", widened);
    addFloat(e, "r_wide", static_cast<float>(-300) + static_cast<float>(70000) + static_cast<float>(-2000000));
    addFloat(e, "r_product", product);
    e.add("r_back", Kind::S32, static_cast<long>(product));
    e.add("r_math", Kind::U32, 123456789ul / 1000 * 7 + 123456789ul % 1000);
    e.add("r_rec", Kind::U8, 200);
    e.add("r_rec+1", Kind::U16, 1234);
    e.add("r_rec+3", Kind::S32, 1234l * 200 - 5);
    e.add("r_mix", Kind::U32, 3ul * 65536 + 4 + 5ul * 65536 + 6);
    for (bool traditional : {false, true})
        for (bool optimise : {true, false}) {
            SCOPED_TRACE(std::string(traditional ? "non-extended build" : "extended build") +
                         (optimise ? "" : ", optimiser off (-O-)"));
            Bench bench;
            bench.setTraditional(traditional);
            if (!optimise)
                bench.setCompilerOptions({"-O-"});
            BUILD_OR_SKIP(bench, "e2e/programs/stack_top.c");
            const RuskCore::Result r = runClobberingAboveTheTop(bench, 3000000);
            ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome)
                << (r.outcome == RuskCore::Outcome::CycleLimit ? "did not finish" : r.fault);
            bench.check(e.get());
        }
}

} // namespace
} // namespace e2e
