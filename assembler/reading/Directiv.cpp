// Directive table, dispatch and the symbol-defining directives.
#include "Directiv.h"

#include <algorithm>

#include "AsmInit.h"
#include "Assembly.h"
#include "Config.h"
#include "CoreOps.h"
#include "Emit.h"
#include "Lex.h"
#include "Lister.h"
#include "Messages.h"
#include "Macro.h"
#include "Mapper.h"
#include "NewTypes.h"
#include "ObjFile.h"
#include "Parse.h"
#include "SymTab.h"
#include "ToolBox.h"

namespace kvasm {

namespace {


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
    if (g.InsideCblock)
        ReportError(29, "ENDC");
    if (g.WhileDepth > 0)
        ReportError(29, "ENDW");
    if (g.IfDepth > 0)
        ReportWarning(12, "ENDIF");
}

void s_maxRam(const DirectiveCall &c) { CurrentAssembly().maps.MaxRamDirective(c.operand); }
void s_badRam(const DirectiveCall &c) { CurrentAssembly().maps.BadRamDirective(c.operand); }
void s_maxRom(const DirectiveCall &c) { CurrentAssembly().maps.MaxRomDirective(c.operand); }
void s_badRom(const DirectiveCall &c) { CurrentAssembly().maps.BadRomDirective(c.operand); }

void s_config(const DirectiveCall &c) { CurrentAssembly().config.ConfigDirective(c.operand); }
void s_oldConfig(const DirectiveCall &c) { CurrentAssembly().config.OldConfigDirective(c.operand); }
void s_idlocs(const DirectiveCall &c) { CurrentAssembly().config.IdlocsDirective(c.operand); }

void s_error(const DirectiveCall &c)
{
    std::string t = TrimBlanks(c.operand);
    if (t.size() >= 2 && (t[0] == '"' || t[0] == '\'') && t.back() == t[0])
        t = t.substr(1, t.size() - 2);
    ReportError(1, t);
}

void s_messg(const DirectiveCall &c) { ReportMessage(1, TrimBlanks(c.operand)); }

// Items are read in decimal.
void s_errorlevel(const DirectiveCall &c)
{
    uint8_t radix = g.Radix;
    g.Radix = 0;
    size_t pos = 0;
    const std::string &text = c.operand;
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        std::string item = TrimBlanks(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        if (comma == std::string::npos) {
            pos = text.size() + 1;
        } else {
            pos = comma + 1;
            if (TrimBlanks(text.substr(pos)).empty()) {
                ReportWarning(10, "");
                pos = text.size() + 1;
            }
        }
        if (item.empty())
            continue;
        if (item[0] == '+' || item[0] == '-') {
            int32_t n = EvaluateExpression(item.substr(1), kLineMax, false);
            uint16_t number = n < 0 || n > 0xFFFF ? 0 : static_cast<uint16_t>(n);
            if (item[0] == '+')
                EnableMessage(number);
            else
                DisableMessage(number);
        } else if (g.WarningLevelFromCommandLine) {
            ReportMessage(8, std::to_string(g.WarningLevel));
        } else {
            int32_t level = EvaluateExpression(item, kLineMax, false);
            if (level < 0 || level > 2) {
                ReportError(24, "expected 0, 1, 2, or +|-<message number>");
                level = 0;
            }
            g.WarningLevel = level;
        }
    }
    g.Radix = radix;
}

void s_include(const DirectiveCall &c) { IncludeFile(c.operand); }

// ---- Text substitution, macros, loops and conditionals.

void s_define(const DirectiveCall &c)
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
            ReportError(9, "");
            return;
        }
        parameters = op.substr(end + 1, close - end - 1);
        rest = close + 1;
    }
    std::string value = TrimBlanks(op.substr(std::min(rest, op.size())));
    if (withParameters && value.empty()) {
        ReportError(28, "");
        return;
    }
    DefineText(name, parameters, value, true);
}

void s_undefine(const DirectiveCall &c) { UndefineText(c.operand); }
void s_macro(const DirectiveCall &c) { DefineMacro(c.label, c.operand); }
void s_endm(const DirectiveCall &c) { EndMacroDirective(c.operand); }
void s_exitm(const DirectiveCall &c) { ExitMacroDirective(c.operand); }
void s_local(const DirectiveCall &c) { LocalDirective(c.operand); }
void s_if(const DirectiveCall &c) { IfDirective(c.operand); }
void s_ifdef(const DirectiveCall &c) { IfdefDirective(c.operand, true); }
void s_ifndef(const DirectiveCall &c) { IfdefDirective(c.operand, false); }
void s_else(const DirectiveCall &c) { ElseDirective(c.operand); }
void s_endif(const DirectiveCall &c) { EndifDirective(c.operand); }
void s_while(const DirectiveCall &c) { WhileDirective(c.operand); }
void s_endw(const DirectiveCall &c) { EndwDirective(c.operand); }

