/*
 * Runs the whole placement on small links and checks where each section ends up. A test declares
 * memories and directives, adds sections to a module and calls place(); where() then gives the
 * name of the memory and at() the address. The order of the calls matters, as place() works on
 * what has been set up by then. Expected addresses follow from the placement order and from how
 * many bytes one program location holds, so a change to either shows up as shifted numbers.
 */
#include <gtest/gtest.h>

#include "LinkFixture_test.h"

TEST(LinkAllocTest, BestFitAmongMemoriesAndInside)
{
    LinkSetup s(KD_FAMILY_RUSK);
    s.l.AddStripSection(".cinit"); // an empty table then takes no room
    s.code("small", 0x1000, 0x107F); // largest hole 0x80
    s.code("big", 0x2000, 0x21FF);   // largest hole 0x200
    Coff &m = s.module("a.o");
    addScn(m, ".c40", STYP_TEXT, 0x40);
    addScn(m, ".c100", STYP_TEXT, 0x100);
    ASSERT_TRUE(s.place()) << s.e;
    // Largest first: 0x100 only fits "big"; then 0x40 goes to the memory
    // whose largest hole is the smallest that takes it.
    EXPECT_EQ("big", s.where(".c100"));
    // Placing .c100 first leaves "big" a hole of 0x100, still larger than the 0x80 of "small", so
    // .c40 goes to "small".
    EXPECT_EQ(0x2000u, s.at(".c100"));
    EXPECT_EQ("small", s.where(".c40"));
    EXPECT_EQ(0x1000u, s.at(".c40"));

    // Equal largest holes: list order.
    LinkSetup t(KD_FAMILY_RUSK);
    t.l.AddStripSection(".cinit");
    t.code("p0", 0x000, 0x0FF);
    t.code("p1", 0x100, 0x1FF);
    addScn(t.module("a.o"), ".c", STYP_TEXT, 0x10);
    // Both pages offer a hole of 0x100; the stable sort keeps p0 in front.
    ASSERT_TRUE(t.place()) << t.e;
    EXPECT_EQ("p0", t.where(".c"));
}

// A protected memory takes sections that a directive or a fixed address puts there, and no others.
TEST(LinkAllocTest, ProtectedMemories)
{
    {
        LinkSetup s(KD_FAMILY_RUSK);
        s.code("prot", 0, 0xFF, true);
        s.section(".cinit", "prot", ""); // the table only goes there by directive
        addScn(s.module("a.o"), ".c", STYP_TEXT, 0x10);
        EXPECT_FALSE(s.place());
        // The page has ample room for 0x10 bytes; the section fails because a protected memory is
        // never a candidate without a directive.
        EXPECT_EQ("section '.c' can not fit the section. Section '.c' length=0x00000010", s.e);
    }
    {
        LinkSetup s(KD_FAMILY_RUSK);
        s.code("prot", 0, 0xFF, true);
        s.code("open", 0x100, 0x1FF);
        s.section(".c", "prot", "");
        Coff &m = s.module("a.o");
        addScn(m, ".c", STYP_TEXT, 0x10);
        // No directive names .abs. Its address alone leads to "prot".
        addScn(m, ".abs", STYP_TEXT | STYP_ABS, 0x10, 0x40);
        addScn(m, ".free", STYP_TEXT, 0x10);
        ASSERT_TRUE(s.place()) << s.e;
        EXPECT_EQ("prot", s.where(".c"));
        EXPECT_EQ("prot", s.where(".abs"));
        EXPECT_EQ(0x40u, s.at(".abs"));
        EXPECT_EQ("open", s.where(".free"));
    }
}

