// Source lines: the next raw line from the innermost include file or the
// main source, tab expansion, the comment split, case folding, #define and
// macro-parameter substitution, the statement tokenizer, and INCLUDE.
#ifndef KVASM_LEX_H
#define KVASM_LEX_H

#include <cstdint>
#include <string>

namespace kvasm {

// Include levels: level 0 is the main source, at most five included files.
constexpr int kMaxIncludeDepth = 5;

void ResetLexState();            // start of a pass: back to the main source's first line
void CloseIncludeFiles();

void FetchLine(std::string &raw);
void ReadSourceLine(std::string &raw, std::string &statement);
std::string ExpandTabs(const std::string &line, int32_t tabSize);
size_t CommentStart(const std::string &line);
std::string ExpandDefines(const std::string &text, size_t endPosition, bool valueMode);

enum StatementTokenKind { TOKEN_END, TOKEN_WORD, TOKEN_NOT_SYMBOL };
// Skips blanks from pos; the token's first character is at `start`.
StatementTokenKind NextStatementToken(const std::string &text, size_t &pos, std::string &token, size_t &start);
std::string RestOfLine(const std::string &text, size_t &pos);
bool AtEndOfLine(const std::string &text, size_t pos);

void IncludeFile(const std::string &operand);

}  // namespace kvasm

#endif
