// What every room of one run shares: the pass, whether the run was
// stopped, the location counter, the current source line with its listing
// columns, and the run's start-up time.
#ifndef KVASM_RUNSTATE_H
#define KVASM_RUNSTATE_H

#include <cstdint>
#include <string>

#include "ToolBox.h"

namespace kvasm {

struct RunState {
    explicit RunState(const StartTime &start) : Start(start) {}

    // True while pass 1 runs (and during start-up and hex writing): errors
    // are never reported while it is true.
    bool Pass1 = true;
    // A fatal condition stopped the run; no further pass starts.
    bool Aborted = false;
    // Byte address of the next program or data byte (two per word in the
    // word families); it runs from 0 to 0xFFFFFFFF and never wraps silently.
    uint32_t LocationCounter = 0;

    // The current line: its number and file, the file's object symbol, the
    // address the listing shows for it, the location and code column of its
    // listing line, and the flags of its listing-line records.
    uint16_t LineNumber = 0;
    uint8_t LineFile = 0;
    int32_t LineFileSymbol = 0;
    int16_t ListAddress = 0;
    std::string ListCodeText;
    uint8_t LineRecordFlags = 16;

    const StartTime Start;
};

struct Device;

// The current line's code text set to its location column; the line's
// number as the listing shows it.
void MakeLocationText(RunState &run, const Device &device);
std::string LineNumberText(const RunState &run);

}  // namespace kvasm

#endif