TEST(LinkAllocTest, AlignmentOfCodeInByteAddressedMemory)
{
    {
        LinkSetup s(KD_FAMILY_RUSK);
        s.l.AddStripSection(".cinit");
        s.code("page", 0x101, 0x1FF);
        Coff &m = s.module("a.o");
        addScn(m, ".c", STYP_TEXT, 0x10);
        ASSERT_TRUE(s.place()) << s.e;
        // The page begins at an odd address, so the code moves up by one.
        EXPECT_EQ(0x102u, s.at(".c"));
        // The skipped location stays free.
        EXPECT_EQ(0x101u, s.l.cCodePage.front().holes().front().getStart());
    }
    {
        LinkSetup s(KD_FAMILY_RUSK);
        s.l.AddStripSection(".cinit");
        s.code("page", 0x101, 0x1FF);
        // ROM data has alignment 1, so it keeps the odd start that code may not have.
        addScn(s.module("a.o"), ".rd", STYP_DATA_ROM, 3);
        ASSERT_TRUE(s.place()) << s.e;
        EXPECT_EQ(0x101u, s.at(".rd"));
    }
    {
        LinkSetup s(KD_FAMILY_MELL); // 14-bit words: no alignment
        s.l.AddStripSection(".cinit");
        s.code("page", 0x101, 0x1FF);
        addScn(s.module("a.o"), ".c", STYP_TEXT, 4);
        // An odd address is accepted here. The 4 bytes must also take fewer than 4 locations, or
        // they would run to 0x200, past the end of the page.
        addScn(s.module("b.o"), ".abs", STYP_TEXT | STYP_ABS, 4, 0x1FD);
        ASSERT_TRUE(s.place()) << s.e;
        EXPECT_EQ(0x101u, s.at(".c"));
        EXPECT_EQ(0x1FDu, s.at(".abs"));
    }
}

// Each row places a single section ".s" and expects the exact message. Rows without a directive go
// through the unassigned allocators, the others through the assigned ones; in the latter the "can
// not fit" messages end with a full stop.
TEST(LinkAllocTest, FailureMessages)
{
    struct Case {
        // `paddr` matters only for the absolute rows; the others leave it 0.
        uint32_t flags, size, paddr;
        std::string rom, ram; // SECTION directive, when either is set
        std::string error;
    } cases[] = {
        {STYP_TEXT | STYP_ABS, 4, 0x41, "", "",
         "Absolute code section '.s' must start at a word-aligned address."},
        {STYP_TEXT | STYP_ABS, 4, 0x41, "page", "",
         "Absolute code section '.s' must start at a word-aligned address."},
        {STYP_TEXT | STYP_ABS, 0x10, 0xF8, "", "",
         "section '.s' can not fit the absolute section. Section '.s' start=0x000000f8, "
         "length=0x00000010"},
        {STYP_TEXT | STYP_ABS, 0x10, 0xF8, "page", "",
         "section '.s' has a memory 'page' which can not fit the absolute section. Section "
         "'.s' start=0x000000f8, length=0x00000010."},
        {STYP_TEXT, 0x200, 0, "", "",
         "section '.s' can not fit the section. Section '.s' length=0x00000200"},
        {STYP_TEXT, 0x200, 0, "page", "",
         "section '.s' has a memory 'page' which can not fit the section. Section '.s' "
         "length=0x00000200."},
        // A memory of another kind is not in the section's list.
        {STYP_TEXT, 4, 0, "gpr", "",
         "section '.s' has a memory 'gpr' which is not defined in the linker command file."},
        {STYP_TEXT | STYP_ABS, 4, 0x40, "gpr", "",
         "section '.s' has a memory 'gpr' which is not defined in the linker command file."},
        {STYP_BSS, 4, 0, "", "acc",
         "section '.s' has a memory 'acc' which is not defined in the linker command file."},
    };
    // A new linker for each row, so no earlier placement can affect the result. The page ends at
    // 0xFF: 0x10 bytes from 0xF8 would reach 0x107, and 0x200 bytes exceed the whole page.
    for (const Case &c : cases) {
        LinkSetup s(KD_FAMILY_RUSK);
        s.code("page", 0, 0xFF);
        s.data("gpr", 0, 0xFF);
        s.access("acc", 0x100, 0x10F);
        addScn(s.module("a.o"), ".s", c.flags, c.size, c.paddr);
        if (!c.rom.empty() || !c.ram.empty())
            s.l.cSectionDescs.push_back(SectionDesc(".s", c.rom, c.ram));
        EXPECT_FALSE(s.place()) << c.error;
        EXPECT_EQ(c.error, s.e);
        // count() is used because operator[] would create the entry it is looking for.
        EXPECT_EQ(0u, s.l.cScnMem.count(".s"));
    }
}

