// What the assembler shows a person: dialogs, the progress display and the
// outcome of a run. A run is given one; the command line gives the headless
// implementation (texts to standard error, nothing waits), the window its
// own.
#ifndef KVASM_ASMUI_H
#define KVASM_ASMUI_H

#include <cstdint>
#include <memory>
#include <string>

namespace kvasm {

struct RunTotals {
    int32_t errors = 0, warnings = 0, lines = 0;
    int32_t warningsSuppressed = 0, messages = 0, messagesSuppressed = 0;
};

class AsmUi {
public:
    virtual ~AsmUi() = default;
    // Modal error and warning dialogs with one OK button.
    virtual void errorBox(const std::string &text) = 0;
    virtual void warningBox(const std::string &text) = 0;
    // One diagnostic as it goes to the error file.
    virtual void diagnostic(const std::string &line) = 0;
    // Progress: the operation line ("Assembling..."), the file being read
    // and its gauge (0-100).
    virtual void showOperation(const std::string &text) = 0;
    virtual void showProgressFile(const std::string &name, int32_t percent) = 0;
    // Lets pending events through between two source lines; true when the
    // user asked to cancel the run.
    virtual bool pollCancel() = 0;
    virtual void showTotals(const RunTotals &totals) = 0;
    // Final outcome text ("Assembly Successful." ...) and whether it is good.
    virtual void showOutcome(const std::string &text, bool success) = 0;
};

// Headless implementation: dialog texts and diagnostics go to standard
// error; nothing waits and nothing can be cancelled.
class HeadlessUi : public AsmUi {
public:
    void errorBox(const std::string &text) override;
    void warningBox(const std::string &text) override;
    void diagnostic(const std::string &line) override;
    void showOperation(const std::string &) override {}
    void showProgressFile(const std::string &, int32_t) override {}
    bool pollCancel() override { return false; }
    void showTotals(const RunTotals &) override {}
    void showOutcome(const std::string &, bool) override {}
};

}  // namespace kvasm

#endif
