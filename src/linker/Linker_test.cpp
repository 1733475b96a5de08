/*
 * Checks the linker at two levels: the state a Linker object keeps while directives are added to
 * it, and the output and exit status of the built _kvlink program. The object tests call the Add
 * methods on one Linker in sequence, so a later expectation often depends on what an earlier call
 * accepted or refused. Refusals are compared by their full message text, which makes wording and
 * spacing part of the tested behaviour. Tests that call run() do so in a child process with its
 * own working directory, and read back what the child prints.
 */
#include "Linker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildRun_test.h"
#include "LinkFixture_test.h"

namespace {

// The default type suits data, share and access banks; callers that build a code page pass rom
// themselves. Both bounds are inclusive, so 0 to 0xFF covers 256 addresses.
Memory mem(const std::string &name, uint32_t start, uint32_t end, MemType type = ram)
{
    return Memory(name, start, end, type, false, false, "");
}

// Runs the real _kvlink in `dir` (relative to the test's directory).
ChildResult kvlink(const std::string &dir, const std::string &args)
{
    return runTool(dir, "_kvlink", args);
}

// The program tests expect this text at the very start of the output. Its closing newline is
// included, so its size is also the offset at which the second line begins.
const std::string kBanner = "KVLINK 4.1, Linker\n";

// An object file in the working directory and a code page that takes it, so
// that the link reaches its output steps.
void addLinkableInput(Linker &l)
{
    // The module is written under a relative name, so the caller must already have changed to a
    // scratch directory.
    Coff c = newModule("in.o", typeOf(KD_FAMILY_RUSK));
    addScn(c, ".code", STYP_TEXT, 4);
    std::string e;
    // The steps short-circuit in order: the file must exist on disk before it is added. A failure
    // ends the whole process, so this helper belongs in a child; 98 tells it apart from the 99
    // used when chdir fails.
    if (!writeModule(c, "in.o") || !l.AddObjectFile("in.o", e) ||
        !l.AddCodePage(mem("page", 0, 0xFF, rom), e))
        _exit(98);
}

} // namespace

// A fresh Linker already has a heap size of 32 while its flag is false, so the value alone does
// not show whether a size was declared.
TEST(LinkerTest, Defaults)
{
    Linker l;
    EXPECT_EQ(32u, l.cMinHeapSize);
    EXPECT_FALSE(l.cHasMinHeapSize);
    EXPECT_FALSE(l.cHasStackDesc);
    EXPECT_EQ("", l.cOutputFile);
    EXPECT_EQ("", l.cMapFile);
    EXPECT_EQ(".stack", l.cStackScnName);
    EXPECT_EQ(".cinit", l.cInitScnName);
    EXPECT_EQ(0, l.cFillCount);
    EXPECT_FALSE(l.cStrip);
    EXPECT_EQ(0u, l.cStackDesc.getSize());
    EXPECT_EQ("", l.cStackDesc.getRunMemory());
}

