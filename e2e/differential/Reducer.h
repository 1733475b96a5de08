// Shrinks a program that shows a fault while it still shows it: drops
// statements, unwraps compound statements, replaces expressions by one
// of their operands or by a constant, and drops what nothing uses any
// more. Each candidate is settled by the oracle (Generator.h) before the
// test sees it.
#ifndef E2E_DIFFERENTIAL_REDUCER_H
#define E2E_DIFFERENTIAL_REDUCER_H

#include "Generator.h"
#include "Program.h"

#include <functional>
#include <memory>

namespace diff {

// `fails` says whether a settled candidate still shows the fault; it is
// called once per candidate. The result shows it too.
std::unique_ptr<Program> reduce(const Program &p, const std::function<bool(const Program &, const Made &)> &fails,
                                unsigned maxTests = 4000);

// Drops the globals, records and locals nothing refers to and the
// functions nothing calls (main stays).
void dropUnused(Program &p);

} // namespace diff

#endif
