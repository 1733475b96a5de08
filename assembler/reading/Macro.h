// Text-level machinery: #define texts with and without parameters, macros
// with parameters and LOCAL names, EXITM, WHILE loops that replay a stored
// body, and the IF, IFDEF, IFNDEF, ELSE, ENDIF conditionals with the test
// whether assembling is on. Macro and WHILE lines go back to the line loop
// through FetchLine.
//
// Every open block has an entry on the block stack and a level on its own
// stack (expansions, WHILE levels, IF values): the entries of one kind
// stand on the block stack in the order of their levels, so closing a block
// always closes the innermost level of its kind. Include entries are never removed by another kind's
// closing; they go when their file ends.
#ifndef KVASM_MACRO_H
#define KVASM_MACRO_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Diagnostics.h"
#include "RunContext.h"
#include "SymTab.h"
#include "Types.h"

namespace kvasm {

// Nesting limits.
constexpr int kMaxMacroDepth = 16;
constexpr int kMaxIfDepth = 16;
constexpr int kMaxWhileDepth = 8;
constexpr size_t kMaxWhileLines = 100;
constexpr int32_t kMaxWhileIterations = 256;

struct DefineRecord {
    std::string name;
    std::vector<std::string> parameters;
    std::string value;
};

class Evaluator;
class ListingSink;
class SourceReader;
class SymbolTable;

class Macros : public ReportGate, public MacroScope {
public:
    Macros(RunContext &ctx, SymbolTable &symbols, SourceReader &reader, Evaluator &eval, ListingSink &listing)
        : diag_(ctx.diag), run_(ctx.run), device_(ctx.device), symbols_(symbols), reader_(reader), eval_(eval),
          listing_(listing)
    {
    }

    // #DEFINE and /D: error 115 for a name already defined; a listed name is
    // entered in the symbol table (kind 62 with parameters, 64 without).
    void DefineText(const std::string &name, const std::string &parameters, const std::string &value, bool listed);
    void UndefineText(const std::string &name);
    const DefineRecord *FindDefine(const std::string &name) const;
    std::string DefineValue(const std::string &name) const;
    // Replaces the parameters of a #define in its value by the comma-separated
    // arguments (whole words only); reports 127 or 128 and keeps the value
    // when the counts differ.
    std::string ApplyDefineArguments(const DefineRecord &d, const std::string &arguments) const;
    // Empties the #define and macro trees and every expansion.
    void FreeMacroTrees();
    // Start of a pass: no open block, expansion, loop or definition.
    void ResetBlockLevels();
    // A macro of that name (first 32 characters) exists.
    bool IsMacroName(const std::string &name) const;

    // Every open IF level is true.
    bool Assembling() const;
    // True when assembling, and always after END.
    bool MessagesEnabled() const override;
    int32_t IfDepth() const { return ifDepth_; }
    int32_t WhileDepth() const { return whileDepth_; }
    int32_t MacroDepth() const override { return macroDepth_; }

    // Name of a macro parameter of the active expansions replaced by its
    // argument, innermost first; false when no expansion has the parameter.
    bool MacroParameterValue(const std::string &name, std::string &value) const;
    // Parameter names of the innermost expansion (IFDEF of a parameter).
    bool IsInnermostMacroParameter(const std::string &name) const;
    // Number of the innermost expansion (0 outside any), which names its
    // LOCAL labels: "_" + number + name.
    int32_t CurrentExpansionNumber() const override;

    // MACRO with its label; AddMacroLine for every line while recording; ENDM.
    void DefineMacro(const std::string &name, const std::string &parameters);
    void AddMacroLine(const std::string &raw);
    void EndMacroDirective(const std::string &operand);
    void CallMacro(const std::string &name, const std::string &arguments);
    void ExitMacroDirective(const std::string &operand);
    // The next line of the innermost expansion; false (the expansion ended)
    // when its body is used up.
    bool NextMacroLine(std::string &raw);
    void EndMacroExpansion();

    // Conditionals.
    void IfDirective(const std::string &operand);
    void IfdefDirective(const std::string &operand, bool wantDefined);
    void ElseDirective(const std::string &operand);
    void EndifDirective(const std::string &operand);

    // WHILE loops.
    void WhileDirective(const std::string &operand);
    void EndwDirective(const std::string &operand);
    // The next line of the innermost loop; false when the loop was closed
    // here because its ENDW line was skipped (a block inside it left open).
    bool NextWhileLine(std::string &raw);

    // The block stack: its innermost entry, and the kind of the innermost
    // block that supplies lines (not an IF).
    uint8_t InnermostBlock() const { return blockStack_.back(); }
    uint8_t LineSource() const;
    // Removes block entries above the innermost one of `kind`, closing their
    // levels; include entries stay.
    void PopBlocks(uint8_t kind);
    // A new include level; the block stack without its innermost include
    // entry (end of an include file).
    void AddIncludeBlock() { blockStack_.push_back(BLOCK_INCLUDE); }
    void RemoveIncludeBlock();

    bool RecordingMacro = false;     // a macro body is being recorded
    bool CollectingWhile = false;    // a WHILE body is being read in
    int32_t MacroCallCounter = 0;    // expansions of the pass; each numbers its LOCAL names
    // The statement is a macro call from outside every expansion (it lists
    // as its own line); EXITM ended an expansion on this line.
    bool MacroCallLine = false;
    bool ExitmDone = false;

private:
    struct BodyLine {
        std::string text;
        uint16_t line;
    };

    struct MacroRecord {
        std::string name;
        uint8_t file = 0;
        int32_t fileSymbol = 0;
        std::vector<std::string> parameters;
        std::vector<std::string> arguments;   // of the current expansion; empty when none are bound
        std::vector<BodyLine> body;
    };

    struct Expansion {
        MacroRecord *macro;
        size_t next;
        int32_t number;
    };

    struct WhileLevel {
        std::string condition;
        std::vector<std::string> body;
        std::string endw;
        int32_t iterations = 0;
        uint16_t start = 0;
        uint8_t file = 0;
        int32_t fileSymbol = 0;
        bool running = false;   // inside an iteration
        size_t next = 0;
        bool endwDelivered = false;
    };

    void setLineAddress();
    void removeInnermostEntry(uint8_t kind);
    void closeIfLevel();
    void closeWhileLevel();
    void closeExpansion();
    void pushIf(bool value);
    void closeBlock(uint8_t kind, const char *directive);
    bool endBrokenLoop();

    Diagnostics &diag_;
    RunState &run_;
    const Device &device_;
    SymbolTable &symbols_;
    SourceReader &reader_;
    Evaluator &eval_;
    ListingSink &listing_;
    // Ordered by name (bytes); std::map keeps its nodes in place, so the
    // expansion stack may point into it.
    std::map<std::string, DefineRecord> defines_;
    std::map<std::string, MacroRecord> macros_;
    std::vector<Expansion> expansions_;
    std::vector<WhileLevel> whiles_;
    MacroRecord *defining_ = nullptr;
    bool endOfDefinition_ = false;
    int32_t macroDepth_ = 0, ifDepth_ = 0, whileDepth_ = 0;
    std::vector<uint8_t> blockStack_{BLOCK_INCLUDE};   // entry 0: the main source
    std::vector<bool> ifValues_;                       // one per open IF level
    std::vector<bool> ifElseAllowed_;                  // one per open IF level
};

}  // namespace kvasm

#endif
