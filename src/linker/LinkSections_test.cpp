/*
 * Runs the attribute merge and the directive check over tables of small cases and compares the
 * results and the exact error texts. The merge tests put modules into cCoff, call
 * buildSectionAttribs and read the linker's maps directly. The directive test does without modules
 * and writes the section's kind into cScnType itself. Each table case gets a fresh Linker, so no
 * map entries carry over to the next one.
 */
#include <gtest/gtest.h>

#include "LinkFixture_test.h"

namespace {

// The case tables fill this by position, so the order flags, size, address must stay.
struct Scn {
    uint32_t flags;
    uint32_t size;
    uint32_t paddr;
};

} // namespace

TEST(LinkSectionsTest, AttributeMerging)
{
    const uint32_t T = STYP_TEXT, D = STYP_DATA, A = STYP_ABS, O = STYP_OVERLAY,
                   S = STYP_SHARED, X = STYP_ACCESS;
    // A part with no flags has no kind. Alone it is an unknown section type, but after a text part
    // it is reported as a type mismatch, because the first part has already fixed the kind.
    struct Case {
        std::list<Scn> parts; // one module each, all of section ".s"
        std::string error;
        // A nonzero absSize also says that the merged section is absolute. The zeros in failing
        // cases are not compared with anything.
        uint32_t size, absStart, absSize;
    } cases[] = {
        {{{T, 10, 0}, {T, 6, 0}}, "", 16, 0, 0},
        {{{T | O, 10, 0}, {T | O, 6, 0}, {T | O, 12, 0}}, "", 12, 0, 0},
        {{{T | O, 12, 0}, {T | O, 12, 0}}, "", 12, 0, 0},
        {{{T | O | A, 4, 0x20}, {T | O | A, 8, 0x20}}, "", 8, 0x20, 8},
        {{{T | A, 4, 0x20}}, "", 4, 0x20, 4},
        {{{T | O | A, 4, 0x20}, {T | O | A, 8, 0x22}},
         "starting addresses for absolute overlay section '.s' do not match across all input "
         "files.", 0, 0, 0},
        {{{T | A, 4, 0x20}, {T, 4, 0}},
         "section '.s' type is non-overlay and absolute but occurs in more than one input file.",
         0, 0, 0},
        {{{T, 4, 0}, {T | A, 4, 0x20}},
         "section '.s' type is non-overlay and absolute but occurs in more than one input file.",
         0, 0, 0},
        // The overlay flag is compared before anything else.
        {{{T | O, 4, 0}, {D, 4, 0}},
         "section overlay types for '.s' do not match across input files.", 0, 0, 0},
        {{{T | O, 4, 0}, {T | O | A, 4, 0}},
         "section absolute types for '.s' do not match across input files.", 0, 0, 0},
        {{{T, 4, 0}, {D, 4, 0}}, "section types for '.s' do not match across input files.", 0,
         0, 0},
        {{{T, 4, 0}, {0, 4, 0}}, "section types for '.s' do not match across input files.", 0,
         0, 0},
        {{{D, 4, 0}, {D | S, 4, 0}},
         "section share types for '.s' do not match across input files.", 0, 0, 0},
        {{{D, 4, 0}, {D | X, 4, 0}},
         "section access types for '.s' do not match across input files.", 0, 0, 0},
        {{{0, 4, 0}}, "unknown section type for '.s' in file 'm0.o'.", 0, 0, 0},
    };
    for (const Case &c : cases) {
        Linker l;
        int n = 0;
        // Modules are named m0.o, m1.o and so on in the order of the parts, which is why the
        // message about the unknown type names m0.o. The order matters: the first part sets the
        // record that the others are checked against.
        for (const Scn &p : c.parts) {
            Coff *m = new Coff(newModule("m" + std::to_string(n++) + ".o", 0));
            addScn(*m, ".s", p.flags, p.size, p.paddr);
            l.cCoff.push_back(m);
        }
        std::string e;
        EXPECT_EQ(c.error.empty(), l.buildSectionAttribs(e)) << c.error;
        EXPECT_EQ(c.error, e);
        // A refused merge stops midway, so its maps are not compared.
        if (!c.error.empty())
            continue;
        // In a merge that succeeds, all parts agree on the absolute and overlay flags, so the
        // first part can speak for the others.
        const Scn &first = c.parts.front();
        EXPECT_EQ(c.size, l.cScnSize[".s"]);
        EXPECT_EQ(Coff::getScnType(l.cCoff.front()->cScnHdr[".s"]), l.cScnType[".s"]);
        EXPECT_EQ((first.flags & A) != 0, l.cScnAbs[".s"]);
        EXPECT_EQ((first.flags & O) != 0, l.cScnOverlay[".s"]);
        // The key is counted before operator[] is used on this map, since operator[] would insert
        // the key and make the count 1 for relocatable sections too.
        EXPECT_EQ(c.absSize != 0, l.cScnAbsStart.count(".s") == 1);
        if (c.absSize) {
            EXPECT_EQ(c.absStart, l.cScnAbsStart[".s"]);
            EXPECT_EQ(c.absSize, l.cScnAbsSize[".s"]);
        }
    }
}

