#include "HexFixture_test.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace kv2hex_tests {

namespace {

std::string banner() { return std::string(Version::coff2hex()) + "\n" + Version::notice() + "\n"; }

const char *const USAGE =
    "Usage: kv2hex [/a <hexformat>] [/r 0xBBBB-0xEEEE]... [/q] <coffFile>\n"
    "   where, <hexformat> is {INHX32, INHX8S, INHX8M} \n"
    "          0xBBBB is the beginning program memory address of a range to include\n"
    "          0xEEEE is the ending program memory address of a range to include\n"
    "   If no /r option is present, all rom sections will be included.\n"
    "\n";
const char *const BAD_FORMAT = "-a switch requires {INHX32, INHX8S, INHX8M}\n";
const char *const BAD_RANGE = "/r requires 0xBBBB-0xEEEE where 0xEEEE >= 0xBBBB\n";
const char *const TOO_HIGH =
    "Error - Selected hex format does not support byte addresses above 64kb; use INHX32 format!\n";
const char *const EOF_RECORD = ":00000001FF";

std::string summary(int errors) { return "Errors    : " + std::to_string(errors) + "\n\n"; }

class Kv2hexTest : public ::testing::Test {
protected:
    // Writes an object file in the scratch directory with one code section.
    void writeObject(const std::string &name, uint32_t romWidthBits, uint32_t paddr,
                     const std::vector<uint8_t> &bytes)
    {
        Coff c = absoluteModule(dir.path(name), romWidthBits);
        addSectionAt(c, ".code", STYP_TEXT | STYP_ABS, paddr, bytes);
        writeModule(c);
    }
    ChildResult run(const std::vector<std::string> &args, rlim_t fileLimit = 0)
    {
        return runKv2hex(dir.dir(), args, fileLimit);
    }
    std::string text(const std::string &name) { return fileText(dir.path(name)); }

    ScratchDir dir;
};

} // namespace

