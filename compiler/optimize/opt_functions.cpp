// The functions of a code section: cut from the section's list one by one,
// each into a list of its own from its OC_BFUNCT to its OC_EFUNCT, and
// joined again in their order.
#include "opt.h"

#include <cstdlib>

#include "diag.h"

function_list_t *opt_split_function(unit_t &u, ocode_t *node, ocode_t **rest)
{
    while (node != nullptr && node->type != OC_BFUNCT)
        node = node->next; // outside every function: dropped
    *rest = nullptr;
    if (node == nullptr)
        return nullptr;
    function_list_t *f = static_cast<function_list_t *>(std::calloc(1, sizeof(function_list_t)));
    if (f == nullptr)
        post_error(u.diag, 101);
    f->sym = node->data.function.sym;
    f->ocode = node;
    if (node->prev != nullptr)
        node->prev->next = nullptr;
    node->prev = nullptr;
    ocode_t *p = node->next;
    while (p != nullptr && p->type != OC_EFUNCT) {
        ocode_t *next = p->next;
        if (p->type == OC_NOP || p->type == OC_FUNCTION || p->type == OC_PUSH_TEMPS ||
            p->type == OC_POP_TEMPS) {
            p->prev->next = next;
            if (next != nullptr)
                next->prev = p->prev;
            p->prev = p->next = nullptr;
        }
        p = next;
    }
    KV_ASSERT(p != nullptr); // a function without its end
    f->efunct = p;
    *rest = p->next;
    p->next = nullptr;
    if (*rest != nullptr)
        (*rest)->prev = nullptr;
    return f;
}

ocode_t *opt_join_functions(function_list_t *first)
{
    ocode_t *last = nullptr;
    for (function_list_t *f = first; f != nullptr; f = f->next) {
        if (last != nullptr) {
            last->next = f->ocode;
            f->ocode->prev = last;
        }
        // The passes keep the OC_EFUNCT last: no walk over the body.
        for (last = f->efunct; last->next != nullptr; last = last->next) {
        }
        KV_ASSERT(last->type == OC_EFUNCT);
    }
    return first != nullptr ? first->ocode : nullptr;
}

void s_free_function_list(function_list_t *first)
{
    while (first != nullptr) {
        function_list_t *next = first->next;
        std::free(first);
        first = next;
    }
}
