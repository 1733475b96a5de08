// The non-extended build's assignments: the rows it shares with the
// extended build, by the same rule lines (assign_cases_testutil.h).
#include <gtest/gtest.h>

#include "assign_cases_testutil.h"
#include "rules_testutil.h"

// The rows both builds select by the same rule lines.
TEST(TradAssignRules, BothBuilds)
{
    assigncases::check_this_build();
}