TEST_F(Kv2hexTest, RuskObjectToInhx32)
{
    writeObject("prog.cof", 8, 0x10, {0x12, 0x34});
    ChildResult r = run({"prog.cof"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner() + summary(0));
    EXPECT_EQ(text("prog.hex"), records({":020000040000FA", ":020010001234A8", EOF_RECORD}));
    expectHexAccepted(dir.path("prog.hex"));
    EXPECT_EQ(dirEntries(dir.dir()), (std::vector<std::string>{"prog.cof", "prog.hex"}));

    // Quiet: the same file, nothing printed.
    unlink(dir.path("prog.hex").c_str());
    r = run({"/q", "prog.cof"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(text("prog.hex"), records({":020000040000FA", ":020010001234A8", EOF_RECORD}));

    // Verbose adds the warning count; the option letter may be upper case.
    r = run({"-V", "prog.cof"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner() + "Errors    : 0\nWarnings  : 0\n\n");
}

TEST_F(Kv2hexTest, SplitFormat)
{
    writeObject("mid.o", 14, 8, {0x12, 0x34});
    ChildResult r = run({"/a", "INHX8S", "mid.o"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner() + summary(0));
    EXPECT_EQ(text("mid.hxl"), records({":0100080012E5", EOF_RECORD}));
    EXPECT_EQ(text("mid.hxh"), records({":0100080034C3", EOF_RECORD}));
    EXPECT_FALSE(fileExists(dir.path("mid.hex")));
    expectHexAccepted(dir.path("mid.hxl"));
    expectHexAccepted(dir.path("mid.hxh"));

    writeObject("rusk.o", 8, 8, {0x12, 0x34});
    r = run({"rusk.o", "-a", "INHX8S"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              banner() + "Error - split hex file format not supported for this family\n" + summary(1));
    EXPECT_FALSE(fileExists(dir.path("rusk.hxl")));
    EXPECT_FALSE(fileExists(dir.path("rusk.hxh")));
}

// A section over the 64 K line: a second address record in INHX32, a fatal
// error in INHX8M that leaves no output file.
TEST_F(Kv2hexTest, SectionCrossing64K)
{
    std::vector<uint8_t> bytes(16);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(0xA0 + i);
    writeObject("big.o", 8, 0xFFF8, bytes);
    ChildResult r = run({"big.o"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(text("big.hex"),
              records({":020000040000FA", ":08FFF800A0A1A2A3A4A5A6A7E5", ":020000040001F9",
                       ":08000000A8A9AAABACADAEAF9C", EOF_RECORD}));
    expectHexAccepted(dir.path("big.hex"));

    // The failing run leaves no file, not even the first run's.
    r = run({"-A", "INHX8M", "big.o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner() + TOO_HIGH + summary(1));
    EXPECT_EQ(dirEntries(dir.dir()), (std::vector<std::string>{"big.o"}));
}

TEST_F(Kv2hexTest, CommandLineErrors)
{
    writeObject("prog.cof", 8, 0, {1, 2});
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{}, banner() + USAGE},
        {{"/q"}, ""},
        {{"-Q", "-a", "bad", "prog.cof"}, ""},
        {{"-x", "prog.cof"}, banner() + USAGE},
        {{"prog.cof", "other.cof"}, banner() + USAGE},
        {{"prog.cof", "-r"}, banner() + USAGE},
        {{"", ""}, banner() + USAGE},
        {{"-a", "inhx8m", "prog.cof"}, banner() + BAD_FORMAT},
        {{"prog.cof", "-a"}, banner() + BAD_FORMAT},
        {{"/r", "0x200-0x100", "prog.cof"}, banner() + BAD_RANGE},
        {{"/r", "0x100", "prog.cof"}, banner() + BAD_RANGE},
        {{"/R", "1-2-3", "prog.cof"}, banner() + BAD_RANGE},
    };
    for (const auto &c : cases) {
        std::string shown;
        for (const std::string &a : c.args)
            shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        ChildResult r = run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.out);
    }
    EXPECT_EQ(dirEntries(dir.dir()), (std::vector<std::string>{"prog.cof"}));
}

TEST_F(Kv2hexTest, RangeTexts)
{
    // Byte-addressed code from 0xF0 to 0x12F.
    std::vector<uint8_t> bytes(0x40);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    writeObject("prog.o", 8, 0xF0, bytes);
    const struct {
        std::vector<std::string> ranges;
        std::vector<std::string> records;
    } cases[] = {
        {{"0x100-0x103"}, {":020000040000FA", ":0401000010111213B5", EOF_RECORD}},
        {{"256-259"}, {":020000040000FA", ":0401000010111213B5", EOF_RECORD}},
        {{"-0xF1"}, {":020000040000FA", ":0200F00000010D", EOF_RECORD}},
        {{"0x12F-0x130-"}, {":020000040000FA", ":01012F003F90", EOF_RECORD}},
        {{"0x12F-0x12F", "0xF0-0xF0"},
         {":020000040000FA", ":0100F000000F", ":01012F003F90", EOF_RECORD}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ranges.front());
        std::vector<std::string> args;
        for (const std::string &range : c.ranges) {
            args.push_back("-r");
            args.push_back(range);
        }
        args.push_back("prog.o");
        ChildResult r = run(args);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(text("prog.hex"), records(c.records));
        expectHexAccepted(dir.path("prog.hex"));
        unlink(dir.path("prog.hex").c_str());
    }

    // Nothing of the program memory in the ranges: the summary alone, no file.
    ChildResult r = run({"/r", "0x200-0x300", "prog.o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner() + summary(0));
    EXPECT_FALSE(fileExists(dir.path("prog.hex")));
}

TEST_F(Kv2hexTest, UnreadableOrUnsupportedObject)
{
    ChildResult r = run({"nope.o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner() + "Error - Could not open Coff file 'nope.o' for reading.\n" + summary(1));

    // A program-memory width the converter cannot map to bytes.
    for (uint32_t bits : {0u, 9u, 24u}) {
        SCOPED_TRACE(bits);
        writeObject("odd.o", bits, 0, {1, 2, 3});
        for (const char *format : {"INHX32", "INHX8S"}) {
            r = run({"-a", format, "odd.o"});
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, banner() + "Error - Coff file 'odd.o' has an unsupported program "
                                        "memory width of " +
                                 std::to_string(bits) + " bits.\n" + summary(1));
        }
    }
    EXPECT_EQ(dirEntries(dir.dir()), (std::vector<std::string>{"odd.o"}));
}

// The output lies beside the object, named by its base name; a full stop in
// the directory name is not taken for the extension.
TEST_F(Kv2hexTest, OutputBesideObject)
{
    std::string sub = dir.path("my.dir");
    ASSERT_EQ(mkdir(sub.c_str(), 0777), 0);
    Coff c = absoluteModule(sub + "/prog", 8);
    addSectionAt(c, ".code", STYP_TEXT, 0x10, {0x12, 0x34});
    writeModule(c);
    ChildResult r = run({"my.dir/prog"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(fileText(sub + "/prog.hex"),
              records({":020000040000FA", ":020010001234A8", EOF_RECORD}));
    unlink((sub + "/prog.hex").c_str());
    unlink((sub + "/prog").c_str());
    rmdir(sub.c_str());
}

// A write that fails (here: the file-size limit) is an error, and no
// incomplete file or temporary is left.
TEST_F(Kv2hexTest, FailedWriteLeavesNoFile)
{
    std::vector<uint8_t> bytes(256, 0x5A);
    writeObject("prog.o", 16, 0, bytes);
    // The limit bounds what is written, not what is read.
    const rlim_t limit = 100;
    ChildResult r = run({"prog.o"}, limit);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner() + "Error - Could not write hex file 'prog.hex'.\n" + summary(1));
    r = run({"/a", "INHX8S", "prog.o"}, limit);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner() + "Error - Could not write hex file 'prog.hxl'.\n" + summary(1));
    EXPECT_EQ(dirEntries(dir.dir()), (std::vector<std::string>{"prog.o"}));
}

// A directory named like an output is refused by name and stays; the other
// file of a pair is not left from an earlier run.
TEST_F(Kv2hexTest, DirectoryNamedAsAnOutputStays)
{
    writeObject("prog.o", 16, 0, {1, 2});
    ASSERT_EQ(mkdir(dir.path("prog.hex").c_str(), 0777), 0);
    ChildResult r = run({"prog.o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner() + "Error - Could not open hex file 'prog.hex' for writing: it is a "
                                "directory.\n" + summary(1));
    ASSERT_EQ(mkdir(dir.path("prog.hxh").c_str(), 0777), 0);
    std::ofstream(dir.path("prog.hxl")) << "earlier";
    r = run({"/a", "INHX8S", "prog.o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner() + "Error - Could not open hex file 'prog.hxh' for writing: it is a "
                                "directory.\n" + summary(1));
    EXPECT_EQ(dirEntries(dir.dir()), (std::vector<std::string>{"prog.hex", "prog.hxh", "prog.o"}));
    EXPECT_EQ(rmdir(dir.path("prog.hex").c_str()), 0);
    EXPECT_EQ(rmdir(dir.path("prog.hxh").c_str()), 0);
}

// An object that ends the run while it is read (its section's name is in
// no string table: a fatal report) leaves no hex file of an earlier run;
// the earlier files used to stay and look current.
TEST_F(Kv2hexTest, RunEndedWhileReadingLeavesNoEarlierOutput)
{
    writeObject("prog.o", 16, 0, {1, 2});
    std::vector<uint8_t> b = readFile(dir.path("prog.o"));
    ASSERT_GT(b.size(), 46u);
    const uint8_t farName[8] = {0, 0, 0, 0, 0xE7, 0x03, 0, 0};  // offset 999
    std::copy(farName, farName + 8, b.begin() + 38);  // the first section header
    writeFile(dir.path("prog.o"), b);
    for (const char *format : {"INHX32", "INHX8S"}) {
        SCOPED_TRACE(format);
        for (const char *name : {"prog.hex", "prog.hxl", "prog.hxh"})
            std::ofstream(dir.path(name)) << "earlier";
        ChildResult r = run({"/a", format, "prog.o"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, banner() + "Error - Unable to find section name in string table.\n" +
                             summary(1));
        // The other format's files are no output of this run.
        EXPECT_EQ(dirEntries(dir.dir()),
                  std::string(format) == "INHX32"
                      ? (std::vector<std::string>{"prog.hxh", "prog.hxl", "prog.o"})
                      : (std::vector<std::string>{"prog.hex", "prog.o"}));
        for (const char *name : {"prog.hex", "prog.hxl", "prog.hxh"})
            unlink(dir.path(name).c_str());
    }
}

// An object whose relocations were never applied (a compiler's output) is
// refused, and nothing is written (an earlier run's file goes too).
TEST_F(Kv2hexTest, UnlinkedObjectIsRefused)
{
    Coff c = absoluteModule(dir.path("prog.o"), 8);
    addSectionAt(c, ".code", STYP_TEXT, 0, {0x00, 0xEC, 0x00, 0xF0});
    syment callee;
    Coff::setName(callee, c.cStrTab, "f");
    callee.n_scnum = N_UNDEF;
    callee.n_sclass = C_EXT;
    c.cSymTab.push_back(callee);
    c.cSymKind.push_back(AUX_NONE);
    reloc call;
    call.r_vaddr = 0;
    call.r_symndx = 0;
    call.r_type = 1;   // a CALL
    c.cRelocs[".code"].push_back(call);
    writeModule(c);
    std::ofstream(dir.path("prog.hex")) << "earlier";
    ChildResult r = run({"prog.o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner() + "Error - Coff file 'prog.o' has not been linked: section '.code' has 1 "
                                "pending relocations.\n" + summary(1));
    EXPECT_EQ(dirEntries(dir.dir()), (std::vector<std::string>{"prog.o"}));
    // An input named like the output is left alone.
    ASSERT_EQ(rename(dir.path("prog.o").c_str(), dir.path("prog.hex").c_str()), 0);
    EXPECT_EQ(run({"prog.hex"}).status, 1);
    EXPECT_EQ(dirEntries(dir.dir()), (std::vector<std::string>{"prog.hex"}));
    ASSERT_EQ(rename(dir.path("prog.hex").c_str(), dir.path("prog.o").c_str()), 0);

    // The same object without its relocation converts.
    c.cRelocs[".code"].clear();
    writeModule(c);
    r = run({"prog.o"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(text("prog.hex"), records({":020000040000FA", ":0400000000EC00F020", EOF_RECORD}));
}

} // namespace kv2hex_tests
