// Text-level machinery: #define texts and the test whether assembling is on.
// Macros, WHILE loops and the conditionals come with their own directives;
// until then the IF stack is always empty and assembling is always on.
#ifndef KVASM_MACRO_H
#define KVASM_MACRO_H

#include <string>
#include <vector>

namespace kvasm {

struct DefineRecord {
    std::string name;
    std::vector<std::string> parameters;
    std::string value;
};

// #DEFINE and /D: error 115 for a name already defined; a listed name is
// entered in the symbol table (kind 62 with parameters, 64 without).
void DefineText(const std::string &name, const std::string &parameters, const std::string &value, bool listed);
const DefineRecord *FindDefine(const std::string &name);
std::string DefineValue(const std::string &name);
void FreeMacroTrees();
// A macro of that name (first 32 characters) exists.
bool IsMacroName(const std::string &name);

// True when every open IF level is true, and always after END.
bool MessagesEnabled();

// Name of a macro parameter of the active expansions replaced by its
// argument, innermost first; false when no expansion has the parameter.
bool MacroParameterValue(const std::string &name, std::string &value);
// Parameter names of the innermost expansion (IFDEF of a parameter).
bool IsInnermostMacroParameter(const std::string &name);

}  // namespace kvasm

#endif