// ---- Data: encoding's.

void s_db(const DirectiveCall &c) { CurrentAssembly().data.Db(c); }
void s_dw(const DirectiveCall &c) { CurrentAssembly().data.Dw(c); }
void s_da(const DirectiveCall &c) { CurrentAssembly().data.Da(c); }
void s_de(const DirectiveCall &c) { CurrentAssembly().data.De(c); }
void s_dt(const DirectiveCall &c) { CurrentAssembly().data.Dt(c); }
void s_fill(const DirectiveCall &c) { CurrentAssembly().data.Fill(c); }

void s_bcdirect(const DirectiveCall &c)
{
    size_t comma = c.operand.find(',');
    std::string type = TrimBlanks(c.operand.substr(0, comma));
    std::string text = comma == std::string::npos ? "" : TrimBlanks(c.operand.substr(comma + 1));
    if (type.size() > 1) {
        ReportError(29, "single character rather than " + type);
        return;
    }
    if (type.empty()) {
        ReportError(29, "single character");
        return;
    }
    if (text.empty()) {
        ReportError(29, "string");
        return;
    }
    if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0])
        text = text.substr(1, text.size() - 2);
    CurrentAssembly().cod.WriteDebugMessage(type[0], text);
}

// ---- Addresses, sections and bank and page selection: encoding's; linkage.

void s_section(const DirectiveCall &c) { CurrentAssembly().sections.Section(c); }
void s_org(const DirectiveCall &c) { CurrentAssembly().sections.Org(c); }
void s_res(const DirectiveCall &c) { CurrentAssembly().sections.Res(c); }
void s_banksel(const DirectiveCall &c) { CurrentAssembly().sections.Banksel(c); }
void s_bankisel(const DirectiveCall &c) { CurrentAssembly().sections.Bankisel(c); }
void s_pagesel(const DirectiveCall &c) { CurrentAssembly().sections.Pagesel(c); }
void s_pageselw(const DirectiveCall &c) { CurrentAssembly().sections.Pageselw(c); }

void s_linkage(const DirectiveCall &c)
{
    if (!g.ObjectMode) {
        ReportError(49, "");
        return;
    }
    DefineSymbolList(c.operand, c.name == "EXTERN" ? SYM_EXTERNAL : SYM_GLOBAL);
}

// ---- Listing and assembly control.

std::string s_unquoted(const std::string &given)
{
    std::string t = TrimBlanks(given);
    if (t.size() >= 2 && (t[0] == '"' || t[0] == '\'') && t.back() == t[0])
        t = t.substr(1, t.size() - 2);
    return t;
}

void s_expand(const DirectiveCall &)
{
    if (g.MacroExpansionFromCommandLine)
        ReportMessage(9, "");
    else
        g.MacroExpansion = true;
}

void s_noexpand(const DirectiveCall &)
{
    if (g.MacroExpansionFromCommandLine)
        ReportMessage(9, "");
    else
        g.MacroExpansion = false;
}

void s_nolist(const DirectiveCall &c)
{
    if (!c.operand.empty())
        ReportWarning(11, "");
    Listing().on = false;
    if (g.ObjectMode && g.Pass1)
        AddListSymbol(false);
}

void s_page(const DirectiveCall &c)
{
    if (!c.operand.empty())
        ReportWarning(11, "");
    if (Listing().on)
        StartPageIfNeeded(0);
}

void s_space(const DirectiveCall &c)
{
    int32_t n = c.operand.empty() ? 1 : EvaluateExpression(c.operand, kLineMax, false);
    if (n < 0) {
        ReportError(26, DecimalText(n));
        return;
    }
    g.ListCodeText.clear();
    ListingState &l = Listing();
    if (!l.on || g.Pass1)
        return;
    int32_t room = l.linesPerPage - l.linesOnPage;
    for (int32_t i = 0; i < std::min(n, room); ++i)
        ListBlankLine();
}

void s_title(const DirectiveCall &c) { Listing().title = s_unquoted(c.operand); }
void s_subtitle(const DirectiveCall &c) { Listing().subtitle = s_unquoted(c.operand); }


