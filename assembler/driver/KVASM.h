// The assembly driver: one run through its two passes and its finish
// stage, the statement parser and dispatcher, and the run's exit status. The same driver serves the command line and a window,
// which only builds a command line.
#ifndef KVASM_KVASM_H
#define KVASM_KVASM_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvasm {

// Runs one assembly under the installed user interface and returns the exit
// status (0 success, 1 failure). `tokens[0]` is the program's path.
int RunAssembly(const std::vector<std::string> &tokens, const std::string &windowSource);

// InitAssembly, both passes and the finish stage: the error count, or its
// complement when the run was aborted.
int32_t AssembleFile(const std::vector<std::string> &tokens, const std::string &windowSource);

void ResetPassState();
void ProcessLine(const std::string &raw, const std::string &statement);

// What a statement is, by its opcode field.
enum class StatementKind : uint8_t {
    LabelOnly,     // a label alone, or an empty statement
    Directive,
    Instruction,
    PseudoOp,
    Assignment,    // label = value, label += value, label++ ...
    MacroCall,
};

struct ParsedStatement {
    std::string label, opcode, operands;
    StatementKind kind = StatementKind::LabelOnly;
    int row = 0;   // table row of a directive, instruction or pseudo-op
};
bool ParseStatement(const std::string &statement, ParsedStatement &out);

std::string RunTimeErrorText(int code);

// A run-time error with its code (RunTimeErrorText), ending the run.
struct RunTimeError : std::runtime_error {
    explicit RunTimeError(int c) : std::runtime_error(RunTimeErrorText(c)), code(c) {}
    int code;
};

// The code of a failed output write.
constexpr int kDiskWriteError = 101;

}  // namespace kvasm

#endif
