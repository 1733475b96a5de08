// The rooms of one assembly run, owned together: reading, encoding and the
// outputs. The run takes the directives that are not reading's.
#ifndef KVASM_ASSEMBLY_H
#define KVASM_ASSEMBLY_H

#include "CodFile.h"
#include "Config.h"
#include "CoreOps.h"
#include "DataDirectives.h"
#include "Directiv.h"
#include "Emit.h"
#include "HexDump.h"
#include "Lex.h"
#include "Lister.h"
#include "Macro.h"
#include "Mapper.h"
#include "ObjFile.h"
#include "Parse.h"
#include "SectionDirectives.h"

namespace kvasm {

struct Assembly : DirectiveHost {
    ObjFile object;
    Evaluator eval{object, object};
    MemoryMaps maps{eval};
    CodFile cod{maps};
    HexDump hex;
    Emitter emitter{eval, maps, object};
    CoreOps ops{eval, emitter, maps};
    ConfigDirectives config{eval, emitter, object};
    DataDirectives data{eval, emitter, ops, object};
    SectionDirectives sections{eval, emitter, ops, object};
    SourceReader reader{macros, eval, object};
    Macros macros{reader, eval, lister};
    Directives directives{reader, macros, eval, *this};
    Lister lister{cod, maps, macros, eval, object};

    void RunDirective(DirectiveId id, const DirectiveCall &c) override;
    // LIST and PROCESSOR.
    void List(const DirectiveCall &c);
    void Processor(const DirectiveCall &c);
};

// The run's rooms, for the rooms that do not hold references to them yet;
// ResetAssemblerState makes them afresh.
Assembly &CurrentAssembly();

}  // namespace kvasm

#endif
