// Units compiled one after the other in one process by the extended build
// give the objects that separate runs of kvcc-extended give.
#include "units_testutil.h"

namespace {

using units_test::Units;

TEST_F(Units, OneAfterAnotherInOneProcessAsInSeparateRuns)
{
    compile_in_turn("kvcc-extended", units_test::units_in_turn());
}

} // namespace
