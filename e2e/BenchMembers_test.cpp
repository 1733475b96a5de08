// Structure members on the core: programs/members.c reads and writes a
// member of every kind in every place a structure lives.
#include "BenchExpect_testutil.h"

namespace e2e {
namespace {

TEST(BenchMembersTest, MembersOfEveryKindInEveryPlace)
{
    Expectations e;
    expectEveryKind(e, {{"r_st_%", Held::Pat}, {"r_near_%", Held::Lo}, {"r_loc_%", Held::Lo},
                        {"r_ptr_%", Held::Hi}, {"r_rom_%", Held::Pat}, {"r_far_%", Held::Hi},
                        {"r_rptr_%", Held::Pat}, {"r_fptr_%", Held::Hi}});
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
