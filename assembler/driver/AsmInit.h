// Start of a run: splitting a command-line text into its tokens.
#ifndef KVASM_ASMINIT_H
#define KVASM_ASMINIT_H

#include <string>
#include <vector>

namespace kvasm {

// Splits a command-line text into tokens at blanks and tabs; a double quote
// keeps the token going up to the next double quote, which belongs to it.
std::vector<std::string> SplitCommandLine(const std::string &text);

}  // namespace kvasm

#endif
