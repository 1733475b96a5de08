// Code-generation entry points of the driver; the instruction selector fills
// them.
#include "passes.h"

void genTranslate(stmt_t *)
{
}

void genFree()
{
}
