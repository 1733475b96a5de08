// Translator entry points until the translation grammar exists: no tree
// gives no statements.
#include "driver.h"
#include "hl.h"
#include "passes.h"

static int s_default_rom_range = 0;

stmt_t *trnTranslateAST(pcodehl_t *root)
{
    if (debug_trans_flag)
        hl_print_ast(root);
    return nullptr;
}

int set_default_rom_range(int range)
{
    s_default_rom_range = range;
    return range;
}

int get_default_rom_range()
{
    return s_default_rom_range;
}

// Weak, so that the statement-list module's definition takes its place.
__attribute__((weak)) void stmtFreeList(stmt_t *)
{
}
