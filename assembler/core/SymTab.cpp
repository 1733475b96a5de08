// Symbol table and cross-reference entries.
#include "SymTab.h"

#include <algorithm>
#include <map>

#include "Assembly.h"
#include "Messages.h"
#include "NewTypes.h"
#include "ObjFile.h"
#include "ToolBox.h"

namespace kvasm {

namespace {

// std::string ordering is the table's: by bytes, a prefix before the longer
// name.
std::map<std::string, SymbolRecord> s_symbols;

SymbolRecord *s_find(const std::string &name)
{
    auto it = s_symbols.find(name);
    return it == s_symbols.end() ? nullptr : &it->second;
}

}  // namespace

void DefineSymbol(const std::string &given, uint8_t kind, int32_t value)
{
    bool valid = IsValidSymbolName(given, IsTextKind(kind) ? 0 : 1);
    if (kind == SYM_SECTION && (given == ".text" || given == ".idata" || given == ".udata" || given == ".udata_shared"))
        valid = true;
    if (!valid) {
        ReportError(21, given);
        return;
    }
    std::string name = given.substr(0, kNameMax);
    SymbolRecord *node = FindSymbol(name);
    // Object mode: labels, externals and sections get their object symbols
    // in pass 1; a label of pass 2 must stand in a section.
    int32_t objectSymbol = -1;
    bool objectKind = kind == SYM_LABEL || kind == SYM_EXTERNAL || kind == SYM_SECTION;
    if (g.ObjectMode && g.Pass1 && objectKind && !(node && g.SectionOperandMode))
        objectSymbol = AddObjectSymbol(name, kind, value);
    if (g.ObjectMode && !g.Pass1 && kind == SYM_LABEL && !InSection())
        ReportError(50, "");
    if (node) {
        if ((node->kind == SYM_EXTERNAL && kind != SYM_EXTERNAL) ||
            (node->kind == SYM_CONSTANT && kind == SYM_CONSTANT && node->value != value)) {
            ReportError(15, "\"" + name + "\" or redefining symbol that cannot be redefined");
            return;
        }
        if (kind == SYM_GLOBAL) {
            if (node->kind != SYM_LABEL)
                ReportError(56, "");
            else if (g.ObjectMode)
                MarkSymbolExternal(node->objectSymbol);
        } else if (node->kind != SYM_LABEL) {
            if (node->kind == SYM_LOCAL && kind == SYM_LABEL && objectSymbol >= 0) {
                node->objectSymbol = objectSymbol;
                node->section = CurrentSectionNumber();
            }
            node->kind = kind;
            node->value = value;
        } else if (node->value != value) {
            ReportError(16, name);
        }
    } else {
        if (kind == SYM_GLOBAL) {
            ReportError(13, name);
            return;
        }
        SymbolRecord rec;
        rec.kind = kind;
        rec.value = value;
        rec.name = name;
        if (objectSymbol >= 0) {
            rec.section = CurrentSectionNumber();
            rec.objectSymbol = objectSymbol;
        }
        s_symbols[name] = rec;
    }
    AddReference(name, true);
}

void DefineLabel(const std::string &name)
{
    DefineSymbol(name, SYM_LABEL, static_cast<int32_t>(g.AddressUnit == 1 ? g.LocationCounter / 2 : g.LocationCounter));
}

SymbolRecord *FindSymbol(std::string &name)
{
    std::string cut = name.substr(0, kNameMax);
    // Macro-local names: the current expansion's, then those made outside
    // any expansion, then the name itself.
    std::vector<std::string> candidates;
    if (CurrentAssembly().macros.MacroDepth() > 0)
        candidates.push_back("_" + std::to_string(CurrentAssembly().macros.CurrentExpansionNumber()) + cut);
    candidates.push_back("_0" + cut);
    for (const std::string &c : candidates)
        if (SymbolRecord *r = s_find(c.substr(0, kNameMax))) {
            name = r->name;
            return r;
        }
    return s_find(cut);
}

SymbolRecord *FindExactSymbol(const std::string &name) { return s_find(name.substr(0, kNameMax)); }

uint8_t SymbolKind(const std::string &given)
{
    std::string name = given;
    SymbolRecord *r = FindSymbol(name);
    return r ? r->kind : static_cast<uint8_t>(SYM_UNDEFINED);
}

int32_t SymbolValue(const std::string &given)
{
    std::string name = given;
    SymbolRecord *r = FindSymbol(name);
    if (!r) {
        ReportError(13, given);
        return 0;
    }
    AddReference(name, false);
    return r->value;
}

bool IsInvalidOperandKind(uint8_t kind)
{
    return !(kind == SYM_LABEL || kind == SYM_CONSTANT || (kind >= SYM_LOCAL && kind <= SYM_SECTION));
}

void RemoveSymbol(const std::string &given)
{
    std::string name = given;
    if (FindSymbol(name))
        s_symbols.erase(name);
}

void DropPassSymbols()
{
    for (auto it = s_symbols.begin(); it != s_symbols.end();) {
        uint8_t k = it->second.kind;
        if (k == SYM_LABEL || k == SYM_CONSTANT || k == SYM_EXTERNAL || k == SYM_SECTION)
            ++it;
        else
            it = s_symbols.erase(it);
    }
}

void RemoveLocalSymbols(int32_t expansions)
{
    if (expansions < 0)
        return;
    // The names that begin with "_" and the number of one of the expansions
    // 0 to `expansions`: a number's first digit is the shortest of its
    // prefixes, so these are the names whose second character is a digit no
    // greater than `expansions` (or 0), one range of the sorted table.
    char highest = static_cast<char>('0' + std::min<int32_t>(expansions, 9));
    auto first = s_symbols.lower_bound("_0");
    auto last = s_symbols.lower_bound(std::string("_") + static_cast<char>(highest + 1));
    s_symbols.erase(first, last);
}

bool IsSymbolDefined(const std::string &name)
{
    bool found = FindExactSymbol(name) != nullptr;
    AddReference(name, false);
    return found;
}

std::string LocalizeNames(const std::string &text, size_t maxLength)
{
    std::string prefix = "_" + std::to_string(CurrentAssembly().macros.CurrentExpansionNumber());
    std::string out;
    bool overflow = false;
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        if (text[i] == '"' || text[i] == '\'') {
            i = std::min(MatchQuote(text, i) + 1, text.size());
        } else if (IsSymbolStart(text[i])) {
            while (i < text.size() && IsSymbolChar(text[i]))
                ++i;
            std::string name = text.substr(start, i - start);
            std::string local = (prefix + name).substr(0, kNameMax);
            if (FindExactSymbol(local)) {
                AddReference(local, false);
                out += local;
                continue;
            }
            if (FindExactSymbol(name))
                AddReference(name, false);
        } else {
            ++i;
        }
        out += text.substr(start, i - start);
    }
    if (out.size() > maxLength) {
        out.resize(maxLength);
        overflow = true;
    }
    if (overflow)
        ReportError(48, "");
    return out;
}

void AddReference(const std::string &name, bool definition)
{
    if (g.Pass1 || !g.XrefWanted || g.XrefFileName.empty())
        return;
    SymbolRecord *r = FindExactSymbol(name);
    if (!r)
        return;
    const uint64_t line = static_cast<uint64_t>(g.LineFile) << 32 | g.LineNumber;
    if (!r->referencedLines.insert(line).second)
        return;
    r->references.push_back({g.LineFile, g.LineNumber, definition ? '*' : '.'});
}

void FreeSymbolTable() { s_symbols.clear(); }

size_t SymbolCount() { return s_symbols.size(); }

const std::map<std::string, SymbolRecord> &SymbolEntries() { return s_symbols; }

bool IsTextKind(uint8_t kind) { return kind == SYM_DEFINE_PARAMS || kind == SYM_MACRO || kind == SYM_DEFINE; }

}  // namespace kvasm
