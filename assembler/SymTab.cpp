// Symbol table, cross-reference entries and the symbol-table outputs.
#include "SymTab.h"

#include <algorithm>
#include <map>

#include "CodFile.h"
#include "Lister.h"
#include "Macro.h"
#include "NewTypes.h"
#include "ObjFile.h"
#include "ToolBox.h"

namespace kvasm {

namespace {

// std::string ordering is the table's: by bytes, a prefix before the longer
// name.
std::map<std::string, SymbolRecord> s_symbols;

bool s_isTextKind(uint8_t kind) { return kind == SYM_DEFINE_PARAMS || kind == SYM_MACRO || kind == SYM_DEFINE; }

char s_kindLetter(uint8_t kind)
{
    switch (kind) {
    case SYM_LABEL: return 'A';
    case SYM_CONSTANT: return 'C';
    case SYM_DEFINE_PARAMS: case SYM_MACRO: case SYM_DEFINE: return 'M';
    case SYM_LOCAL: return 'L';
    case SYM_UNDEFINED: return 'U';
    case SYM_VARIABLE: return 'V';
    case SYM_EXTERNAL: return 'E';
    case SYM_GLOBAL: return 'G';
    case SYM_SECTION: return 'S';
    default: return 'X';
    }
}

SymbolRecord *s_find(const std::string &name)
{
    auto it = s_symbols.find(name);
    return it == s_symbols.end() ? nullptr : &it->second;
}

std::string s_padded(const std::string &s, size_t width)
{
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

}  // namespace

void DefineSymbol(const std::string &given, uint8_t kind, int32_t value)
{
    bool valid = IsValidSymbolName(given, s_isTextKind(kind) ? 0 : 1);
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
    if (g.MacroDepth > 0)
        candidates.push_back("_" + std::to_string(CurrentExpansionNumber()) + cut);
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

void RemoveLocalSymbols()
{
    if (g.MacroCallCounter < 0)
        return;
    // The names that begin with "_" and the number of one of the expansions
    // 0 to MacroCallCounter: a number's first digit is the shortest of its
    // prefixes, so these are the names whose second character is a digit no
    // greater than MacroCallCounter (or 0), one range of the sorted table.
    char highest = static_cast<char>('0' + std::min<int32_t>(g.MacroCallCounter, 9));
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
    std::string prefix = "_" + std::to_string(CurrentExpansionNumber());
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

void ListSymbolTable()
{
    if (!Listing().symbolTableOn)
        return;
    Listing().lineRecordFlags = 2;
    SetColumnHeadings("SYMBOL TABLE", "  LABEL" + std::string(27, ' ') + "  VALUE ");
    StartPageIfNeeded(0);
    for (const auto &entry : s_symbols) {
        const SymbolRecord &r = entry.second;
        std::string value = s_isTextKind(r.kind) ? DefineValue(r.name) : HexLong(static_cast<uint32_t>(r.value));
        ListLine(s_padded(r.name, 34) + value);
    }
}

void WriteCodSymbolTables()
{
    if (g.ObjectMode)
        return;
    constexpr size_t kBlock = 512;
    std::vector<uint8_t> block(kBlock, 0);
    size_t used = 0;
    for (const auto &entry : s_symbols) {
        const SymbolRecord &r = entry.second;
        if (s_isTextKind(r.kind))
            continue;
        size_t len = r.name.size();
        if (used + len + 7 > kBlock) {
            WriteLongSymbolBlock(block);
            block.assign(kBlock, 0);
            used = 0;
        }
        block[used++] = static_cast<uint8_t>(len);
        for (char c : r.name)
            block[used++] = static_cast<uint8_t>(c);
        block[used++] = r.kind;
        block[used++] = 0;
        uint32_t v = static_cast<uint32_t>(r.value);
        for (int shift = 24; shift >= 0; shift -= 8)
            block[used++] = static_cast<uint8_t>(v >> shift);
    }
    if (used > 0)
        WriteLongSymbolBlock(block);

    block.assign(kBlock, 0);
    size_t count = 0;
    for (const auto &entry : s_symbols) {
        const SymbolRecord &r = entry.second;
        if (s_isTextKind(r.kind))
            continue;
        uint8_t *rec = &block[count * 16];
        std::string shortName = r.name.substr(0, 12);
        rec[0] = static_cast<uint8_t>(shortName.size());
        for (size_t i = 0; i < shortName.size(); ++i)
            rec[1 + i] = static_cast<uint8_t>(shortName[i]);
        rec[13] = r.kind;
        rec[14] = static_cast<uint8_t>(r.value);
        rec[15] = static_cast<uint8_t>(r.value >> 8);
        if (++count == 32) {
            WriteSymbolBlock(block);
            block.assign(kBlock, 0);
            count = 0;
        }
    }
    if (count > 0)
        WriteSymbolBlock(block);
}

namespace {

class XrefWriter {
public:
    explicit XrefWriter(FILE *f)
        : file_(f), width_(std::max<int32_t>(Listing().columns, 80)), pageLength_(Listing().linesPerPage) {}

    void need(int lines)
    {
        if (page_ == 0 || (pageLength_ > 0 && lines_ + lines > pageLength_))
            header();
    }
    void line(const std::string &text)
    {
        need(1);
        std::fprintf(file_, "%s\n", text.c_str());
        ++lines_;
    }
    int32_t width() const { return width_; }

private:
    void header()
    {
        if (++page_ > 1)
            std::fputc('\f', file_);
        const StartTime &t = RunStartTime();
        char date[64];
        std::snprintf(date, sizeof date, "%d-%d-%d  %d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute, t.second);
        std::string main = UpperCase(FileNamePart(g.SourcePath)).substr(0, 32);
        std::fprintf(file_, "KVASM %s  %s   %s%sPAGE %s\n", VersionText().c_str(), RightAligned(main, 32).c_str(),
                     date, std::string(9, ' ').c_str(), RightAligned(std::to_string(page_), 2).c_str());
        std::fprintf(file_, "\n%sKVASM Cross Reference File\n\n", std::string(26, ' ').c_str());
        std::fprintf(file_, "LABEL%s TYPE FILE NAME                  SOURCE FILE REFERENCES\n",
                     std::string(27, ' ').c_str());
        std::fprintf(file_, "-----%s ---- ---------                  ----------------------\n\n",
                     std::string(27, ' ').c_str());
        lines_ = 7;
    }

    FILE *file_;
    int32_t width_;
    int32_t pageLength_;
    int32_t page_ = 0;
    int32_t lines_ = 0;
};

}  // namespace

bool WriteXrefFile()
{
    if (!g.XrefWanted || g.XrefFileName.empty())
        return true;
    FILE *f = OpenTextFile(g.XrefFileName, "cross reference file", true);
    if (!f) {
        CannotOpenMessage(g.XrefFileName, "cross reference file");
        return true;
    }
    XrefWriter out(f);
    const auto &files = SourceFileRegister();
    for (const auto &entry : s_symbols) {
        const SymbolRecord &r = entry.second;
        std::string line = s_padded(r.name, 33) + " " + s_kindLetter(r.kind) + "   ";
        bool firstFile = true;
        for (const auto &file : files) {
            bool any = false;
            for (const Reference &ref : r.references)
                any = any || ref.file == file->number;
            if (!any)
                continue;
            // A file included twice has two records of one name: list its
            // references once, under the first.
            if (FindSourceFile(file->name) != file.get())
                continue;
            if (!firstFile) {
                out.line(line);
                line = std::string(38, ' ');
            }
            firstFile = false;
            line += s_padded(UpperCase(FileNamePart(file->name)), 33);
            for (const Reference &ref : r.references) {
                if (ref.file != file->number)
                    continue;
                if (static_cast<int32_t>(line.size()) + 6 > out.width() - 6) {
                    out.line(line);
                    line = std::string(70, ' ');
                }
                line += RightAligned(std::to_string(ref.line) + ref.mark, 6);
            }
        }
        out.line(line);
    }
    out.need(14);
    for (const char *l : {"", "", "LABEL TYPES", "-----------", "A  Address ", "C  Constant", "E  External",
                          "M  Macro   ", "S  Segment ", "U  Unknown ", "V  Variable", "X  Other   "})
        out.line(l);
    return CloseOutputFile(f, g.XrefFileName);
}

}  // namespace kvasm
