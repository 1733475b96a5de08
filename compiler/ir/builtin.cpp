// Built-in names and the pending __builtin_enum_label statements.
#include "builtin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "ir_state.h"

// Looks up built-in names in a fixed table and keeps a linked list of labels keyed by line and
// file name. An entry added to the list can be found by its key until it is removed, and the final
// cleanup reports whatever is left. The list head lives in the unit's ir state, so that must
// outlive the cleanup.
const builtin_info_t builtinInfo[] = {
    {"__builtin_enum_label", 2001},
    {"__builtin_ittype", 2002},
    {nullptr, 0},
};

const builtin_info_t *getBuiltinInfo(const char *name)
{
    if (name == nullptr)
        return nullptr;
    // The row with the null name ends the search, so new names go before it.
    for (const builtin_info_t *b = builtinInfo; b->name != nullptr; b++) {
        if (std::strcmp(b->name, name) == 0)
            return b;
    }
    return nullptr;
}

static bool s_same_file(const char *a, const char *b)
{
    // A null name equals an empty one, matching how a null file is stored on adding.
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

builtin_enum_label_info_t *getBuiltinEnumLabelInfoHead(unit_t &u)
{
    return u.ir->builtins.enum_labels;
}

void addBuiltinEnumLabelInfo(unit_t &u, symbol_t *label, long line, const char *file)
{
    builtin_enum_label_info_t *&head = u.ir->builtins.enum_labels;
    builtin_enum_label_info_t *e =
        static_cast<builtin_enum_label_info_t *>(std::calloc(1, sizeof(builtin_enum_label_info_t)));
    if (e == nullptr)
        post_error(u.diag, 101);
    const char *name = file ? file : "";
    size_t n = std::strlen(name) + 1;
    e->file = static_cast<char *>(std::malloc(n));
    if (e->file == nullptr)
        post_error(u.diag, 101);
    std::memcpy(e->file, name, n);
    e->label = label;
    e->line = line;
    // With two entries for the same line and file, the later one is found and removed first.
    e->next = head;
    head = e;
}

symbol_t *getBuiltinEnumLabelSymbol(unit_t &u, long line, const char *file)
{
    for (builtin_enum_label_info_t *e = u.ir->builtins.enum_labels; e != nullptr; e = e->next) {
        if (e->line == line && s_same_file(e->file, file))
            return e->label;
    }
    return nullptr;
}

void removeEnumLabelInfo(unit_t &u, long line, const char *file)
{
    // Walking the links rather than the entries lets the head be unlinked like any other entry.
    for (builtin_enum_label_info_t **link = &u.ir->builtins.enum_labels; *link != nullptr;
         link = &(*link)->next) {
        builtin_enum_label_info_t *e = *link;
        if (e->line == line && s_same_file(e->file, file)) {
            *link = e->next;
            std::free(e->file);
            std::free(e);
            return;
        }
    }
}

void freeBuiltinDataStructures(unit_t &u)
{
    builtin_enum_label_info_t *&head = u.ir->builtins.enum_labels;
    while (head != nullptr) {
        builtin_enum_label_info_t *e = head;
        // The head moves on before the entry is freed and ends null, so a repeated call does
        // nothing.
        head = e->next;
        std::printf("Warning: statement at %s:%ld is optimized out\n", e->file, e->line);
        std::free(e->file);
        std::free(e);
    }
}
