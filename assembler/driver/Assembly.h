// The rooms of one assembly run, owned together: the outputs, and the sinks
// that encoding writes the second pass's code to (the object file in object
// mode, the COD page store and the hex file otherwise).
#ifndef KVASM_ASSEMBLY_H
#define KVASM_ASSEMBLY_H

#include <vector>

#include "CodFile.h"
#include "CodeSink.h"
#include "HexDump.h"
#include "Lister.h"
#include "ObjFile.h"

namespace kvasm {

struct Assembly {
    CodFile cod;
    Lister lister{cod};
    ObjFile object;
    HexDump hex;
    std::vector<CodeSink *> sinks;
};

// The run's rooms, for the rooms that do not hold references to them yet;
// ResetAssemblerState makes them afresh.
Assembly &CurrentAssembly();

}  // namespace kvasm

#endif