TEST(LinkerTest, FileSettingsAndTheirRefusals)
{
    Linker l;
    std::string e;
    // An empty message stands for expected success. The text is compared only on refusal, and e is
    // cleared afterwards so that a leftover message cannot satisfy the next check.
    auto check = [&](bool result, const std::string &message) {
        EXPECT_EQ(message.empty(), result) << message;
        if (!result) {
            EXPECT_EQ(message, e);
        }
        e.clear();
    };
    // Repeating a setting is refused even when the value is the same, and the first value stays.
    // Messages print it in decimal, so 0x40 appears as 64.
    check(l.AddMinHeapSize(0x40, e), "");
    check(l.AddMinHeapSize(0x40, e), "multiple min heap sizes declared: '64', '64'");
    EXPECT_EQ(64u, l.cMinHeapSize);
    // An empty map name succeeds without counting as a declaration, which is why a.map is still
    // accepted next and only the third call is refused.
    check(l.AddMapFile("", e), "");
    check(l.AddMapFile("a.map", e), "");
    check(l.AddMapFile("a.map", e), "multiple map files declared: 'a.map', 'a.map'");
    check(l.AddOutputFile("o.cof", e), "");
    check(l.AddOutputFile("p.cof", e), "multiple output files declared: 'o.cof', 'p.cof'");
    // Duplicates are judged on the whole string as given: a.o and dir/a.o are two different files.
    // The list keeps the order in which they were added.
    check(l.AddObjectFile("a.o", e), "");
    check(l.AddObjectFile("dir/a.o", e), "");
    check(l.AddObjectFile("a.o", e), "mutliple inclusion of object file 'a.o' ");
    check(l.AddLibraryFile("c.lib", e), "");
    check(l.AddLibraryFile("c.lib", e), "mutliple inclusion of library file 'c.lib' ");
    EXPECT_EQ((std::list<std::string>{"a.o", "dir/a.o"}), l.cObjectFile);
    // Library paths, unlike input files, may repeat, and both entries are kept.
    EXPECT_TRUE(l.AddLibPath("x", e));
    EXPECT_TRUE(l.AddLibPath("x", e));
    EXPECT_EQ(2u, l.cLibPath.size());
    EXPECT_TRUE(l.AddStrip(true, e));
    EXPECT_TRUE(l.cStrip);
    // A second value for the same symbol replaces the first.
    l.SymbolToBeAddedToSymbolTable("s", 1);
    l.SymbolToBeAddedToSymbolTable("s", -2);
    EXPECT_EQ(-2, l.cSymbolsToAdd["s"]);
    // Repeated names are kept as separate entries, and the lookup is case-sensitive.
    l.AddStripSection(".a");
    l.AddStripSection(".a");
    EXPECT_EQ(2u, l.cStripSections.size());
    EXPECT_TRUE(l.sectionTobeStripped(".a"));
    EXPECT_FALSE(l.sectionTobeStripped(".A"));
}

// Bounds are inclusive: with page ending at 0xFF, a page starting at 0xFF overlaps and one
// starting at 0x100 does not. Names must differ across kinds of memory, even where address ranges
// are compared separately. Share banks are the exception: one name may recur if the length
// matches, so 0x200-0x20F and 0x300-0x30F (16 addresses each) pass, 0x400-0x41F (32) does not, and
// 0x305-0x314 has the right length but overlaps.
TEST(LinkerTest, RegionChecks)
{
    struct Step {
        char kind; // c, d, s, a
        Memory region;
        std::string message;
    } steps[] = {
        {'c', mem("page", 0, 0xFF, rom), ""},
        {'c', mem("page", 0x100, 0x1FF, rom), "duplicate definition of memory 'page' "},
        {'d', mem("page", 0x100, 0x1FF), "duplicate definition of memory 'page' "},
        {'c', mem("page1", 0xFF, 0x1FF, rom), "memory 'page1' overlaps memory 'page' "},
        {'c', mem("page1", 0x100, 0x1FF, rom), ""},
        {'d', mem("gpr0", 0, 0x7F), ""}, // program and data memory are apart
        {'d', mem("gpr1", 0x80, 0xFF), ""},
        {'d', mem("gpr2", 0xFF, 0x17F), "memory 'gpr2' overlaps memory 'gpr1' "},
        {'s', mem("gpr0", 0x200, 0x20F), "duplicate definition of memory 'gpr0' "},
        {'s', mem("sh", 0x200, 0x20F), ""},
        {'s', mem("sh", 0x300, 0x30F), ""},
        {'s', mem("sh", 0x400, 0x41F), "inconsistent length definitions of SHAREBANK 'sh' "},
        {'s', mem("sh", 0x305, 0x314), "memory 'sh' overlaps memory 'sh' "},
        {'a', mem("sh", 0x500, 0x50F), "duplicate definition of memory 'sh' "},
        {'a', mem("acc", 0x20F, 0x210), "memory 'acc' overlaps memory 'sh' "},
        {'a', mem("acc", 0xF00, 0xF5F), ""},
        {'d', mem("late", 0xF5F, 0xF6F), "memory 'late' overlaps memory 'acc' "},
    };
    // All steps share this Linker, so the order of the table matters. A refused step must leave
    // nothing behind: page1 is refused at 0xFF and then accepted under the same name at 0x100.
    Linker l;
    for (const Step &s : steps) {
        std::string e;
        bool ok = s.kind == 'c'   ? l.AddCodePage(s.region, e)
                  : s.kind == 'd' ? l.AddDataBank(s.region, e)
                  : s.kind == 's' ? l.AddShareBank(s.region, e)
                                  : l.AddAccessBank(s.region, e);
        EXPECT_EQ(s.message.empty(), ok) << s.region.getName() << " " << s.message;
        // Compared on success too, so an accepted region must leave the message empty.
        EXPECT_EQ(s.message, e);
    }
    // Only accepted steps are counted: page and page1, gpr0 and gpr1, the two sh ranges, and acc.
    EXPECT_EQ(2u, l.cCodePage.size());
    EXPECT_EQ(2u, l.cDataBanks.size());
    EXPECT_EQ(2u, l.cShareBanks.size());
    EXPECT_EQ(1u, l.cAccessBanks.size());
}

