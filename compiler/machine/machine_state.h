// The machine layer's state of one compilation: one record, made with the
// unit (unit_t::machine) and reached only through the layer's functions.
#ifndef COMPILER_MACHINE_STATE_H
#define COMPILER_MACHINE_STATE_H

#include <cstdint>
#include <string>

#include "ptr_map.h"
#include "regsym.h"
#include "sym.h"

struct ocode_t;

// The noted ends of output-code lists (ocodeNoteEnd, ocodeLast): the
// end of each list by its head, and the heads by their ends. A note
// records a head and its end, in the chain of that end; a note that is
// gone has no head. The code generator notes the lists it builds; freeing
// a node (ocodeFree) drops the notes it is part of.
struct ocode_end_note_t {
    ocode_t *head; // null: gone
    ocode_t *end;
};
struct ocode_ends_t {
    util_chain_map_t<ocode_end_note_t> notes; // end -> its notes
    util_ptr_map_t<int32_t> note_of;          // head -> its note
};

struct machine_state_t {
    ocode_ends_t ends;
    // The text of the instruction inst_print showed last; reused, so that
    // printing one line after another does not allocate each time.
    std::string inst_text;
    // The register and math-library symbols (genInitSymbols).
    regsyms_t regs;
    // The record that regs.TBLPTRDEREFsym points at (genInitSymbols): program
    // memory at TBLPTR as an operand of the wider routines. Never filled in
    // or declared: only its address is used.
    symbol_t tblptr_deref{};
};

#endif
