// The string literals of a translation unit.
#include "strtab.h"
#include "unit.h"

#include <cstring>

#include "hl.h"
#include "ll.h"
#include "options.h"
#include "pcodell.h"
#include "sym.h"
#include "trn_state.h"
#include "type.h"

// Turns a string literal into an identifier node for a string symbol, recorded in a linked list on
// the unit. With merging on, a linear search reuses the entry of equal length and bytes; otherwise
// a new symbol and entry go to the front. trnPostProcess later walks this list to give the used
// symbols their initializers, so a reset must not come before it.
pcodell_t *trnStringLiteral(unit_t &u, const char *bytes, int32_t length, long line, const char *file)
{
    if (length < 0)
        length = 0;
    strtab_entry_t *entry = nullptr;
    if (u.opt.merge_duplicate_strings_flag)
        for (strtab_entry_t *e = u.trn->strings; e; e = e->next)
            if (e->length == length && (length == 0 || std::memcmp(e->bytes, bytes, length) == 0)) {
                entry = e;
                break;
            }
    if (!entry) {
        symbol_t *sym = sym_string_symbol(u, length);
        char *copy = static_cast<char *>(hl_alloc(static_cast<size_t>(length) + 1));
        // With length 0, bytes is never read, here or in the search.
        if (length > 0)
            std::memcpy(copy, bytes, length);
        sym->data.var.string_text = copy;
        sym->data.var.string_length = length;
        entry = static_cast<strtab_entry_t *>(hl_alloc(sizeof *entry));
        char *own = static_cast<char *>(hl_alloc(static_cast<size_t>(length) + 1));
        if (length > 0)
            std::memcpy(own, bytes, length);
        entry->bytes = own;
        entry->length = length;
        entry->sym = sym;
        entry->next = u.trn->strings;
        u.trn->strings = entry;
    }
    // Reuse counts too; trnPostProcess skips symbols whose count is 0.
    entry->sym->data.var.count++;
    pcodell_t *id = ll_ident(u, entry->sym, line, file);
    id->type = type_copy(u, entry->sym->data.var.type);
    return id;
}

void trnResetStringTable(unit_t &u)
{
    // Entries and their byte copies are not freed here.
    u.trn->strings = nullptr;
}

strtab_entry_t *trnStringTableEntries(const unit_t &u)
{
    return u.trn->strings;
}
