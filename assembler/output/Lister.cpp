// The listing and the error file.
#include "Lister.h"

#include <algorithm>
#include <bitset>
#include <memory>

#include "CodBuilder.h"
#include "CodFile.h"
#include "Device.h"
#include "Diagnostics.h"
#include "ListingSink.h"
#include "Macro.h"
#include "ObjectModule.h"
#include "Options.h"
#include "Parse.h"
#include "RunState.h"
#include "ToolBox.h"
#include "Types.h"

namespace kvasm {

namespace {

// Strips outer blanks, then one pair of matching quotes, so 'abc' becomes abc while 'abc" stays as
// given. The length test keeps a lone quote character from serving as both the opening and the
// closing one.
std::string s_unquoted(const std::string &given)
{
    std::string t = TrimBlanks(given);
    if (t.size() >= 2 && (t[0] == '"' || t[0] == '\'') && t.back() == t[0])
        t = t.substr(1, t.size() - 2);
    return t;
}

}  // namespace

// The results of both closes are dropped here, so a caller that has to know whether writing
// succeeded must close the files itself beforehand.
Lister::~Lister()
{
    CloseListFile();
    CloseErrorFile();
}

void Lister::OpenErrorFile(const std::string &name)
{
    // The name is kept even when no file is opened, since CloseErrorFile passes it on. For an
    // empty or console name errorFile_ is left alone, and while it is null WriteErrorLine does
    // nothing.
    errorFileName_ = name;
    if (name.empty() || IsConsoleName(name))
        return;
    errorFile_ = OpenTextFile(diag_, name, "error file", true);
    if (!errorFile_)
        diag_.CannotOpenMessage(name, "error file");
}

bool Lister::CloseErrorFile() { return CloseOutputFile(errorFile_, errorFileName_); }

void Lister::WriteErrorLine(const std::string &line)
{
    if (errorFile_)
        std::fprintf(errorFile_, "%s\n", line.c_str());
}

// A diagnostic can come up while a source line's flags are set. They are saved and put back
// because ListLine records whatever run_.LineRecordFlags holds and clears bit 0x80 of it when it
// wraps.
void Lister::ListDiagnostic(const std::string &text)
{
    uint8_t saved = run_.LineRecordFlags;
    run_.LineRecordFlags = 0x12;
    ListLine(text);
    run_.LineRecordFlags = saved;
}

void Lister::OpenListFile(const std::string &name)
{
    listing_.fileName = name;
    // A console name opens nothing, so listing_.file stays null and listingActive keeps lines from
    // being written.
    listing_.toFile = !IsConsoleName(name);
    if (!listing_.toFile)
        return;
    listing_.file = OpenTextFile(diag_, name, "listing file", true);
    if (!listing_.file)
        diag_.CannotOpenMessage(name, "list file");
}

bool Lister::CloseListFile() { return CloseOutputFile(listing_.file, listing_.fileName); }

// listing_.on is deliberately no part of this test: ListSourceLine checks it itself, so
// diagnostics and the summary are still listed after Nolist.
bool Lister::listingActive() const { return !run_.Pass1 && options_.ListFileWanted && listing_.file; }

void Lister::writeListLine(const std::string &text)
{
    // The page check comes first, so that a new page's header and its records precede this line
    // and its record. One call writes one physical line and adds one record, which keeps the COD
    // records in step with the file.
    StartPageIfNeeded(1);
    std::fprintf(listing_.file, "%s\n", text.c_str());
    cod_.AddLineRecord(run_.LineRecordFlags);
    if (listing_.linesPerPage > 0)
        ++listing_.linesOnPage;
}

void Lister::ListLine(const std::string &text)
{
    if (!listingActive())
        return;
    // A width of 0 means no limit. Otherwise the text is cut at the width, and the rest is dropped
    // unless wrap is set.
    size_t cols = static_cast<size_t>(listing_.columns);
    if (cols == 0 || text.size() <= cols) {
        writeListLine(text);
        return;
    }
    writeListLine(text.substr(0, cols));
    if (!listing_.wrap)
        return;
    // Bit 0x80 stays with the first physical line. It is cleared in the run state itself, so it is
    // still clear when the caller goes on.
    run_.LineRecordFlags &= static_cast<uint8_t>(~0x80);
    // With a width of 28 a continuation would carry no text: cut instead.
    size_t step = cols > 28 ? cols - 28 : 0;
    // The 28 blanks match the 22 columns of code text and 6 of line number before the source text.
    // At width 132 a text of 300 characters gives pieces of 132, 104 and 64.
    for (size_t pos = cols; step > 0 && pos < text.size(); pos += step)
        writeListLine(std::string(28, ' ') + text.substr(pos, step));
}

void Lister::ListBlankLine() { ListLine(""); }

// Goes around the page count and the COD records, so text written here must not be a line that
// needs either.
void Lister::WriteListRaw(const std::string &text)
{
    if (!listingActive())
        return;
    std::fputs(text.c_str(), listing_.file);
    std::fflush(listing_.file);
}

// Starts a page when fewer than n lines are left on the current one, and tells whether it did. An
// n of 0 forces a page, even with linesPerPage 0, which otherwise turns paging off. As linesOnPage
// begins at 0, the first header too appears early only when forced.
bool Lister::StartPageIfNeeded(int n)
{
    if (run_.Pass1 || !listing_.on || !listing_.file)
        return false;
    if (n > 0 && (listing_.linesPerPage == 0 || n <= listing_.linesPerPage - listing_.linesOnPage))
        return false;
    ++listing_.pageNumber;
    if (listing_.pageNumber > 1) {
        std::fputc('\f', listing_.file);
        std::fflush(listing_.file);
    }
    const StartTime &t = run_.Start;
    char date[64];
    std::snprintf(date, sizeof date, "%d-%d-%d  %d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute, t.second);
    std::string main = UpperCase(FileNamePart(options_.SourcePath)).substr(0, 32);
    std::string page = std::to_string(listing_.pageNumber);
    std::string header = "KVASM " + VersionBanner() + "  " + RightAligned(main, 32) + "   " + date +
                         std::string(9, ' ') + "PAGE " + RightAligned(page, 2);
    for (const std::string *line : {&header, &listing_.title, &listing_.subtitle, &listing_.heading1,
                                    &listing_.heading2})
        std::fprintf(listing_.file, "%s\n", line->c_str());
    std::fputc('\n', listing_.file);
    // The header takes six lines: banner, title, subtitle, two headings and a blank. With 60 lines
    // per page that leaves 54 for text.
    listing_.linesOnPage = 6;
    uint8_t saved = run_.LineRecordFlags;
    if (listing_.pageNumber == 1) {
        run_.ListAddress = 6;
        cod_.AddLineRecord(0xFF);
    } else {
        for (int i = 0; i < 6; ++i)
            cod_.AddLineRecord(2);
    }
    run_.LineRecordFlags = saved;
    return true;
}

void Lister::SetColumnHeadings(const std::string &line1, const std::string &line2)
{
    listing_.heading1 = line1;
    listing_.heading2 = line2;
}

// Lays out the code text in pieces: 22 characters beside the source, then 15 at a time below,
// indented by the 7 columns of the location. The loop runs at least once, so a line without code
// is listed too.
void Lister::ListSourceLine(const std::string &source)
{
    if (run_.Pass1 || !listing_.on)
        return;
    const std::string &code = run_.ListCodeText;
    bool listed = macros_.MacroDepth() == 0 || options_.MacroExpansion || macros_.MacroCallLine;
    size_t pos = 0;
    bool first = true;
    do {
        std::string piece;
        if (first) {
            piece = code.substr(0, std::min<size_t>(22, code.size()));
            piece.resize(22, ' ');
            pos = 22;
            bool inMacro = (macros_.MacroDepth() > 0 && !macros_.MacroCallLine) || macros_.ExitmDone;
            // The macro mark is six characters wide, like the five-digit number and its blank, so
            // the source text starts in the same column either way.
            piece += inMacro ? "    M " + source : LineNumberText(run_) + " " + source;
        } else {
            piece = std::string(7, ' ') + code.substr(pos, 15);
            pos += 15;
        }
        if (listed) {
            ListLine(piece);
            run_.LineRecordFlags &= static_cast<uint8_t>(~0x80);
        }
        first = false;
    } while (pos < code.size());
}

void Lister::ListMemoryMap()
{
    if (!listing_.memoryMapOn)
        return;
    run_.LineRecordFlags = 2;
    const std::string heading = "MEMORY USAGE MAP ('X' = Used,  '-' = Unused)";
    SetColumnHeadings(heading, "");
    // On a new page the heading already stands in the page header; otherwise it is listed by hand.
    if (!StartPageIfNeeded(13)) {
        ListBlankLine();
        ListBlankLine();
        ListLine(heading);
        ListBlankLine();
    }
    // For word addresses one mark stands for two bytes, so a line has 64 marks in either case, and
    // byte offset 0x80 is labelled 0040.
    bool words = device_.AddressUnit == 1;
    uint32_t perLine = words ? 128 : 64;
    uint32_t step = words ? 2 : 1;
    int32_t used = 0;
    // Each 64 KB range as its memory map in the COD file records it.
    const CodBuilder &store = cod_.Store();
    auto usage = std::make_unique<std::bitset<65536>>();
    for (uint16_t range : store.regions()) {
        usage->reset();
        for (const MemoryMap &r : store.memoryMap(range))
            for (uint32_t a = r.Start; a <= r.Last; ++a)
                usage->set(a);
        uint32_t base = static_cast<uint32_t>(range) << 16;
        for (uint32_t offset = 0; offset < 65536; offset += perLine) {
            bool any = false;
            for (uint32_t i = 0; i < perLine && !any; ++i)
                any = usage->test(offset + i);
            if (!any)
                continue;
            StartPageIfNeeded(8);
            std::string line = HexWord((base + offset) / (words ? 2 : 1)) + " :";
            for (uint32_t i = 0; i < perLine; i += step) {
                if (i % (16 * step) == 0)
                    line += ' ';
                bool isUsed = usage->test(offset + i);
                line += isUsed ? 'X' : '-';
                // The offset is compared without the range's base, so configuration bytes at
                // 0x300000 are counted along with the code.
                if (isUsed && static_cast<int64_t>((offset + i) / step) <= device_.MaxRom)
                    ++used;
            }
            ListLine(line);
        }
    }
    ListBlankLine();
    ListLine("All other memory blocks unused.");
    ListBlankLine();
    const char *usedLabel = device_.AddressUnit == 0 ? "Memory Bytes Used: "
                            : device_.AddressUnit == 2 ? "Program Memory Bytes Used: "
                                                 : "Program Memory Words Used: ";
    ListLine(usedLabel + RightAligned(std::to_string(used), 5));
    if (device_.Family != KD_FAMILY_NEDD) {
        const char *freeLabel = device_.AddressUnit == 0 ? "Memory Bytes Free: "
                                : device_.AddressUnit == 2 ? "Program Memory Bytes Free: "
                                                     : "Program Memory Words Free: ";
        // MaxRom is the highest address, hence the 1 added: with MaxRom 2047 and 5 used, 2043 are
        // free.
        ListLine(freeLabel + RightAligned(std::to_string(device_.MaxRom - used + 1), 5));
    }
    ListBlankLine();
    listing_.linesOnPage += 2;
}

void Lister::ListSummary()
{
    SetColumnHeadings("", "");
    ListBlankLine();
    // Asks for four lines so that the three counts stay together on one page.
    StartPageIfNeeded(4);
    auto five = [](int32_t v) { return RightAligned(std::to_string(v), 5); };
    ListLine("Errors   : " + five(diag_.ErrorCount));
    ListLine("Warnings : " + five(diag_.WarningCount) + " reported, " + five(diag_.WarningsSuppressed) + " suppressed");
    ListLine("Messages : " + five(diag_.MessageCount) + " reported, " + five(diag_.MessagesSuppressed) + " suppressed");
    ListBlankLine();
    WriteListRaw("\f");
}

// A choice made on the command line wins: the directive then gives message 9 and changes nothing.
void Lister::Expand(const DirectiveCall &)
{
    if (options_.MacroExpansionFromCommandLine)
        diag_.ReportMessage(9, "");
    else
        options_.MacroExpansion = true;
}

void Lister::Noexpand(const DirectiveCall &)
{
    if (options_.MacroExpansionFromCommandLine)
        diag_.ReportMessage(9, "");
    else
        options_.MacroExpansion = false;
}

void Lister::Nolist(const DirectiveCall &c)
{
    if (!c.operand.empty())
        diag_.ReportWarning(11, "");
    listing_.on = false;
    if (options_.ObjectMode && run_.Pass1)
        objectSymbols_.AddListSymbol(false);
}

void Lister::Page(const DirectiveCall &c)
{
    if (!c.operand.empty())
        diag_.ReportWarning(11, "");
    if (listing_.on)
        StartPageIfNeeded(0);
}

void Lister::Space(const DirectiveCall &c)
{
    int32_t n = c.operand.empty() ? 1 : eval_.EvaluateExpression(c.operand, kLineMax, false);
    if (n < 0) {
        diag_.ReportError(26, DecimalText(n));
        return;
    }
    run_.ListCodeText.clear();
    if (!listing_.on || run_.Pass1)
        return;
    // Blank lines stop at the end of the page instead of running onto the next: with 60 lines per
    // page and 57 taken, a request for 10 lists 3.
    int32_t room = listing_.linesPerPage - listing_.linesOnPage;
    for (int32_t i = 0; i < std::min(n, room); ++i)
        ListBlankLine();
}

// The new text shows from the next page header on; a header already written keeps the old one.
void Lister::Title(const DirectiveCall &c) { listing_.title = s_unquoted(c.operand); }
void Lister::Subtitle(const DirectiveCall &c) { listing_.subtitle = s_unquoted(c.operand); }

}  // namespace kvasm
