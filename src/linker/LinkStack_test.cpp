#include <gtest/gtest.h>

#include "LinkFixture_test.h"
#include "UtMisc.h"

TEST(LinkStackTest, ImageAndTableSizes)
{
    struct Case {
        InstSet family;
        uint32_t image10, table3; // image of 10 bytes, table of three sections
        bool wide;
    } cases[] = {
        {KD_FAMILY_MELL, 20, 40, false}, // 14-bit words hold a byte each
        {KD_FAMILY_LORN, 20, 40, false},
        {KD_FAMILY_NEDD, 10, 20, false},
        {KD_FAMILY_RUSK, 10, 38, true}, // program addresses above 0xFFFF
    };
    for (const Case &c : cases) {
        LinkSetup s(c.family);
        EXPECT_EQ(c.image10, s.l.getInitImageSize(10)) << c.family;
        EXPECT_EQ(c.wide, s.l.wideInitEntries()) << c.family;
        for (const char *n : {".a", ".b", ".c"}) {
            s.l.cScnType[n] = Coff::data;
            s.l.cScnSize[n] = 1;
        }
        s.l.cScnType[".e"] = Coff::data; // empty: no entry
        s.l.cScnSize[".e"] = 0;
        s.l.cScnType[".u"] = Coff::bss;
        s.l.cScnSize[".u"] = 4;
        EXPECT_EQ(c.table3, s.l.getInitTableSize()) << c.family;
    }
    LinkSetup none(KD_FAMILY_MELL);
    EXPECT_EQ(4u, none.l.getInitTableSize()) << "the count alone, in two words";
    none.l.AddStripSection(".cinit");
    EXPECT_EQ(0u, none.l.getInitTableSize());

    EXPECT_EQ(".data_i", Linker::getInitImageName(".data"));
    EXPECT_EQ(".data", Linker::getInitRamName(".data_i"));
    EXPECT_EQ("_i", Linker::getInitRamName("_i"));
    EXPECT_EQ("x_i", Linker::getInitRamName("x_i_i"));
    EXPECT_EQ(".data", Linker::getInitRamName(".data"));
}

// Places and loads the inputs and builds the table.
static bool linkThrough(LinkSetup &s)
{
    return s.place() && s.l.loadSections(s.e) && s.l.buildInitTable(s.e);
}

TEST(LinkStackTest, TableContents)
{
    {
        LinkSetup s(KD_FAMILY_NEDD);
        s.code("page", 0x10, 0xFF);
        s.data("gpr", 0x20, 0xFF);
        s.section(".b", "", "gpr");
        s.section(".a", "", "gpr");
        Coff &m = s.module("a.o");
        addScn(m, ".b", STYP_DATA, 3);
        addScn(m, ".a", STYP_DATA, 2);
        addScn(m, "MATH_DATA", STYP_DATA, 0); // kept although empty: no entry
        ASSERT_TRUE(linkThrough(s)) << s.e;
        const uint32_t ia = s.at(".a_i"), ib = s.at(".b_i");
        EXPECT_EQ(0x20u, s.at(".b"));
        EXPECT_EQ(0x23u, s.at(".a"));
        const uint8_t expected[] = {2, 0,
                                    uint8_t(ia), uint8_t(ia >> 8), 0x23, 0, 2, 0,
                                    uint8_t(ib), uint8_t(ib >> 8), 0x20, 0, 3, 0};
        EXPECT_EQ(Data(sizeof expected, expected), s.l.cInitTable);
        EXPECT_EQ(0x10u, s.l.cCinitSym.n_value);
        EXPECT_EQ(14u, s.l.cScnMem[".cinit"]->getAllocatedSize(".cinit"));
    }
    {
        // 32-bit fields after a 16-bit count.
        LinkSetup s(KD_FAMILY_RUSK);
        s.code("page", 0x20000, 0x200FF);
        s.data("gpr", 0x100, 0x1FF);
        addScn(s.module("a.o"), ".d", STYP_DATA, 5);
        ASSERT_TRUE(linkThrough(s)) << s.e;
        const uint32_t image = s.at(".d_i");
        EXPECT_EQ(0x20000u, s.at(".cinit"));
        EXPECT_EQ(0x2000Eu, image); // after the 14-byte table
        uint8_t expected[14] = {1, 0};
        putLE32(expected + 2, image);
        putLE32(expected + 6, 0x100);
        putLE32(expected + 10, 5);
        EXPECT_EQ(Data(14, expected), s.l.cInitTable);
    }
    {
        // Without initialised data the table holds its count 0.
        LinkSetup s(KD_FAMILY_MELL);
        s.code("page", 0, 0xFF);
        addScn(s.module("a.o"), ".c", STYP_TEXT, 2);
        ASSERT_TRUE(linkThrough(s)) << s.e;
        EXPECT_EQ(Data(2), s.l.cInitTable);
        EXPECT_EQ(4u, s.l.cScnMem[".cinit"]->getAllocatedSize(".cinit"));
    }
}

