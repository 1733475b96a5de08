// Nothing lives above the software stack's top: an interrupt function
// pushes its context at FSR1 + 1 whatever the interrupted code is doing.
// programs/stack_top.c runs, in both builds with the optimiser on and off,
// with the bytes above FSR1 overwritten after every instruction once the
// stack is set up; its results must be the host's.
#include "BenchProgram_testutil.h"

namespace e2e {
namespace {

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
            bench.setStackTopWrites(true);
            BUILD_OR_SKIP(bench, "e2e/programs/stack_top.c");
            const RuskCore::Result r = bench.run(3000000);
            ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome)
                << (r.outcome == RuskCore::Outcome::CycleLimit ? "did not finish" : r.fault);
            bench.check(e.get());
        }
}

} // namespace
} // namespace e2e
