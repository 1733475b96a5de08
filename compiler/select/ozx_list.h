// An output-code list under construction: every node appended gets the
// list's source line and file. The code-generation routines append to one
// and return the first node they appended (null for none).
#ifndef COMPILER_OZX_LIST_H
#define COMPILER_OZX_LIST_H

#include "inst.h"
#include "obj.h"
#include "ocode.h"

struct ozx_list_t {
    long line;
    const char *file;
    ocode_t *head = nullptr;
    ocode_t *tail = nullptr;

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
        tail = ocode_last(n);
    }
    void inst(inst_t *ins) { node(objInst(ins, line, file)); }

    // The nodes appended after `mark`, the tail before them (null: the
    // list was empty); null when nothing was appended.
    ocode_t *since(const ocode_t *mark) const { return mark != nullptr ? mark->next : head; }
};

#endif
