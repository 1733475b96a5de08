/*
 * Checks the device table through its public queries, with no access to the rows themselves. The
 * first test walks the ids from 1 to 376, checks each row against its family's constants and
 * tallies the values, then compares the tallies with fixed totals, so a changed row fails even
 * when it looks plausible on its own. Later tests pin chosen rows, turn names and type numbers
 * back into ids, and work bank arithmetic on known addresses. The death tests pass bad ids and
 * types and expect the program to end, by default or through an installed hook.
 */
#include "kdproc.h"
#include "kdassert.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

// What the devices of one family have in common. The brace lists of kFamily fill these fields by
// position, so the order here and there must stay the same.
struct FamilyConst {
    // Widths in bits, page and bank sizes in locations, and last addresses, so the size of an
    // address space is maxRom + 1 or maxRam + 1.
    uint32_t rom, ram, perPage, perBank, maxRom, maxRam;
};

// Each address space is a whole number of pages or banks: 0x1FFF + 1 is 8192, four pages of 2048,
// and 0x1FF + 1 is 512, four banks of 128.
const std::map<int, FamilyConst> kFamily = {
    {KD_FAMILY_MELL, {14, 8, 2048, 128, 0x1FFF, 0x1FF}},
    {KD_FAMILY_NEDD, {16, 8, 8192, 256, 0xFFFF, 0xFFF}},
    {KD_FAMILY_LORN, {12, 8, 512, 32, 0x7FF, 0x7F}},
    {KD_FAMILY_RUSK, {8, 8, 2097152, 256, 0x1FFFFF, 0xFFF}},
};

using Counts = std::map<uint32_t, int>;

// First general-purpose offset of a non-Rusk device, found through isGpr.
uint32_t firstGpr(int32_t id)
{
    uint32_t off = 0;
    // One bank is enough because isGpr looks at the offset alone. If no offset qualifies, the
    // result is the bank size, which matches none of the expected keys.
    while (off < getLocationsPerBank(id) && !isGpr(id, off))
        ++off;
    return off;
}

std::string upper(const char *s)
{
    std::string r(s);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    for (char &c : r)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

bool beginsWithDigit(int32_t id)
{
    return std::isdigit(static_cast<unsigned char>(getQelProcName(id)[0])) != 0;
}

} // namespace