TEST(LinkerTest, SectionAndStackDirectives)
{
    Linker l;
    std::string e;
    // Memory has to be declared before a section or stack names it; these two regions are all that
    // the cases below can refer to.
    ASSERT_TRUE(l.AddCodePage(mem("page", 0, 0xFF, rom), e));
    ASSERT_TRUE(l.AddAccessBank(mem("acc", 0, 0x5F), e));
    // The second .code also names an unknown page, yet the duplicate is what gets reported, so
    // that check comes first. The first .d is refused and must not be recorded, or the last case
    // would fail as a duplicate. That last case also shows that an access bank is accepted as run
    // memory.
    struct Case {
        SectionDesc desc;
        std::string message;
    } cases[] = {
        {SectionDesc(".code", "page", ""), ""},
        {SectionDesc(".code", "other", ""), "duplicate definitions of SECTION '.code' "},
        {SectionDesc(".c2", "late", ""), "undefined CODEPAGE 'late' for SECTION '.c2' "},
        {SectionDesc(".d", "", "gpr0"), "undefined DATABANK/SHAREBANK 'gpr0' for SECTION '.d' "},
        {SectionDesc(".d", "page", "acc"), ""},
    };
    for (const Case &c : cases) {
        e.clear();
        EXPECT_EQ(c.message.empty(), l.AddSectionDesc(c.desc, e));
        EXPECT_EQ(c.message, e);
    }
    EXPECT_EQ(2u, l.cSectionDescs.size());
    std::list<SectionDesc>::iterator it;
    // On a match hasName leaves the iterator at the entry; otherwise it is the end of the list and
    // must not be dereferenced.
    ASSERT_TRUE(hasName(l.cSectionDescs, it, ".d"));
    EXPECT_EQ("acc", it->getRunMemory());
    EXPECT_FALSE(hasName(l.cSectionDescs, it, ".D"));
    EXPECT_TRUE(it == l.cSectionDescs.end());

    e.clear();
    // A refused stack leaves the flag false, so the next definition is still the first one. An
    // empty bank name is accepted without any lookup, and after that even a valid bank is refused.
    EXPECT_FALSE(l.AddStackDesc(StackDesc(0x40, "gpr0"), e));
    EXPECT_EQ("undefined DATABANK/SHAREBANK 'gpr0' for STACK. ", e);
    EXPECT_FALSE(l.cHasStackDesc);
    e.clear();
    EXPECT_TRUE(l.AddStackDesc(StackDesc(0x40, ""), e));
    EXPECT_TRUE(l.cHasStackDesc);
    EXPECT_EQ(0x40u, l.cStackDesc.getSize());
    EXPECT_FALSE(l.AddStackDesc(StackDesc(0x40, "acc"), e));
    EXPECT_EQ("multiple STACK definitions ", e);
}

