// An output-code list under construction: every node appended gets the
// list's source line and file. The code-generation routines append to one
// and return the first node they appended (null for none); the list
// carries the unit compiled, through which they reach its options and
// records.
#ifndef COMPILER_OZX_LIST_H
#define COMPILER_OZX_LIST_H

#include <cstddef>

#include "inst.h"
#include "obj.h"
#include "ocode.h"

struct unit_t;

struct ozx_list_t {
    // A list of this many nodes or more is long: the reducer notes its end
    // (ocodeNoteEnd), so that appending it does not walk it; a shorter
    // one is walked, which costs less than the note.
    static constexpr size_t kLong = 16;

    unit_t &u;
    long line;
    const char *file;
    ocode_t *head = nullptr;
    ocode_t *tail = nullptr;
    size_t length = 0; // nodes appended, exact below kLong

    ozx_list_t(unit_t &unit, long l, const char *f) : u(unit), line(l), file(f) {}

    // Appends one node, or a whole list (null is nothing). Out of line: it
    // is called from every shape.
    void node(ocode_t *n);
    void inst(inst_t *ins) { node(objInst(ins, line, file)); }

    // The nodes appended after `mark`, the tail before them (null: the
    // list was empty); null when nothing was appended.
    ocode_t *since(const ocode_t *mark) const { return mark != nullptr ? mark->next : head; }
};

#endif
