// The program tree as C89 text for kvcc: structure and union definitions,
// globals grouped into data sections that each fit a bank, functions with
// callees first and main last; expressions with the parentheses C's
// precedence needs and no more.
#ifndef E2E_DIFFERENTIAL_PRINTER_H
#define E2E_DIFFERENTIAL_PRINTER_H

#include "Program.h"

#include <string>

namespace diff {

// The bytes of globals the printer puts into one data section at most.
constexpr unsigned SECTION_BYTES = 192;

std::string printProgram(const Program &p);
std::string printExpr(const Program &p, const Expr &e);
// A declaration of the type with the name ("unsigned int *p", "long a[4]").
std::string declare(const Program &p, const Type *t, int spell, const std::string &name);

} // namespace diff

#endif
