// Random C89 programs for the differential test, and their repair.
//
// A seed and an index name a program: the generator draws from a stream
// of its own for each (seed, index, attempt), so a program comes out the
// same on every host. Programs mix every integer type and float in
// globals, locals and parameters, arrays, structures, unions and
// bit-fields, pointers to each, calls with mixed argument types, switch,
// loops and bounded recursion; what they compute ends in globals. Most
// have one interrupt function or two (Program::interrupts), made after
// main and with draws of their own, on globals of their own.
//
// Order of evaluation never matters: an expression has at most one side
// effect, on a local no pointer reaches and nothing else in the statement
// reads; functions called inside expressions write only their own locals.
// What the oracle finds undefined (a division by zero, a shift too far, a
// float beyond the normal range, ...) is replaced by a constant, and the
// program is checked again, until it runs to its end under both
// promotion settings.
#ifndef E2E_DIFFERENTIAL_GENERATOR_H
#define E2E_DIFFERENTIAL_GENERATOR_H

#include "Oracle.h"
#include "Program.h"

#include <cstdint>
#include <memory>
#include <string>

namespace diff {

// A program ready to compile, with the oracle's results for kvcc's
// default (no integer promotion) and for -Oi+.
struct Made {
    std::unique_ptr<Program> program;
    Outcome plain, promoted;
    unsigned attempts = 0;   // programs drawn before this one ran to its end
    unsigned repairs = 0;    // nodes replaced by constants
    std::string error;       // set when no attempt succeeded
};

// Most programs get interrupt functions (unless `interrupts` is false);
// they only add to what main's program is without them.
Made makeProgram(uint64_t seed, uint64_t index, bool interrupts = true);

// Replaces the node by a constant of the type and value; false when the
// node is not found or stands where an lvalue must.
bool replaceNode(Program &p, int id, Scalar s, double value);

// Runs the oracle under both settings, repairing as it goes; false when a
// problem has no repair (the caller draws a new program).
bool settle(Program &p, Made &m);

// A constant's text in one of C's spellings, for the generator and the
// reducer: an integer as written (never negative), a float exactly.
std::string integerText(uint64_t v);
std::string floatText(float f);

} // namespace diff

#endif
