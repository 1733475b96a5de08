// Test helper: the one way a test makes a run record for the rooms it makes
// itself. The record is in pass 2, so that reports are shown; every
// diagnostic and dialog text is recorded; the reports pass a gate that is
// always open to a listing that keeps nothing. A test of the rooms of a
// whole run uses AsmStateTest (driver/AsmState_test.h), whose Assembly
// makes the record.
#ifndef KVASM_RUNCONTEXT_TEST_H
#define KVASM_RUNCONTEXT_TEST_H

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "AsmUi.h"
#include "Diagnostics.h"
#include "ListingSink.h"
#include "RunContext.h"
#include "SourceFiles.h"
#include "ToolBox.h"

class RecordingUi : public kvasm::HeadlessUi {
public:
    explicit RecordingUi(std::vector<std::string> &lines) : lines_(lines) {}
    void diagnostic(const std::string &line) override { lines_.push_back(line); }
    void errorBox(const std::string &text) override { lines_.push_back("box: " + text); }
    void warningBox(const std::string &text) override { lines_.push_back("box: " + text); }

private:
    std::vector<std::string> &lines_;
};

// The only line of `lines`, which are emptied, or "" when there was none; a
// failure when there were several.
inline std::string TakeOnlyDiagnostic(std::vector<std::string> &lines)
{
    if (lines.empty())
        return "";
    EXPECT_EQ(lines.size(), 1u) << lines[0] << " / " << lines.back();
    std::string d = lines[0];
    lines.clear();
    return d;
}

class RunContextTest : public ::testing::Test {
protected:
    RunContextTest()
    {
        ctx.diag.Connect(gate_, listing_);
        ctx.run.Pass1 = false;
    }
    std::string onlyDiagnostic() { return TakeOnlyDiagnostic(diagnostics); }

    std::vector<std::string> diagnostics;
    RecordingUi ui{diagnostics};
    kvasm::SourceFiles sources;
    kvasm::RunContext ctx{kvasm::TakeStartTime(), sources, ui};

private:
    struct OpenGate : kvasm::ReportGate {
        bool MessagesEnabled() const override { return true; }
    } gate_;
    struct NoListing : kvasm::ListingSink {
        void ListSourceLine(const std::string &) override {}
        void WriteErrorLine(const std::string &) override {}
        void ListDiagnostic(const std::string &) override {}
    } listing_;
};

#endif
