// An output-code list under construction: every node appended gets the
// list's source line and file. The code-generation routines append to one
// and return the first node they appended (null for none).
#ifndef COMPILER_OZX_LIST_H
#define COMPILER_OZX_LIST_H

#include <cstddef>

#include "inst.h"
#include "obj.h"
#include "ocode.h"

struct ozx_list_t {
    // A list of this many nodes or more is long: the reducer notes its end
    // (ocode_note_end), so that appending it does not walk it; a shorter
    // one is walked, which costs less than the note.
    static constexpr size_t kLong = 16;

    long line;
    const char *file;
    ocode_t *head = nullptr;
    ocode_t *tail = nullptr;
    size_t length = 0; // nodes appended, exact below kLong

    ozx_list_t(long l, const char *f) : line(l), file(f) {}

    // Appends one node, or a whole list (null is nothing).
    void node(ocode_t *n)
    {
        if (n == nullptr)
            return;
        if (head == nullptr)
            head = n;
        else {
            tail->next = n;
            n->prev = tail;
        }
        // A short list is walked to its end; a long one ends where its note
        // says.
        ocode_t *end = n;
        size_t count = 1;
        while (end->next != nullptr && count < kLong) {
            end = end->next;
            count++;
        }
        tail = end->next == nullptr ? end : ocode_last(n);
        length += count;
    }
    void inst(inst_t *ins) { node(objInst(ins, line, file)); }

    // The nodes appended after `mark`, the tail before them (null: the
    // list was empty); null when nothing was appended.
    ocode_t *since(const ocode_t *mark) const { return mark != nullptr ? mark->next : head; }
};

#endif