void s_radix(const DirectiveCall &c)
{
    if (g.RadixFromCommandLine) {
        ReportWarning(16, "");
        return;
    }
    if (!SelectRadix(TrimBlanks(c.operand))) {
        ReportWarning(18, "");
        g.Radix = 1;
    }
}

std::string s_withoutBrand(const std::string &name)
{
    std::string u = UpperCase(name);
    return u.size() > 4 && u.compare(0, 4, "TAVO") == 0 ? u.substr(4) : u;
}

void s_processor(const DirectiveCall &c)
{
    std::string name = TrimBlanks(c.operand);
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

// A number option of LIST inside low..high, else error 126 and no change.
void s_setListNumber(const std::string &text, int32_t low, int32_t high, int32_t &target)
{
    int32_t v = EvaluateExpression(text, kLineMax, false);
    if (v < low || v > high)
        ReportError(26, text);
    else
        target = v;
}

// ON or OFF into `target`; anything else reports and leaves it.
void s_setOnOff(const std::string &text, bool &target)
{
    std::string t = UpperCase(text);
    if (t == "ON" || t == "OFF")
        target = t == "ON";
    else
        ParseOnOff(text);
}

void s_call(DirectiveHandler h, const std::string &operand)
{
    std::string label, name;
    h(DirectiveCall{label, operand, name});
}

void s_listOption(const std::string &option, bool &keepRadix)
{
    size_t eq = option.find('=');
    std::string name = UpperCase(option.substr(0, eq));
    bool hasValue = eq != std::string::npos;
    std::string value = hasValue ? option.substr(eq + 1) : "";
    ListingState &l = Listing();
    if (name == "WRAP" || name == "NOWRAP") {
        if (hasValue)
            ReportError(27, "");
        else
            l.wrap = name == "WRAP";
        return;
    }
    if (name == "FIXED" || name == "FREE") {
        g.ColumnWarnings = name == "FIXED";
        return;
    }
    if (name == "XREF")
        return;
    if (name == "MM") {
        s_setOnOff(value, l.memoryMapOn);
        return;
    }
    if (name == "ST") {
        s_setOnOff(value, l.symbolTableOn);
        return;
    }
    if (name == "PE") {
        s_call(s_processor, value);
        if (!g.ProcessorSelected())
            return;
        if (g.ExtendedAvailable) {
            if (g.ExtendedRequest == 2 || g.ExtendedSetBySource)
                ReportWarning(29, "");
            else
                g.ExtendedRequest = 1;
            g.ExtendedSetBySource = true;
        } else {
            ReportError(65, "");
            g.ExtendedRequest = 0;
            g.ExtendedRefused = true;
        }
        return;
    }
    bool single = name.size() == 1;
    bool byFirstLetter = name == "COLUMNS" || name == "LINES" || name == "TRUNC";
    if (!single && !byFirstLetter) {
        ReportError(24, option);
        return;
    }
    if (!hasValue) {
        ReportError(28, "");
        return;
    }
    int32_t n = 0;
    switch (name[0]) {
    case 'A': {
        bool ignored = false;
        s_setOnOff(value, ignored);
        break;
    }
    case 'B': s_setListNumber(value, 1, 20, g.TabSize); break;
    case 'C': s_setListNumber(value, 28, 255, l.columns); break;
    case 'D': case 'E': break;
    case 'F':
        if (g.HexFormatFromCommandLine)
            ReportWarning(17, "");
        else if (!SelectHexFormat(UpperCase(value)))
            ReportError(34, value);
        break;
    case 'L': case 'N':
        n = EvaluateExpression(value, kLineMax, false);
        if (n >= 6)
            l.linesPerPage = n & 0xFF;
        else if (n == 0)
            l.linesPerPage = 0;
        else
            ReportError(26, value);
        break;
    case 'M': CurrentAssembly().maps.MaxRomDirective(value); break;
    case 'P':
        s_call(s_processor, value);
        if ((g.ExtendedRequest == 1 || g.ExtendedRefused) && g.ProcessorSelected() && !g.ExtendedAvailable) {
            ReportError(65, "");
            g.ExtendedRequest = 0;
            // The second pass starts with the request cleared: it reports
            // the refusal again from here.
            g.ExtendedRefused = true;
        }
        break;
    case 'R':
        s_call(s_radix, value);
        keepRadix = !g.RadixFromCommandLine;
        break;
    case 'T': {
        bool truncate = !l.wrap;
        s_setOnOff(value, truncate);
        l.wrap = !truncate;
        break;
    }
    case 'W': s_call(s_errorlevel, value); break;
    case 'X': {
        std::string v = UpperCase(value);
        if (v == "ON")
            s_call(s_expand, "");
        else if (v == "OFF")
            s_call(s_noexpand, "");
        else
            ParseOnOff(value);
        break;
    }
    default: ReportError(24, option); break;
    }
}

void s_list(const DirectiveCall &c)
{
    if (c.operand.empty()) {
        Listing().on = g.ListFileWanted && Listing().file != nullptr;
        if (g.ObjectMode && g.Pass1)
            AddListSymbol(true);
        return;
    }
    size_t pos = 0;
    const std::string &text = c.operand;
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        std::string option = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        pos = comma == std::string::npos ? text.size() + 1 : comma + 1;
        option.erase(std::remove(option.begin(), option.end(), ' '), option.end());
        if (option.empty())
            continue;
        // Option values are read in decimal.
        uint8_t radix = g.Radix;
        g.Radix = 0;
        bool keepRadix = false;
        s_listOption(option, keepRadix);
        if (!keepRadix)
            g.Radix = radix;
    }
}

