// The listing: diagnostics in the error file and the listing, paging and
// wrapping, the pieces of a source line.
#include "Lister.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "AsmState_test.h"
#include "Assembly.h"
#include "RunState.h"
#include "SourceFiles.h"

using namespace kvasm;

namespace {

// Gives each test an assembler state and scratch files. The process id in the names keeps parallel
// runs apart, and every name handed out by scratch is removed in TearDown, whether or not the test
// passed.
class ListerTest : public AsmStateTest {
protected:
    std::string scratch(const std::string &tag)
    {
        std::string name = "/tmp/kvasm-lister-" + tag + "-" + std::to_string(getpid());
        files.push_back(name);
        return name;
    }
    void TearDown() override
    {
        AsmStateTest::TearDown();
        for (const std::string &f : files)
            std::remove(f.c_str());
    }
    // Splits at newlines alone, so a form feed stays as the first character of the header line
    // after it.
    static std::vector<std::string> lines(const std::string &name)
    {
        std::ifstream f(name);
        std::vector<std::string> out;
        std::string l;
        while (std::getline(f, l))
            out.push_back(l);
        return out;
    }
    std::vector<std::string> files;
};

// Sends one diagnostic of each kind, and one with a number past the table, to both files. No page
// is forced, so the listing holds just the four lines without a header. The error file adds the
// upper-cased source path and the line number.
TEST_F(ListerTest, ErrorFileAndListingLines)
{
    std::string err = scratch("err"), lst = scratch("lst");
    a().sources.AddSourceFile(0, "/src/Main.asm");
    a().ctx.run.LineNumber = 12;
    a().lister.OpenErrorFile(err);
    a().lister.OpenListFile(lst);
    a().ctx.diag.ReportError(13, "COUNT");
    a().ctx.diag.ReportWarning(7, "");
    a().ctx.diag.ReportMessage(1, "'hello'");
    a().ctx.diag.ReportError(200, "");   // beyond the table: its last slot
    // Both files are closed before they are read, as buffered text might otherwise be missing.
    a().lister.CloseErrorFile();
    a().lister.CloseListFile();
    EXPECT_EQ(lines(err), (std::vector<std::string>{
                              "Error[113]   /SRC/MAIN.ASM 12 : Symbol not previously defined (COUNT)",
                              "Warning[207] /SRC/MAIN.ASM 12 : Found label after column 1.",
                              "Message[301] /SRC/MAIN.ASM 12 : MESSAGE: (hello)",
                              "Error[179]   /SRC/MAIN.ASM 12 : UNKNOWN ERROR",
                          }));
    auto l = lines(lst);
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], "Error[113]  : Symbol not previously defined (COUNT)");
    EXPECT_EQ(l[1], "Warning[207]: Found label after column 1.");
    EXPECT_EQ(a().ctx.diag.ErrorCount, 2);
    EXPECT_EQ(a().ctx.diag.WarningCount, 1);
    EXPECT_EQ(a().ctx.diag.MessageCount, 1);
}

TEST_F(ListerTest, PagingAndWrapping)
{
    std::string lst = scratch("page");
    a().lister.OpenListFile(lst);
    a().lister.Listing().linesPerPage = 59;
    a().lister.Listing().on = true;
    // Forces the first header; ListLine alone would not write one while the page still has room.
    a().lister.StartPageIfNeeded(0);
    for (int i = 0; i < 54; ++i)
        a().lister.ListLine("line " + std::to_string(i));
    a().lister.ListLine(std::string(300, 'x'));
    a().lister.CloseListFile();
    auto l = lines(lst);
    // Six header lines and 53 lines on the first page; then a form feed
    // and the second header.
    ASSERT_GT(l.size(), 66u);
    EXPECT_EQ(l[0].substr(0, 10), "KVASM  5.1");
    EXPECT_EQ(l[58], "line 52");
    EXPECT_EQ(l[59].substr(0, 11), "\fKVASM  5.1");
    EXPECT_NE(l[59].find("PAGE  2"), std::string::npos);
    EXPECT_EQ(l[65], "line 53");
    EXPECT_EQ(l[66], std::string(132, 'x'));
    // Each continuation holds 132 - 28 = 104 characters, which leaves 300 - 132 - 104 = 64 for the
    // last.
    EXPECT_EQ(l[67], std::string(28, ' ') + std::string(104, 'x'));
    EXPECT_EQ(l[68], std::string(28, ' ') + std::string(64, 'x'));
}

TEST_F(ListerTest, SourceLinePiecesAndLocation)
{
    std::string lst = scratch("src");
    a().lister.OpenListFile(lst);
    a().lister.Listing().on = true;
    // Turns off paging by count, so the one header is the one forced below.
    a().lister.Listing().linesPerPage = 0;
    a().ctx.run.LineNumber = 7;
    // The counter is in bytes: with word addresses 0x24 is shown as 0012, while unit 2 shows
    // 0x12345 unhalved in six digits.
    a().ctx.run.LocationCounter = 0x24;
    a().ctx.device.AddressUnit = 1;
    MakeLocationText(a().ctx.run, a().ctx.device);
    EXPECT_EQ(a().ctx.run.ListCodeText, "0012   ");
    a().ctx.device.AddressUnit = 2;
    a().ctx.run.LocationCounter = 0x12345;
    MakeLocationText(a().ctx.run, a().ctx.device);
    EXPECT_EQ(a().ctx.run.ListCodeText, "012345 ");
    // Location and code make 7 + 30 = 37 characters, which ListSourceLine splits into 22 and 15.
    a().ctx.run.ListCodeText += std::string("0102 0304 0506 0708 090A 0B0C ");
    a().lister.StartPageIfNeeded(0);
    a().lister.ListSourceLine("  DATA 1");
    a().lister.CloseListFile();
    auto l = lines(lst);
    // Six header lines and the two pieces.
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(l[6], "012345 0102 0304 0506 00007   DATA 1");
    EXPECT_EQ(l[7], "       0708 090A 0B0C ");
    EXPECT_EQ(LineNumberText(a().ctx.run), "00007");
}

}  // namespace