TEST(LinkAllocTest, DataKindsChooseTheirList)
{
    LinkSetup s(KD_FAMILY_RUSK);
    s.code("page", 0, 0xFF);
    s.data("gpr", 0, 0x7F);
    s.share("sh", 0x80, 0x8F);
    s.access("acc", 0x90, 0x9F);
    Coff &m = s.module("a.o");
    addScn(m, ".d", STYP_BSS, 4);
    // Carries both flags, to show that shared wins over access.
    addScn(m, ".sh", STYP_BSS | STYP_SHARED | STYP_ACCESS, 4);
    addScn(m, ".acc", STYP_BSS | STYP_ACCESS, 4);
    addScn(m, ".rd", STYP_DATA_ROM, 4);
    ASSERT_TRUE(s.place()) << s.e;
    EXPECT_EQ("gpr", s.where(".d"));
    EXPECT_EQ("sh", s.where(".sh"));
    EXPECT_EQ("acc", s.where(".acc"));
    EXPECT_EQ("page", s.where(".rd"));
}

// Follows one link through the steps: absolute, stack and table, assigned, then the rest by size.
// Each address is the end of the section placed before it, so the numbers spell out the order.
TEST(LinkAllocTest, PlacementOrder)
{
    LinkSetup s(KD_FAMILY_NEDD); // 16-bit tables, 2 bytes per program location
    s.code("page", 0, 0xFF);
    s.data("gpr", 0, 0xFF);
    s.data("stk", 0x100, 0x10F); // just the stack
    s.section(".asg", "", "gpr");
    s.section(".none", "page", ""); // names no section: ignored
    s.l.cHasStackDesc = true;
    // The stack is as long as the bank "stk", which leaves no hole there for the data sections.
    s.l.cStackDesc = StackDesc(0x10, "stk");
    Coff &m = s.module("a.o");
    addScn(m, ".eq_a", STYP_BSS, 8);
    addScn(m, ".eq_b", STYP_BSS, 8);
    addScn(m, ".big", STYP_BSS, 0x20);
    addScn(m, ".asg", STYP_BSS, 2);
    // Takes 0 to 3, so the free part of "gpr" starts at 4.
    addScn(m, ".abs", STYP_BSS | STYP_ABS, 4, 0);
    addScn(m, ".idata", STYP_DATA, 6);
    addScn(m, ".code", STYP_TEXT, 0x10);
    ASSERT_TRUE(s.place()) << s.e;
    // Every data section here goes to the one hole of "gpr" that is left
    // after the absolute section, in the order of placement.
    EXPECT_EQ(0u, s.at(".abs"));
    EXPECT_EQ("stk", s.where(".stack"));
    EXPECT_EQ(0x100u, s.at(".stack"));
    EXPECT_EQ(0x04u, s.at(".asg")); // assigned: before all unassigned ones
    // .asg ends at 4 + 2 = 0x06, .big at 0x06 + 0x20 = 0x26, and the two equal sections at 0x2E
    // and 0x36. The 6 bytes of .idata come last as the smallest.
    EXPECT_EQ(0x06u, s.at(".big"));
    // Equal sizes: the later name first.
    EXPECT_EQ(0x26u, s.at(".eq_b"));
    EXPECT_EQ(0x2Eu, s.at(".eq_a"));
    EXPECT_EQ(0x36u, s.at(".idata"));
    // Program memory: the table (placed with the stack) first, then the code,
    // then the image after every section of non-zero size.
    EXPECT_EQ(0u, s.at(".cinit"));
    EXPECT_EQ(4u, s.at(".code")); // the table's 8 bytes take 4 locations
    // The 0x10 bytes of code take 8 locations, and 4 + 8 = 12.
    EXPECT_EQ(12u, s.at(".idata_i"));
    // No module defines this section; the placement gives it a type that belongs in program
    // memory.
    EXPECT_EQ(Coff::romdata, s.l.cScnType[".idata_i"]);
    // The unused directive must not leave an entry for its name behind.
    EXPECT_EQ(0u, s.l.cScnSize.count(".none"));
}