constexpr uint8_t R = OPERAND_REQUIRED, N = OPERAND_NONE, O = OPERAND_OPTIONAL;

// Sorted by name in byte order ("#" < "." < letters < "_"), a prefix before
// the longer name: searched by binary search.
const DirectiveRow kDirectives[] = {
    {"#DEFINE", R, 0, s_define, 0},    {"#ELSE", N, 0, s_else, 0},      {"#ENDIF", N, 0, s_endif, 0},
    {"#IF", R, 0, s_if, 0},        {"#IFDEF", R, 0, s_ifdef, 0},     {"#IFNDEF", R, 0, s_ifndef, 0},
    {"#INCLUDE", R, 0, s_include, 0},    {"#UNDEFINE", R, 0, s_undefine, 0},  {".ELSE", N, 0, s_else, 0},
    {".ENDIF", N, 0, s_endif, 0},     {".ENDW", N, 0, s_endw, 0},      {".FI", N, 0, s_endif, 0},
    {".IF", R, 0, s_if, 0},        {".LOCAL", R, 0, s_local, 0},     {".SET", R, 1, s_set, 0},
    {".WHILE", R, 0, s_while, 0},     {"ACCESS_OVR", O, 1, s_section, 1}, {"BANKISEL", R, 0, s_bankisel, 1},
    {"BANKSEL", R, 0, s_banksel, 1},    {"BCDIRECT", R, 0, s_bcdirect, 1},   {"CBLOCK", O, 0, s_cblock, 0},
    {"CODE", O, 1, s_section, 1},       {"CODE_PACK", O, 1, s_section, 1},  {"CONFIG", R, 0, s_config, 1},
    {"CONSTANT", R, 0, s_constant, 0},   {"DA", R, 1, s_da, 1},         {"DATA", R, 1, s_dw, 1},
    {"DB", R, 1, s_db, 1},         {"DE", R, 1, s_de, 1},         {"DT", R, 1, s_dt, 1},
    {"DW", R, 1, s_dw, 1},         {"ELSE", N, 0, s_else, 0},       {"END", N, 0, s_end, 0},
    {"ENDC", N, 0, s_endc, 0},           {"ENDIF", N, 0, s_endif, 0},      {"ENDM", N, 0, s_endm, 0},
    {"ENDW", N, 0, s_endw, 0},       {"EQU", R, 1, s_equ, 0},             {"ERROR", R, 0, s_error, 0},
    {"ERRORLEVEL", R, 0, s_errorlevel, 0}, {"EXITM", N, 0, s_exitm, 0},      {"EXPAND", N, 0, s_expand, 0},
    {"EXTERN", R, 0, s_linkage, 0},     {"FILL", R, 1, s_fill, 1},       {"GLOBAL", R, 0, s_linkage, 0},
    {"IDATA", O, 1, s_section, 1},      {"IDATA_ACS", O, 1, s_section, 1},  {"IF", R, 0, s_if, 0},
    {"IFDEF", R, 0, s_ifdef, 0},      {"IFNDEF", R, 0, s_ifndef, 0},     {"INCLUDE", R, 0, s_include, 0},
    {"LIST", O, 0, s_list, 0},       {"LOCAL", R, 0, s_local, 0},      {"MACRO", O, 1, s_macro, 0},
    {"MESSG", R, 0, s_messg, 0},      {"NOEXPAND", N, 0, s_noexpand, 0},   {"NOLIST", N, 0, s_nolist, 0},
    {"ORG", O, 1, s_org, 1},        {"PAGE", N, 0, s_page, 0},       {"PAGESEL", R, 0, s_pagesel, 1},
    {"PAGESELW", R, 0, s_pageselw, 1},   {"PROCESSOR", R, 0, s_processor, 0}, {"RADIX", R, 0, s_radix, 0},
    {"RES", R, 1, s_res, 1},        {"SET", R, 1, s_set, 0},             {"SPAC", O, 0, s_space, 0},
    {"SPACE", O, 0, s_space, 0},      {"STITLE", R, 0, s_subtitle, 0},     {"SUBTITL", R, 0, s_subtitle, 0},
    {"SUBTITLE", R, 0, s_subtitle, 0},   {"TITLE", R, 0, s_title, 0},      {"UDATA", O, 1, s_section, 1},
    {"UDATA_ACS", O, 1, s_section, 1},  {"UDATA_OVR", O, 1, s_section, 1},  {"UDATA_SHR", O, 1, s_section, 1},
    {"VARIABLE", R, 0, s_variable, 0},   {"WHILE", R, 0, s_while, 0},      {"__BADRAM", R, 0, s_badRam, 0},
    {"__BADROM", R, 0, s_badRom, 0},   {"__CONFIG", R, 0, s_oldConfig, 1},   {"__FUSES", R, 0, s_oldConfig, 1},
    {"__IDLOCS", R, 0, s_idlocs, 1},   {"__MAXRAM", R, 0, s_maxRam, 0},   {"__MAXROM", R, 0, s_maxRom, 0},
};