// Equality looks at the section name alone, whatever the memories are. With two entries of the
// same name, hasName stops at the first, here the one starting at 0.
TEST(LinkerTest, SectionDescEqualityAndHasName)
{
    EXPECT_TRUE(SectionDesc("a", "p1", "") == SectionDesc("a", "p2", "r"));
    EXPECT_FALSE(SectionDesc("a", "", "") == SectionDesc("ab", "", ""));
    std::list<Memory> none;
    std::list<Memory>::iterator it;
    EXPECT_FALSE(hasName(none, it, "x"));
    std::list<Memory> two = {mem("x", 0, 1), mem("x", 2, 3)};
    ASSERT_TRUE(hasName(two, it, "x"));
    EXPECT_EQ(0u, it->getPhysicalStart());
}

TEST(LinkerTest, EraseZeroLengthSections)
{
    Linker l;
    std::string e;
    ASSERT_TRUE(l.AddCodePage(mem("page", 0, 0xFF, rom), e));
    ASSERT_TRUE(l.AddSectionDesc(SectionDesc(".empty", "page", ""), e));
    ASSERT_TRUE(l.AddSectionDesc(SectionDesc(".full", "page", ""), e));
    l.AddStripSection("MATH_DATA");
    l.AddStripSection(".full");
    // Three of the four sections have length zero. Those named by a SECTION directive or by the
    // strip list go, while .tmpdata, named by neither, stays. Being on the strip list does not
    // remove .full, because its size is 4.
    const char *names[] = {".empty", ".full", ".tmpdata", "MATH_DATA"};
    const uint32_t sizes[] = {0, 4, 0, 0};
    Coff *c = new Coff;
    // Each name is entered in all the per-section tables of the linker and the module, numbered
    // from 1, so the checks below can see whether they are trimmed together.
    for (int i = 0; i < 4; ++i) {
        l.cScnSize[names[i]] = sizes[i];
        l.cScnType[names[i]] = Coff::data;
        l.cScnAbs[names[i]] = false;
        l.cScnMem[names[i]] = &l.cCodePage.front();
        c->cScnNum[i + 1] = names[i];
        c->cScnHdr[names[i]] = scnhdr();
        c->cRawData[names[i]] = Data(sizes[i]);
    }
    // The linker holds the pointer, not a copy, so the test can go on reading the module through c
    // after the erase.
    l.cCoff.push_back(c);
    l.eraseZeroLengthSections();
    EXPECT_EQ((std::map<std::string, uint32_t>{{".full", 4}, {".tmpdata", 0}}), l.cScnSize);
    EXPECT_EQ(2u, l.cScnType.size());
    EXPECT_EQ(2u, l.cScnAbs.size());
    EXPECT_EQ(2u, l.cScnMem.size());
    EXPECT_EQ(1u, l.cSectionDescs.size());
    EXPECT_EQ(".full", l.cSectionDescs.front().getName());
    EXPECT_EQ(2u, c->cScnHdr.size());
    EXPECT_EQ(1u, c->cScnHdr.count(".tmpdata"));
    EXPECT_EQ(0u, c->cScnHdr.count("MATH_DATA"));
}

