// Start of a run: the state's start-up values, the command line with its
// options, the derivation and opening of the source and output files, and
// the processor, radix and hex-format selection.
#ifndef KVASM_ASMINIT_H
#define KVASM_ASMINIT_H

#include <string>
#include <vector>

namespace kvasm {

// Splits a command-line text into tokens at blanks and tabs; a double quote
// keeps the token going up to the next double quote, which belongs to it.
std::vector<std::string> SplitCommandLine(const std::string &text);

// Reads the tokens (the first is skipped: the program's path, or the source
// name when the window builds the line), derives the file names and opens
// the source and output files. `windowSource` is empty for a command-line
// run.
void InitAssembly(const std::vector<std::string> &tokens, const std::string &windowSource);

// 1 selected, 0 not found, -1 a processor of another family is selected.
int SelectProcessor(const std::string &name, size_t maxLength);

}  // namespace kvasm

#endif
