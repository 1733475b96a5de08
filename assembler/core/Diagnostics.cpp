// Diagnostics: the three numbered tables, their masks and the reports.
#include "Diagnostics.h"

#include "AsmUi.h"
#include "ListingSink.h"
#include "Options.h"
#include "RunState.h"
#include "SourceFiles.h"
#include "ToolBox.h"
#include "Types.h"
#include "platform.h"

namespace kvasm {

namespace {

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

using Table = std::vector<Diagnostics::Slot>;

// The tables as the program starts: every slot enabled.
void s_fill(Table &errors, Table &warnings, Table &messages)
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

}  // namespace

void Diagnostics::fillTables() { s_fill(errors_, warnings_, messages_); }

void Diagnostics::report(Severity sev, int slot, std::string detail)
{
    if (!gate_->MessagesEnabled() && !(sev == SEV_ERROR && slot == 42))
        return;
    Table &table = sev == SEV_ERROR ? errors_ : sev == SEV_WARNING ? warnings_ : messages_;
    if (slot < 1 || static_cast<size_t>(slot) > table.size())
        slot = static_cast<int>(table.size());
    const Slot &entry = table[static_cast<size_t>(slot - 1)];
    if (run_.Pass1) {
        if (sev == SEV_WARNING)
            ++WarningsSuppressed;
        else if (sev == SEV_MESSAGE)
            ++MessagesSuppressed;
        return;
    }
    if (sev == SEV_WARNING && !(entry.enabled && (options_.WarningLevel == 0 || options_.WarningLevel == 1))) {
        ++WarningsSuppressed;
        return;
    }
    if (sev == SEV_MESSAGE && !(entry.enabled && (options_.WarningLevel == 0 || slot == 8))) {
        ++MessagesSuppressed;
        return;
    }
    int number = slot + (sev == SEV_ERROR ? 100 : sev == SEV_WARNING ? 200 : 300);
    (sev == SEV_ERROR ? ErrorCount : sev == SEV_WARNING ? WarningCount : MessageCount) += 1;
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
    std::string fileLine =
        filePrefix + files_.SourceFileName(run_.LineFile) + " " + std::to_string(run_.LineNumber) + " : " + text;
    listing_->WriteErrorLine(fileLine);
    ui_.diagnostic(fileLine);
    std::string listPrefix = sev == SEV_ERROR ? "Error[" + num + "]  : "
                             : sev == SEV_WARNING ? "Warning[" + num + "]: "
                                                  : "Message[" + num + "]: ";
    listing_->ListDiagnostic(listPrefix + text);
}

void Diagnostics::mask(uint16_t number, bool enable)
{
    int h = number / 100, r = number % 100;
    if (h == 1) {
        if (!enable)
            ReportWarning(22, "");
        else if (r >= 1 && r < 79)
            errors_[static_cast<size_t>(r - 1)].enabled = true;
    } else if (h == 2 && r >= 1 && r < 32) {
        warnings_[static_cast<size_t>(r - 1)].enabled = enable;
    } else if (h == 3 && r >= 1 && r < 19) {
        messages_[static_cast<size_t>(r - 1)].enabled = enable;
    } else {
        ReportWarning(21, std::to_string(number));
    }
}

void Diagnostics::ReportError(int slot, const std::string &detail) { report(SEV_ERROR, slot, detail); }
void Diagnostics::ReportWarning(int slot, const std::string &detail) { report(SEV_WARNING, slot, detail); }
void Diagnostics::ReportMessage(int slot, const std::string &detail) { report(SEV_MESSAGE, slot, detail); }
void Diagnostics::DisableMessage(uint16_t number) { mask(number, false); }
void Diagnostics::EnableMessage(uint16_t number) { mask(number, true); }

void Diagnostics::EnableAllMessages()
{
    if (run_.Aborted)
        return;
    for (Table *table : {&errors_, &warnings_, &messages_})
        for (Slot &s : *table)
            s.enabled = true;
}

std::string Diagnostics::MessageText(int table, int slot)
{
    static const struct Texts {
        Table errors, warnings, messages;
        Texts() { s_fill(errors, warnings, messages); }
    } t;
    const Table &v = table == 1 ? t.errors : table == 2 ? t.warnings : t.messages;
    return slot >= 1 && static_cast<size_t>(slot) <= v.size() ? v[static_cast<size_t>(slot - 1)].text : "";
}

void Diagnostics::ResetCounts()
{
    ErrorCount = WarningCount = MessageCount = WarningsSuppressed = MessagesSuppressed = 0;
}

std::string Diagnostics::RadixText(int32_t v) const { return kvasm::RadixText(v, options_.Radix); }

void Diagnostics::CheckRange(int32_t &v, int32_t low, int32_t high)
{
    int32_t before = v;
    if (!InRangeOrMask(v, low, high))
        ReportError(26, RadixText(before) + " not between " + RadixText(low) + " and " + RadixText(high));
}

void Diagnostics::CheckRangeWarning(int32_t &v, int32_t low, int32_t high)
{
    if (!InRangeOrMask(v, low, high))
        ReportWarning(2, "");
}

void Diagnostics::CheckRangeMessage(int32_t &v, int32_t low, int32_t high)
{
    if (!InRangeOrMask(v, low, high))
        ReportMessage(2, "");
}

void Diagnostics::CannotOpenMessage(const std::string &name, const std::string &kind)
{
    run_.Aborted = true;
    // An output refused for what stands under its name says what that is.
    const char *obstacle = kind == "source file" ? nullptr : plat_output_obstacle(name);
    ui_.errorBox("Couldn't open " + kind + " \"" + name + "\"" +
                 (obstacle ? std::string(": it is ") + obstacle + "." : std::string(".")));
}

}  // namespace kvasm