// Every count, value set, relation and exception of the table, over all rows.
TEST(KdprocTable, CountsRelationsAndExceptions)
{
    std::map<int, int> perFamily;
    // Keyed by family, then by value, with the number of devices as the result. Whole maps are
    // compared at the end, so an unexpected value shows up as an extra key and fails.
    std::map<int, Counts> pages, program, banks, data, gpr;
    std::set<std::string> names;
    std::set<uint16_t> types;
    int digitNames = 0, lowerNames = 0, extended = 0;
    int ruskEightBelow = 0, ruskEightBelowExt = 0, ruskFullSpaceExt = 0, ruskFullSpaceNoExt = 0;
    int dataOverLimit = 0;

    for (int32_t id = 1; id <= KD_NUM_DEVICES; ++id) {
        const int f = getInstSet(id);
        // Has to be a stopping check: kFamily.at below throws for a family code that is not in the
        // map.
        ASSERT_TRUE(kFamily.count(f)) << id;
        const FamilyConst &c = kFamily.at(f);
        const char *name = getQelProcName(id);
        SCOPED_TRACE(std::string("id ") + std::to_string(id) + " " + name);

        ++perFamily[f];
        EXPECT_EQ(getRomWidth(id), c.rom);
        EXPECT_EQ(getRamWidth(id), c.ram);
        EXPECT_EQ(getLocationsPerPage(id), c.perPage);
        EXPECT_EQ(getLocationsPerBank(id), c.perBank);
        EXPECT_EQ(getMaxROMAddr(id), c.maxRom);
        EXPECT_EQ(getMaxRAMAddr(id), c.maxRam);

        const size_t len = std::strlen(name);
        EXPECT_GE(len, 5u);
        EXPECT_LE(len, 8u);
        for (const char *p = name; *p; ++p)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(*p)));
        // Compared in upper case because name lookup ignores case; two names that differ in case
        // alone could not be told apart.
        EXPECT_TRUE(names.insert(upper(name)).second) << "duplicate name";
        if (beginsWithDigit(id))
            ++digitNames;
        for (const char *p = name; *p; ++p) {
            // Stops at the first lower-case letter, so lowerNames counts names and not letters.
            if (std::islower(static_cast<unsigned char>(*p))) {
                ++lowerNames;
                break;
            }
        }

        const uint16_t type = getQelProcType(id);
        // convertQelProcType can return a single id per type number, so the round trip below
        // depends on these being distinct.
        EXPECT_TRUE(types.insert(type).second) << "duplicate type number";
        EXPECT_GE(type, 0x0500);
        EXPECT_LE(type, 0xF946);

        const uint32_t prog = getProgramLocations(id), dat = getDataLocations(id);
        ++pages[f][getNumberOfPages(id)];
        ++program[f][prog];
        ++banks[f][getNumberOfBanks(id)];
        ++data[f][dat];
        // Division rounded up, so a partly filled page counts as one: 384 locations with pages of
        // 512 give 895 / 512 = 1, while 0 locations give 0 pages.
        EXPECT_EQ(getNumberOfPages(id), (prog + c.perPage - 1) / c.perPage);
        // The same rounding for banks: 80 locations with banks of 32 give 111 / 32 = 3.
        EXPECT_EQ(getNumberOfBanks(id), (dat + c.perBank - 1) / c.perBank);
        EXPECT_LE(prog, c.maxRom + 1);
        // One device has more data memory than the last address of its family allows for: the
        // limit is 0x7F + 1 = 128, the device has 256, which is 8 banks of 32.
        if (dat > c.maxRam + 1) {
            ++dataOverLimit;
            EXPECT_EQ(f, KD_FAMILY_LORN);
            EXPECT_EQ(dat, 256u);
            EXPECT_EQ(getNumberOfBanks(id), 8u);
        }

        const int ext = supports_extended_mode(id);
        EXPECT_TRUE(ext == 0 || ext == 1);
        if (f != KD_FAMILY_RUSK) {
            EXPECT_EQ(ext, 0);
        }
        extended += ext;

        if (f == KD_FAMILY_RUSK) {
            EXPECT_EQ(isGpr(id, 0), 1);
            EXPECT_EQ(isGpr(id, 0xFFF), 1);
            // Picks sizes eight locations short of a multiple of 8192, such as 131064 = 16 * 8192
            // - 8. The totals below require extended mode on each of them.
            if (prog % 8192 == 8184) {
                ++ruskEightBelow;
                ruskEightBelowExt += ext;
            }
            // A device without on-chip program memory still has data memory: 6 banks of 256 make
            // 1536.
            if (prog == 0) {
                EXPECT_EQ(ext, 0);
                EXPECT_EQ(getNumberOfPages(id), 0u);
                EXPECT_EQ(getNumberOfBanks(id), 6u);
                EXPECT_EQ(dat, 1536u);
            }
            // 2097152 is the family's whole program space, 0x1FFFFF + 1. Such devices exist with
            // and without extended mode, so they are counted apart.
            if (prog == 2097152)
                (ext ? ruskFullSpaceExt : ruskFullSpaceNoExt)++;
        } else {
            // Left out for the Rusk family, where offset 0 already counts as general-purpose and
            // the scan would tell nothing.
            ++gpr[f][firstGpr(id)];
        }

        // Id layout.
        const bool digit = beginsWithDigit(id);
        // The id ranges are fixed: 1 to 3 and 372 to 376 hold names that start with a letter, 4 to
        // 195 names that start with a digit, both from two mixed families; 196 to 206 and 207 to
        // 371 hold one family each.
        if (id <= 3 || id >= 372) {
            EXPECT_FALSE(digit);
            EXPECT_TRUE(f == KD_FAMILY_MELL || f == KD_FAMILY_LORN);
        } else if (id <= 195) {
            EXPECT_TRUE(digit);
            EXPECT_TRUE(f == KD_FAMILY_MELL || f == KD_FAMILY_LORN);
        } else if (id <= 206) {
            EXPECT_EQ(f, KD_FAMILY_NEDD);
        } else {
            EXPECT_EQ(f, KD_FAMILY_RUSK);
        }
        // Ascending order of name (case ignored) inside each group.
        const bool groupStart = id == 1 || id == 4 || id == 196 || id == 207 || id == 372;
        // Order is checked within a group, since names start over at each boundary. Skipping id 1
        // also keeps id - 1 from becoming 0, which would end the program.
        if (!groupStart) {
            EXPECT_LT(upper(getQelProcName(id - 1)), upper(name)) << "order";
        }
    }

    // The four counts add up to KD_NUM_DEVICES: 150 + 11 + 50 + 165 = 376.
    EXPECT_EQ(perFamily, (std::map<int, int>{{1, 150}, {2, 11}, {3, 50}, {4, 165}}));
    // Ten names start with a letter. Eight are ids 1 to 3 and 372 to 376; the other two lie in 196
    // to 371, where the layout check asks for no digit.
    EXPECT_EQ(digitNames, 366);
    EXPECT_EQ(lowerNames, 2);
    EXPECT_EQ(extended, 119);
    EXPECT_EQ(dataOverLimit, 1);
    EXPECT_EQ(ruskEightBelow, 35);
    EXPECT_EQ(ruskEightBelowExt, 35);
    EXPECT_EQ(ruskFullSpaceExt, 6);
    EXPECT_EQ(ruskFullSpaceNoExt, 5);

    // Id layout group sizes by family.
    auto familyCount = [](int from, int to, int fam) {
        int n = 0;
        // Both ends are included, and the comparison adds 1 or 0.
        for (int id = from; id <= to; ++id)
            n += getInstSet(id) == fam;
        return n;
    };
    // The group sizes must agree with the family totals: 1 + 146 + 3 = 150 for one family and 2 +
    // 46 + 2 = 50 for the other.
    EXPECT_EQ(familyCount(1, 3, KD_FAMILY_MELL), 1);
    EXPECT_EQ(familyCount(1, 3, KD_FAMILY_LORN), 2);
    EXPECT_EQ(familyCount(4, 195, KD_FAMILY_MELL), 146);
    EXPECT_EQ(familyCount(4, 195, KD_FAMILY_LORN), 46);
    EXPECT_EQ(familyCount(372, 376, KD_FAMILY_LORN), 2);
    EXPECT_EQ(familyCount(372, 376, KD_FAMILY_MELL), 3);

    const int M = KD_FAMILY_MELL, N = KD_FAMILY_NEDD, L = KD_FAMILY_LORN, R = KD_FAMILY_RUSK;
    // Page counts follow from the program sizes below: 512, 1024 and 2048 locations fit one page,
    // so 8 + 32 + 45 = 85.
    EXPECT_EQ(pages[M], (Counts{{1, 85}, {2, 43}, {3, 2}, {4, 20}}));
    EXPECT_EQ(program[M], (Counts{{512, 8}, {1024, 32}, {2048, 45}, {4096, 43}, {6144, 2}, {8192, 20}}));
    EXPECT_EQ(banks[M], (Counts{{1, 1}, {2, 73}, {4, 76}}));
    EXPECT_EQ(data[M], (Counts{{128, 1}, {256, 73}, {512, 76}}));
    EXPECT_EQ(gpr[M], (Counts{{0x20, 134}, {0x40, 10}, {0x0C, 6}}));

    EXPECT_EQ(pages[N], (Counts{{1, 7}, {2, 4}}));
    EXPECT_EQ(program[N], (Counts{{2048, 3}, {4096, 2}, {8192, 2}, {16384, 4}}));
    EXPECT_EQ(banks[N], (Counts{{4, 6}, {8, 5}}));
    EXPECT_EQ(data[N], (Counts{{1024, 6}, {2048, 5}}));
    EXPECT_EQ(gpr[N], (Counts{{0x20, 11}}));

    EXPECT_EQ(pages[L], (Counts{{1, 23}, {2, 16}, {4, 11}}));
    EXPECT_EQ(program[L], (Counts{{256, 3}, {384, 1}, {512, 19}, {1024, 16}, {2048, 11}}));
    EXPECT_EQ(banks[L], (Counts{{1, 26}, {2, 8}, {3, 1}, {4, 14}, {8, 1}}));
    EXPECT_EQ(data[L], (Counts{{32, 26}, {64, 8}, {80, 1}, {128, 14}, {256, 1}}));
    EXPECT_EQ(gpr[L], (Counts{{0x07, 15}, {0x08, 27}, {0x09, 1}, {0x0A, 2}, {0x0D, 1}, {0x10, 4}}));

    // A page of this family spans the whole program space, so a device has one page, or none when
    // it has no program memory.
    EXPECT_EQ(pages[R], (Counts{{0, 2}, {1, 163}}));
    EXPECT_EQ(program[R],
              (Counts{{0, 2}, {4096, 6}, {8184, 2}, {8192, 12}, {12288, 2}, {16376, 4}, {16384, 26},
                      {24576, 2}, {32760, 6}, {32768, 31}, {49152, 11}, {65528, 9}, {65536, 15},
                      {81920, 2}, {98296, 7}, {98304, 5}, {131064, 7}, {131072, 5}, {2097152, 11}}));
    // Bank counts follow from the data sizes below, rounded up: 3936 and 3968 both need 16 banks
    // of 256, so 41 + 8 = 49.
    EXPECT_EQ(banks[R], (Counts{{1, 5}, {2, 13}, {3, 28}, {4, 12}, {6, 22}, {8, 14}, {13, 14}, {15, 8}, {16, 49}}));
    EXPECT_EQ(data[R], (Counts{{256, 5}, {512, 13}, {640, 2}, {768, 26}, {1024, 12}, {1408, 2}, {1536, 20},
                               {2048, 14}, {3328, 14}, {3840, 8}, {3936, 41}, {3968, 8}}));
}

