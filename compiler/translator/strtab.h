// The string literals of a translation unit: one string symbol for each
// distinct literal (when duplicate merging is on) or for each literal.
#ifndef COMPILER_STRTAB_H
#define COMPILER_STRTAB_H

#include <cstdint>

#include "unit.h"

struct pcodell_t;
struct symbol_t;

struct strtab_entry_t {
    char *bytes;     // private copy
    int32_t length;
    symbol_t *sym;
    strtab_entry_t *next;
};

// The table, newest entry first.
strtab_entry_t *trnStringTableEntries(const unit_t &u);

// An identifier of the literal's string symbol (an lvalue of array type);
// the symbol's use count grows.
pcodell_t *trnStringLiteral(unit_t &u, const char *bytes, int32_t length, long line, const char *file);

// Forgets the table (its symbols stay). A unit's table starts empty.
void trnResetStringTable(unit_t &u);

#endif
