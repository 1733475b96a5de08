// The rooms of one assembly run, owned together: encoding and the outputs.
#ifndef KVASM_ASSEMBLY_H
#define KVASM_ASSEMBLY_H

#include "CodFile.h"
#include "Config.h"
#include "CoreOps.h"
#include "DataDirectives.h"
#include "Emit.h"
#include "HexDump.h"
#include "Lister.h"
#include "Mapper.h"
#include "ObjFile.h"
#include "SectionDirectives.h"

namespace kvasm {

struct Assembly {
    MemoryMaps maps;
    CodFile cod{maps};
    Lister lister{cod, maps};
    ObjFile object;
    HexDump hex;
    Emitter emitter{maps, object};
    CoreOps ops{emitter, maps};
    ConfigDirectives config{emitter, object};
    DataDirectives data{emitter, ops, object};
    SectionDirectives sections{emitter, ops, object};
};

// The run's rooms, for the rooms that do not hold references to them yet;
// ResetAssemblerState makes them afresh.
Assembly &CurrentAssembly();

}  // namespace kvasm

#endif