// The telling rows exist with their values; the default device (id 290) has
// the values of 9R6416; ids 207-210 are the four Rusk names that sort first.
TEST(KdprocTable, TellingRows)
{
    // Filled by position from the rows below, with the numeric family code. For the Rusk rows gpr
    // is 0 and is not compared.
    struct Row {
        const char *name;
        int family;
        uint32_t pages, program, banks, data, gpr;
        int ext;
    };
    const Row rows[] = {
        {"9M20A", 1, 1, 1024, 2, 256, 0x20, 0},   {"9M84B", 1, 4, 8192, 4, 512, 0x20, 0},
        {"9M63C", 1, 3, 6144, 4, 512, 0x20, 0},   {"9M12D", 1, 1, 512, 2, 256, 0x0C, 0},
        {"9N164", 2, 2, 16384, 8, 2048, 0x20, 0}, {"9L025", 3, 1, 256, 1, 32, 0x10, 0},
        {"9L038", 3, 1, 384, 1, 32, 0x08, 0},     {"9L208", 3, 2, 1024, 3, 80, 0x08, 0},
        {"9L428", 3, 4, 2048, 8, 256, 0x0A, 0},   {"9R6416", 4, 1, 65536, 16, 3968, 0, 1},
        {"9R1287", 4, 1, 131064, 16, 3936, 0, 1}, {"9R163", 4, 1, 16384, 3, 768, 0, 0},
        {"9R006", 4, 0, 0, 6, 1536, 0, 0},        {"9R2M15", 4, 1, 2097152, 15, 3840, 0, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        int32_t id = 0;
        // Must stop on failure: id would still be 0, and the queries below end the program for
        // that id.
        ASSERT_EQ(convertQelProcName(r.name, &id), 1);
        EXPECT_EQ(getInstSet(id), r.family);
        EXPECT_EQ(getNumberOfPages(id), r.pages);
        EXPECT_EQ(getProgramLocations(id), r.program);
        EXPECT_EQ(getNumberOfBanks(id), r.banks);
        EXPECT_EQ(getDataLocations(id), r.data);
        if (r.family != KD_FAMILY_RUSK) {
            EXPECT_EQ(firstGpr(id), r.gpr);
        }
        EXPECT_EQ(supports_extended_mode(id), r.ext);
    }

    int32_t id = 0;
    ASSERT_EQ(convertQelProcName("9R6416", &id), 1);
    EXPECT_EQ(id, 290);
    // Type numbers other programs rely on: the default device's, and those
    // of the four devices without LFSR.
    EXPECT_EQ(getQelProcType(290), 0x4620);
    EXPECT_EQ(getQelProcType(207), 0x8242);
    EXPECT_EQ(getQelProcType(208), 0x8252);
    EXPECT_EQ(getQelProcType(209), 0x8442);
    EXPECT_EQ(getQelProcType(210), 0x8452);

    std::set<std::string> rusk;
    for (int32_t i = 207; i <= 371; ++i)
        rusk.insert(upper(getQelProcName(i)));
    // A std::set iterates in ascending order, so its first four elements are the smallest names of
    // the group.
    auto it = rusk.begin();
    for (int32_t i = 207; i <= 210; ++i, ++it)
        EXPECT_EQ(upper(getQelProcName(i)), *it);
}

TEST(KdprocLookup, RoundTrips)
{
    for (int32_t id = 1; id <= KD_NUM_DEVICES; ++id) {
        EXPECT_EQ(convertQelProcType(getQelProcType(id)), id);
        EXPECT_EQ(isQelProcTypeSupported(getQelProcType(id)), 1);
        // -5 is no valid id, so a lookup that reports a match without storing the id fails the
        // comparison.
        int32_t back = -5;
        ASSERT_EQ(convertQelProcName(getQelProcName(id), &back), 1) << id;
        EXPECT_EQ(back, id);
    }
    // These lie outside the range 0x0500 to 0xF946 that the table test demands; the last two do
    // not even fit in 16 bits.
    for (int32_t t : {0, 1, 0xFFFF, 0x10000, -1})
        EXPECT_EQ(isQelProcTypeSupported(t), 0) << t;
}

TEST(KdprocLookup, NamesIgnoreCaseAndMatchInFull)
{
    int32_t id = 0;
    ASSERT_EQ(convertQelProcName("9R6416", &id), 1);
    const int32_t want = id;
    for (const char *n : {"9r6416", "9R6416", "9r6416"}) {
        // Cleared for each spelling, so that an id left from the previous lookup cannot pass.
        id = 0;
        EXPECT_EQ(convertQelProcName(n, &id), 1) << n;
        EXPECT_EQ(id, want);
    }
    // A name with lower-case letters is found in upper case and mixed case.
    ASSERT_EQ(convertQelProcName("RF9M22C", &id), 1);
    // The table gives back its own spelling, whatever case was asked for.
    EXPECT_STREQ(getQelProcName(id), "rf9M22C");
    EXPECT_EQ(convertQelProcName("Rf9m22c", &id), 1);
    EXPECT_STREQ(getQelProcName(id), "rf9M22C");

    for (const char *n : {"", "Rusk", "rusk", " 9R6416", "9R6416 ", "PIC9R6416", "9R641", "9R64166", "9R6416\t"}) {
        // A marker value that shows a failed lookup leaves the output untouched. The names include
        // near misses: a character short, one too many, and surrounding blanks.
        id = 1234;
        EXPECT_EQ(convertQelProcName(n, &id), 0) << '"' << n << '"';
        EXPECT_EQ(id, 1234) << "output changed for \"" << n << '"';
    }
}

TEST(KdprocBanking, BankNumberOffsetAndGpr)
{
    int32_t mell = 0, lorn = 0, nedd = 0, rusk = 0;
    ASSERT_TRUE(convertQelProcName("9M20A", &mell));   // first general-purpose offset 0x20
    ASSERT_TRUE(convertQelProcName("9L025", &lorn));
    ASSERT_TRUE(convertQelProcName("9N164", &nedd));
    ASSERT_TRUE(convertQelProcName("9R163", &rusk));

    // Banks here hold 128 locations: 0x1A0 is 416 = 3 * 128 + 32, so bank 3, offset 0x20.
    EXPECT_EQ(getDataBankNumber(mell, 0x1A0), 3);
    EXPECT_EQ(getDataBankOffset(mell, 0x1A0), 0x20);
    // Banks of 32: 0x3F is 63 = 1 * 32 + 31.
    EXPECT_EQ(getDataBankNumber(lorn, 0x3F), 1);
    EXPECT_EQ(getDataBankOffset(lorn, 0x3F), 0x1F);
    for (int32_t id : {rusk, nedd}) {
        EXPECT_EQ(getDataBankNumber(id, 0xF60), 15);
        EXPECT_EQ(getDataBankOffset(id, 0xF60), 0x60);
    }
    // The bank number keeps 16 bits.
    EXPECT_EQ(getDataBankNumber(lorn, 0x200000), 0);
    // 0xFFFFFFFF / 256 is 0xFFFFFF, whose low 16 bits are 0xFFFF. Above, 0x200000 / 32 is 0x10000,
    // whose low 16 bits are 0.
    EXPECT_EQ(getDataBankNumber(rusk, 0xFFFFFFFFu), 0xFFFF);

    // Offset 0x20 of bank 1 is the first general-purpose one; 0x11F, at offset 0x1F, lies just
    // below.
    EXPECT_EQ(isGpr(nedd, 0x120), 1);
    EXPECT_EQ(isGpr(nedd, 0x11F), 0);
    // With banks of 128, 0xA0 has offset 0x20 and 0x9F has offset 0x1F.
    EXPECT_EQ(isGpr(mell, 0xA0), 1);
    EXPECT_EQ(isGpr(mell, 0x9F), 0);
    // Only the offset counts, also beyond the device's data memory.
    EXPECT_EQ(isGpr(mell, 0x7FA0), 1);
    // This device starts at offset 0x10. 0x1F is above it, while 0x2F has offset 0x0F and so fails
    // despite the higher address.
    EXPECT_EQ(isGpr(lorn, 0x1F), 1);
    EXPECT_EQ(isGpr(lorn, 0x2F), 0);
    for (uint32_t a : {0u, 0xFFFu, 0xFFFFFFFFu})
        EXPECT_EQ(isGpr(rusk, a), 1);

    int32_t romless = 0;
    ASSERT_TRUE(convertQelProcName("9R006", &romless));
    EXPECT_EQ(getNumberOfPages(romless), 0u);
    EXPECT_EQ(getProgramLocations(romless), 0u);
}

TEST(KdprocDeathTest, BadIdsAndTypesAbort)
{
    // This style runs the test binary anew for each death check instead of continuing in a forked
    // copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The first and last valid ids must answer normally, so the failures below mark the exact ends
    // of the range.
    EXPECT_EQ(getInstSet(1), getInstSet(1));
    EXPECT_NE(getQelProcName(376), nullptr);
    for (int32_t bad : {0, -1, 377}) {
        SCOPED_TRACE(bad);
        EXPECT_DEATH(getInstSet(bad), "kdproc, line [0-9]+");
        EXPECT_DEATH(getQelProcName(bad), "kdproc");
        EXPECT_DEATH(getQelProcType(bad), "kdproc");
        EXPECT_DEATH(getDataBankNumber(bad, 0), "kdproc");
        EXPECT_DEATH(getDataBankOffset(bad, 0), "kdproc");
        EXPECT_DEATH(isGpr(bad, 0), "kdproc");
        EXPECT_DEATH(getRomWidth(bad), "kdproc");
        EXPECT_DEATH(getRamWidth(bad), "kdproc");
        EXPECT_DEATH(getNumberOfPages(bad), "kdproc");
        EXPECT_DEATH(getProgramLocations(bad), "kdproc");
        EXPECT_DEATH(getLocationsPerPage(bad), "kdproc");
        EXPECT_DEATH(getNumberOfBanks(bad), "kdproc");
        EXPECT_DEATH(getDataLocations(bad), "kdproc");
        EXPECT_DEATH(getLocationsPerBank(bad), "kdproc");
        EXPECT_DEATH(getMaxROMAddr(bad), "kdproc");
        EXPECT_DEATH(getMaxRAMAddr(bad), "kdproc");
        EXPECT_DEATH(supports_extended_mode(bad), "kdproc");
    }
    // An unknown type number stops the program as a bad id does, unlike isQelProcTypeSupported,
    // which answers 0.
    EXPECT_DEATH(convertQelProcType(0x10000), "kdproc, line [0-9]+");
    EXPECT_DEATH(convertQelProcType(0), "kdproc");
}

namespace {
// Ends the process itself with status 7, a value the test can recognise as coming from this hook.
[[noreturn]] void testHook(const char *cond, const char *file, int line)
{
    std::fprintf(stderr, "hook stop in %s at %d\n", file, line);
    std::exit(7);
}
} // namespace

TEST(KdprocDeathTest, InstalledHookEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process, so the hook is not installed for the tests in the
    // parent.
    EXPECT_EXIT(
        {
            kd_set_assert_hook(testHook);
            getRomWidth(377);
        },
        ::testing::ExitedWithCode(7), "hook stop in kdproc at [0-9]+");
}
