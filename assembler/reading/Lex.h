// Source lines: the next raw line from the innermost include file or the
// main source, tab expansion, the comment split, case folding, #define and
// macro-parameter substitution, the statement tokenizer, and INCLUDE.
#ifndef KVASM_LEX_H
#define KVASM_LEX_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "RunContext.h"

namespace kvasm {

class Evaluator;
class Macros;
class ObjectSymbols;
class SourceFiles;
struct SourceFileRecord;

// Include levels: level 0 is the main source, at most five included files.
constexpr int kMaxIncludeDepth = 5;

std::string ExpandTabs(const std::string &line, int32_t TabSize);
size_t CommentStart(const std::string &line);

enum StatementTokenKind { TOKEN_END, TOKEN_WORD, TOKEN_NOT_SYMBOL };
// Skips blanks from pos; the token's first character is at `start`.
StatementTokenKind NextStatementToken(const std::string &text, size_t &pos, std::string &token, size_t &start);
std::string RestOfLine(const std::string &text, size_t &pos);
bool AtEndOfLine(const std::string &text, size_t pos);

class SourceReader {
public:
    SourceReader(RunContext &ctx, SourceFiles &sources, Macros &macros, Evaluator &eval, ObjectSymbols &objectSymbols)
        : diag_(ctx.diag), options_(ctx.options), run_(ctx.run), device_(ctx.device), sources_(sources),
          macros_(macros), eval_(eval), objectSymbols_(objectSymbols)
    {
    }
    ~SourceReader() { CloseIncludeFiles(); }
    SourceReader(const SourceReader &) = delete;
    SourceReader &operator=(const SourceReader &) = delete;

    // Start of a pass: back to the main source's first line, no include
    // level open, the source not ended.
    void ResetLexState();
    void CloseIncludeFiles();

    void FetchLine(std::string &raw);
    void ReadSourceLine(std::string &raw, std::string &statement);
    std::string ExpandDefines(const std::string &text, size_t endPosition, bool valueMode);
    void IncludeFile(const std::string &operand);

    int32_t TabSize = 8;        // tab stops of the lines read (LIST B= changes it)
    bool showProgress = true;   // the progress display follows the files read
    bool SourceEnded = false;   // the main source is exhausted
    bool EndSeen = false;       // END was met in this pass

private:
    struct IncludeLevel {
        SourceFileRecord *record = nullptr;
        FILE *file = nullptr;
        uint16_t line = 0;
    };
    struct SubstContext {
        int depth = 0;
        size_t end = 0;
        bool overflow = false;
        bool valueMode = false;
    };

    std::string substitute(const std::string &text, bool full, SubstContext &ctx);
    std::string replaceToken(const std::string &token, bool full);
    std::string defineArguments(const std::string &text, size_t &i, SubstContext &ctx);
    static void append(std::string &out, const std::string &piece, SubstContext &ctx);

    Diagnostics &diag_;
    const Options &options_;
    RunState &run_;
    const Device &device_;
    SourceFiles &sources_;
    Macros &macros_;
    Evaluator &eval_;
    ObjectSymbols &objectSymbols_;
    IncludeLevel levels_[kMaxIncludeDepth + 1];
    int32_t includeDepth_ = 0;
    int32_t fileCounter_ = 0;   // include files opened in this pass
};

}  // namespace kvasm

#endif
