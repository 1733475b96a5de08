// Building one routine's output-code list: every node gets the routine's
// source line and file.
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
        tail = n;
        while (tail->next != nullptr)
            tail = tail->next;
    }
    void inst(inst_t *ins) { node(objInst(ins, line, file)); }
};

#endif
