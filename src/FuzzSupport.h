// Support for the libFuzzer targets (built with the KV_FUZZ option, run by
// "make fuzz"): scratch files for readers that take a path, and a way back
// from the programs' exit calls.
#ifndef FUZZ_SUPPORT_H
#define FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Writes `size` bytes to the file `path` (aborting when it cannot).
void fuzzWrite(const std::string &path, const uint8_t *data, size_t size);

// Writes the input to a scratch file of this process, whose name ends in
// `suffix`, and returns its path.
std::string fuzzFile(const uint8_t *data, size_t size, const char *suffix);

// Runs `body`; an exit call inside it (a reader's error that ends the
// program) returns here with its status instead of ending the fuzzer.
// Returns -1 when `body` returned normally.
int fuzzRun(const std::function<void()> &body);

#endif
