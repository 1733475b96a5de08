// The record of one run: its options, the selected device, the state every
// room shares (the pass, the location counter, the current line) and the
// diagnostics. The driver's Assembly makes one for the run and hands it to
// every room it makes; a room keeps the parts it reads or writes, so that
// its constructor names, besides the record, only the rooms it works with.
#ifndef KVASM_RUNCONTEXT_H
#define KVASM_RUNCONTEXT_H

#include "Device.h"
#include "Diagnostics.h"
#include "Options.h"
#include "RunState.h"

namespace kvasm {

class AsmUi;
class SourceFiles;

struct RunContext {
    // The diagnostics name the files of `sources` and show through `ui`.
    RunContext(const StartTime &start, const SourceFiles &sources, AsmUi &ui)
        : run(start), diag(run, options, sources, ui)
    {
    }
    RunContext(const RunContext &) = delete;
    RunContext &operator=(const RunContext &) = delete;

    Options options;    // the command line's settings and those a pass changes
    Device device;      // the selected processor
    RunState run;       // the pass, the location counter and the current line
    Diagnostics diag;   // the reports with their counts and masks
};

}  // namespace kvasm

#endif
