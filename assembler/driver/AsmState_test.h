// Test helper: the rooms of one run for in-process tests, in pass 2 so that
// reports are shown, with every diagnostic recorded.
#ifndef KVASM_ASMSTATE_TEST_H
#define KVASM_ASMSTATE_TEST_H

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "AsmUi.h"
#include "Assembly.h"

class RecordingUi : public kvasm::HeadlessUi {
public:
    explicit RecordingUi(std::vector<std::string> &lines) : lines_(lines) {}
    void diagnostic(const std::string &line) override { lines_.push_back(line); }
    void errorBox(const std::string &text) override { lines_.push_back("box: " + text); }
    void warningBox(const std::string &text) override { lines_.push_back("box: " + text); }

private:
    std::vector<std::string> &lines_;
};

class AsmStateTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    // A new run's rooms (in pass 2).
    void Fresh()
    {
        assembly.reset();
        assembly = std::make_unique<kvasm::Assembly>(ui, kvasm::ProgramSetting{"", kvasm::TakeStartTime(), false});
        assembly->ctx.run.Pass1 = false;
    }
    kvasm::Assembly &a() { return *assembly; }
    // The text after " : " of the only diagnostic, or "" when there was
    // none; a failure when there were several.
    std::string onlyDiagnostic()
    {
        if (diagnostics.empty())
            return "";
        EXPECT_EQ(diagnostics.size(), 1u) << diagnostics[0] << " / " << diagnostics.back();
        std::string d = diagnostics[0];
        diagnostics.clear();
        return d;
    }

    std::vector<std::string> diagnostics;
    RecordingUi ui{diagnostics};
    std::unique_ptr<kvasm::Assembly> assembly;
};

#endif
