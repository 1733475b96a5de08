// A block copied into a frame object that ends on the last byte of the
// software stack's bank, in the non-extended build with a stack that may
// span banks, optimiser on and off: programs/trad_stack_edge.c.
#include "BenchProgram_testutil.h"

#include "programs/trad_stack_edge.h"

#include <numeric>

namespace e2e {
namespace {

TEST(BenchTradStackEdgeTest, FramePointerComesBackFromTheBankEnd)
{
    const unsigned char src[] = {TE_SRC};
    Expectations e;
    e.add("r_b", Kind::U8, src[1]);
    e.add("r_z", Kind::U8, src[10]);
    e.add("r_sum", Kind::U8, std::accumulate(std::begin(src), std::end(src), 0));
    e.add("r_edge", Kind::U8, 0xFF);
    e.add("r_after", Kind::U8, TE_MINE);
    const std::vector<std::string> options[] = {{"-ls"}, {"-ls", "-O-"}};
    for (const auto &o : options) {
        SCOPED_TRACE(o.size() == 1 ? "optimiser on" : "optimiser off (-O-)");
        Bench bench;
        bench.setTraditional(true);
        bench.setCompilerOptions(o);
        BUILD_OR_SKIP(bench, "e2e/programs/trad_stack_edge.c");
        RUN_TO_STOP(bench);
        bench.check(e.get());
    }
}

} // namespace
} // namespace e2e
