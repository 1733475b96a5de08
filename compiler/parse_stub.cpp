// Empty parser entry points until the C parser and syntax tree exist: the
// parse accepts nothing and builds no tree.
#include "passes.h"

int yyinitparse()
{
    return 0;
}

int yyparse()
{
    return 0;
}

pcodehl_t *hl_get_ast()
{
    return nullptr;
}

void yyuninitparse()
{
}

void hl_free_ast(pcodehl_t *)
{
}
