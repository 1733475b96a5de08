// Support for the libFuzzer targets of the readers (built with the KV_FUZZ
// option, run by "make fuzz"): scratch files for readers that take a path,
// and a way back from the programs' exit calls.
#ifndef FUZZ_SUPPORT_H
#define FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Writes the input to a scratch file of this process, whose name ends in
// `suffix`, and returns its path.
std::string fuzzFile(const uint8_t *data, size_t size, const char *suffix);

// Runs `body`; an exit call inside it (a reader's error that ends the
// program) returns here with its status instead of ending the fuzzer.
// Returns -1 when `body` returned normally.
int fuzzRun(const std::function<void()> &body);

// For programs that keep their state in globals for one run per process:
// runs the toolchain program `name` (from the bin/ directory beside this
// target's directory, built with the same sanitizers) with `args` in `dir`,
// its output thrown away. A run that ends on a signal or a sanitizer
// report aborts this process, so that the fuzzer keeps the input.
void fuzzProgram(const std::string &name, const std::vector<std::string> &args,
                 const std::string &dir);

#endif
