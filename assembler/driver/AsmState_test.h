// Test helper: the rooms of one run for in-process tests, in pass 2 so that
// reports are shown, with every diagnostic recorded.
#ifndef KVASM_ASMSTATE_TEST_H
#define KVASM_ASMSTATE_TEST_H

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Assembly.h"
#include "RunContext_test.h"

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
    // The only diagnostic, or "" when there was none; a failure when there
    // were several.
    std::string onlyDiagnostic() { return TakeOnlyDiagnostic(diagnostics); }

    std::vector<std::string> diagnostics;
    RecordingUi ui{diagnostics};
    std::unique_ptr<kvasm::Assembly> assembly;
};

#endif
