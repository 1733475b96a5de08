// Symbol table and cross-reference entries.
#include "SymTab.h"

#include <algorithm>
#include <map>

#include "Device.h"
#include "Diagnostics.h"
#include "ObjectModule.h"
#include "Options.h"
#include "RunState.h"
#include "ToolBox.h"
#include "Types.h"

namespace kvasm {

// Stores symbols in a sorted map and checks each definition against the entry already there.
// DefineSymbol validates the name, obtains an object symbol in pass 1 of object mode, then updates
// or creates the entry and records a reference. FindSymbol tries the macro-local spellings first
// and needs the scope from Connect, while FindExactSymbol takes the name as given. Labels and
// constants survive DropPassSymbols, so a later pass can compare its values with the earlier ones.
// References are gathered outside pass 1 only.
SymbolRecord *SymbolTable::find(const std::string &name)
{
    auto it = symbols_.find(name);
    return it == symbols_.end() ? nullptr : &it->second;
}

void SymbolTable::DefineSymbol(const std::string &given, uint8_t kind, int32_t value)
{
    // Text kinds use mode 0, which skips the reserved-name test and the refusal of "LOW"; a macro
    // or #define may therefore take a name that a label may not.
    const int mode = IsTextKind(kind) ? 0 : 1;
    bool valid = IsValidSymbolName(given, mode) &&
                 !(mode == 1 && reserved_.IsReservedName(UpperCase(given.substr(0, kNameMax))));
    // These four section names pass even where the tests above refuse them, but only in this exact
    // lower-case spelling.
    if (kind == SYM_SECTION && (given == ".text" || given == ".idata" || given == ".udata" || given == ".udata_shared"))
        valid = true;
    if (!valid) {
        diag_.ReportError(21, given);
        return;
    }
    std::string name = given.substr(0, kNameMax);
    // FindSymbol may rewrite name to its prefixed form. Everything below, from the object symbol
    // to the final reference, then belongs to the macro-local entry.
    SymbolRecord *node = FindSymbol(name);
    // Object mode: labels, externals and sections get their object symbols
    // in pass 1; a label of pass 2 must stand in a section.
    int32_t objectSymbol = -1;
    bool objectKind = kind == SYM_LABEL || kind == SYM_EXTERNAL || kind == SYM_SECTION;
    // A value of -1 stands for no object symbol. In section operand mode a name already in the
    // table gets no further one.
    if (options_.ObjectMode && run_.Pass1 && objectKind && !(node && SectionOperandMode))
        objectSymbol = objectSymbols_.AddObjectSymbol(name, kind, value);
    if (options_.ObjectMode && !run_.Pass1 && kind == SYM_LABEL && !sections_.InSection())
        diag_.ReportError(50, "");
    if (node) {
        // An external cannot turn into another kind. A constant may be defined again with the same
        // value, which lets the second pass repeat the first: 5 then 5 is accepted, 5 then 6 is an
        // error.
        if ((node->kind == SYM_EXTERNAL && kind != SYM_EXTERNAL) ||
            (node->kind == SYM_CONSTANT && kind == SYM_CONSTANT && node->value != value)) {
            diag_.ReportError(15, "\"" + name + "\" or redefining symbol that cannot be redefined");
            return;
        }
        // A global declaration leaves the kind and value of the entry alone; it only marks the
        // object symbol of an existing label.
        if (kind == SYM_GLOBAL) {
            if (node->kind != SYM_LABEL)
                diag_.ReportError(56, "");
            else if (options_.ObjectMode)
                objectSymbols_.MarkSymbolExternal(node->objectSymbol);
        } else if (node->kind != SYM_LABEL) {
            // A LOCAL name that now becomes a label takes over the new object symbol and section.
            // The test must precede the assignment of kind below, which would hide that the entry
            // was LOCAL.
            if (node->kind == SYM_LOCAL && kind == SYM_LABEL && objectSymbol >= 0) {
                node->objectSymbol = objectSymbol;
                node->section = sections_.CurrentSectionNumber();
            }
            node->kind = kind;
            node->value = value;
        } else if (node->value != value) {
            // An existing label keeps its first value, so a label at 0x10 in pass 1 and 0x12 in
            // pass 2 is reported here.
            diag_.ReportError(16, name);
        }
    } else {
        // A global declaration needs an entry to mark, so it never creates one.
        if (kind == SYM_GLOBAL) {
            diag_.ReportError(13, name);
            return;
        }
        SymbolRecord rec;
        rec.kind = kind;
        rec.value = value;
        rec.name = name;
        if (objectSymbol >= 0) {
            rec.section = sections_.CurrentSectionNumber();
            rec.objectSymbol = objectSymbol;
        }
        symbols_[name] = rec;
    }
    AddReference(name, true);
}

void SymbolTable::DefineLabel(const std::string &name)
{
    // With an AddressUnit of 1 the label gets half the location counter: 0x20 becomes 0x10.
    DefineSymbol(name, SYM_LABEL,
                 static_cast<int32_t>(device_.AddressUnit == 1 ? run_.LocationCounter / 2 : run_.LocationCounter));
}

SymbolRecord *SymbolTable::FindSymbol(std::string &name)
{
    std::string cut = name.substr(0, kNameMax);
    // Macro-local names: the current expansion's, then those made outside
    // any expansion, then the name itself.
    std::vector<std::string> candidates;
    // In expansion 3 the name "x" is tried as "_3x", "_0x" and last "x".
    if (scope_->MacroDepth() > 0)
        candidates.push_back("_" + std::to_string(scope_->CurrentExpansionNumber()) + cut);
    candidates.push_back("_0" + cut);
    // The prefix can push a candidate past kNameMax, so it is cut again to match the stored keys,
    // which are cut as well.
    for (const std::string &c : candidates)
        if (SymbolRecord *r = find(c.substr(0, kNameMax))) {
            name = r->name;
            return r;
        }
    return find(cut);
}

SymbolRecord *SymbolTable::FindExactSymbol(const std::string &name) { return find(name.substr(0, kNameMax)); }

uint8_t SymbolTable::SymbolKind(const std::string &given)
{
    std::string name = given;
    SymbolRecord *r = FindSymbol(name);
    return r ? r->kind : static_cast<uint8_t>(SYM_UNDEFINED);
}

int32_t SymbolTable::SymbolValue(const std::string &given)
{
    std::string name = given;
    SymbolRecord *r = FindSymbol(name);
    if (!r) {
        diag_.ReportError(13, given);
        return 0;
    }
    // AddReference looks names up exactly, so it must get the resolved name, not the given one.
    AddReference(name, false);
    return r->value;
}

bool IsInvalidOperandKind(uint8_t kind)
{
    // The range test depends on the numeric order of the kinds: a kind inserted between SYM_LOCAL
    // and SYM_SECTION becomes a valid operand.
    return !(kind == SYM_LABEL || kind == SYM_CONSTANT || (kind >= SYM_LOCAL && kind <= SYM_SECTION));
}

void SymbolTable::RemoveSymbol(const std::string &given)
{
    std::string name = given;
    // Inside an expansion the macro-local entry is removed in preference to a plain one of the
    // same name.
    if (FindSymbol(name))
        symbols_.erase(name);
}

void SymbolTable::DropPassSymbols()
{
    // Erasing invalidates the iterator, so the loop continues from the one erase returns.
    for (auto it = symbols_.begin(); it != symbols_.end();) {
        uint8_t k = it->second.kind;
        if (k == SYM_LABEL || k == SYM_CONSTANT || k == SYM_EXTERNAL || k == SYM_SECTION)
            ++it;
        else
            it = symbols_.erase(it);
    }
}

void SymbolTable::RemoveLocalSymbols(int32_t expansions)
{
    if (expansions < 0)
        return;
    // The names that begin with "_" and the number of one of the expansions
    // 0 to `expansions`: a number's first digit is the shortest of its
    // prefixes, so these are the names whose second character is a digit no
    // greater than `expansions` (or 0), one range of the sorted table.
    char highest = static_cast<char>('0' + std::min<int32_t>(expansions, 9));
    // For expansions 2 the range runs from "_0" up to, but not including, "_3". From 9 on the end
    // is "_:", as the colon follows "9" in byte order.
    auto first = symbols_.lower_bound("_0");
    auto last = symbols_.lower_bound(std::string("_") + static_cast<char>(highest + 1));
    symbols_.erase(first, last);
}

bool SymbolTable::IsSymbolDefined(const std::string &name)
{
    bool found = FindExactSymbol(name) != nullptr;
    AddReference(name, false);
    return found;
}

std::string SymbolTable::LocalizeNames(const std::string &text, size_t maxLength)
{
    std::string prefix = "_" + std::to_string(scope_->CurrentExpansionNumber());
    std::string out;
    bool overflow = false;
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        if (text[i] == '"' || text[i] == '\'') {
            // An unclosed quote makes MatchQuote return the text's length; the limit keeps i from
            // passing the end.
            i = std::min(MatchQuote(text, i) + 1, text.size());
        } else if (IsSymbolStart(text[i])) {
            while (i < text.size() && IsSymbolChar(text[i]))
                ++i;
            std::string name = text.substr(start, i - start);
            // In expansion 2 with "_2x" in the table, x+"x" becomes _2x+"x": the quoted x is
            // copied unchanged.
            std::string local = (prefix + name).substr(0, kNameMax);
            if (FindExactSymbol(local)) {
                AddReference(local, false);
                out += local;
                continue;
            }
            // A name that stays as it is still counts as a use for the cross-reference.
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
        diag_.ReportError(48, "");
    return out;
}

void SymbolTable::AddReference(const std::string &name, bool definition)
{
    if (run_.Pass1 || !options_.XrefWanted || options_.XrefFileName.empty())
        return;
    SymbolRecord *r = FindExactSymbol(name);
    if (!r)
        return;
    const uint64_t line = static_cast<uint64_t>(run_.LineFile) << 32 | run_.LineNumber;
    if (!r->referencedLines.insert(line).second)
        return;
    r->references.push_back({run_.LineFile, run_.LineNumber, definition ? '*' : '.'});
}

void SymbolTable::FreeSymbolTable() { symbols_.clear(); }

size_t SymbolTable::SymbolCount() const { return symbols_.size(); }

bool IsTextKind(uint8_t kind) { return kind == SYM_DEFINE_PARAMS || kind == SYM_MACRO || kind == SYM_DEFINE; }

}  // namespace kvasm