TEST(LinkSectionsTest, SectionsOfSeveralNamesAndModules)
{
    Linker l;
    Coff *a = new Coff(newModule("a.o", 0));
    addScn(*a, ".code", STYP_TEXT, 2);
    // The name is longer than the 8 characters that a COFF section header holds, and both modules
    // must still meet under the full name: 3 + 5 = 8 bytes.
    addScn(*a, ".udata_long_name", STYP_BSS | STYP_SHARED, 3);
    Coff *b = new Coff(newModule("b.o", 0));
    addScn(*b, ".udata_long_name", STYP_BSS | STYP_SHARED, 5);
    addScn(*b, ".ar", STYP_ACTREC | STYP_ACCESS, 4);
    l.cCoff = {a, b};
    std::string e;
    ASSERT_TRUE(l.buildSectionAttribs(e)) << e;
    // Comparing the whole map also shows that no further names were entered.
    EXPECT_EQ((std::map<std::string, uint32_t>{{".ar", 4}, {".code", 2}, {".udata_long_name", 8}}),
              l.cScnSize);
    EXPECT_EQ(Coff::actrec, l.cScnType[".ar"]);
    EXPECT_TRUE(l.cScnAccess[".ar"]);
    EXPECT_TRUE(l.cScnShare[".udata_long_name"]);
    EXPECT_FALSE(l.cScnShare[".code"]);
    // None of the parts is absolute, so not even a zero start may be recorded.
    EXPECT_TRUE(l.cScnAbsStart.empty());
}

TEST(LinkSectionsTest, SectionDirectivesAgainstKinds)
{
    // rom and ram are the load and run memory that the directive names. The bss case names both
    // and is refused for the ROM, while actrec accepts the same pair.
    struct Case {
        Coff::ScnType kind;
        std::string rom, ram, error;
    } cases[] = {
        {Coff::text, "page", "", ""},
        {Coff::text, "", "gpr",
         "section '.s' contains code and can not have a 'RAM' memory attribute specified in "
         "the linker command file."},
        {Coff::data, "", "gpr", ""},
        {Coff::data, "page", "",
         "section '.s' contains initialized data and can not have a 'ROM' memory attribute "
         "specified in the linker command file."},
        {Coff::bss, "page", "gpr",
         "section '.s' contains uninitialized data and can not have a 'ROM' memory attribute "
         "specified in the linker command file."},
        {Coff::romdata, "", "gpr",
         "section '.s' contains initialized rom data and can not have a 'RAM' memory "
         "attribute specified in the linker command file."},
        {Coff::actrec, "page", "gpr", ""},
    };
    for (const Case &c : cases) {
        Linker l;
        std::string e;
        ASSERT_TRUE(l.AddCodePage(region("page", 0, 0xFF, rom), e));
        ASSERT_TRUE(l.AddDataBank(region("gpr", 0, 0xFF, ram), e));
        // A directive for a section no input has passes whatever it names.
        ASSERT_TRUE(l.AddSectionDesc(SectionDesc(".none", "page", "gpr"), e));
        ASSERT_TRUE(l.AddSectionDesc(SectionDesc(".s", c.rom, c.ram), e));
        // Setting the kind by hand is enough, because verifySectionDesc looks at nothing but the
        // directives and cScnType. It also allows kinds to be tried without building a module for
        // each.
        l.cScnType[".s"] = c.kind;
        EXPECT_EQ(c.error.empty(), l.verifySectionDesc(e)) << c.kind;
        EXPECT_EQ(c.error, e);
    }
}