constexpr int kDirectiveCount = static_cast<int>(sizeof kDirectives / sizeof kDirectives[0]);
static_assert(kDirectiveCount == 84, "directive table has 84 rows");

}  // namespace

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

const DirectiveRow &DirectiveAt(int row) { return kDirectives[row - 1]; }
int DirectiveCount() { return kDirectiveCount; }
bool DirectiveProducesCode(int row) { return kDirectives[row - 1].producesCode != 0; }

void RunDirective(const std::string &label, int row, const std::string &operand)
{
    const DirectiveRow &d = kDirectives[row - 1];
    if (!d.labelAllowed && !label.empty())
        ReportError(21, label);
    if (d.operandRule == OPERAND_REQUIRED && operand.empty()) {
        ReportError(28, "");
        return;
    }
    std::string name = d.name;
    d.handler(DirectiveCall{label, operand, name});
}

void DefineSymbolList(const std::string &text, uint8_t kind)
{
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t start = pos;
        while (pos < text.size() && text[pos] != ',' && text[pos] != '=')
            ++pos;
        std::string name = TrimBlanks(text.substr(start, pos - start)).substr(0, kNameMax);
        if (kind == SYM_LOCAL)
            name = "_" + std::to_string(CurrentExpansionNumber()) + name;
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
        // A LOCAL name that pass 1 made a label keeps its address, so that
        // references before the label resolve to it in pass 2 as well.
        const SymbolRecord *existing = FindExactSymbol(name);
        if (accepted && kind == SYM_LOCAL && !hasValue && existing && existing->kind == SYM_LABEL) {
            AddReference(name, true);
        } else if (accepted) {
            int32_t v = hasValue ? EvaluateExpression(expression, kLineMax, false) : 0;
            DefineSymbol(name, kind, v);
            if (first)
                g.ListCodeText = "  " + HexWord(static_cast<uint32_t>(v));
            first = false;
        }
    }
    if (!TrimTrailing(text).empty() && TrimTrailing(text).back() == ',')
        ReportError(28, "");
}

void CblockLine(const std::string &line)
{
    g.ListCodeText.clear();
    size_t pos = 0;
    SkipBlanks(line, pos);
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
        std::string name = TrimBlanks(item.substr(0, colon));
        int32_t value = g.CblockCounter;
        DefineSymbol(name, SYM_CONSTANT, value);
        if (first)
            g.ListCodeText = "  " + HexLong(static_cast<uint32_t>(value));
        first = false;
        int32_t increment = 1;
        if (colon != std::string::npos) {
            std::string inc = TrimBlanks(item.substr(colon + 1));
            if (inc.empty())
                ReportError(28, "");
            else
                increment = EvaluateExpression(inc, kLineMax, false);
        }
        g.CblockCounter = static_cast<int32_t>(static_cast<uint32_t>(g.CblockCounter) + static_cast<uint32_t>(increment));
    }
    if (trailingComma)
        ReportWarning(10, "");
}

}  // namespace kvasm