// Images and the table obey directives like sections do, but only ones that name a program memory.
TEST(LinkAllocTest, DirectivesOfImagesAndTheTable)
{
    LinkSetup s(KD_FAMILY_NEDD);
    s.code("p0", 0, 0xFF);
    s.code("p1", 0x100, 0x1FF);
    s.data("gpr", 0, 0xFF);
    // Without the directives p0 would win, as both pages are equally large and it comes first in
    // the list.
    s.section(".cinit", "p1", "");
    s.section(".id_i", "p1", "");
    addScn(s.module("a.o"), ".id", STYP_DATA, 4);
    ASSERT_TRUE(s.place()) << s.e;
    EXPECT_EQ(0x100u, s.at(".cinit"));
    // The table goes in at step 2, ahead of the assigned images. Its 8 bytes take 4 locations.
    EXPECT_EQ(0x100u + 4, s.at(".id_i")); // table of 2 + 6 bytes first
    // The table's symbol has to carry the address the table was given.
    EXPECT_EQ(0x100u, s.l.cCinitSym.n_value);

    struct Case {
        std::string name, error;
    } cases[] = {
        {".id_i", "section '.id_i' can not have a 'RAM' memory attribute specified in the "
                  "linker command file."},
        {".cinit", "section '.cinit' contains initialized rom data and can not have a 'RAM' "
                   "memory attribute specified in the linker command file."},
        // An activation record cannot be assigned.
        {".ar", "unknown section type for section '.ar'."},
    };
    // The same link each time; just the name in the directive changes, and with it the step that
    // refuses it. For .ar that is the pass over the directives, before activation records get
    // their turn.
    for (const Case &c : cases) {
        LinkSetup t(KD_FAMILY_NEDD);
        t.code("p0", 0, 0xFF);
        t.data("gpr", 0, 0xFF);
        t.section(c.name, "", "gpr");
        Coff &m = t.module("a.o");
        addScn(m, ".id", STYP_DATA, 4);
        addScn(m, ".ar", STYP_ACTREC, 4);
        EXPECT_FALSE(t.place());
        EXPECT_EQ(c.error, t.e);
    }
}

TEST(LinkAllocTest, StackPlacement)
{
    {
        LinkSetup s(KD_FAMILY_RUSK);
        s.code("page", 0, 0xFF);
        s.data("gpr", 0, 0xF);
        s.share("sh", 0x80, 0xFF);
        addScn(s.module("a.o"), ".c", STYP_TEXT, 2);
        // A link without a STACK directive is valid: the placement succeeds and no stack section
        // appears.
        ASSERT_TRUE(s.place()) << s.e;
        EXPECT_EQ("", s.where(".stack")) << "no STACK directive";
    }
    struct Case {
        std::string ram, where, error;
    } cases[] = {
        {"", "gpr", ""}, // data banks only, although the share bank is larger
        {"acc", "acc", ""},
        {"sh", "sh", ""},
        {"nowhere", "", "undefined DATABANK/SHAREBANK 'nowhere' for STACK. "},
    };
    for (const Case &c : cases) {
        LinkSetup s(KD_FAMILY_RUSK);
        s.code("page", 0, 0xFF);
        s.data("gpr", 0, 0xF);
        s.share("sh", 0x80, 0xFF);
        s.access("acc", 0x100, 0x10F);
        s.l.cHasStackDesc = true;
        s.l.cStackDesc = StackDesc(8, c.ram);
        addScn(s.module("a.o"), ".c", STYP_TEXT, 2);
        // Covers both outcomes: a row with no error text must succeed, a row with one must fail.
        EXPECT_EQ(c.error.empty(), s.place()) << c.ram;
        EXPECT_EQ(c.error, s.e);
        // An empty name means the stack was not placed.
        EXPECT_EQ(c.where, s.where(".stack"));
    }
}

TEST(LinkAllocTest, FailureKeepsEarlierPlacements)
{
    LinkSetup s(KD_FAMILY_RUSK);
    s.code("page", 0, 0x1F);
    Coff &m = s.module("a.o");
    addScn(m, ".abs", STYP_TEXT | STYP_ABS, 4, 0);
    addScn(m, ".fits", STYP_TEXT, 0x10);
    addScn(m, ".toolarge", STYP_TEXT, 0x40);
    EXPECT_FALSE(s.place());
    EXPECT_EQ("section '.toolarge' can not fit the section. Section '.toolarge' length=0x00000040",
              s.e);
    EXPECT_EQ(0u, s.at(".abs"));
    EXPECT_EQ(4u, s.at(".cinit"));
    // at() gives ~0u for a section without a place. .fits would still have had room, but the
    // larger section is tried first and its failure ends the placement.
    EXPECT_EQ(~0u, s.at(".fits"));
}
