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
    uint64_t steps = 0;        // expression nodes evaluated by main
    unsigned maxStack = 0;     // bytes of main's frames, a rough upper bound
    unsigned maxCalls = 0;     // nested calls of main
    unsigned irqMaxStack = 0;  // the same for one run of an interrupt function
    unsigned irqMaxCalls = 0;
};

// Limits of a program the bench can run: software stack bytes, nested
// calls (the return stack has 31 levels; the run-time library needs a
// few) and the work the program does.
constexpr unsigned STACK_BUDGET = 150;
constexpr unsigned CALL_BUDGET = 14;
constexpr uint64_t STEP_BUDGET = 40000;
// An interrupt pushes its context (the registers, .tmpdata, the math data
// and its save= sections, 80 to 90 bytes at most) on the stack of what it
// interrupts: where the program has an interrupt function, main keeps
// within the ONE_IRQ limits and a run of the function within
// IRQ_STACK_BUDGET_ONE; where a high-priority one may interrupt a
// low-priority one, within the TWO_IRQS limits and IRQ_STACK_BUDGET_TWO.
// Every run of an interrupt function keeps within IRQ_CALL_BUDGET, all
// its runs together within IRQ_STEP_BUDGET. The estimates are generous; a run on the core that
// still takes the stack beyond its section counts as beyond the device.
constexpr unsigned STACK_BUDGET_ONE_IRQ = 110;
constexpr unsigned CALL_BUDGET_ONE_IRQ = 12;
constexpr unsigned STACK_BUDGET_TWO_IRQS = 80;
constexpr unsigned CALL_BUDGET_TWO_IRQS = 9;
constexpr unsigned IRQ_STACK_BUDGET_ONE = 70;
constexpr unsigned IRQ_STACK_BUDGET_TWO = 40;
constexpr unsigned IRQ_CALL_BUDGET = 4;
constexpr uint64_t IRQ_STEP_BUDGET = 20000;

// The globals after main has run and each interrupt function as often as
// its limit allows.
Outcome runOracle(const Program &p, bool promote);
// The same with interrupt function k run runs[k] times (0 where runs has
// no entry for it), as a run on the core counted them. An interrupt
// function shares nothing with main, so when it runs does not matter.
Outcome runOracle(const Program &p, bool promote, const std::vector<unsigned> &runs);

// A division of two constants whose divisor is zero, run or not: the
// compiler refuses it. Returns false with the divisor to replace.
bool constantsFold(const Program &p, bool promote, Problem &problem);

} // namespace diff

#endif
