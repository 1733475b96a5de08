// Structure members on the core: programs/members.c reads and writes a
// member of every kind in every place a structure lives.
#include "BenchProgram_testutil.h"

#include "programs/widths.h"

namespace e2e {
namespace {

TEST(BenchMembersTest, MembersOfEveryKindInEveryPlace)
{
    Expectations e;
#define EXPECT_KIND(n, K, lo, hi, pat)    \
    e.add("r_st_" #n, Kind::K, pat);      \
    e.add("r_near_" #n, Kind::K, lo);     \
    e.add("r_loc_" #n, Kind::K, lo);      \
    e.add("r_ptr_" #n, Kind::K, hi);      \
    e.add("r_rom_" #n, Kind::K, pat);     \
    e.add("r_far_" #n, Kind::K, hi);      \
    e.add("r_rptr_" #n, Kind::K, pat);    \
    e.add("r_fptr_" #n, Kind::K, hi);
    BENCH_KINDS(EXPECT_KIND)
#undef EXPECT_KIND
    // Aggregate members, their bytes low first.
    e.add("agg_st", Kind::U24, 0x030201);
    e.add("agg_loc", Kind::U24, 0x060504);
    e.add("agg_ptr", Kind::U24, 0x030201);
    e.add("agg_far", Kind::U24, 0x060504);
    // Through the addresses of members.
    e.add("addr_u8", Kind::U8, 0x5C);
    e.add("addr_rom_u8", Kind::U8, 0xA5);
    e.add("addr_u32", Kind::U32, 0x0A0B0C0D);
    e.add("addr_far_u32", Kind::U32, 4294967295LL);
    runBothBuilds("e2e/programs/members.c", e.get());
}

} // namespace
} // namespace e2e
