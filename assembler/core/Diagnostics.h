// Diagnostics. Every diagnostic is a slot of one of three numbered tables
// (errors 101-179, warnings 201-232, messages 301-319); a report is masked,
// counted, written to the error file and listed, and shown through the
// run's user interface. Also here: the range checks at three severities
// that mask an out-of-range value, and the cannot-open report that stops
// the run.
#ifndef KVASM_DIAGNOSTICS_H
#define KVASM_DIAGNOSTICS_H

#include <cstdint>
#include <string>
#include <vector>

namespace kvasm {

class AsmUi;
class ListingSink;
class SourceFiles;
struct Options;
struct RunState;

// Whether reports are shown at all: not inside a false conditional block
// (the conditionals implement it).
class ReportGate {
public:
    virtual ~ReportGate() = default;
    virtual bool MessagesEnabled() const = 0;
};

class Diagnostics {
public:
    Diagnostics(RunState &run, const Options &options, const SourceFiles &files, AsmUi &ui)
        : run_(run), options_(options), files_(files), ui_(ui)
    {
        fillTables();
    }
    // The conditionals that gate the reports, and the listing that takes
    // them; both made after the diagnostics, and given before any report.
    void Connect(const ReportGate &gate, ListingSink &listing)
    {
        gate_ = &gate;
        listing_ = &listing;
    }

    // `slot` is the number minus 100, 200 or 300.
    void ReportError(int slot, const std::string &detail = "");
    void ReportWarning(int slot, const std::string &detail = "");
    void ReportMessage(int slot, const std::string &detail = "");
    void DisableMessage(uint16_t number);
    void EnableMessage(uint16_t number);
    void EnableAllMessages();
    // Text of a table slot (tests and the window's help).
    static std::string MessageText(int table, int slot);   // table 1 errors, 2 warnings, 3 messages

    // The counts of the pass.
    int32_t ErrorCount = 0, WarningCount = 0, MessageCount = 0;
    int32_t WarningsSuppressed = 0, MessagesSuppressed = 0;
    void ResetCounts();

    // Out of range masks v to the width of `high` and reports error 126
    // (with the values in the radix in force), warning 202 or message 302.
    void CheckRange(int32_t &v, int32_t low, int32_t high);
    void CheckRangeWarning(int32_t &v, int32_t low, int32_t high);
    void CheckRangeMessage(int32_t &v, int32_t low, int32_t high);
    std::string RadixText(int32_t v) const;

    // Stops the run and shows "Couldn't open <kind> "<name>"."
    void CannotOpenMessage(const std::string &name, const std::string &kind);

    AsmUi &Ui() const { return ui_; }

    struct Slot {
        bool enabled;
        std::string text;
    };

private:
    enum Severity { SEV_ERROR, SEV_WARNING, SEV_MESSAGE };
    void fillTables();
    void report(Severity sev, int slot, std::string detail);
    void mask(uint16_t number, bool enable);

    RunState &run_;
    const Options &options_;
    const SourceFiles &files_;
    AsmUi &ui_;
    const ReportGate *gate_ = nullptr;
    ListingSink *listing_ = nullptr;
    std::vector<Slot> errors_, warnings_, messages_;
};

}  // namespace kvasm

#endif