TEST(LinkerTest, RunNamesTheOutputAndRefusesACorruptModule)
{
    // mkdtemp writes the generated name into its argument, so this must be a writable array and
    // not a string literal.
    char tmpl[] = "/tmp/kvlink_run_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    // The child changes its own working directory and leaves that of the test process alone.
    ChildResult r = runChild([&]() {
        if (chdir(dir.c_str()) != 0)
            _exit(99);
        Linker l;
        std::string error;
        addLinkableInput(l);
        // An output module whose relocation names a symbol it does not have.
        l.cOutput.cRelocs[".x"].push_back(reloc());
        // No output name was declared, so the a.out in the printed line was filled in by run(),
        // even though the link fails.
        bool ok = l.run(error);
        std::printf("[%d %s %s]\n", ok, l.cOutputFile.c_str(), error.c_str());
    });
    EXPECT_EQ(0, r.status);
    EXPECT_NE(std::string::npos, r.out.find("[0 a.out Internal Coff output file is corrupt.]"))
        << r.out;
    struct stat st;
    EXPECT_NE(0, stat((dir + "/a.out").c_str(), &st)) << "nothing is written";
    // rmdir removes only an empty directory, so the object file written by the child has to go
    // first.
    unlink((dir + "/in.o").c_str());
    rmdir(dir.c_str());

    char tmpl2[] = "/tmp/kvlink_run_XXXXXX";
    std::string dir2 = mkdtemp(tmpl2);
    // The same failing link with a declared output name: run() must keep that name. Its result is
    // ignored, since only the name matters here.
    r = runChild([&]() {
        if (chdir(dir2.c_str()) != 0)
            _exit(99);
        Linker l;
        std::string error;
        addLinkableInput(l);
        l.AddOutputFile("main.cof", error);
        l.cOutput.cRelocs[".x"].push_back(reloc());
        l.run(error);
        std::printf("[%s]\n", l.cOutputFile.c_str());
    });
    EXPECT_NE(std::string::npos, r.out.find("[main.cof]")) << r.out;
    unlink((dir2 + "/in.o").c_str());
    rmdir(dir2.c_str());
}

TEST(LinkerProgramTest, MessagesAndExitStatuses)
{
    struct Case {
        std::string dir, args, out;
        int status;
    } cases[] = {
        {"testdata", "x.lkr",
         "Error - Unrecognized input in './x.lkr:1': NOSUCH\nErrors    : 1\n\n", 1},
        {"testdata", "range.lkr",
         "Error - region 'page' starting location > ending location\nErrors    : 1\n\n", 1},
        {"testdata", "overlap.lkr",
         "Error - memory 'gpr1' overlaps memory 'gpr0' \nErrors    : 1\n\n", 1},
        {"testdata", "dup.lkr dup.lkr",
         "Error - Multliple inclusion of linker command file './dup.lkr' \nErrors    : 1\n\n", 1},
        {"testdata", "a.o", "Error - linker command file required.\nErrors    : 1\n\n", 1},
        {"testdata", "bad.txt", "Error - unrecognized input: bad.txt\nErrors    : 1\n\n", 1},
        {"testdata", "/v x.lkr",
         "Error - Unrecognized input in './x.lkr:1': NOSUCH\nErrors    : 1\nWarnings  : 0\n\n", 1},
    };
    // The out text of a case is everything after the first two lines, compared exactly, including
    // the error summary. With /v the summary gains a warnings line.
    for (const Case &c : cases) {
        ChildResult r = kvlink(c.dir, c.args);
        EXPECT_EQ(c.status, r.status) << c.args;
        ASSERT_EQ(0u, r.out.find(kBanner)) << r.out;
        // The search starts behind the 19 characters of the banner and finds the end of the notice
        // line, whose wording is left unchecked.
        size_t notice = r.out.find('\n', kBanner.size());
        ASSERT_NE(std::string::npos, notice);
        EXPECT_EQ(c.out, r.out.substr(notice + 1)) << c.args;
    }

    // Without arguments the program prints its syntax and exits with 1, but shows no error
    // summary.
    ChildResult help = kvlink("testdata", "");
    EXPECT_EQ(1, help.status);
    EXPECT_NE(std::string::npos, help.out.find("\nSyntax:   kvlink { cmdfile"));
    EXPECT_EQ(std::string::npos, help.out.find("Errors"));

    // Quiet anywhere, even as the value of another switch: no banner, no
    // messages, same exit status.
    for (const char *args : {"/q x.lkr", "x.lkr -Q", "/o -q x.lkr"}) {
        ChildResult q = kvlink("testdata", args);
        EXPECT_EQ(1, q.status) << args;
        EXPECT_EQ("", q.out) << args;
    }
    // The quiet switch must match as a whole word: -quiet does not silence the banner.
    ChildResult notQuiet = kvlink("testdata", "-quiet x.lkr");
    EXPECT_EQ(0u, notQuiet.out.find(kBanner));
}
