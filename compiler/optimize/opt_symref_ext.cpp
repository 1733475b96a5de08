// The extended build's register references beyond the shared table: none.
#include "opt_symref.h"

const opt_symref_row_t *opt_build_symref_rows(size_t *count)
{
    *count = 0;
    return nullptr;
}
