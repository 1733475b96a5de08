// The oracle: runs the program tree on a model of the target's memory
// with kvcc's semantics (Semantics.h) and yields the bytes every checked
// global holds when main returns. It shares no code with the compiler.
//
// Where ISO C leaves the result undefined, or the target's run-time
// library departs from IEEE arithmetic, the run stops with a Problem that
// names the node to replace by a constant: the generator repairs the
// program there and runs the oracle again.
#ifndef E2E_DIFFERENTIAL_ORACLE_H
#define E2E_DIFFERENTIAL_ORACLE_H

#include "Program.h"

#include <cstdint>
#include <string>
#include <vector>

namespace diff {

// What a global holds at the end: its bytes and which of their bits the
// program determined (bits of a bit-field structure outside every field
// that a copy of an automatic structure brought in are not).
struct GlobalBytes {
    std::string name;
    std::vector<uint8_t> bytes, mask;
};

struct Problem {
    std::string what;
    int node = -1;        // the node to replace; -1: none (generate anew)
    Scalar scalar = Scalar::S16;  // the replacement's type
    double value = 0;     // and value
};

struct Outcome {
    bool ok = false;
    Problem problem;
    std::vector<GlobalBytes> globals;
    uint64_t steps = 0;        // expression nodes evaluated
    unsigned maxStack = 0;     // bytes of frames, a rough upper bound
    unsigned maxCalls = 0;     // nested calls
};

// Limits of a program the bench can run: software stack bytes, nested
// calls (the return stack has 31 levels; the run-time library needs a
// few) and the work the program does.
constexpr unsigned STACK_BUDGET = 150;
constexpr unsigned CALL_BUDGET = 14;
constexpr uint64_t STEP_BUDGET = 40000;

Outcome runOracle(const Program &p, bool promote);

// A division of two constants whose divisor is zero, run or not: the
// compiler refuses it. Returns false with the divisor to replace.
bool constantsFold(const Program &p, bool promote, Problem &problem);

} // namespace diff

#endif
