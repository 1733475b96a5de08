// The record of procedural abstraction over one section, which
// perform_procedural_abstraction (opt_pa.cpp) makes for the section and
// hands to its rooms: the keys (opt_pa_keys.h), which split the section
// and turn its nodes into the positions the search (opt_pa_search.h)
// reads, and the rewrite (opt_pa_rewrite.h), which makes the routines of
// what the search found. Nothing of it outlives the section but what goes
// back to the compilation's record.
#ifndef COMPILER_OPT_PA_H
#define COMPILER_OPT_PA_H

#include "opt.h"
#include "opt_pa_keys.h"
#include "sym.h"

struct opt_pa_section_t {
    opt_pa_section_t(unit_t &unit, opt_pa_compilation_t &numbering, symbol_t *record, bool dumps)
        : u(unit), compilation(numbering), section(record), dump(dumps)
    {
        keys.next = numbering.next_key;
    }

    unit_t &u;                         // the compilation it is part of
    opt_pa_compilation_t &compilation; // the routines' numbers
    symbol_t *section;                 // its master-list record
    bool dump;                         // each run's list, blocks and matches
    opt_pa_keys_t keys;                // from the first run to the last
    opt_pa_blocks_t blocks;            // of the run, and those of the run before
    opt_pa_positions_t positions;      // of the run
};

#endif
