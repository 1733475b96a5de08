// Output-code lists under construction.
#include "ozx_list.h"

void ozx_list_t::node(ocode_t *n)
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
    tail = end->next == nullptr ? end : ocodeLast(u, n);
    length += count;
}
