/*
 * Runs the built kv2cod program as a child process and checks its exit status, its output and the
 * files it leaves. The fixture gives each test its own temporary directory and deletes it
 * afterwards. A test typically assembles an object file there with ObjBuilder, runs the converter
 * on it, and reads the COD file back through Cod or as raw bytes. The expected texts are compared
 * whole in most places, so a changed message or banner in the program shows up here.
 */
#include "ChildRun_test.h"
#include "Cod.h"
#include "Coff2Cod_test.h"
#include "UtError.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

std::string banner() { return std::string(Version::coff2cod()) + "\n" + Version::notice() + "\n"; }

const char *const USAGE =
    "Usage: kv2cod [-n, /n <listingPageLength>] [-d, /d] [-q, /q] <coffFile>\n";

class Kv2codTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = makeTempDir();
        // A fatal failure in SetUp keeps the test body from running; TearDown still runs, and
        // removeTree ignores the empty name.
        ASSERT_FALSE(dir.empty());
        const char *bin = std::getenv("KV_BIN_DIR");
        program = std::string(bin ? bin : ".") + "/kv2cod";
    }
    void TearDown() override { removeTree(dir); }

    std::string path(const std::string &name) const { return dir + "/" + name; }

    ChildResult run(const std::vector<std::string> &args)
    {
        // The child works in the temporary directory, so tests can pass bare names such as prog.o
        // and messages quote them without a path.
        return runProgram(program, args, dir, false);
    }

    // Writes an absolute object file with one code section and a symbol.
    std::string writeObject(const std::string &name, bool code = true)
    {
        // With code false, .idata is the only section and takes number 1, the number the symbol
        // refers to in both cases.
        ObjBuilder ob(ruskDevice(), true);
        ob.coff.cName = path(name);
        if (code)
            ob.section(".code", STYP_TEXT, 0x200, {0x00, 0x00, 0x12, 0x00});
        ob.section(".idata", STYP_DATA, 0x80, {1, 2, 3});
        ob.symbol("main", 0x200, 1, C_EXT);
        ob.coff.preWrite();
        EXPECT_TRUE(ob.coff.write());
        return path(name);
    }

    std::string dir;
    std::string program;
};

} // namespace

