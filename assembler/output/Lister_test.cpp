// Diagnostics: masks, warning levels, texts, error-file and listing lines;
// the listing's paging and wrapping.
#include "Lister.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "AsmState_test.h"
#include "Assembly.h"
#include "Macro.h"
#include "Diagnostics.h"
#include "SourceFiles.h"
#include "ToolBox.h"

using namespace kvasm;

namespace {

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

TEST_F(ListerTest, ErrorFileAndListingLines)
{
    std::string err = scratch("err"), lst = scratch("lst");
    a().sources.AddSourceFile(0, "/src/Main.asm");
    a().run.LineNumber = 12;
    a().lister.OpenErrorFile(err);
    a().lister.OpenListFile(lst);
    a().diag.ReportError(13, "COUNT");
    a().diag.ReportWarning(7, "");
    a().diag.ReportMessage(1, "'hello'");
    a().diag.ReportError(200, "");   // beyond the table: its last slot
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
    EXPECT_EQ(a().diag.ErrorCount, 2);
    EXPECT_EQ(a().diag.WarningCount, 1);
    EXPECT_EQ(a().diag.MessageCount, 1);
}

TEST_F(ListerTest, TablesHoldTheirTexts)
{
    EXPECT_EQ(Diagnostics::MessageText(1, 39), "Maximum of 100 lines inside WHILE-ENDW");
    EXPECT_EQ(Diagnostics::MessageText(1, 40), "WHILE must terminate within 256 iterations");
    EXPECT_EQ(Diagnostics::MessageText(1, 48), "Expanded source line exceeded 200 characters.");
    EXPECT_EQ(Diagnostics::MessageText(1, 79), "UNKNOWN ERROR");
    EXPECT_EQ(Diagnostics::MessageText(2, 8), "Label truncated at 32 characters.");
    EXPECT_EQ(Diagnostics::MessageText(2, 10), "Extra \",\"");
    EXPECT_EQ(Diagnostics::MessageText(2, 32), "UNKNOWN WARNING");
    EXPECT_EQ(Diagnostics::MessageText(3, 16), "W Register modified. ");
    EXPECT_EQ(Diagnostics::MessageText(3, 19), "UNKNOWN MESSAGE");
    for (int slot : {50, 55})
        EXPECT_EQ(Diagnostics::MessageText(1, slot).size(), 75u) << slot;
}

TEST_F(ListerTest, WarningLevelsAndMasks)
{
    struct Case {
        int level;
        int warnings, messages, warnSuppressed, msgSuppressed;
    } cases[] = {{0, 1, 2, 0, 0}, {1, 1, 1, 0, 1}, {2, 0, 1, 1, 1}};
    for (const Case &c : cases) {
        a().options.WarningLevel = c.level;
        a().diag.ErrorCount = a().diag.WarningCount = a().diag.MessageCount = a().diag.WarningsSuppressed = a().diag.MessagesSuppressed = 0;
        a().diag.ReportError(1, "");
        a().diag.ReportWarning(2, "");
        a().diag.ReportMessage(2, "");
        a().diag.ReportMessage(8, "");   // 308 is shown at every level
        EXPECT_EQ(a().diag.ErrorCount, 1) << c.level;
        EXPECT_EQ(a().diag.WarningCount, c.warnings) << c.level;
        EXPECT_EQ(a().diag.MessageCount, c.messages) << c.level;
        EXPECT_EQ(a().diag.WarningsSuppressed, c.warnSuppressed) << c.level;
        EXPECT_EQ(a().diag.MessagesSuppressed, c.msgSuppressed) << c.level;
    }
    a().options.WarningLevel = 0;
    diagnostics.clear();
    a().diag.DisableMessage(302);
    a().diag.ReportMessage(2, "");
    EXPECT_TRUE(diagnostics.empty());
    a().diag.EnableMessage(302);
    a().diag.ReportMessage(2, "");
    EXPECT_EQ(diagnostics.size(), 1u);
    diagnostics.clear();
    a().diag.DisableMessage(113);
    a().diag.DisableMessage(232);
    a().diag.DisableMessage(400);
    a().diag.ReportError(13, "");
    ASSERT_EQ(diagnostics.size(), 4u);
    EXPECT_NE(diagnostics[0].find("Error messages cannot be disabled."), std::string::npos);
    EXPECT_NE(diagnostics[1].find("Invalid message number (232)"), std::string::npos);
    EXPECT_NE(diagnostics[2].find("Invalid message number (400)"), std::string::npos);
    EXPECT_NE(diagnostics[3].find("Error[113]"), std::string::npos);
}

TEST_F(ListerTest, PassOneAndFalseBlocksShowNothing)
{
    a().run.Pass1 = true;
    a().diag.ReportError(1, "");
    a().diag.ReportWarning(1, "");
    EXPECT_EQ(a().diag.ErrorCount, 0);
    EXPECT_EQ(a().diag.WarningsSuppressed, 1);
    a().run.Pass1 = false;
    a().macros.IfDirective("1");
    a().macros.IfDirective("0");
    a().diag.ReportError(1, "");
    a().diag.ReportError(42, "");   // "IFs nested too deep" is reported all the same
    EXPECT_EQ(a().diag.ErrorCount, 1);
    a().reader.EndSeen = true;      // after END everything is reported
    a().diag.ReportError(1, "");
    EXPECT_EQ(a().diag.ErrorCount, 2);
}

TEST_F(ListerTest, PagingAndWrapping)
{
    std::string lst = scratch("page");
    a().lister.OpenListFile(lst);
    a().lister.Listing().linesPerPage = 59;
    a().lister.Listing().on = true;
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
    EXPECT_EQ(l[67], std::string(28, ' ') + std::string(104, 'x'));
    EXPECT_EQ(l[68], std::string(28, ' ') + std::string(64, 'x'));
}

TEST_F(ListerTest, SourceLinePiecesAndLocation)
{
    std::string lst = scratch("src");
    a().lister.OpenListFile(lst);
    a().lister.Listing().on = true;
    a().lister.Listing().linesPerPage = 0;
    a().run.LineNumber = 7;
    a().run.LocationCounter = 0x24;
    a().device.AddressUnit = 1;
    MakeLocationText(a().run, a().device);
    EXPECT_EQ(a().run.ListCodeText, "0012   ");
    a().device.AddressUnit = 2;
    a().run.LocationCounter = 0x12345;
    MakeLocationText(a().run, a().device);
    EXPECT_EQ(a().run.ListCodeText, "012345 ");
    a().run.ListCodeText += std::string("0102 0304 0506 0708 090A 0B0C ");
    a().lister.StartPageIfNeeded(0);
    a().lister.ListSourceLine("  DATA 1");
    a().lister.CloseListFile();
    auto l = lines(lst);
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(l[6], "012345 0102 0304 0506 00007   DATA 1");
    EXPECT_EQ(l[7], "       0708 090A 0B0C ");
    EXPECT_EQ(LineNumberText(a().run), "00007");
}

}  // namespace