TEST(LinkStackTest, StrippedTable)
{
    {
        LinkSetup s(KD_FAMILY_NEDD);
        s.code("page", 0, 0xFF);
        s.l.AddStripSection(".cinit");
        addScn(s.module("a.o"), ".c", STYP_TEXT, 2);
        ASSERT_TRUE(s.place()) << s.e;
        EXPECT_EQ(0u, s.l.cScnMem[".cinit"]->getAllocatedSize(".cinit"));
    }
    {
        // Stripping a table with entries would lose the initial values: the link fails.
        LinkSetup s(KD_FAMILY_NEDD);
        s.code("page", 0, 0xFF);
        s.data("gpr", 0, 0xFF);
        s.l.AddStripSection(".cinit");
        addScn(s.module("a.o"), ".d", STYP_DATA, 2);
        EXPECT_FALSE(s.place());
        EXPECT_EQ("Section .cinit may not be stripped because it is not empty", s.e);
    }
}

TEST(LinkStackTest, PartsOfEachModule)
{
    LinkSetup s(KD_FAMILY_NEDD); // two bytes per program location
    s.code("page", 0x100, 0x1FF);
    s.data("gpr", 0, 0xFF);
    s.data("gpr2", 0x100, 0x1FF);
    s.section(".ov", "", "gpr2");
    s.section(".abso", "", "gpr2");
    Coff &a = s.module("a.o");
    addScn(a, ".d", STYP_BSS, 4);
    addScn(a, ".c", STYP_TEXT, 4);
    addScn(a, ".ov", STYP_BSS | STYP_OVERLAY, 6);
    addScn(a, ".abso", STYP_BSS | STYP_OVERLAY | STYP_ABS, 4, 0x180);
    Coff &b = s.module("b.o");
    addScn(b, ".d", STYP_BSS, 6);
    addScn(b, ".c", STYP_TEXT, 6);
    addScn(b, ".ov", STYP_BSS | STYP_OVERLAY, 3);
    addScn(b, ".abso", STYP_BSS | STYP_OVERLAY | STYP_ABS, 8, 0x180);
    ASSERT_TRUE(linkThrough(s)) << s.e;

    const uint32_t d = s.at(".d"), c = s.at(".c"), ov = s.at(".ov");
    Memory &data = *s.l.cScnMem[".d"], &code = *s.l.cScnMem[".c"], &ovm = *s.l.cScnMem[".ov"];
    EXPECT_EQ(d, data.getLoadedStart("a.o", ".d"));
    EXPECT_EQ(d + 4, data.getLoadedStart("b.o", ".d"));
    EXPECT_EQ(6u, data.getLoadedSize("b.o", ".d"));
    EXPECT_EQ(c + 2, code.getLoadedStart("b.o", ".c")) << "4 bytes take 2 locations";
    EXPECT_EQ(ov, ovm.getLoadedStart("a.o", ".ov"));
    EXPECT_EQ(ov, ovm.getLoadedStart("b.o", ".ov"));
    EXPECT_EQ(6u, ovm.getAllocatedSize(".ov"));
    // Every part of an absolute overlay section keeps its own size.
    EXPECT_EQ(0x180u, ovm.getLoadedStart("b.o", ".abso"));
    EXPECT_EQ(4u, ovm.getLoadedSize("a.o", ".abso"));
    EXPECT_EQ(8u, ovm.getLoadedSize("b.o", ".abso"));
    EXPECT_EQ(8u, ovm.getAllocatedSize(".abso"));
}

