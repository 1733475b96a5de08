/*
 * Checks how unused program memory is filled, from single holes up to whole code pages. The first
 * tests call buildOutputHole with a chosen range and compare the bytes, header and warning of the
 * section it adds. The page test runs placement, loading and the initialization table first,
 * because the holes are what those steps leave free. The last one adds enough sections for a name
 * to outgrow the section header.
 */
#include <gtest/gtest.h>

#include "ChildRun_test.h"
#include "LinkFixture_test.h"
#include "UtError.h"

namespace LinkFill_tests {

namespace {

Data bytes(std::vector<uint8_t> b) { return Data(static_cast<uint32_t>(b.size()), b.data()); }

} // namespace

// Words are written low byte first and the pattern restarts when it runs out. On Mell, 0x12345678
// over three locations gives 0x1234, 0x5678, 0x1234; it stops in mid-pattern and so warns. Decimal
// text keeps its low 16 bits: 70000 is 0x11170, which leaves 0x1170.
TEST(LinkFillTest, PatternOverOneHole)
{
    struct Case {
        InstSet family;
        uint32_t first, last;
        const char *fill;
        std::vector<uint8_t> expected;
        bool warns;
    } cases[] = {
        {KD_FAMILY_MELL, 0x10, 0x12, "0x3FFF", {0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F}, false},
        {KD_FAMILY_MELL, 0x10, 0x12, "0x12345678", {0x34, 0x12, 0x78, 0x56, 0x34, 0x12}, true},
        {KD_FAMILY_MELL, 0, 1, "65535", {0xFF, 0xFF, 0xFF, 0xFF}, false},
        {KD_FAMILY_MELL, 0, 1, "70000", {0x70, 0x11, 0x70, 0x11}, false},
        {KD_FAMILY_RUSK, 0, 4, "0x1234", {0x34, 0x12, 0x34, 0x12, 0x34}, true},
        {KD_FAMILY_RUSK, 0, 4, "4660", {0x34, 0x12, 0x34, 0x12, 0x34}, true},
        {KD_FAMILY_RUSK, 0, 3, "0x12345678", {0x34, 0x12, 0x78, 0x56}, false},
        // A pattern longer than the hole: its first words only.
        {KD_FAMILY_RUSK, 0, 2, "0x111122223333", {0x11, 0x11, 0x22}, true},
    };
    for (const Case &c : cases) {
        LinkSetup s(c.family);
        // One section already exists, so the new one gets number 2 while its name still counts
        // from 1.
        s.l.cOutput.cScnNum[1] = ".code";
        // The warning count is shared by the whole process, so only its change is compared.
        const int warnings = Error::warnings();
        Linker::buildOutputHole(&s.l, "page", c.first, c.last, c.fill);
        EXPECT_EQ(c.warns ? warnings + 1 : warnings, Error::warnings()) << c.fill;
        const Coff &out = s.l.cOutput;
        ASSERT_EQ(".fill_1", out.cScnNum.at(2)) << c.fill;
        EXPECT_EQ(bytes(c.expected), out.cRawData.at(".fill_1")) << c.fill;
        const scnhdr &h = out.cScnHdr.at(".fill_1");
        EXPECT_EQ(c.first, h.s_paddr);
        EXPECT_EQ(0u, h.s_vaddr);
        EXPECT_EQ(STYP_TEXT, h.s_flags);
    }
}

TEST(LinkFillTest, WarningText)
{
    ChildResult r = runChild([] {
        Error::verbose(true);
        LinkSetup s(KD_FAMILY_RUSK);
        // The hole is a single byte on Rusk, so the two-byte word is cut in half and the warning
        // is due.
        Linker::buildOutputHole(&s.l, "page", 0, 0, "0x3FFF");
    });
    EXPECT_EQ("Warning - Fill pattern for memory 'page' doesn't divide evenly into\n"
              "          unused program locations.  Last value was truncated.\n",
              r.out);
}

TEST(LinkFillTest, HolesOfCodePages)
{
    LinkSetup s(KD_FAMILY_MELL);
    auto page = [&](const char *name, uint32_t start, uint32_t end, bool prot, const char *fill) {
        // An empty pattern text also clears the flag passed before it, so such a page counts as
        // having no fill.
        Memory m(name, start, end, rom, prot, *fill != 0, fill);
        EXPECT_TRUE(s.l.AddCodePage(m, s.e)) << s.e;
    };
    page("plain", 0x000, 0x0FF, false, "");       // no pattern: never filled
    page("full", 0x100, 0x101, false, "0x3FFF");  // no hole left
    page("prot", 0x200, 0x20F, true, "0x3FFF");   // protected pages are filled too
    page("main", 0x300, 0x3FF, false, "0x0000");
    s.section(".full", "full", "");
    s.section(".abs", "main", "");
    Coff &a = s.module("a.o");
    addScn(a, ".full", STYP_TEXT, 4);
    addScn(a, ".abs", STYP_TEXT | STYP_ABS, 4, 0x310);
    ASSERT_TRUE(s.place()) << s.e;
    // The table must be built before the holes are filled, as it takes 0x300 and 0x301 of the main
    // page.
    ASSERT_TRUE(s.l.loadSections(s.e) && s.l.buildInitTable(s.e)) << s.e;
    // The output's section numbers are entered by hand here; with three in use, the fills start at
    // number 4.
    s.l.cOutput.cScnNum[1] = ".full";
    s.l.cOutput.cScnNum[2] = ".abs";
    s.l.cOutput.cScnNum[3] = ".cinit";
    s.l.buildOutputHoles();
    const Coff &out = s.l.cOutput;
    // The table and the absolute section split the main page; holes come
    // in the order the page keeps them, numbered after the other sections.
    ASSERT_EQ(0x300u, s.at(".cinit"));
    // Sizes are in bytes, two per location on Mell: the hole from 0x302 to 0x30F has 14 locations
    // and gives 28.
    std::map<uint32_t, uint32_t> fills; // start to size in bytes
    int n = 3;
    for (const auto &e : out.cScnNum) {
        if (e.first <= 3)
            continue;
        EXPECT_EQ(".fill_" + std::to_string(e.first - 3), e.second);
        fills[out.cScnHdr.at(e.second).s_paddr] = out.cRawData.at(e.second).size();
        ++n;
    }
    EXPECT_EQ((std::map<uint32_t, uint32_t>{
                  {0x200, 32}, {0x302, (0x310 - 0x302) * 2}, {0x312, (0x3FF - 0x312 + 1) * 2}}),
              fills);
    EXPECT_EQ(6, n);
    EXPECT_EQ(3, s.l.cFillCount);
}

// A section header holds names of up to eight characters. ".fill_99" just fits, while ".fill_100"
// has nine and must go to the string table.
TEST(LinkFillTest, HundredthFillSectionHasALongName)
{
    LinkSetup s(KD_FAMILY_RUSK);
    // Each hole is two bytes, exactly one pattern word, so none is truncated.
    for (uint32_t n = 0; n < 100; ++n)
        Linker::buildOutputHole(&s.l, "page", 2 * n, 2 * n + 1, "0x3FFF");
    const Coff &out = s.l.cOutput;
    ASSERT_EQ(".fill_100", out.cScnNum.at(100));
    const scnhdr &h = out.cScnHdr.at(".fill_100");
    EXPECT_EQ(".fill_100", Coff::getName(h, out.cStrTab));
    // Zero here marks the name as an offset into the string table. The first offset is 4 because
    // the table opens with its own four-byte length.
    EXPECT_EQ(0u, h.s_zeroes);
    EXPECT_EQ(4u, h.s_offset) << "first string of an empty table";
}

} // namespace LinkFill_tests
