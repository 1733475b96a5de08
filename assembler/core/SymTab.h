// The symbol table: every name the source defines (labels, constants,
// variables, macro and #define names, externals, section names, LOCAL names),
// kept in name order (bytes, a prefix before the longer name) with the
// cross-reference entries of the second pass. It answers the expression
// evaluator and checks redefinitions across the passes.
#ifndef KVASM_SYMTAB_H
#define KVASM_SYMTAB_H

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "RunContext.h"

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

class ObjectSymbols;
class Sections;

// The macro expansion in which a name is looked up (the macros implement
// it): LOCAL names are prefixed with its number.
class MacroScope {
public:
    virtual ~MacroScope() = default;
    virtual int32_t MacroDepth() const = 0;
    virtual int32_t CurrentExpansionNumber() const = 0;
};

// The names a label may not take besides the operators: the mnemonics and
// the directives (the driver, which knows both tables, implements it).
class ReservedNames {
public:
    virtual ~ReservedNames() = default;
    virtual bool IsReservedName(const std::string &name) const = 0;
};

bool IsInvalidOperandKind(uint8_t kind);
// The #define and macro names.
bool IsTextKind(uint8_t kind);

class SymbolTable {
public:
    SymbolTable(RunContext &ctx, ObjectSymbols &objectSymbols, const Sections &sections,
                const ReservedNames &reserved)
        : diag_(ctx.diag), options_(ctx.options), run_(ctx.run), device_(ctx.device), objectSymbols_(objectSymbols),
          sections_(sections), reserved_(reserved)
    {
    }
    // The macros, made after the symbol table; given before any lookup.
    void Connect(const MacroScope &scope) { scope_ = &scope; }

    void DefineSymbol(const std::string &name, uint8_t kind, int32_t value);
    void DefineLabel(const std::string &name);
    // With macro-local resolution; replaces `name` by the prefixed form found.
    SymbolRecord *FindSymbol(std::string &name);
    SymbolRecord *FindExactSymbol(const std::string &name);
    uint8_t SymbolKind(const std::string &name);
    int32_t SymbolValue(const std::string &name);
    void RemoveSymbol(const std::string &name);
    void DropPassSymbols();
    // The LOCAL names of the expansions numbered up to `expansions`.
    void RemoveLocalSymbols(int32_t expansions);
    bool IsSymbolDefined(const std::string &name);
    void AddReference(const std::string &name, bool definition);
    // Macro arguments: every name outside quotes that is a LOCAL name of the
    // calling expansion becomes that name (error 148 past `maxLength`).
    std::string LocalizeNames(const std::string &text, size_t maxLength);
    void FreeSymbolTable();
    size_t SymbolCount() const;

    // Every entry in name order.
    const std::map<std::string, SymbolRecord> &SymbolEntries() const { return symbols_; }

    // While the evaluator takes a section name (SCNSTART_LFSR, SCNEND_LFSR).
    bool SectionOperandMode = false;

private:
    SymbolRecord *find(const std::string &name);

    Diagnostics &diag_;
    const Options &options_;
    const RunState &run_;
    const Device &device_;
    ObjectSymbols &objectSymbols_;
    const Sections &sections_;
    const MacroScope *scope_ = nullptr;
    const ReservedNames &reserved_;
    // std::string ordering is the table's: by bytes, a prefix before the
    // longer name.
    std::map<std::string, SymbolRecord> symbols_;
};

}  // namespace kvasm

#endif
