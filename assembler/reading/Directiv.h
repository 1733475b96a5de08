// The directive table and its dispatch, with the handlers of the
// directives that define symbols and emit data, the text-level, listing,
// message and control directives, and ORG, RES and the bank and page
// selections, and the section and linkage directives of object mode.
#ifndef KVASM_DIRECTIV_H
#define KVASM_DIRECTIV_H

#include <cstdint>
#include <string>

namespace kvasm {

enum OperandRule : uint8_t { OPERAND_REQUIRED = 0, OPERAND_NONE = 1, OPERAND_OPTIONAL = 2 };

struct DirectiveCall {
    const std::string &label;
    const std::string &operand;
    const std::string &name;   // the table row's name
};

using DirectiveHandler = void (*)(const DirectiveCall &);

struct DirectiveRow {
    const char *name;
    uint8_t operandRule;
    uint8_t labelAllowed;
    DirectiveHandler handler;
    uint8_t producesCode;
};

// Row number 1..count or 0; the name is upper-cased and cut to 32 characters.
int FindDirective(const std::string &name);
const DirectiveRow &DirectiveAt(int row);
int DirectiveCount();
bool DirectiveProducesCode(int row);
void RunDirective(const std::string &label, int row, const std::string &operand);

// The lines inside a CBLOCK.
void CblockLine(const std::string &line);
// Comma-separated name or name=expression items (CONSTANT, VARIABLE and the
// linkage and LOCAL directives).
void DefineSymbolList(const std::string &text, uint8_t kind);

}  // namespace kvasm

#endif
