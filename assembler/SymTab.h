// The symbol table: every name the source defines (labels, constants,
// variables, macro and #define names, externals, section names, LOCAL names),
// kept in name order (bytes, a prefix before the longer name) with the
// cross-reference entries of the second pass. It answers the expression
// evaluator, checks redefinitions across the passes and writes the listing's
// symbol table, the COD symbol tables and the cross-reference file.
#ifndef KVASM_SYMTAB_H
#define KVASM_SYMTAB_H

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace kvasm {

struct Reference {
    uint8_t file;
    int32_t line;
    char mark;   // '*' definition, '.' use
};

struct SymbolRecord {
    uint8_t kind = 0;
    int32_t value = 0;
    std::string name;
    int32_t section = 0;
    int32_t objectSymbol = 0;
    std::vector<Reference> references;   // one per line, in the order met
    std::unordered_set<uint64_t> referencedLines;   // their file and line
};

void DefineSymbol(const std::string &name, uint8_t kind, int32_t value);
void DefineLabel(const std::string &name);
// With macro-local resolution; replaces `name` by the prefixed form found.
SymbolRecord *FindSymbol(std::string &name);
SymbolRecord *FindExactSymbol(const std::string &name);
uint8_t SymbolKind(const std::string &name);
int32_t SymbolValue(const std::string &name);
bool IsInvalidOperandKind(uint8_t kind);
void RemoveSymbol(const std::string &name);
void DropPassSymbols();
void RemoveLocalSymbols();
bool IsSymbolDefined(const std::string &name);
void AddReference(const std::string &name, bool definition);
// Macro arguments: every name outside quotes that is a LOCAL name of the
// calling expansion becomes that name (error 148 past `maxLength`).
std::string LocalizeNames(const std::string &text, size_t maxLength);
void FreeSymbolTable();
size_t SymbolCount();

void ListSymbolTable();
void WriteCodSymbolTables();
bool WriteXrefFile();   // false when writing it failed

}  // namespace kvasm

#endif