TEST_F(Kv2codTest, BadCommandLines)
{
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Quiet mode is read from the arguments before they are parsed, so -q silences even the usage
    // text, and so does -Q after the file name. The -x case fails because an unknown switch is
    // taken as the file name, which makes prog.o a second one. The -n cases end without a page
    // length.
    const Case cases[] = {
        {{}, banner() + USAGE},
        {{"-q"}, ""},
        {{"-x", "prog.o"}, banner() + USAGE},
        {{"-n"}, banner() + USAGE},
        {{"prog.o", "-Q", "-n"}, ""},
    };
    for (const Case &c : cases) {
        ChildResult r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.out;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_F(Kv2codTest, ConvertsWithoutListing)
{
    writeObject("prog.o");
    ChildResult r = run({"-d", "prog.o"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, banner() + "Errors    : 0\n\n");
    EXPECT_FALSE(exists(path("prog.lst")));

    std::string bytes = readText(path("prog.cod"));
    ASSERT_GE(bytes.size(), 512u);
    // A COD file is a sequence of 512-byte blocks; the offsets below lie in the first, which is
    // the directory.
    EXPECT_EQ(bytes.size() % 512, 0u);
    const uint8_t *b = reinterpret_cast<const uint8_t *>(bytes.data());
    // Texts in the directory carry their length in the byte before them: 8 at offset 256, then the
    // eight characters of prog.cod from 257.
    EXPECT_EQ(b[256], 8);
    EXPECT_EQ(std::string(bytes.data() + 257, 8), "prog.cod");
    EXPECT_EQ(b[330], 10);
    EXPECT_EQ(std::string(bytes.data() + 331, 10), "KV2COD 4.1");
    EXPECT_EQ(b[350], 0);
    EXPECT_EQ(std::string(bytes.data() + 363, b[362]), Version::notice());
    EXPECT_EQ(b[438], 0);
    // A 16-bit value with its low byte first.
    EXPECT_EQ(b[451] | (b[452] << 8), 1);
    EXPECT_EQ(std::string(bytes.data() + 454, b[453]), getQelProcName(ruskDevice()));
    EXPECT_EQ(b[470], 1);
    EXPECT_EQ(b[434] | b[435], 0); // no line table without a listing

    std::unique_ptr<Cod> cod(Cod::make(path("prog.cod").c_str()));
    ASSERT_NE(cod, nullptr);
    ASSERT_EQ(cod->cDirectory.size(), 1u);
    // Code is kept by 512-byte block: address 0x200 is 512, so the section begins block 1, and its
    // third byte, 0x12, is at index 2 there.
    ASSERT_EQ(cod->cRawDataMap[0].count(1), 1u);
    EXPECT_EQ(cod->cRawDataMap[0][1].bytes()[2], 0x12);
    ASSERT_EQ(cod->cSymbol.size(), 1u);
    EXPECT_EQ(cod->cSymbol.front().name(), "main");
    EXPECT_EQ(cod->cLongSymbol.front().Value, 0x200u);
    ASSERT_EQ(cod->cMemoryMapList[0].size(), 1u);
    EXPECT_EQ(cod->cMemoryMapList[0].front().Start, 0x200);
    // The last address is inclusive: four bytes from 0x200 end at 0x200 + 4 - 1 = 0x203.
    EXPECT_EQ(cod->cMemoryMapList[0].front().Last, 0x203);
}

TEST_F(Kv2codTest, WritesTheListingBeside)
{
    writeObject("prog.o");
    // The upper-case switch also checks that main folds the letter after the dash to lower case.
    ChildResult r = run({"-N", "60", "prog.o"});
    EXPECT_EQ(r.status, 0) << r.out;
    std::string lst = readText(path("prog.lst"));
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the listing begins with this line.
    EXPECT_EQ(lst.rfind(std::string(Version::coff2cod()) + "\n", 0), 0u);
    std::unique_ptr<Cod> cod(Cod::make(path("prog.cod").c_str()));
    ASSERT_NE(cod, nullptr);
    EXPECT_EQ(cod->cLineInfoTable[0].size(), 8u);
}

TEST_F(Kv2codTest, VerboseAndQuietRuns)
{
    writeObject("prog.o");
    // Asking for a page length and for no listing is a warning, not an error, so the run still
    // ends with status 0.
    ChildResult r = run({"-d", "-n", "60", "-V", "prog.o"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner() + "Warning - no listing file generated: /n switch ignored\n"
                                "Errors    : 0\nWarnings  : 1\n\n");

    // Here -n consumes -q as its value, which atoi turns into page length 0. The run is quiet all
    // the same, because the quiet switch is looked for separately, and the listing is still
    // written.
    ChildResult q = run({"-n", "-q", "prog.o"});
    EXPECT_EQ(q.status, 0);
    EXPECT_EQ(q.out, "");
    EXPECT_TRUE(exists(path("prog.lst")));
}

TEST_F(Kv2codTest, Failures)
{
    // The object holds a data section alone, which the converter refuses.
    writeObject("data.o", false);
    ChildResult r = run({"-d", "data.o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner() +
                         "Error - Coff file 'data.o' must contain at least one 'code' or "
                         "'romdata' section.\nErrors    : 1\n\n");
    EXPECT_FALSE(exists(path("data.cod")));

    ChildResult m = run({"/d", "missing.o"});
    EXPECT_EQ(m.status, 1);
    EXPECT_NE(m.out.find("Error - Could not open Coff file 'missing.o' for reading."),
              std::string::npos)
        << m.out;
    EXPECT_NE(m.out.find("Errors    : 1\n\n"), std::string::npos);
}

TEST_F(Kv2codTest, LongNamesAreCutOnlyInsideTheDirectory)
{
    const std::string base = std::string(70, 'p');
    writeObject(base + ".o");
    ChildResult r = run({"-d", path(base + ".o")});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(exists(path(base + ".cod")));
    std::unique_ptr<Cod> cod(Cod::make(path(base + ".cod").c_str()));
    ASSERT_NE(cod, nullptr);
    EXPECT_EQ(cod->cDirectory[0].SourceLen, 63);
    // The directory keeps 63 characters of the path, in which a backslash precedes the file name.
    // The temporary directory's name takes 23 and the backslash one, so 39 of the 70 letters
    // remain; the file on disk keeps its full name.
    EXPECT_EQ(cod->cDirectory[0].source(), (dir + "\\" + base + ".cod").substr(0, 63));
}

// A run that fails after the listing is written (here a directory has the
// COD file's name) leaves neither file, nor those of an earlier run; the
// directory stays, and so does one named like the listing.
TEST_F(Kv2codTest, FailingRunLeavesNeitherOutput)
{
    writeObject("prog.o");
    // A good run first leaves both outputs, so that the failing run below has an earlier listing
    // to remove.
    ASSERT_EQ(run({"prog.o"}).status, 0);
    ASSERT_TRUE(exists(path("prog.lst")));
    ASSERT_EQ(unlink(path("prog.cod").c_str()), 0);
    ASSERT_EQ(mkdir(path("prog.cod").c_str(), 0777), 0);
    ChildResult r = run({"prog.o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner() + "Error - Could not open Cod file 'prog.cod' for writing: it is a "
                                "directory.\nErrors    : 1\n\n");
    EXPECT_FALSE(exists(path("prog.lst")));
    // Success shows that the directory was left in place and empty; it also clears the name for
    // the next case, where the listing's name is blocked instead.
    EXPECT_EQ(rmdir(path("prog.cod").c_str()), 0);
    ASSERT_EQ(mkdir(path("prog.lst").c_str(), 0777), 0);
    r = run({"prog.o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner() + "Error - Could not open list file 'prog.lst' for writing: it is a "
                                "directory.\nErrors    : 1\n\n");
    EXPECT_FALSE(exists(path("prog.cod")));
    EXPECT_EQ(rmdir(path("prog.lst").c_str()), 0);

    // A failure before anything is written removes the earlier outputs too.
    std::ofstream(path("bad.o")) << "not an object";
    // Each unnamed stream closes at the end of its statement, so the contents are on disk before
    // the program starts.
    std::ofstream(path("bad.cod")) << "earlier";
    std::ofstream(path("bad.lst")) << "earlier";
    EXPECT_EQ(run({"bad.o"}).status, 1);
    EXPECT_FALSE(exists(path("bad.cod")));
    EXPECT_FALSE(exists(path("bad.lst")));
    // An input named like an output is left alone.
    std::ofstream(path("bad.cod")) << "input";
    EXPECT_EQ(run({"bad.cod"}).status, 1);
    EXPECT_EQ(readText(path("bad.cod")), "input");

    // So does a run that a fatal report ends while the object is read (the
    // first section's name is in no string table): the earlier outputs
    // used to stay.
    std::string image = readText(writeObject("far.o"));
    // The first section header's name field covers bytes 38 to 45, so the image must reach past it
    // for the replacement to keep the layout.
    ASSERT_GT(image.size(), 46u);
    // Four zero bytes in a COFF name say that the next four are a string table offset, low byte
    // first: E7 03 is 0x03E7. The explicit length 8 is needed because the literal contains zero
    // bytes.
    image.replace(38, 8, std::string("\0\0\0\0\xE7\x03\0\0", 8));  // offset 999
    std::ofstream(path("far.o"), std::ios::binary) << image;
    std::ofstream(path("far.cod")) << "earlier";
    std::ofstream(path("far.lst")) << "earlier";
    r = run({"far.o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner() + "Error - Unable to find section name in string table.\n"
                                "Errors    : 1\n\n");
    EXPECT_FALSE(exists(path("far.cod")));
    EXPECT_FALSE(exists(path("far.lst")));
}

// An object whose relocations were never applied (a compiler's output) is
// refused, and nothing is written.
TEST_F(Kv2codTest, UnlinkedObjectIsRefused)
{
    ObjBuilder ob(ruskDevice(), true);
    ob.coff.cName = path("unlinked.o");
    ob.section(".code", STYP_TEXT, 0, {0x00, 0xEC, 0x00, 0xF0});
    ob.symbol("f", 0, N_UNDEF, C_EXT);
    reloc call;
    call.r_vaddr = 0;
    // Index 0 is the undefined symbol f, the only one in the table.
    call.r_symndx = 0;
    call.r_type = 1;   // a CALL
    ob.coff.cRelocs[".code"].push_back(call);
    ob.coff.preWrite();
    ASSERT_TRUE(ob.coff.write());
    ChildResult r = run({"unlinked.o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner() + "Error - Coff file 'unlinked.o' has not been linked: section '.code' has 1 "
                                "pending relocations.\nErrors    : 1\n\n");
    EXPECT_FALSE(exists(path("unlinked.cod")));
    EXPECT_FALSE(exists(path("unlinked.lst")));
}

// A code section near the top of program memory needs a directory for every
// 64 KB below it, over 30,000 (found by fuzzing, where adding each one cost
// two copies of its block image): they fit the format, and the file is
// written.
TEST_F(Kv2codTest, SectionFarUpTheAddressSpace)
{
    ObjBuilder ob(ruskDevice(), true);
    ob.coff.cName = path("high.o");
    ob.section(".code", STYP_TEXT, 0x78000000, {0x00, 0x00, 0x12, 0x00});
    ob.symbol("main", 0x78000000, 1, C_EXT);
    ob.coff.preWrite();
    ASSERT_TRUE(ob.coff.write());
    ChildResult r = run({"-d", "high.o"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, banner() + "Errors    : 0\n\n");
    std::unique_ptr<Cod> cod(Cod::make(path("high.cod").c_str()));
    ASSERT_TRUE(cod);
    // One directory covers 64 KB, so the section lies in the one with index 0x78000000 / 0x10000 =
    // 0x7800; counting from 0 that makes 0x7801, or 30,721, directories.
    EXPECT_EQ(cod->cDirectory.size(), 0x7801u);
}
