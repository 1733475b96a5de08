// Structure members on the software stack and behind pointers, in the
// extended and the non-extended build: programs/trad_members.c.
#include "BenchProgram_testutil.h"

#include "programs/trad_members_cases.h"

#include <string>

namespace e2e {
namespace {

// Fills one table with results worked out on the host, then uses that same table to judge the
// target program in both builds. TM_PLACES runs the per-kind block for the places it lists, and
// the result names are put together from place, operation and kind, so they have to match the
// program's variables exactly.
TEST(BenchTradMembersTest, ReadsWritesSumsAndCompoundsInEveryPlace)
{
    Expectations e;
    // The host computes in 64 bits; the bench truncates to the kind.
#define EXPECT_KIND(n, K, pat, opd, place, unused)                   \
    {                                                               \
        const std::string r = std::string("r_") + place + "_";      \
        const int64_t a = pat, b = opd;                             \
        e.add(r + "rd_" #n, Kind::K, a);                            \
        e.add(r + "sum_" #n, Kind::K, a + b);                       \
        e.add(r + "add_" #n, Kind::K, a + b);                       \
        e.add(r + "sub_" #n, Kind::K, a - b);                       \
        e.add(r + "and_" #n, Kind::K, a & b);                       \
        e.add(r + "or_" #n, Kind::K, a | b);                        \
        e.add(r + "xor_" #n, Kind::K, a ^ b);                       \
    }
// The place reaches EXPECT_KIND already quoted by #place, because that macro joins it into a
// std::string, while the kind's name is still a bare token there and is quoted by #n.
#define EXPECT_PLACE(place, KINDS)                                   \
    KINDS(EXPECT_KIND, #place, 0)                                    \
    e.add("r_" #place "_nb", Kind::U8, TM_NB);                       \
    e.add("r_" #place "_nw", Kind::U16, TM_NW0 + TM_NW1);
    TM_PLACES(EXPECT_PLACE)
    e.add("r_ret2_b", Kind::U8, TM_R2B);
    e.add("r_ret3_a", Kind::U8, TM_R3A);
    e.add("r_ret3_c", Kind::U8, TM_R3C);
    e.add("r_ret4_b", Kind::U8, TM_R4B);
    e.add("r_ret4_w", Kind::U16, TM_R4W);
    e.add("r_ret4_hi", Kind::U8, TM_R4HI);
#undef EXPECT_PLACE
#undef EXPECT_KIND
    runBothBuilds("e2e/programs/trad_members.c", e.get());
}

} // namespace
} // namespace e2e
