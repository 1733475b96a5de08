// The symbol table's outputs: its listing section, the COD symbol tables
// and the cross-reference file.
#include "SymbolFiles.h"

#include <algorithm>

#include "CodFile.h"
#include "Diagnostics.h"
#include "Lister.h"
#include "Macro.h"
#include "Options.h"
#include "RunState.h"
#include "SourceFiles.h"
#include "SymTab.h"
#include "ToolBox.h"
#include "Types.h"

namespace kvasm {

namespace {

// Three kinds (macro, text define and its parameters) share M, and a kind without a case of its
// own gets X, so a new kind still prints something.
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

// Text already at or over the width comes back whole: a long name pushes the later columns right
// instead of being cut.
std::string s_padded(const std::string &s, size_t width)
{
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

}  // namespace

// Does nothing when the listing has its symbol table switched off. Rows follow the order of the
// symbol table's own entries.
void ListSymbolTable(Lister &lister, RunState &run, const SymbolTable &symbols, const Macros &macros)
{
    if (!lister.Listing().symbolTableOn)
        return;
    run.LineRecordFlags = 2;
    lister.SetColumnHeadings("SYMBOL TABLE", "  LABEL" + std::string(27, ' ') + "  VALUE ");
    lister.StartPageIfNeeded(0);
    for (const auto &entry : symbols.SymbolEntries()) {
        const SymbolRecord &r = entry.second;
        // A text kind has no number to show, so its text is fetched from the macros by name. Other
        // values go through unsigned, so -1 prints as FFFFFFFF.
        std::string value = IsTextKind(r.kind) ? macros.DefineValue(r.name) : HexLong(static_cast<uint32_t>(r.value));
        // The 34 columns match the heading: "  LABEL" is 7 characters and 27 blanks follow it.
        lister.ListLine(s_padded(r.name, 34) + value);
    }
}

// Writes nothing in object mode. Text kinds are left out because only a name, a kind and a number
// are handed on for each symbol.
void WriteCodSymbolTables(CodFile &cod, const Options &options, const SymbolTable &symbols)
{
    if (options.ObjectMode)
        return;
    for (const auto &entry : symbols.SymbolEntries()) {
        const SymbolRecord &r = entry.second;
        if (!IsTextKind(r.kind))
            cod.AddSymbol(r.name, r.kind, r.value);
    }
}

namespace {

// Pages the cross-reference text. It keeps references to the start time and the source path, so
// both must outlive it, and it never closes the file: that stays with the caller.
class XrefWriter {
public:
    XrefWriter(FILE *f, const ListingState &listing, const StartTime &start, const std::string &sourcePath)
        : file_(f), width_(std::max<int32_t>(listing.columns, 80)), pageLength_(listing.linesPerPage), start_(start),
          sourcePath_(sourcePath)
    {
    }

    // Starts a page unless the given number of lines still fits. The first call always writes a
    // header, as page_ is 0; after that a page length of 0 means one endless page.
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
        // The form feed goes between pages, so none precedes page 1.
        if (++page_ > 1)
            std::fputc('\f', file_);
        const StartTime &t = start_;
        char date[64];
        std::snprintf(date, sizeof date, "%d-%d-%d  %d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute, t.second);
        std::string main = UpperCase(FileNamePart(sourcePath_)).substr(0, 32);
        std::fprintf(file_, "KVASM %s  %s   %s%sPAGE %s\n", VersionText().c_str(), RightAligned(main, 32).c_str(),
                     date, std::string(9, ' ').c_str(), RightAligned(std::to_string(page_), 2).c_str());
        std::fprintf(file_, "\n%sKVASM Cross Reference File\n\n", std::string(26, ' ').c_str());
        std::fprintf(file_, "LABEL%s TYPE FILE NAME                  SOURCE FILE REFERENCES\n",
                     std::string(27, ' ').c_str());
        std::fprintf(file_, "-----%s ---- ---------                  ----------------------\n\n",
                     std::string(27, ' ').c_str());
        // Counts the lines printed above, blank ones included: 1 for the title, 3 around the
        // subtitle, 3 for the column heads. With 60 lines to a page, 53 are left for text. Change
        // this with the header.
        lines_ = 7;
    }

    FILE *file_;
    int32_t width_;
    int32_t pageLength_;
    const StartTime &start_;
    const std::string &sourcePath_;
    int32_t page_ = 0;
    int32_t lines_ = 0;
};

}  // namespace

// Lists the references of each symbol grouped by file, in the order of the file register. An
// unwanted or unnamed file counts as success.
bool WriteXrefFile(Diagnostics &diag, const Options &options, const RunState &run, const SourceFiles &sources,
                   const SymbolTable &symbols, const ListingState &listing)
{
    if (!options.XrefWanted || options.XrefFileName.empty())
        return true;
    FILE *f = OpenTextFile(diag, options.XrefFileName, "cross reference file", true);
    if (!f) {
        diag.CannotOpenMessage(options.XrefFileName, "cross reference file");
        return true;
    }
    XrefWriter out(f, listing, run.Start, options.SourcePath);
    const auto &files = sources.SourceFileRegister();
    for (const auto &entry : symbols.SymbolEntries()) {
        const SymbolRecord &r = entry.second;
        // The prefix is 33 + 1 + 1 + 3 = 38 columns wide, which is the indent used below for a
        // symbol's further files.
        std::string line = s_padded(r.name, 33) + " " + s_kindLetter(r.kind) + "   ";
        bool firstFile = true;
        for (const auto &file : files) {
            bool any = false;
            // Looks ahead for a reference in this file, so that files without one add neither a
            // name nor a line.
            for (const Reference &ref : r.references)
                any = any || ref.file == file->number;
            if (!any)
                continue;
            // A file included twice has two records of one name: list its
            // references once, under the first.
            if (sources.FindSourceFile(file->name) != file.get())
                continue;
            // The first file shares the line with the symbol's name. Each later one flushes what
            // has been gathered and starts a line with the name columns blank.
            if (!firstFile) {
                out.line(line);
                line = std::string(38, ' ');
            }
            firstFile = false;
            line += s_padded(UpperCase(FileNamePart(file->name)), 33);
            for (const Reference &ref : r.references) {
                if (ref.file != file->number)
                    continue;
                // Breaks before a reference that would run into the last 6 columns. At width 132
                // the limit is 126: after the 71 columns of prefix and file name, nine references
                // of 6 columns fit (125), and the tenth moves to a new line.
                if (static_cast<int32_t>(line.size()) + 6 > out.width() - 6) {
                    out.line(line);
                    line = std::string(70, ' ');
                }
                line += RightAligned(std::to_string(ref.line) + ref.mark, 6);
            }
        }
        // Flushes the last line gathered. A symbol with no references gets here with just its name
        // and kind letter.
        out.line(line);
    }
    // Asks for room for the whole legend, so that a page break does not split its 12 lines. With
    // no symbols at all, this call writes the only header.
    out.need(14);
    for (const char *l : {"", "", "LABEL TYPES", "-----------", "A  Address ", "C  Constant", "E  External",
                          "M  Macro   ", "S  Segment ", "U  Unknown ", "V  Variable", "X  Other   "})
        out.line(l);
    return CloseOutputFile(f, options.XrefFileName);
}


}  // namespace kvasm
