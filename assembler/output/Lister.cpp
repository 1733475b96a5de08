// Diagnostics, the error file, the source-file register and the listing.
#include "Lister.h"

#include "AsmUi.h"
#include "CodFile.h"
#include "Macro.h"
#include "Mapper.h"
#include "NewTypes.h"
#include "ToolBox.h"

namespace kvasm {

namespace {

struct MessageSlot {
    bool enabled;
    std::string text;
};

const char *const kErrorTexts[] = {
    "ERROR:", "Out of memory", "Symbol table full", "Temp file creation error", "Cannot open file",
    "String substitution too complex", "Illegal digit", "Illegal character", "Unmatched (",
    "Unmatched )", "Missing symbol", "Missing operator", "Symbol not previously defined",
    "Divide by zero", "Duplicate label", "Address label duplicated or different in second pass",
    "Address wrapped around 0", "Overwriting previous address contents", "Code too fragmented",
    "Call or jump not allowed at this address", "Illegal label", "Illegal opcode", "Illegal directive",
    "Illegal argument", "Illegal condition", "Argument out of range", "Too many arguments",
    "Missing argument(s)", "Expected", "Processor type previously defined", "Processor type is undefined",
    "Unknown processor", "Hex file format INHX32 required", "Illegal hex file format", "Macro name missing",
    "Duplicate macro name", "Macros nested too deep", "Include files nested too deep",
    nullptr /* 139 */, nullptr /* 140 */, "WHILEs nested too deep", "IFs nested too deep",
    "Illegal nesting", "Unmatched ENDC", "Unmatched ENDM", "Unmatched EXITM",
    "Instruction/operation not allowed when generating an object file", nullptr /* 148 */,
    "Directive only allowed when generating an object file",
    "Labels must be defined in a code or data section when making an object file",
    "Operand contains unresolvable labels or is too complex",
    "Executable code and data must be defined in an appropriate section",
    "Page or Bank bits cannot be evaluated for the operand", "Each object file section must be contiguous",
    "All overlayed sections of the same name must have the same starting address",
    "Operand must be an address label", "ORG at odd address",
    "Cannot use RES directive to reserve bytes at an odd address",
    "Cannot use FILL directive with odd number of bytes",
    "CODE_PACK directive not available for this part; substituting CODE",
    "Non-negative value required in this context", "Expected a section name",
    "__CONFIG directives must be contiguous", "__IDLOC directives must be contiguous",
    "Extended mode not available for this device", "Left bracket missing from offset operand",
    "Right bracket missing from offset operand", "Square brackets required around offset operand",
    "Access bit cannot be specified with indexed mode", "Expression within brackets must be constant",
    "Address specified is not in access ram range of [0x60, 0xFF]",
    "PCL, TOSL, TOSH, or TOSU cannot be a destination of MOVFF or MOVSF",
    "Source file path exceeds 62 characters", "__CONFIG directives must be listed in ascending order",
    "__IDLOCS directives must be listed in ascending order", "CONFIG Directive Error: ",
    "__CONFIG directives cannot be used with CONFIG directives", "__CONFIG Directive Error: ",
    "UNKNOWN ERROR"};

const char *const kWarningTexts[] = {
    "Symbol not previously defined", "Argument out of range.  Least significant bits used.",
    "Found opcode in column 1.", "Found pseudo-op in column 1.", "Found directive in column 1.",
    "Found call to macro in column 1.", "Found label after column 1.", nullptr /* 208 */, "Missing quote",
    "Extra \",\"", "Extraneous arguments on the line.", "Expected",
    "The EXTERN directive should only be used when making a .O file.", "Unmatched (",
    "Processor superseded by command line.  Verify processor symbol.", "Radix superseded by command line.",
    "Hex file format specified on command line.", "Expected DEC, OCT, HEX.  Will use HEX",
    "Invalid RAM location specified.", "Address exceeds maximum range for this processor.",
    "Invalid message number", "Error messages cannot be disabled.", "Redefining processor.",
    "Use of this instruction is not recommended.", "Invalid label in operand",
    "Destination address must be word aligned", "Substituting RETLW 0 for RETURN pseudo-op",
    "Invalid ROM location specified.", "Extended mode is not in effect -- overriden by command line",
    "__CONFIG has been deprecated for Tavork devices.  Use directive CONFIG.",
    "No memory has been reserved by this instruction", "UNKNOWN WARNING"};

const char *const kMessageTexts[] = {
    "MESSAGE:", "Register in operand not in bank 0.  Ensure that bank bits are correct.",
    "Program word too large.  Truncated to core size.",
    "ID Locations value too large.  Last four hex digits used.", "Using default destination of 1 (file).",
    "Crossing page boundary -- ensure page bits are set.", "Setting page bits.",
    "Warning level superseded by command line value.", "Macro expansion superseded by command line.",
    "Superseding current maximum RAM and RAM map.", "Operand of HIGH operator was larger than H'FFFF'.",
    "Page or Bank selection not needed for this device.  No code generated.",
    "CBLOCK constants will start with a value of 0.",
    "LFSR instruction is not supported on some versions of the TavoRusk2 devices",
    "Please refer to the TavoRusk2 Errata (TR2-ERR-001) for more details.", "W Register modified. ",
    "W Register not modified. BSF/BCF STATUS instructions used instead.",
    "Superseding current maximum ROM and ROM map.", "UNKNOWN MESSAGE"};

// Limits quoted in texts 139, 140, 148 and 208.
constexpr int kWhileLines = 100, kWhileIterations = 256;

struct Tables {
    std::vector<MessageSlot> errors, warnings, messages;
    Tables()
    {
        for (const char *t : kErrorTexts)
            errors.push_back({true, t ? t : ""});
        for (const char *t : kWarningTexts)
            warnings.push_back({true, t ? t : ""});
        for (const char *t : kMessageTexts)
            messages.push_back({true, t});
        errors[38].text = "Maximum of " + std::to_string(kWhileLines) + " lines inside WHILE-ENDW";
        errors[39].text = "WHILE must terminate within " + std::to_string(kWhileIterations) + " iterations";
        errors[47].text = "Expanded source line exceeded " + std::to_string(kLineMax) + " characters.";
        warnings[7].text = "Label truncated at " + std::to_string(kNameMax) + " characters.";
    }
};

Tables &s_tables()
{
    static Tables t;
    return t;
}

std::string s_errorFileName;
FILE *s_errorFile = nullptr;
std::vector<std::unique_ptr<SourceFileRecord>> s_sources;
ListingState s_listing;

enum Severity { SEV_ERROR, SEV_WARNING, SEV_MESSAGE };

void s_report(Severity sev, int slot, std::string detail)
{
    if (!MessagesEnabled() && !(sev == SEV_ERROR && slot == 42))
        return;
    Tables &t = s_tables();
    std::vector<MessageSlot> &table = sev == SEV_ERROR ? t.errors : sev == SEV_WARNING ? t.warnings : t.messages;
    if (slot < 1 || static_cast<size_t>(slot) > table.size())
        slot = static_cast<int>(table.size());
    const MessageSlot &entry = table[static_cast<size_t>(slot - 1)];
    if (g.Pass1) {
        if (sev == SEV_WARNING)
            ++g.WarningsSuppressed;
        else if (sev == SEV_MESSAGE)
            ++g.MessagesSuppressed;
        return;
    }
    if (sev == SEV_WARNING && !(entry.enabled && (g.WarningLevel == 0 || g.WarningLevel == 1))) {
        ++g.WarningsSuppressed;
        return;
    }
    if (sev == SEV_MESSAGE && !(entry.enabled && (g.WarningLevel == 0 || slot == 8))) {
        ++g.MessagesSuppressed;
        return;
    }
    int number = slot + (sev == SEV_ERROR ? 100 : sev == SEV_WARNING ? 200 : 300);
    (sev == SEV_ERROR ? g.ErrorCount : sev == SEV_WARNING ? g.WarningCount : g.MessageCount) += 1;
    if (sev == SEV_MESSAGE && detail.size() >= 2 && (detail[0] == '"' || detail[0] == '\'') &&
        detail.back() == detail[0])
        detail = detail.substr(1, detail.size() - 2);
    std::string text = detail.empty() ? entry.text : entry.text + " (" + detail + ")";
    if (text.size() > 255)
        text.resize(255);
    std::string num = std::to_string(number);
    std::string filePrefix = sev == SEV_ERROR ? "Error[" + num + "]   "
                             : sev == SEV_WARNING ? "Warning[" + num + "] "
                                                  : "Message[" + num + "] ";
    std::string fileLine = filePrefix + SourceFileName(g.LineFile) + " " + std::to_string(g.LineNumber) + " : " + text;
    if (s_errorFile)
        std::fprintf(s_errorFile, "%s\n", fileLine.c_str());
    Ui().diagnostic(fileLine);
    std::string listPrefix = sev == SEV_ERROR ? "Error[" + num + "]  : "
                             : sev == SEV_WARNING ? "Warning[" + num + "]: "
                                                  : "Message[" + num + "]: ";
    uint8_t saved = s_listing.lineRecordFlags;
    s_listing.lineRecordFlags = 0x12;
    ListLine(listPrefix + text);
    s_listing.lineRecordFlags = saved;
}

void s_mask(uint16_t number, bool enable)
{
    int h = number / 100, r = number % 100;
    Tables &t = s_tables();
    if (h == 1) {
        if (!enable)
            ReportWarning(22, "");
        else if (r >= 1 && r < 79)
            t.errors[static_cast<size_t>(r - 1)].enabled = true;
    } else if (h == 2 && r >= 1 && r < 32) {
        t.warnings[static_cast<size_t>(r - 1)].enabled = enable;
    } else if (h == 3 && r >= 1 && r < 19) {
        t.messages[static_cast<size_t>(r - 1)].enabled = enable;
    } else {
        ReportWarning(21, std::to_string(number));
    }
}

}  // namespace

void ReportError(int slot, const std::string &detail) { s_report(SEV_ERROR, slot, detail); }
void ReportWarning(int slot, const std::string &detail) { s_report(SEV_WARNING, slot, detail); }
void ReportMessage(int slot, const std::string &detail) { s_report(SEV_MESSAGE, slot, detail); }
void DisableMessage(uint16_t number) { s_mask(number, false); }
void EnableMessage(uint16_t number) { s_mask(number, true); }

void EnableAllMessages()
{
    if (g.Aborted)
        return;
    Tables &t = s_tables();
    for (auto *table : {&t.errors, &t.warnings, &t.messages})
        for (MessageSlot &s : *table)
            s.enabled = true;
}

std::string MessageText(int table, int slot)
{
    Tables &t = s_tables();
    const std::vector<MessageSlot> &v = table == 1 ? t.errors : table == 2 ? t.warnings : t.messages;
    return slot >= 1 && static_cast<size_t>(slot) <= v.size() ? v[static_cast<size_t>(slot - 1)].text : "";
}

static bool s_isConsoleName(const std::string &name)
{
    std::string u = UpperCase(name);
    return u == "CON" || u == "CON:";
}

void OpenErrorFile(const std::string &name)
{
    s_errorFileName = name;
    if (name.empty() || s_isConsoleName(name))
        return;
    s_errorFile = OpenTextFile(name, "error file", true);
    if (!s_errorFile)
        CannotOpenMessage(name, "error file");
}

bool CloseErrorFile() { return CloseOutputFile(s_errorFile, s_errorFileName); }

SourceFileRecord *AddSourceFile(uint16_t number, const std::string &name)
{
    auto rec = std::make_unique<SourceFileRecord>();
    rec->number = number;
    rec->name = UpperCase(name);
    rec->path = name;
    s_sources.push_back(std::move(rec));
    return s_sources.back().get();
}

std::string SourceFileName(uint16_t number)
{
    for (const auto &r : s_sources)
        if (r->number == number)
            return r->name;
    return "";
}

SourceFileRecord *FindSourceFile(const std::string &name)
{
    std::string u = UpperCase(name);
    for (const auto &r : s_sources)
        if (r->name == u)
            return r.get();
    return nullptr;
}

const std::vector<std::unique_ptr<SourceFileRecord>> &SourceFileRegister() { return s_sources; }

void ClearLineNumbers()
{
    for (const auto &r : s_sources)
        r->lineNumber = 0;
}

uint16_t TotalSourceLines()
{
    uint32_t sum = 0;
    for (const auto &r : s_sources)
        sum += r->lineCount;
    return static_cast<uint16_t>(sum);
}

void FreeSourceFiles()
{
    for (const auto &r : s_sources)
        if (r->file)
            std::fclose(r->file);
    s_sources.clear();
}

ListingState &Listing() { return s_listing; }

void ResetListingState()
{
    CloseListFile();
    CloseErrorFile();
    s_errorFileName.clear();
    s_listing = ListingState();
    s_tables() = Tables();
}

std::string VersionText() { return "5.1"; }
std::string VersionBanner() { return " " + VersionText(); }

void OpenListFile(const std::string &name)
{
    s_listing.fileName = name;
    s_listing.toFile = !s_isConsoleName(name);
    if (!s_listing.toFile)
        return;
    s_listing.file = OpenTextFile(name, "listing file", true);
    if (!s_listing.file)
        CannotOpenMessage(name, "list file");
}

bool CloseListFile() { return CloseOutputFile(s_listing.file, s_listing.fileName); }

static bool s_listingActive() { return !g.Pass1 && g.ListFileWanted && s_listing.file; }

static void s_writeListLine(const std::string &text)
{
    StartPageIfNeeded(1);
    std::fprintf(s_listing.file, "%s\n", text.c_str());
    AddLineRecord(s_listing.lineRecordFlags);
    if (s_listing.linesPerPage > 0)
        ++s_listing.linesOnPage;
}

void ListLine(const std::string &text)
{
    if (!s_listingActive())
        return;
    size_t cols = static_cast<size_t>(s_listing.columns);
    if (cols == 0 || text.size() <= cols) {
        s_writeListLine(text);
        return;
    }
    s_writeListLine(text.substr(0, cols));
    if (!s_listing.wrap)
        return;
    s_listing.lineRecordFlags &= static_cast<uint8_t>(~0x80);
    // With a width of 28 a continuation would carry no text: cut instead.
    size_t step = cols > 28 ? cols - 28 : 0;
    for (size_t pos = cols; step > 0 && pos < text.size(); pos += step)
        s_writeListLine(std::string(28, ' ') + text.substr(pos, step));
}

void ListBlankLine() { ListLine(""); }

void WriteListRaw(const std::string &text)
{
    if (!s_listingActive())
        return;
    std::fputs(text.c_str(), s_listing.file);
    std::fflush(s_listing.file);
}

bool StartPageIfNeeded(int n)
{
    if (g.Pass1 || !s_listing.on || !s_listing.file)
        return false;
    if (n > 0 && (s_listing.linesPerPage == 0 || n <= s_listing.linesPerPage - s_listing.linesOnPage))
        return false;
    ++s_listing.pageNumber;
    if (s_listing.pageNumber > 1) {
        std::fputc('\f', s_listing.file);
        std::fflush(s_listing.file);
    }
    const StartTime &t = RunStartTime();
    char date[64];
    std::snprintf(date, sizeof date, "%d-%d-%d  %d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute, t.second);
    std::string main = UpperCase(FileNamePart(g.SourcePath)).substr(0, 32);
    std::string page = std::to_string(s_listing.pageNumber);
    std::string header = "KVASM " + VersionBanner() + "  " + RightAligned(main, 32) + "   " + date +
                         std::string(9, ' ') + "PAGE " + RightAligned(page, 2);
    for (const std::string *line : {&header, &s_listing.title, &s_listing.subtitle, &s_listing.heading1,
                                    &s_listing.heading2})
        std::fprintf(s_listing.file, "%s\n", line->c_str());
    std::fputc('\n', s_listing.file);
    s_listing.linesOnPage = 6;
    uint8_t saved = s_listing.lineRecordFlags;
    if (s_listing.pageNumber == 1) {
        g.ListAddress = 6;
        AddLineRecord(0xFF);
    } else {
        for (int i = 0; i < 6; ++i)
            AddLineRecord(2);
    }
    s_listing.lineRecordFlags = saved;
    return true;
}

void SetColumnHeadings(const std::string &line1, const std::string &line2)
{
    s_listing.heading1 = line1;
    s_listing.heading2 = line2;
}

void MakeLocationText()
{
    uint32_t lc = g.LocationCounter;
    switch (g.AddressUnit) {
    case 0: g.ListCodeText = HexWord(lc) + " "; break;
    case 2: g.ListCodeText = HexByte(lc >> 16) + HexWord(lc) + " "; break;
    default: g.ListCodeText = HexWord(lc / 2) + "   "; break;
    }
}

std::string LineNumberText()
{
    std::string n = std::to_string(g.LineNumber);
    return n.size() >= 5 ? n : std::string(5 - n.size(), '0') + n;
}

void ListSourceLine(const std::string &source)
{
    if (g.Pass1 || !s_listing.on)
        return;
    const std::string &code = g.ListCodeText;
    bool listed = g.MacroDepth == 0 || g.MacroExpansion || g.MacroCallLine;
    size_t pos = 0;
    bool first = true;
    do {
        std::string piece;
        if (first) {
            piece = code.substr(0, std::min<size_t>(22, code.size()));
            piece.resize(22, ' ');
            pos = 22;
            bool inMacro = (g.MacroDepth > 0 && !g.MacroCallLine) || g.ExitmDone;
            piece += inMacro ? "    M " + source : LineNumberText() + " " + source;
        } else {
            piece = std::string(7, ' ') + code.substr(pos, 15);
            pos += 15;
        }
        if (listed) {
            ListLine(piece);
            s_listing.lineRecordFlags &= static_cast<uint8_t>(~0x80);
        }
        first = false;
    } while (pos < code.size());
}

void ListMemoryMap()
{
    if (!s_listing.memoryMapOn)
        return;
    s_listing.lineRecordFlags = 2;
    const std::string heading = "MEMORY USAGE MAP ('X' = Used,  '-' = Unused)";
    SetColumnHeadings(heading, "");
    if (!StartPageIfNeeded(13)) {
        ListBlankLine();
        ListBlankLine();
        ListLine(heading);
        ListBlankLine();
    }
    bool words = g.AddressUnit == 1;
    uint32_t perLine = words ? 128 : 64;
    uint32_t step = words ? 2 : 1;
    int32_t used = 0;
    for (uint16_t block : DirectoryBlocks()) {
        LoadDirectoryUsage(block);
        uint32_t base = static_cast<uint32_t>(DirectoryHighAddress()) << 16;
        for (uint32_t offset = 0; offset < 65536; offset += perLine) {
            if (!AnyProgramByteUsed(base + offset, perLine))
                continue;
            StartPageIfNeeded(8);
            std::string line = HexWord((base + offset) / (words ? 2 : 1)) + " :";
            for (uint32_t i = 0; i < perLine; i += step) {
                if (i % (16 * step) == 0)
                    line += ' ';
                bool isUsed = IsProgramByteUsed(base + offset + i);
                line += isUsed ? 'X' : '-';
                if (isUsed && static_cast<int64_t>((offset + i) / step) <= g.MaxRom)
                    ++used;
            }
            ListLine(line);
        }
    }
    ListBlankLine();
    ListLine("All other memory blocks unused.");
    ListBlankLine();
    const char *usedLabel = g.AddressUnit == 0 ? "Memory Bytes Used: "
                            : g.AddressUnit == 2 ? "Program Memory Bytes Used: "
                                                 : "Program Memory Words Used: ";
    ListLine(usedLabel + RightAligned(std::to_string(used), 5));
    if (g.Family != FAMILY_NEDD && g.Family != FAMILY_NEDD_MUL) {
        const char *freeLabel = g.AddressUnit == 0 ? "Memory Bytes Free: "
                                : g.AddressUnit == 2 ? "Program Memory Bytes Free: "
                                                     : "Program Memory Words Free: ";
        ListLine(freeLabel + RightAligned(std::to_string(g.MaxRom - used + 1), 5));
    }
    ListBlankLine();
    s_listing.linesOnPage += 2;
}

void ListSummary()
{
    SetColumnHeadings("", "");
    ListBlankLine();
    StartPageIfNeeded(4);
    auto five = [](int32_t v) { return RightAligned(std::to_string(v), 5); };
    ListLine("Errors   : " + five(g.ErrorCount));
    ListLine("Warnings : " + five(g.WarningCount) + " reported, " + five(g.WarningsSuppressed) + " suppressed");
    ListLine("Messages : " + five(g.MessageCount) + " reported, " + five(g.MessagesSuppressed) + " suppressed");
    ListBlankLine();
    WriteListRaw("\f");
}

void ShowProgressFile()
{
    const SourceFileRecord *rec = nullptr;
    for (const auto &r : s_sources)
        if (r->number == g.LineFile)
            rec = r.get();
    if (!rec)
        return;
    int32_t percent = rec->lineCount ? rec->lineNumber * 100 / rec->lineCount : rec->lineNumber;
    Ui().showProgressFile(FileNamePart(rec->path), percent);
}

}  // namespace kvasm
