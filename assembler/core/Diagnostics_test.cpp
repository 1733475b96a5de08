// Diagnostics: the message texts, warning levels and masks, what pass 1
// and false conditional blocks show.
#include "Diagnostics.h"

#include "AsmState_test.h"
#include "Assembly.h"
#include "RunContext_test.h"

using namespace kvasm;

namespace {

// The diagnostics of a run record alone, and in a whole run with its
// conditionals as the gate.
using DiagnosticsTest = RunContextTest;
using DiagnosticsInRunTest = AsmStateTest;

// A slot is the number less its table's base, so table 1 slot 39 is error 139 and table 3 slot 16
// is message 316.
TEST_F(DiagnosticsTest, TablesHoldTheirTexts)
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
    // Errors 150 and 155 are held only to their length, 75 characters each.
    for (int slot : {50, 55})
        EXPECT_EQ(Diagnostics::MessageText(1, slot).size(), 75u) << slot;
}

TEST_F(DiagnosticsTest, WarningLevelsAndMasks)
{
    // Each row gives the counts expected after the same four reports. Level 1 suppresses message
    // 302 but still counts warning 202; level 2 suppresses both. Message 308 gets through each
    // time, so the messages column never falls to 0.
    struct Case {
        int level;
        int warnings, messages, warnSuppressed, msgSuppressed;
    } cases[] = {{0, 1, 2, 0, 0}, {1, 1, 1, 0, 1}, {2, 0, 1, 1, 1}};
    for (const Case &c : cases) {
        ctx.options.WarningLevel = c.level;
        Diagnostics &d = ctx.diag;
        // The counters add up across reports, so they restart here to make each row's figures
        // absolute.
        d.ErrorCount = d.WarningCount = d.MessageCount = d.WarningsSuppressed = d.MessagesSuppressed = 0;
        ctx.diag.ReportError(1, "");
        ctx.diag.ReportWarning(2, "");
        ctx.diag.ReportMessage(2, "");
        ctx.diag.ReportMessage(8, "");   // 308 is shown at every level
        EXPECT_EQ(ctx.diag.ErrorCount, 1) << c.level;
        EXPECT_EQ(ctx.diag.WarningCount, c.warnings) << c.level;
        EXPECT_EQ(ctx.diag.MessageCount, c.messages) << c.level;
        EXPECT_EQ(ctx.diag.WarningsSuppressed, c.warnSuppressed) << c.level;
        EXPECT_EQ(ctx.diag.MessagesSuppressed, c.msgSuppressed) << c.level;
    }
    ctx.options.WarningLevel = 0;
    // The loop left its own lines in the recording; without this the empty check below would fail.
    diagnostics.clear();
    ctx.diag.DisableMessage(302);
    ctx.diag.ReportMessage(2, "");
    EXPECT_TRUE(diagnostics.empty());
    ctx.diag.EnableMessage(302);
    ctx.diag.ReportMessage(2, "");
    EXPECT_EQ(diagnostics.size(), 1u);
    diagnostics.clear();
    // Masking takes the full number, not the slot. Each of these three requests is refused with
    // one recorded line, 232 included although it lies in the warning table's range. Error 113
    // therefore still shows, as the fourth line.
    ctx.diag.DisableMessage(113);
    ctx.diag.DisableMessage(232);
    ctx.diag.DisableMessage(400);
    ctx.diag.ReportError(13, "");
    // An assert, because the indexing below needs all four lines to exist.
    ASSERT_EQ(diagnostics.size(), 4u);
    EXPECT_NE(diagnostics[0].find("Error messages cannot be disabled."), std::string::npos);
    EXPECT_NE(diagnostics[1].find("Invalid message number (232)"), std::string::npos);
    EXPECT_NE(diagnostics[2].find("Invalid message number (400)"), std::string::npos);
    EXPECT_NE(diagnostics[3].find("Error[113]"), std::string::npos);
}

TEST_F(DiagnosticsInRunTest, PassOneAndFalseBlocksShowNothing)
{
    a().ctx.run.Pass1 = true;
    a().ctx.diag.ReportError(1, "");
    a().ctx.diag.ReportWarning(1, "");
    EXPECT_EQ(a().ctx.diag.ErrorCount, 0);
    // In pass 1 the error leaves its count at 0, while the warning is tallied as suppressed.
    EXPECT_EQ(a().ctx.diag.WarningsSuppressed, 1);
    a().ctx.run.Pass1 = false;
    a().macros.IfDirective("1");
    // The false block nested in the true one closes the gate: error 101 is dropped, and only 142
    // raises the count to 1.
    a().macros.IfDirective("0");
    a().ctx.diag.ReportError(1, "");
    a().ctx.diag.ReportError(42, "");   // "IFs nested too deep" is reported all the same
    EXPECT_EQ(a().ctx.diag.ErrorCount, 1);
    // Both blocks are still open here, so it is this flag alone that lets error 101 through and
    // takes the count to 2.
    a().reader.EndSeen = true;      // after END everything is reported
    a().ctx.diag.ReportError(1, "");
    EXPECT_EQ(a().ctx.diag.ErrorCount, 2);
}

}  // namespace
