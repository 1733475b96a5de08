// Units compiled one after the other in one process by the non-extended
// build give the objects that separate runs of kvcc-traditional give.
#include "units_testutil.h"

namespace {

using units_test::Units;

TEST_F(Units, OneAfterAnotherInOneProcessAsInSeparateRuns)
{
    compile_in_turn("kvcc-traditional", units_test::units_in_turn());
}

} // namespace