TEST(LinkStackTest, PartsTheMemoryCannotRecord)
{
    // Odd parts in two-byte locations: 3 + 3 bytes are allocated three
    // locations but need four; 3 + 2 bytes fit three locations, but the
    // second part, starting at byte 4, ends past the section's 5 bytes.
    for (uint32_t second : {3u, 2u}) {
        LinkSetup s(KD_FAMILY_NEDD);
        s.code("page", 0, 0xFF);
        addScn(s.module("a.o"), ".rd", STYP_DATA_ROM, 3);
        addScn(s.module("b.o"), ".rd", STYP_DATA_ROM, second);
        ASSERT_TRUE(s.place()) << s.e;
        EXPECT_FALSE(s.l.loadSections(s.e)) << second;
        EXPECT_EQ("section '.rd' can not be loaded: its parts of odd size need more locations "
                  "than the section's length.",
                  s.e);
        EXPECT_FALSE(s.l.cScnMem[".rd"]->isLoaded("a.o", ".rd")) << "nothing loaded";
    }
    {
        // Odd sizes that still fit: in a byte-addressed memory, and in an overlay.
        LinkSetup s(KD_FAMILY_NEDD);
        s.code("page", 0, 0xFF);
        s.data("gpr", 0, 0xFF);
        addScn(s.module("a.o"), ".rd", STYP_DATA_ROM | STYP_OVERLAY, 3);
        addScn(s.module("b.o"), ".rd", STYP_DATA_ROM | STYP_OVERLAY, 3);
        addScn(s.module("a.o"), ".u", STYP_BSS, 3);
        addScn(s.module("b.o"), ".u", STYP_BSS, 3);
        // An odd part last: 2 + 3 bytes end with the section.
        addScn(s.module("a.o"), ".rl", STYP_DATA_ROM, 2);
        addScn(s.module("b.o"), ".rl", STYP_DATA_ROM, 3);
        // Absolute parts of odd size record their own size, not the rounded one.
        addScn(s.module("a.o"), ".ao", STYP_DATA_ROM | STYP_ABS | STYP_OVERLAY, 3, 0x80);
        addScn(s.module("b.o"), ".ao", STYP_DATA_ROM | STYP_ABS | STYP_OVERLAY, 5, 0x80);
        addScn(s.module("a.o"), ".a3", STYP_DATA_ROM | STYP_ABS, 3, 0x90);
        ASSERT_TRUE(linkThrough(s)) << s.e;
        Memory &page = s.l.cCodePage.front();
        EXPECT_EQ(3u, page.getLoadedSize("a.o", ".ao"));
        EXPECT_EQ(5u, page.getLoadedSize("b.o", ".ao"));
        EXPECT_EQ(3u, page.getLoadedSize("a.o", ".a3"));
        EXPECT_EQ(4u, page.getAllocatedSize(".a3"));
    }
    {
        // Two library members of one name in one section.
        LinkSetup s(KD_FAMILY_NEDD);
        s.code("page", 0, 0xFF);
        addScn(s.module("main.o"), ".c", STYP_TEXT, 2);
        addScn(s.module("m.o"), ".c", STYP_TEXT, 2);
        addScn(s.module("m.o"), ".c", STYP_TEXT, 2);
        ASSERT_TRUE(s.place()) << s.e;
        EXPECT_FALSE(s.l.loadSections(s.e));
        EXPECT_EQ("section '.c' has more than one part from modules named 'm.o'.", s.e);
    }
}
