// The non-extended build's interrupt save and nosave lists: STATUS is a
// save flag of its own, the math library's data is named only as the
// section "MATH_DATA", and FSR2 is no resource of the nosave list.
#include "scan_testutil.h"

#include <vector>

TEST(TradPragma, InterruptSaveAndNosaveLists)
{
    struct Case {
        const char *input;
        const char *tokens;
    };
    const std::vector<Case> cases = {
        {"#pragma interrupt isr save=STATUS, FSR1, PCL, FSR0H\n",
         "#2074 #2074 #2074 #2074 P<int isr ns=000000000000 sv=0011000000000>@1:t.c"},
        {"#pragma interruptlow isr save=STATUS nosave=STATUS\n",
         "#2074 #1228 P<intlow isr ns=001000000000 sv=0010000000000>@1:t.c"},
        {"#pragma interrupt isr save=WREG nosave=WREG\n",
         "#2074 #2076 #1228 P<int isr ns=000000000000 sv=1000000000000>@1:t.c"},
        {"#pragma interrupt isr save=section(\"MATH_DATA\") nosave=section(\".tmpdata\")\n",
         "#2074 P<int isr ns=000000001000 sv=0000000000100 secsave>@1:t.c"},
        {"#pragma interrupt isr nosave=MATH_DATA, FSR2, __RETVAL0\n",
         "#2077 #2077 P<int isr ns=000000000100 sv=0000000000000>@1:t.c"},
        // Not a compiler-managed name here: an ordinary variable to save.
        {"#pragma interrupt isr save=__RETVAL0\n", "P<int isr ns=000000000000 sv=0000000000000 N:__RETVAL0>@1:t.c"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scantest::run(c.input), c.tokens) << "input: " << c.input;
}
