// Test helpers of the machine-code records: symbols with a given range.
// Runs whose diagnostics must neither reach the error limit of other tests
// nor get lost go through run_compiler_child (child_testutil.h).
#ifndef COMPILER_OBJ_TESTUTIL_H
#define COMPILER_OBJ_TESTUTIL_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sym.h"
#include "type.h"
#include "unit.h"

namespace objtest {

// A variable (or label) symbol owned by the test; range NO_RANGE gives it
// no type at all.
inline symbol_t *make_symbol(unit_t &u, const char *name, int range = FAR_RANGE, int kind = VARIABLE)
{
    symbol_t *sym = static_cast<symbol_t *>(std::calloc(1, sizeof(symbol_t)));
    sym->type = kind;
    sym->name = strdup(name);
    if (range != NO_RANGE) {
        type_t *type = type_create(u);
        type->range = range;
        sym->data.var.type = type;
    }
    return sym;
}

inline void free_symbol(unit_t &u, symbol_t *sym)
{
    if (!sym)
        return;
    type_free(u, sym->data.var.type);
    std::free(sym->data.var.section_name);
    std::free(sym->name);
    std::free(sym);
}

} // namespace objtest

#endif
