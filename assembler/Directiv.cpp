// Directive table, dispatch and the symbol-defining directives.
#include "Directiv.h"

#include "AsmInit.h"
#include "Config.h"
#include "Lex.h"
#include "Lister.h"
#include "Mapper.h"
#include "NewTypes.h"
#include "Parse.h"
#include "SymTab.h"
#include "ToolBox.h"

namespace kvasm {

namespace {

// Maps a directive name to a table row and runs that row's handler. FindDirective gives a 1-based
// row, or 0 when the name is unknown, and RunDirective checks the label and operand against the
// row before it calls the handler. Handlers report through the shared message calls and keep their
// state in g: the CBLOCK counter and flags, the radix, the warning level and the listing text.
// Between CBLOCK and ENDC, body lines are read by CblockLine, which defines symbols from the
// running counter and passes ENDC to the same handler the table uses. Rows without an
// implementation end in error 23.
void s_notBuilt(const DirectiveCall &c) { ReportError(23, c.name + " not supported yet"); }

// The operand is evaluated before the symbol is defined, so an expression that names the label
// itself, as in X SET X+1, is worked out from the state before this line.
void s_equate(const DirectiveCall &c, uint8_t kind)
{
    if (c.label.empty()) {
        ReportError(11, "");
        return;
    }
    int32_t v = EvaluateExpression(c.operand, kLineMax, false);
    g.ListCodeText = "  " + HexLong(static_cast<uint32_t>(v));
    DefineSymbol(c.label, kind, v);
}

void s_equ(const DirectiveCall &c) { s_equate(c, SYM_CONSTANT); }
void s_set(const DirectiveCall &c) { s_equate(c, SYM_VARIABLE); }
void s_constant(const DirectiveCall &c) { DefineSymbolList(c.operand, SYM_CONSTANT); }
void s_variable(const DirectiveCall &c) { DefineSymbolList(c.operand, SYM_VARIABLE); }

// An operand restarts the counter. Without one, the block goes on from where the previous block
// left it, and only the very first block falls back to 0, with message 13.
void s_cblock(const DirectiveCall &c)
{
    if (!c.operand.empty()) {
        g.CblockCounter = EvaluateExpression(c.operand, kLineMax, false);
    } else if (g.CblockNeverStarted) {
        ReportMessage(13, "");
        g.CblockCounter = 0;
    }
    g.InsideCblock = true;
    g.CblockNeverStarted = false;
}

// Also called from CblockLine. Neither error stops it: the block is closed in each case.
void s_endc(const DirectiveCall &c)
{
    if (!c.operand.empty())
        ReportError(27, c.operand);
    if (!g.InsideCblock)
        ReportError(44, "");
    g.InsideCblock = false;
}

void s_end(const DirectiveCall &c)
{
    g.EndSeen = true;
    if (!c.operand.empty())
        ReportError(27, c.operand);
    // An open CBLOCK or WHILE is an error at the end of the source, while an open IF is only a
    // warning.
    if (g.InsideCblock)
        ReportError(29, "ENDC");
    if (g.WhileDepth > 0)
        ReportError(29, "ENDW");
    if (g.IfDepth > 0)
        ReportWarning(12, "ENDIF");
}

void s_maxRam(const DirectiveCall &c) { MaxRamDirective(c.operand); }
void s_badRam(const DirectiveCall &c) { BadRamDirective(c.operand); }
void s_maxRom(const DirectiveCall &c) { MaxRomDirective(c.operand); }
void s_badRom(const DirectiveCall &c) { BadRomDirective(c.operand); }

void s_config(const DirectiveCall &c) { ConfigDirective(c.operand); }
void s_oldConfig(const DirectiveCall &c) { OldConfigDirective(c.operand); }
void s_idlocs(const DirectiveCall &c) { IdlocsDirective(c.operand); }

void s_error(const DirectiveCall &c)
{
    std::string t = TrimBlanks(c.operand);
    // Quotes go only as a matching pair. The size test keeps a lone quote character from counting
    // as both ends and keeps size() - 2 from wrapping below zero; "abc" has 5 characters, so
    // substr(1, 3) leaves abc.
    if (t.size() >= 2 && (t[0] == '"' || t[0] == '\'') && t.back() == t[0])
        t = t.substr(1, t.size() - 2);
    ReportError(1, t);
}

void s_messg(const DirectiveCall &c) { ReportMessage(1, TrimBlanks(c.operand)); }

// Items are read in decimal.
void s_errorlevel(const DirectiveCall &c)
{
    // Saved here and put back after the loop. The loop has no early return, and one added later
    // would leave the rest of the source in decimal.
    uint8_t radix = g.Radix;
    g.Radix = 0;
    size_t pos = 0;
    const std::string &text = c.operand;
    // For "1,-302" the first pass takes "1" and moves pos to 2, and the second takes "-302" and
    // finds no comma. Setting pos to size() + 1 ends the loop, because pos equal to size() still
    // passes the test.
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        std::string item = TrimBlanks(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        if (comma == std::string::npos) {
            pos = text.size() + 1;
        } else {
            pos = comma + 1;
            // Only blanks after the comma means a trailing comma: it draws warning 10 and ends the
            // scan, but the item before it is still handled below.
            if (TrimBlanks(text.substr(pos)).empty()) {
                ReportWarning(10, "");
                pos = text.size() + 1;
            }
        }
        if (item.empty())
            continue;
        if (item[0] == '+' || item[0] == '-') {
            int32_t n = EvaluateExpression(item.substr(1), kLineMax, false);
            // Numbers that do not fit 16 bits become 0 instead of being cut down to some other
            // message's number.
            uint16_t number = n < 0 || n > 0xFFFF ? 0 : static_cast<uint16_t>(n);
            if (item[0] == '+')
                EnableMessage(number);
            else
                DisableMessage(number);
        } else if (g.WarningLevelFromCommandLine) {
            // A level given on the command line wins over the source. The + and - items above are
            // still obeyed.
            ReportMessage(8, std::to_string(g.WarningLevel));
        } else {
            int32_t level = EvaluateExpression(item, kLineMax, false);
            if (level < 0 || level > 2) {
                ReportError(24, "expected 0, 1, 2, or +|-<message number>");
                // A level outside 0 to 2 is reported and then stored as 0, not left at its
                // previous value.
                level = 0;
            }
            g.WarningLevel = level;
        }
    }
    g.Radix = radix;
}

void s_include(const DirectiveCall &c) { IncludeFile(c.operand); }

void s_radix(const DirectiveCall &c)
{
    if (g.RadixFromCommandLine) {
        ReportWarning(16, "");
        return;
    }
    // An unknown radix sets code 1 and does not keep the radix in force before.
    if (!SelectRadix(TrimBlanks(c.operand))) {
        ReportWarning(18, "");
        g.Radix = 1;
    }
}

// Used only to compare names: "tavo12x" and "12X" both give "12X". A name that is just the
// four-letter prefix is kept, so the result is not empty.
std::string s_withoutBrand(const std::string &name)
{
    std::string u = UpperCase(name);
    return u.size() > 4 && u.compare(0, 4, "TAVO") == 0 ? u.substr(4) : u;
}

void s_processor(const DirectiveCall &c)
{
    std::string name = TrimBlanks(c.operand);
    // With a processor from the command line the source cannot change the selection; a differing
    // name only draws a warning.
    if (g.ProcessorFromCommandLine) {
        if (s_withoutBrand(name) != s_withoutBrand(g.CommandProcessor))
            ReportWarning(15, "");
        return;
    }
    int r = SelectProcessor(name, kNameMax);
    if (r == 0)
        ReportError(32, name);
    else if (r < 0)
        ReportError(30, "");
}

constexpr uint8_t R = OPERAND_REQUIRED, N = OPERAND_NONE, O = OPERAND_OPTIONAL;

// Sorted by name in byte order ("#" < "." < letters < "_"), a prefix before
// the longer name: searched by binary search.
const DirectiveRow kDirectives[] = {
    {"#DEFINE", R, 0, s_notBuilt, 0},    {"#ELSE", N, 0, s_notBuilt, 0},      {"#ENDIF", N, 0, s_notBuilt, 0},
    {"#IF", R, 0, s_notBuilt, 0},        {"#IFDEF", R, 0, s_notBuilt, 0},     {"#IFNDEF", R, 0, s_notBuilt, 0},
    {"#INCLUDE", R, 0, s_include, 0},    {"#UNDEFINE", R, 0, s_notBuilt, 0},  {".ELSE", N, 0, s_notBuilt, 0},
    {".ENDIF", N, 0, s_notBuilt, 0},     {".ENDW", N, 0, s_notBuilt, 0},      {".FI", N, 0, s_notBuilt, 0},
    {".IF", R, 0, s_notBuilt, 0},        {".LOCAL", R, 0, s_notBuilt, 0},     {".SET", R, 1, s_set, 0},
    {".WHILE", R, 0, s_notBuilt, 0},     {"ACCESS_OVR", O, 1, s_notBuilt, 1}, {"BANKISEL", R, 0, s_notBuilt, 1},
    {"BANKSEL", R, 0, s_notBuilt, 1},    {"BCDIRECT", R, 0, s_notBuilt, 1},   {"CBLOCK", O, 0, s_cblock, 0},
    {"CODE", O, 1, s_notBuilt, 1},       {"CODE_PACK", O, 1, s_notBuilt, 1},  {"CONFIG", R, 0, s_config, 1},
    {"CONSTANT", R, 0, s_constant, 0},   {"DA", R, 1, s_notBuilt, 1},         {"DATA", R, 1, s_notBuilt, 1},
    {"DB", R, 1, s_notBuilt, 1},         {"DE", R, 1, s_notBuilt, 1},         {"DT", R, 1, s_notBuilt, 1},
    {"DW", R, 1, s_notBuilt, 1},         {"ELSE", N, 0, s_notBuilt, 0},       {"END", N, 0, s_end, 0},
    {"ENDC", N, 0, s_endc, 0},           {"ENDIF", N, 0, s_notBuilt, 0},      {"ENDM", N, 0, s_notBuilt, 0},
    {"ENDW", N, 0, s_notBuilt, 0},       {"EQU", R, 1, s_equ, 0},             {"ERROR", R, 0, s_error, 0},
    {"ERRORLEVEL", R, 0, s_errorlevel, 0}, {"EXITM", N, 0, s_notBuilt, 0},      {"EXPAND", N, 0, s_notBuilt, 0},
    {"EXTERN", R, 0, s_notBuilt, 0},     {"FILL", R, 1, s_notBuilt, 1},       {"GLOBAL", R, 0, s_notBuilt, 0},
    {"IDATA", O, 1, s_notBuilt, 1},      {"IDATA_ACS", O, 1, s_notBuilt, 1},  {"IF", R, 0, s_notBuilt, 0},
    {"IFDEF", R, 0, s_notBuilt, 0},      {"IFNDEF", R, 0, s_notBuilt, 0},     {"INCLUDE", R, 0, s_include, 0},
    {"LIST", O, 0, s_notBuilt, 0},       {"LOCAL", R, 0, s_notBuilt, 0},      {"MACRO", O, 1, s_notBuilt, 0},
    {"MESSG", R, 0, s_messg, 0},      {"NOEXPAND", N, 0, s_notBuilt, 0},   {"NOLIST", N, 0, s_notBuilt, 0},
    {"ORG", O, 1, s_notBuilt, 1},        {"PAGE", N, 0, s_notBuilt, 0},       {"PAGESEL", R, 0, s_notBuilt, 1},
    {"PAGESELW", R, 0, s_notBuilt, 1},   {"PROCESSOR", R, 0, s_processor, 0}, {"RADIX", R, 0, s_radix, 0},
    {"RES", R, 1, s_notBuilt, 1},        {"SET", R, 1, s_set, 0},             {"SPAC", O, 0, s_notBuilt, 0},
    {"SPACE", O, 0, s_notBuilt, 0},      {"STITLE", R, 0, s_notBuilt, 0},     {"SUBTITL", R, 0, s_notBuilt, 0},
    {"SUBTITLE", R, 0, s_notBuilt, 0},   {"TITLE", R, 0, s_notBuilt, 0},      {"UDATA", O, 1, s_notBuilt, 1},
    {"UDATA_ACS", O, 1, s_notBuilt, 1},  {"UDATA_OVR", O, 1, s_notBuilt, 1},  {"UDATA_SHR", O, 1, s_notBuilt, 1},
    {"VARIABLE", R, 0, s_variable, 0},   {"WHILE", R, 0, s_notBuilt, 0},      {"__BADRAM", R, 0, s_badRam, 0},
    {"__BADROM", R, 0, s_badRom, 0},   {"__CONFIG", R, 0, s_oldConfig, 1},   {"__FUSES", R, 0, s_oldConfig, 1},
    {"__IDLOCS", R, 0, s_idlocs, 1},   {"__MAXRAM", R, 0, s_maxRam, 0},   {"__MAXROM", R, 0, s_maxRom, 0},
};

constexpr int kDirectiveCount = static_cast<int>(sizeof kDirectives / sizeof kDirectives[0]);
// Stops the build when a row is added or dropped without updating the count here. It does not
// check the sort order, which FindDirective depends on.
static_assert(kDirectiveCount == 84, "directive table has 84 rows");

}  // namespace

// Case is ignored and the name is cut to kNameMax first. Looking up "set" probes rows 42 (EXPAND),
// 63 (RADIX), 74 (UDATA_OVR) and 68 (STITLE), then matches row 65.
int FindDirective(const std::string &given)
{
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

// The row must be 1 to DirectiveCount(). The 0 that FindDirective returns for an unknown name
// would index before the table, so callers have to test for it first.
const DirectiveRow &DirectiveAt(int row) { return kDirectives[row - 1]; }
int DirectiveCount() { return kDirectiveCount; }
bool DirectiveProducesCode(int row) { return kDirectives[row - 1].producesCode != 0; }

void RunDirective(const std::string &label, int row, const std::string &operand)
{
    const DirectiveRow &d = kDirectives[row - 1];
    // A forbidden label is reported but the directive still runs, whereas a missing required
    // operand stops it. An operand on a row that takes none is not checked here; s_end and s_endc
    // report it themselves.
    if (!d.labelAllowed && !label.empty())
        ReportError(21, label);
    if (d.operandRule == OPERAND_REQUIRED && operand.empty()) {
        ReportError(28, "");
        return;
    }
    std::string name = d.name;
    d.handler(DirectiveCall{label, operand, name});
}

// Reads "name=value" items separated by commas. For "A=5,B" a variable list sets A to 5 and B to
// 0, while a constant list defines A and reports error 28 for B. A rejected item does not stop the
// ones after it.
void DefineSymbolList(const std::string &text, uint8_t kind)
{
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t start = pos;
        while (pos < text.size() && text[pos] != ',' && text[pos] != '=')
            ++pos;
        std::string name = TrimBlanks(text.substr(start, pos - start)).substr(0, kNameMax);
        bool hasValue = pos < text.size() && text[pos] == '=';
        std::string expression;
        if (hasValue) {
            ++pos;
            size_t exprPos = pos;
            expression = NextField(text, exprPos, ",", FIELD_PARENS);
            // Clamped because NextField can leave the position beyond the end of the text.
            pos = exprPos > text.size() ? text.size() : exprPos;
        } else if (pos < text.size()) {
            ++pos;   // the comma
        }
        bool accepted = true;
        if (hasValue && (kind == SYM_EXTERNAL || kind == SYM_GLOBAL)) {
            ReportError(27, "external \"" + name + "\"");
            accepted = false;
        } else if (hasValue && expression.empty()) {
            ReportError(28, "");
            accepted = false;
        } else if (!hasValue && kind == SYM_CONSTANT) {
            ReportError(28, "value for \"" + name + "\"");
            accepted = false;
        }
        if (accepted) {
            int32_t v = hasValue ? EvaluateExpression(expression, kLineMax, false) : 0;
            DefineSymbol(name, kind, v);
            // The listing shows the first accepted value only.
            if (first)
                g.ListCodeText = "  " + HexWord(static_cast<uint32_t>(v));
            first = false;
        }
    }
    // The loop ends as soon as pos reaches the end, so a final comma yields no item of its own and
    // has to be caught here.
    if (!TrimTrailing(text).empty() && TrimTrailing(text).back() == ',')
        ReportError(28, "");
}

// Handles one line inside a CBLOCK. With the counter at 32, "a:2, b" defines a as 32 and b as 34
// and leaves 35 for the next line.
void CblockLine(const std::string &line)
{
    g.ListCodeText.clear();
    size_t pos = 0;
    SkipBlanks(line, pos);
    // ENDC must be followed by a space or the end of the line, so a symbol such as ENDCODE is
    // still defined as an ordinary item.
    if (UpperCase(line.substr(pos, 4)) == "ENDC" && (pos + 4 >= line.size() || line[pos + 4] == ' ')) {
        if (pos == 0)
            ReportWarning(5, "ENDC");
        std::string rest = TrimBlanks(line.substr(std::min(pos + 4, line.size())));
        std::string label, name = "ENDC";
        s_endc(DirectiveCall{label, rest, name});
        return;
    }
    std::string body = TrimBlanks(line);
    if (body.empty())
        return;
    bool trailingComma = body.back() == ',';
    // Removed before the loop, which would otherwise see an empty last item and report error 28; a
    // trailing comma gets only the warning at the end.
    if (trailingComma)
        body.pop_back();
    bool first = true;
    size_t p = 0;
    while (p <= body.size()) {
        std::string item = NextField(body, p, ",", FIELD_PARENS);
        if (item.empty()) {
            ReportError(28, "");
            continue;
        }
        size_t colon = item.find(':');
        // Without a colon, find returns npos and substr takes the whole item.
        std::string name = TrimBlanks(item.substr(0, colon));
        int32_t value = g.CblockCounter;
        DefineSymbol(name, SYM_CONSTANT, value);
        if (first)
            g.ListCodeText = "  " + HexLong(static_cast<uint32_t>(value));
        first = false;
        // The step applies to the next symbol, not this one. It stays 1 when nothing follows the
        // colon, after the error.
        int32_t increment = 1;
        if (colon != std::string::npos) {
            std::string inc = TrimBlanks(item.substr(colon + 1));
            if (inc.empty())
                ReportError(28, "");
            else
                increment = EvaluateExpression(inc, kLineMax, false);
        }
        // Added as unsigned because signed overflow is undefined in C++; stepping past 0x7FFFFFFF
        // wraps to the negative range.
        g.CblockCounter = static_cast<int32_t>(static_cast<uint32_t>(g.CblockCounter) + static_cast<uint32_t>(increment));
    }
    if (trailingComma)
        ReportWarning(10, "");
}

}  // namespace kvasm
