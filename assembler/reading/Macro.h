// Text-level machinery: #define texts with and without parameters, macros
// with parameters and LOCAL names, EXITM, WHILE loops that replay a stored
// body, and the IF, IFDEF, IFNDEF, ELSE, ENDIF conditionals with the test
// whether assembling is on. Macro and WHILE lines go back to the line loop
// through FetchLine.
//
// Every open block has an entry on the block stack (g.BlockStack) and a
// level on its own stack here (expansions, WHILE levels) or in the state
// (g.IfValues): the entries of one kind stand on the block stack in the
// order of their levels, so closing a block always closes the innermost
// level of its kind. Include entries are never removed by another kind's
// closing; they go when their file ends.
#ifndef KVASM_MACRO_H
#define KVASM_MACRO_H

#include <cstdint>
#include <string>
#include <vector>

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

// #DEFINE and /D: error 115 for a name already defined; a listed name is
// entered in the symbol table (kind 62 with parameters, 64 without).
void DefineText(const std::string &name, const std::string &parameters, const std::string &value, bool listed);
void UndefineText(const std::string &name);
const DefineRecord *FindDefine(const std::string &name);
std::string DefineValue(const std::string &name);
// Replaces the parameters of a #define in its value by the comma-separated
// arguments (whole words only); reports 127 or 128 and keeps the value when
// the counts differ.
std::string ApplyDefineArguments(const DefineRecord &d, const std::string &arguments);
// Empties the #define and macro trees and every expansion.
void FreeMacroTrees();
// Start of a pass: no open block, expansion, loop or definition.
void ResetBlockLevels();
// A macro of that name (first 32 characters) exists.
bool IsMacroName(const std::string &name);

// True when every open IF level is true, and always after END.
bool MessagesEnabled();

// Name of a macro parameter of the active expansions replaced by its
// argument, innermost first; false when no expansion has the parameter.
bool MacroParameterValue(const std::string &name, std::string &value);
// Parameter names of the innermost expansion (IFDEF of a parameter).
bool IsInnermostMacroParameter(const std::string &name);
// Number of the innermost expansion (0 outside any), which names its LOCAL
// labels: "_" + number + name.
int32_t CurrentExpansionNumber();

// MACRO with its label; AddMacroLine for every line while recording; ENDM.
void DefineMacro(const std::string &name, const std::string &parameters);
void AddMacroLine(const std::string &raw);
void EndMacroDirective(const std::string &operand);
void CallMacro(const std::string &name, const std::string &arguments);
void ExitMacroDirective(const std::string &operand);
void LocalDirective(const std::string &operand);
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
// The next line of the innermost loop; false when the loop was closed here
// because its ENDW line was skipped (a block inside it left open).
bool NextWhileLine(std::string &raw);

// Removes block entries above the innermost one of `kind`, closing their
// levels; include entries stay.
void PopBlocks(uint8_t kind);
// The block stack without its innermost include entry (end of an include
// file).
void RemoveIncludeBlock();

}  // namespace kvasm

#endif
