// Directive table, dispatch and the directives of reading.
#include "Directiv.h"

#include <algorithm>

#include "Diagnostics.h"
#include "Lex.h"
#include "Macro.h"
#include "Options.h"
#include "Parse.h"
#include "RunState.h"
#include "SymTab.h"
#include "ToolBox.h"
#include "Types.h"

namespace kvasm {

namespace {

// Short names to keep the table narrow. RunDirective itself rejects only a missing required
// operand; an operand given to a row marked N is passed on, and its handler has to report it, as
// end and endc do.
constexpr uint8_t R = OPERAND_REQUIRED, N = OPERAND_NONE, O = OPERAND_OPTIONAL;
using D = DirectiveId;

// Sorted by name in byte order ("#" < "." < letters < "_"), a prefix before
// the longer name: searched by binary search.
const DirectiveRow kDirectives[] = {
    {"#DEFINE", R, 0, D::Define, 0},
    {"#ELSE", N, 0, D::Else, 0},
    {"#ENDIF", N, 0, D::Endif, 0},
    {"#IF", R, 0, D::If, 0},
    {"#IFDEF", R, 0, D::Ifdef, 0},
    {"#IFNDEF", R, 0, D::Ifndef, 0},
    {"#INCLUDE", R, 0, D::Include, 0},
    {"#UNDEFINE", R, 0, D::Undefine, 0},
    {".ELSE", N, 0, D::Else, 0},
    {".ENDIF", N, 0, D::Endif, 0},
    {".ENDW", N, 0, D::Endw, 0},
    {".FI", N, 0, D::Endif, 0},
    {".IF", R, 0, D::If, 0},
    {".LOCAL", R, 0, D::Local, 0},
    {".SET", R, 1, D::Set, 0},
    {".WHILE", R, 0, D::While, 0},
    {"ACCESS_OVR", O, 1, D::Section, 1},
    {"BANKISEL", R, 0, D::Bankisel, 1},
    {"BANKSEL", R, 0, D::Banksel, 1},
    {"BCDIRECT", R, 0, D::Bcdirect, 1},
    {"CBLOCK", O, 0, D::Cblock, 0},
    {"CODE", O, 1, D::Section, 1},
    {"CODE_PACK", O, 1, D::Section, 1},
    {"CONFIG", R, 0, D::Config, 1},
    {"CONSTANT", R, 0, D::Constant, 0},
    {"DA", R, 1, D::Da, 1},
    {"DATA", R, 1, D::Dw, 1},
    {"DB", R, 1, D::Db, 1},
    {"DE", R, 1, D::De, 1},
    {"DT", R, 1, D::Dt, 1},
    {"DW", R, 1, D::Dw, 1},
    {"ELSE", N, 0, D::Else, 0},
    {"END", N, 0, D::End, 0},
    {"ENDC", N, 0, D::Endc, 0},
    {"ENDIF", N, 0, D::Endif, 0},
    {"ENDM", N, 0, D::Endm, 0},
    {"ENDW", N, 0, D::Endw, 0},
    {"EQU", R, 1, D::Equ, 0},
    {"ERROR", R, 0, D::Error, 0},
    {"ERRORLEVEL", R, 0, D::Errorlevel, 0},
    {"EXITM", N, 0, D::Exitm, 0},
    {"EXPAND", N, 0, D::Expand, 0},
    {"EXTERN", R, 0, D::Linkage, 0},
    {"FILL", R, 1, D::Fill, 1},
    {"GLOBAL", R, 0, D::Linkage, 0},
    {"IDATA", O, 1, D::Section, 1},
    {"IDATA_ACS", O, 1, D::Section, 1},
    {"IF", R, 0, D::If, 0},
    {"IFDEF", R, 0, D::Ifdef, 0},
    {"IFNDEF", R, 0, D::Ifndef, 0},
    {"INCLUDE", R, 0, D::Include, 0},
    {"LIST", O, 0, D::List, 0},
    {"LOCAL", R, 0, D::Local, 0},
    {"MACRO", O, 1, D::Macro, 0},
    {"MESSG", R, 0, D::Messg, 0},
    {"NOEXPAND", N, 0, D::Noexpand, 0},
    {"NOLIST", N, 0, D::Nolist, 0},
    {"ORG", O, 1, D::Org, 1},
    {"PAGE", N, 0, D::Page, 0},
    {"PAGESEL", R, 0, D::Pagesel, 1},
    {"PAGESELW", R, 0, D::Pageselw, 1},
    {"PROCESSOR", R, 0, D::Processor, 0},
    {"RADIX", R, 0, D::Radix, 0},
    {"RES", R, 1, D::Res, 1},
    {"SET", R, 1, D::Set, 0},
    {"SPAC", O, 0, D::Space, 0},
    {"SPACE", O, 0, D::Space, 0},
    {"STITLE", R, 0, D::Subtitle, 0},
    {"SUBTITL", R, 0, D::Subtitle, 0},
    {"SUBTITLE", R, 0, D::Subtitle, 0},
    {"TITLE", R, 0, D::Title, 0},
    {"UDATA", O, 1, D::Section, 1},
    {"UDATA_ACS", O, 1, D::Section, 1},
    {"UDATA_OVR", O, 1, D::Section, 1},
    {"UDATA_SHR", O, 1, D::Section, 1},
    {"VARIABLE", R, 0, D::Variable, 0},
    {"WHILE", R, 0, D::While, 0},
    {"__BADRAM", R, 0, D::BadRam, 0},
    {"__BADROM", R, 0, D::BadRom, 0},
    {"__CONFIG", R, 0, D::OldConfig, 1},
    {"__FUSES", R, 0, D::OldConfig, 1},
    {"__IDLOCS", R, 0, D::Idlocs, 1},
    {"__MAXRAM", R, 0, D::MaxRam, 0},
    {"__MAXROM", R, 0, D::MaxRom, 0},
};

constexpr int kDirectiveCount = static_cast<int>(sizeof kDirectives / sizeof kDirectives[0]);
// Checks the number of rows, not their order. A new row must also go in its sorted place, or the
// binary search can miss it and its neighbours.
static_assert(kDirectiveCount == 84, "directive table has 84 rows");

}  // namespace

// Returns a row number counted from 1, so that 0 can mean not found. For "end" the search tries
// rows 42 (EXPAND), 21 (CBLOCK), 31 (DW), 36 (ENDM) and then 33 (END).
int FindDirective(const std::string &given)
{
    // The table is in capitals, so folding the name makes the search ignore case.
    std::string name = UpperCase(given.substr(0, kNameMax));
    int lo = 1, hi = kDirectiveCount;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int cmp = name.compare(kDirectives[mid - 1].name);
        if (cmp == 0)
            return mid;
        if (cmp < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return 0;
}

// Takes the 1-based row of FindDirective. Nothing checks it here, so a result of 0 must be sorted
// out before calling this or the functions below that take a row.
const DirectiveRow &DirectiveAt(int row) { return kDirectives[row - 1]; }
int DirectiveCount() { return kDirectiveCount; }
bool DirectiveProducesCode(int row) { return kDirectives[row - 1].producesCode != 0; }

// Checks the label and operand against the row, then calls the handler. A label that is not
// allowed is only reported and the directive still runs; a missing required operand stops it.
void Directives::RunDirective(const std::string &label, int row, const std::string &operand, DirectiveHost &host)
{
    const DirectiveRow &d = kDirectives[row - 1];
    if (!d.labelAllowed && !label.empty())
        diag_.ReportError(21, label);
    if (d.operandRule == OPERAND_REQUIRED && operand.empty()) {
        diag_.ReportError(28, "");
        return;
    }
    // The handlers get the table's spelling, not the source's, so linkage can compare with
    // "EXTERN" whatever the case typed.
    std::string name = d.name;
    const DirectiveCall c{label, operand, name};
    switch (d.id) {
    case D::Cblock: cblock(c); break;
    case D::Constant: DefineSymbolList(c.operand, SYM_CONSTANT); break;
    case D::Define: define(c); break;
    case D::Else: macros_.ElseDirective(c.operand); break;
    case D::End: end(c); break;
    case D::Endc: endc(c); break;
    case D::Endif: macros_.EndifDirective(c.operand); break;
    case D::Endm: macros_.EndMacroDirective(c.operand); break;
    case D::Endw: macros_.EndwDirective(c.operand); break;
    case D::Equ: equate(c, SYM_CONSTANT); break;
    case D::Error: error(c); break;
    case D::Errorlevel: Errorlevel(c); break;
    case D::Exitm: macros_.ExitMacroDirective(c.operand); break;
    case D::If: macros_.IfDirective(c.operand); break;
    case D::Ifdef: macros_.IfdefDirective(c.operand, true); break;
    case D::Ifndef: macros_.IfdefDirective(c.operand, false); break;
    case D::Include: reader_.IncludeFile(c.operand); break;
    case D::Linkage: linkage(c); break;
    case D::Local: DefineSymbolList(c.operand, SYM_LOCAL); break;
    case D::Macro: macros_.DefineMacro(c.label, c.operand); break;
    case D::Messg: diag_.ReportMessage(1, TrimBlanks(c.operand)); break;
    case D::Radix: Radix(c); break;
    case D::Set: equate(c, SYM_VARIABLE); break;
    case D::Undefine: macros_.UndefineText(c.operand); break;
    case D::Variable: DefineSymbolList(c.operand, SYM_VARIABLE); break;
    case D::While: macros_.WhileDirective(c.operand); break;
    // Directives not handled here, such as sections and data, go to the host.
    default: host.RunDirective(d.id, c); break;
    }
}

// Keeps a CBLOCK left open in one pass from swallowing lines of the next. The counter needs no
// reset, because the first CBLOCK of a pass either sets it or zeroes it.
void Directives::StartPass()
{
    insideCblock_ = false;
    cblockNeverStarted_ = true;
}

// Serves both EQU and SET, which differ only in the kind stored. The label is the symbol being
// defined, so without one the operand is not even evaluated.
void Directives::equate(const DirectiveCall &c, uint8_t kind)
{
    if (c.label.empty()) {
        diag_.ReportError(11, "");
        return;
    }
    int32_t v = eval_.EvaluateExpression(c.operand, kLineMax, false);
    run_.ListCodeText = "  " + HexLong(static_cast<uint32_t>(v));
    symbols_.DefineSymbol(c.label, kind, v);
}

// Without an operand the block goes on where the last one stopped: if that ended with the counter
// at 0x23, the next name gets 0x23. When no block came before in this pass, message 13 is given
// and counting starts at 0.
void Directives::cblock(const DirectiveCall &c)
{
    if (!c.operand.empty()) {
        cblockCounter_ = eval_.EvaluateExpression(c.operand, kLineMax, false);
    } else if (cblockNeverStarted_) {
        diag_.ReportMessage(13, "");
        cblockCounter_ = 0;
    }
    insideCblock_ = true;
    cblockNeverStarted_ = false;
}

// A stray operand or an ENDC with no open block is reported, but the block is closed in either
// case. The counter is kept for a later CBLOCK without an operand.
void Directives::endc(const DirectiveCall &c)
{
    if (!c.operand.empty())
        diag_.ReportError(27, c.operand);
    if (!insideCblock_)
        diag_.ReportError(44, "");
    insideCblock_ = false;
}

// Ends reading and reports what is still open. An unfinished CBLOCK or WHILE is an error, an
// unfinished IF only a warning.
void Directives::end(const DirectiveCall &c)
{
    reader_.EndSeen = true;
    if (!c.operand.empty())
        diag_.ReportError(27, c.operand);
    if (insideCblock_)
        diag_.ReportError(29, "ENDC");
    if (macros_.WhileDepth() > 0)
        diag_.ReportError(29, "ENDW");
    if (macros_.IfDepth() > 0)
        diag_.ReportWarning(12, "ENDIF");
}

void Directives::error(const DirectiveCall &c)
{
    std::string t = TrimBlanks(c.operand);
    // Strips one pair of quotes when both ends match, so "bad" prints as bad. The length test
    // keeps a lone quote character from counting as both ends.
    if (t.size() >= 2 && (t[0] == '"' || t[0] == '\'') && t.back() == t[0])
        t = t.substr(1, t.size() - 2);
    diag_.ReportError(1, t);
}

// Items are read in decimal.
void Directives::Errorlevel(const DirectiveCall &c)
{
    // The evaluator takes its default radix from the options, so it is switched for the whole loop
    // and put back at the end. A return added in between would leave the source's radix changed.
    uint8_t radix = options_.Radix;
    options_.Radix = 0;
    size_t pos = 0;
    const std::string &text = c.operand;
    // Setting pos to one past the size is what ends the loop; the test includes the size itself,
    // so an item is still looked for there.
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        std::string item = TrimBlanks(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        if (comma == std::string::npos) {
            pos = text.size() + 1;
        } else {
            pos = comma + 1;
            // A comma with nothing but blanks behind it gives a warning and ends the list after
            // the current item.
            if (TrimBlanks(text.substr(pos)).empty()) {
                diag_.ReportWarning(10, "");
                pos = text.size() + 1;
            }
        }
        if (item.empty())
            continue;
        if (item[0] == '+' || item[0] == '-') {
            int32_t n = eval_.EvaluateExpression(item.substr(1), kLineMax, false);
            // Numbers outside 16 bits become 0 instead of being cut down: 65537 would otherwise
            // turn into message 1.
            uint16_t number = n < 0 || n > 0xFFFF ? 0 : static_cast<uint16_t>(n);
            if (item[0] == '+')
                diag_.EnableMessage(number);
            else
                diag_.DisableMessage(number);
        } else if (options_.WarningLevelFromCommandLine) {
            // A level from the command line wins over the source; the message names the level that
            // stays in force. Items with + or - are still obeyed.
            diag_.ReportMessage(8, std::to_string(options_.WarningLevel));
        } else {
            int32_t level = eval_.EvaluateExpression(item, kLineMax, false);
            if (level < 0 || level > 2) {
                // A level such as 5 is reported and then replaced by 0, so the stored level stays
                // within 0 to 2.
                diag_.ReportError(24, "expected 0, 1, 2, or +|-<message number>");
                level = 0;
            }
            options_.WarningLevel = level;
        }
    }
    options_.Radix = radix;
}

// Splits the operand into name, parameters and text. "F(a,b) a+b" gives F, "a,b" and "a+b". The
// bracket must touch the name: in "F (a) x" the name ends at the blank, and "(a) x" is the text.
void Directives::define(const DirectiveCall &c)
{
    const std::string &op = c.operand;
    size_t end = 0;
    while (end < op.size() && op[end] != ' ' && op[end] != '(')
        ++end;
    std::string name = TrimBlanks(op.substr(0, end)).substr(0, kNameMax);
    std::string parameters;
    bool withParameters = end < op.size() && op[end] == '(';
    size_t rest = end;
    if (withParameters) {
        size_t close = op.find(')', end);
        if (close == std::string::npos) {
            diag_.ReportError(9, "");
            return;
        }
        parameters = op.substr(end + 1, close - end - 1);
        rest = close + 1;
    }
    std::string value = TrimBlanks(op.substr(std::min(rest, op.size())));
    // Only a name with parameters must have a text; a plain name may be defined as empty.
    if (withParameters && value.empty()) {
        diag_.ReportError(28, "");
        return;
    }
    macros_.DefineText(name, parameters, value, true);
}

// EXTERN and GLOBAL share one directive id, so the name decides the kind. Outside object mode both
// are refused.
void Directives::linkage(const DirectiveCall &c)
{
    if (!options_.ObjectMode) {
        diag_.ReportError(49, "");
        return;
    }
    DefineSymbolList(c.operand, c.name == "EXTERN" ? SYM_EXTERNAL : SYM_GLOBAL);
}

// A radix from the command line cannot be changed by the source. An unknown one brings a warning
// and setting 1, rather than leaving the previous radix.
void Directives::Radix(const DirectiveCall &c)
{
    if (options_.RadixFromCommandLine) {
        diag_.ReportWarning(16, "");
        return;
    }
    if (!options_.SelectRadix(TrimBlanks(c.operand))) {
        diag_.ReportWarning(18, "");
        options_.Radix = 1;
    }
}

// Defines the comma-separated names of CONSTANT, VARIABLE, LOCAL, EXTERN and GLOBAL, each with an
// optional "=value" that the kind may demand or forbid.
void Directives::DefineSymbolList(const std::string &text, uint8_t kind)
{
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t start = pos;
        while (pos < text.size() && text[pos] != ',' && text[pos] != '=')
            ++pos;
        std::string name = TrimBlanks(text.substr(start, pos - start)).substr(0, kNameMax);
        // The expansion number keeps each macro expansion's locals apart: x in expansion 3 is
        // stored as _3x.
        if (kind == SYM_LOCAL)
            name = "_" + std::to_string(macros_.CurrentExpansionNumber()) + name;
        bool hasValue = pos < text.size() && text[pos] == '=';
        std::string expression;
        if (hasValue) {
            ++pos;
            size_t exprPos = pos;
            expression = NextField(text, exprPos, ",", FIELD_PARENS);
            pos = exprPos > text.size() ? text.size() : exprPos;
        } else if (pos < text.size()) {
            ++pos;   // the comma
        }
        // A refused item is skipped alone and the list goes on: "CONSTANT a, b=2" reports a and
        // still defines b as 2.
        bool accepted = true;
        if (hasValue && (kind == SYM_EXTERNAL || kind == SYM_GLOBAL)) {
            diag_.ReportError(27, "external \"" + name + "\"");
            accepted = false;
        } else if (hasValue && expression.empty()) {
            diag_.ReportError(28, "");
            accepted = false;
        } else if (!hasValue && kind == SYM_CONSTANT) {
            diag_.ReportError(28, "value for \"" + name + "\"");
            accepted = false;
        }
        // A LOCAL name that pass 1 made a label keeps its address, so that
        // references before the label resolve to it in pass 2 as well.
        const SymbolRecord *existing = symbols_.FindExactSymbol(name);
        if (accepted && kind == SYM_LOCAL && !hasValue && existing && existing->kind == SYM_LABEL) {
            symbols_.AddReference(name, true);
        } else if (accepted) {
            // Names without a value, which constants cannot be, start at 0.
            int32_t v = hasValue ? eval_.EvaluateExpression(expression, kLineMax, false) : 0;
            symbols_.DefineSymbol(name, kind, v);
            // The listing has room for one value, so it shows that of the first item defined.
            if (first)
                run_.ListCodeText = "  " + HexWord(static_cast<uint32_t>(v));
            first = false;
        }
    }
    // The loop stops at a closing comma without noticing the item that should follow, so "a," is
    // reported here.
    if (!TrimTrailing(text).empty() && TrimTrailing(text).back() == ',')
        diag_.ReportError(28, "");
}

// Handles one line of a CBLOCK body. With the counter at 0x20, "a, buf:4, c" defines a as 0x20,
// buf as 0x21 and c as 0x25, and leaves 0x26 for the next line.
void Directives::CblockLine(const std::string &line)
{
    run_.ListCodeText.clear();
    size_t pos = 0;
    SkipBlanks(line, pos);
    // ENDC must be followed by a blank or the end of the line, so a constant may be called
    // ENDCOUNT. In the first column it brings a warning but still closes the block.
    if (UpperCase(line.substr(pos, 4)) == "ENDC" && (pos + 4 >= line.size() || line[pos + 4] == ' ')) {
        if (pos == 0)
            diag_.ReportWarning(5, "ENDC");
        std::string rest = TrimBlanks(line.substr(std::min(pos + 4, line.size())));
        std::string label, name = "ENDC";
        endc(DirectiveCall{label, rest, name});
        return;
    }
    std::string body = TrimBlanks(line);
    if (body.empty())
        return;
    bool trailingComma = body.back() == ',';
    // Taken off before splitting, so a closing comma brings the warning at the end and not the
    // error for an empty item.
    if (trailingComma)
        body.pop_back();
    bool first = true;
    size_t p = 0;
    // The loop relies on NextField moving p past the end of the body once the last item is read.
    while (p <= body.size()) {
        std::string item = NextField(body, p, ",", FIELD_PARENS);
        if (item.empty()) {
            diag_.ReportError(28, "");
            continue;
        }
        size_t colon = item.find(':');
        std::string name = TrimBlanks(item.substr(0, colon));
        int32_t value = cblockCounter_;
        // The name gets the counter as it stands before its own increment, which is evaluated
        // afterwards and so may use the new name.
        symbols_.DefineSymbol(name, SYM_CONSTANT, value);
        if (first)
            run_.ListCodeText = "  " + HexLong(static_cast<uint32_t>(value));
        first = false;
        int32_t increment = 1;
        if (colon != std::string::npos) {
            std::string inc = TrimBlanks(item.substr(colon + 1));
            if (inc.empty())
                diag_.ReportError(28, "");
            else
                increment = eval_.EvaluateExpression(inc, kLineMax, false);
        }
        // Added as unsigned, so that stepping beyond 0x7FFFFFFF wraps round instead of being
        // undefined signed overflow.
        cblockCounter_ = static_cast<int32_t>(static_cast<uint32_t>(cblockCounter_) + static_cast<uint32_t>(increment));
    }
    if (trailingComma)
        diag_.ReportWarning(10, "");
}

}  // namespace kvasm
