// #define texts, macros, WHILE loops and the conditionals.
#include "Macro.h"

#include <map>

#include "Directiv.h"
#include "Lex.h"
#include "Lister.h"
#include "Messages.h"
#include "NewTypes.h"
#include "Parse.h"
#include "SymTab.h"
#include "ToolBox.h"

namespace kvasm {

namespace {

struct BodyLine {
    std::string text;
    uint16_t line;
};

struct MacroRecord {
    std::string name;
    uint8_t file = 0;
    int32_t fileSymbol = 0;
    std::vector<std::string> parameters;
    std::vector<std::string> arguments;   // of the current expansion; empty when none are bound
    std::vector<BodyLine> body;
};

struct Expansion {
    MacroRecord *macro;
    size_t next;
    int32_t number;
};

struct WhileLevel {
    std::string condition;
    std::vector<std::string> body;
    std::string endw;
    int32_t iterations = 0;
    uint16_t start = 0;
    uint8_t file = 0;
    int32_t fileSymbol = 0;
    bool running = false;   // inside an iteration
    size_t next = 0;
    bool endwDelivered = false;
};

// Ordered by name (bytes); std::map keeps its nodes in place, so the
// expansion stack may point into it.
std::map<std::string, DefineRecord> s_defines;
std::map<std::string, MacroRecord> s_macros;
std::vector<Expansion> s_expansions;
std::vector<WhileLevel> s_whiles;
MacroRecord *s_defining = nullptr;
bool s_endOfDefinition = false;

// Items separated by commas outside quotes, each trimmed; none for an empty
// text.
std::vector<std::string> s_splitArguments(const std::string &text)
{
    std::vector<std::string> items;
    if (TrimBlanks(text).empty())
        return items;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
            i = MatchQuote(text, i);
            continue;
        }
        if (i == text.size() || text[i] == ',') {
            items.push_back(TrimBlanks(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    return items;
}

std::vector<std::string> s_splitNames(const std::string &text)
{
    std::vector<std::string> names;
    size_t pos = 0;
    while (!TrimBlanks(text).empty() && pos <= text.size())
        names.push_back(NextField(text, pos, ",").substr(0, kNameMax));
    return names;
}

// 127 for more arguments than parameters, 128 for fewer; false then.
bool s_countsMatch(size_t parameters, size_t arguments)
{
    if (arguments < parameters) {
        ReportError(28, "");
        return false;
    }
    if (arguments > parameters) {
        ReportError(27, "");
        return false;
    }
    return true;
}

std::string s_firstWord(const std::string &text)
{
    size_t pos = 0;
    SkipBlanks(text, pos);
    size_t end = pos;
    while (end < text.size() && text[end] != ' ')
        ++end;
    return UpperCase(text.substr(pos, end - pos));
}

void s_setLineAddress()
{
    g.ListAddress = static_cast<int16_t>(g.AddressUnit == 2 ? g.LocationCounter : g.LocationCounter / 2);
    Listing().lineRecordFlags = 0x90;
}

void s_removeInnermostEntry(uint8_t kind)
{
    for (size_t i = g.BlockStack.size(); i-- > 1;)
        if (g.BlockStack[i] == kind) {
            g.BlockStack.erase(g.BlockStack.begin() + static_cast<long>(i));
            return;
        }
}

void s_closeIfLevel()
{
    if (g.IfValues.empty())
        return;
    g.IfValues.pop_back();
    g.IfElseAllowed.pop_back();
    --g.IfDepth;
}

void s_closeWhileLevel()
{
    if (s_whiles.empty())
        return;
    s_whiles.pop_back();
    --g.WhileDepth;
}

void s_closeExpansion()
{
    if (s_expansions.empty())
        return;
    s_expansions.back().macro->arguments.clear();
    s_expansions.pop_back();
    --g.MacroDepth;
}

void s_pushIf(bool value)
{
    g.IfValues.push_back(value);
    g.IfElseAllowed.push_back(true);
    ++g.IfDepth;
    g.BlockStack.push_back(BLOCK_IF);
}

// The closing step shared by ENDIF and ENDW: the top entry must be the
// block's own.
void s_closeBlock(uint8_t kind, const char *directive)
{
    if (g.BlockStack.back() != kind) {
        ReportError(43, directive);
        PopBlocks(kind);
    }
    s_removeInnermostEntry(kind);
}

}  // namespace

void DefineText(const std::string &name, const std::string &parameters, const std::string &value, bool listed)
{
    std::string key = name.substr(0, kNameMax);
    if (s_defines.count(key)) {
        ReportError(15, "\"" + key + "\" or redefining symbol that cannot be redefined");
        return;
    }
    DefineRecord rec;
    rec.name = key;
    rec.value = value.substr(0, kLineMax);
    rec.parameters = s_splitNames(parameters);
    bool hasParameters = !rec.parameters.empty();
    s_defines[key] = rec;
    if (listed)
        DefineSymbol(key, hasParameters ? SYM_DEFINE_PARAMS : SYM_DEFINE, 1);
}

void UndefineText(const std::string &given)
{
    std::string name = TrimBlanks(given).substr(0, kNameMax);
    AddReference(name, false);
    if (!s_defines.count(name)) {
        ReportWarning(1, name);
        return;
    }
    s_defines.erase(name);
    RemoveSymbol(name);
}

const DefineRecord *FindDefine(const std::string &name)
{
    auto it = s_defines.find(name.substr(0, kNameMax));
    return it == s_defines.end() ? nullptr : &it->second;
}

std::string DefineValue(const std::string &name)
{
    const DefineRecord *d = FindDefine(name);
    return d ? d->value : "";
}

std::string ApplyDefineArguments(const DefineRecord &d, const std::string &arguments)
{
    std::vector<std::string> args = s_splitArguments(arguments);
    if (!s_countsMatch(d.parameters.size(), args.size()))
        return d.value;
    std::string value = d.value;
    for (size_t k = 0; k < d.parameters.size(); ++k) {
        const std::string &p = d.parameters[k];
        if (p.empty())
            continue;
        size_t pos = 0;
        while ((pos = value.find(p, pos)) != std::string::npos) {
            size_t after = pos + p.size();
            bool wholeBefore = pos == 0 || !IsSymbolChar(value[pos - 1]);
            bool wholeAfter = after >= value.size() || !IsSymbolChar(value[after]) ||
                              UpperCase(value.substr(after, 3)) == "#V(";
            if (wholeBefore && wholeAfter) {
                value.replace(pos, p.size(), args[k]);
                pos += args[k].size();
            } else {
                ++pos;
            }
        }
    }
    return value.substr(0, kLineMax);
}

void ResetBlockLevels()
{
    s_expansions.clear();
    s_whiles.clear();
    s_defining = nullptr;
    s_endOfDefinition = false;
    g.RecordingMacro = g.CollectingWhile = false;
    g.MacroDepth = g.IfDepth = g.WhileDepth = 0;
    g.BlockStack.assign(1, BLOCK_INCLUDE);
    g.IfValues.clear();
    g.IfElseAllowed.clear();
}

void FreeMacroTrees()
{
    s_expansions.clear();
    s_whiles.clear();
    s_defining = nullptr;
    s_defines.clear();
    s_macros.clear();
}

bool IsMacroName(const std::string &name) { return s_macros.count(name.substr(0, kNameMax)) != 0; }

bool MessagesEnabled()
{
    if (g.EndSeen)
        return true;
    for (bool v : g.IfValues)
        if (!v)
            return false;
    return true;
}

bool MacroParameterValue(const std::string &name, std::string &value)
{
    for (size_t i = s_expansions.size(); i-- > 0;) {
        const MacroRecord &m = *s_expansions[i].macro;
        for (size_t k = 0; k < m.parameters.size(); ++k)
            if (m.parameters[k] == name) {
                if (k >= m.arguments.size())
                    return false;   // called with the wrong count: nothing bound
                value = m.arguments[k];
                return true;
            }
    }
    return false;
}

bool IsInnermostMacroParameter(const std::string &name)
{
    if (s_expansions.empty())
        return false;
    for (const std::string &p : s_expansions.back().macro->parameters)
        if (p == name)
            return true;
    return false;
}

int32_t CurrentExpansionNumber() { return s_expansions.empty() ? 0 : s_expansions.back().number; }

void DefineMacro(const std::string &label, const std::string &parameters)
{
    if (label.empty()) {
        ReportError(35, "");
        return;
    }
    std::string name = label.substr(0, kNameMax);
    if (s_macros.count(name)) {
        ReportError(36, name);
        return;
    }
    MacroRecord &m = s_macros[name];
    m.name = name;
    m.file = g.LineFile;
    m.fileSymbol = g.LineFileSymbol;
    m.parameters = s_splitNames(parameters);
    s_defining = &m;
    g.RecordingMacro = true;
    DefineSymbol(name, SYM_MACRO, 1);
}

void AddMacroLine(const std::string &raw)
{
    std::string text = TrimBlanks(raw.substr(0, raw.find(';')));
    if (UpperCase(text.substr(0, 4)) == "ENDM" && (text.size() == 4 || text[4] == ' ')) {
        g.RecordingMacro = false;
        s_defining = nullptr;
        s_endOfDefinition = true;
        return;
    }
    if (s_defining)
        s_defining->body.push_back({raw, g.LineNumber});
}

void EndMacroDirective(const std::string &operand)
{
    if (!operand.empty())
        ReportError(27, "");
    if (!s_endOfDefinition)
        ReportError(45, "");
    g.RecordingMacro = false;
    s_defining = nullptr;
    s_endOfDefinition = false;
}

void CallMacro(const std::string &given, const std::string &arguments)
{
    if (g.MacroDepth >= kMaxMacroDepth) {
        ReportError(37, "");
        // The expansions under way end here: a macro that calls itself
        // more than once would otherwise reach the limit 2 to the power
        // of the limit times.
        for (Expansion &e : s_expansions)
            e.next = e.macro->body.size();
        return;
    }
    std::string name = given.substr(0, kNameMax);
    if (s_firstWord(arguments) == "MACRO") {
        ReportError(36, name);
        return;
    }
    auto it = s_macros.find(name);
    if (it == s_macros.end())
        return;
    MacroRecord &m = it->second;
    // Only a call from outside every expansion lists as its own line.
    g.MacroCallLine = g.MacroDepth == 0;
    // Arguments may name LOCAL labels of the calling expansion.
    std::vector<std::string> values = s_splitArguments(arguments);
    bool bound = s_countsMatch(m.parameters.size(), values.size());
    for (std::string &v : values)
        v = LocalizeNames(v, kLineMax);
    ++g.MacroDepth;
    ++g.MacroCallCounter;
    s_expansions.push_back({&m, 0, g.MacroCallCounter});
    m.arguments.clear();
    if (bound)
        m.arguments = values;
    g.BlockStack.push_back(BLOCK_MACRO);
    AddReference(name, false);
}

bool NextMacroLine(std::string &raw)
{
    Expansion &e = s_expansions.back();
    if (e.next < e.macro->body.size()) {
        const BodyLine &b = e.macro->body[e.next++];
        raw = b.text;
        g.LineNumber = b.line;
        g.LineFile = e.macro->file;
        g.LineFileSymbol = e.macro->fileSymbol;
        s_setLineAddress();
        return true;
    }
    // A block opened inside the macro and left open ends with it.
    if (g.BlockStack.back() != BLOCK_MACRO) {
        ReportError(43, "ENDM");
        PopBlocks(BLOCK_MACRO);
    }
    EndMacroExpansion();
    return false;
}

void EndMacroExpansion()
{
    s_closeExpansion();
    s_removeInnermostEntry(BLOCK_MACRO);
}

void ExitMacroDirective(const std::string &operand)
{
    if (!operand.empty())
        ReportError(27, "");
    if (g.MacroDepth == 0) {
        ReportError(46, "");
        return;
    }
    PopBlocks(BLOCK_MACRO);
    EndMacroExpansion();
    g.ExitmDone = true;
}

void LocalDirective(const std::string &operand) { DefineSymbolList(operand, SYM_LOCAL); }

void IfDirective(const std::string &operand)
{
    if (g.IfDepth >= kMaxIfDepth) {
        ReportError(42, "");
        return;
    }
    bool value = MessagesEnabled() && EvaluateExpression(operand, kLineMax, false) != 0;
    s_pushIf(value);
}

void IfdefDirective(const std::string &operand, bool wantDefined)
{
    std::string name = TrimBlanks(operand);
    if (!IsValidSymbolName(name, 0)) {
        ReportError(21, name);
        return;
    }
    if (g.IfDepth >= kMaxIfDepth) {
        ReportError(42, "");
        return;
    }
    bool value = false;
    if (MessagesEnabled())
        value = IsSymbolDefined(name) == wantDefined;
    s_pushIf(value);
}

void ElseDirective(const std::string &operand)
{
    if (!operand.empty())
        ReportError(27, "");
    if (g.IfDepth == 0 || !g.IfElseAllowed.back()) {
        ReportError(25, "");
        return;
    }
    g.IfElseAllowed.back() = false;
    g.IfValues.back() = !g.IfValues.back();
}

void EndifDirective(const std::string &operand)
{
    if (!operand.empty())
        ReportError(27, "");
    if (g.IfDepth == 0) {
        ReportError(25, "ENDIF");
        return;
    }
    s_closeIfLevel();
    s_closeBlock(BLOCK_IF, "ENDIF");
}

void WhileDirective(const std::string &operand)
{
    if (g.WhileDepth >= kMaxWhileDepth) {
        ReportError(41, "");
        return;
    }
    g.CollectingWhile = true;
    uint16_t savedLine = g.LineNumber;
    uint8_t savedFile = g.LineFile;
    int32_t savedSymbol = g.LineFileSymbol;
    int16_t savedAddress = g.ListAddress;
    WhileLevel w;
    w.condition = operand;
    w.start = g.LineNumber;
    w.file = g.LineFile;
    w.fileSymbol = g.LineFileSymbol;
    int nesting = 1;
    bool tooLong = false, ended = false;
    std::string raw, statement;
    while (!g.Aborted) {
        ReadSourceLine(raw, statement);
        if (g.SourceEnded) {
            ended = true;
            break;
        }
        std::string word = s_firstWord(statement);
        if (word == "WHILE" || word == ".WHILE")
            ++nesting;
        else if (word == "ENDW" || word == ".ENDW")
            --nesting;
        if (nesting == 0) {
            w.endw = raw;
            break;
        }
        // The lines past the limit are kept so the listing shows them once.
        w.body.push_back(raw);
        if (!tooLong && w.body.size() > kMaxWhileLines) {
            ReportError(39, "");
            w.condition = "0";
            tooLong = true;
        }
    }
    if (ended)
        ReportError(29, "ENDW");
    g.LineNumber = savedLine;
    g.LineFile = savedFile;
    g.LineFileSymbol = savedSymbol;
    g.ListAddress = savedAddress;
    g.CollectingWhile = false;
    if (ended)
        return;
    if (g.Aborted)
        return;
    s_whiles.push_back(std::move(w));
    ++g.WhileDepth;
    g.BlockStack.push_back(BLOCK_WHILE);
}

// Ends the innermost loop where a block opened in its body is still open
// at the body's end, or where its ENDW line was skipped (an ELSE in the body
// turned an outer level false): replaying it would never reach its ENDW.
static bool s_endBrokenLoop()
{
    PopBlocks(BLOCK_WHILE);
    ReportError(43, "ENDW");
    s_closeWhileLevel();
    s_removeInnermostEntry(BLOCK_WHILE);
    return false;
}

bool NextWhileLine(std::string &raw)
{
    WhileLevel &w = s_whiles.back();
    if (w.endwDelivered)
        return s_endBrokenLoop();
    for (;;) {
        if (!w.running) {
            g.LineNumber = w.start;
            w.next = 0;
            bool more = EvaluateExpression(w.condition, kLineMax, false) != 0;
            if (more && ++w.iterations > kMaxWhileIterations) {
                ReportError(40, "");
                // The loops around it end with their current round: run
                // again, each would run this one to the limit once more,
                // 256 times as often for every level.
                for (size_t k = 0; k + 1 < s_whiles.size(); ++k)
                    s_whiles[k].condition = "0";
            }
            if (!more || w.iterations > kMaxWhileIterations) {
                raw = w.endw;
                g.LineNumber = static_cast<uint16_t>(w.start + w.body.size() + 1);
                w.endwDelivered = true;
                break;
            }
            w.running = true;
        }
        if (w.next < w.body.size()) {
            raw = w.body[w.next++];
            g.LineNumber = static_cast<uint16_t>(w.start + w.next);
            break;
        }
        if (g.BlockStack.back() != BLOCK_WHILE)
            return s_endBrokenLoop();
        w.running = false;
    }
    g.LineFile = w.file;
    g.LineFileSymbol = w.fileSymbol;
    s_setLineAddress();
    return true;
}

void EndwDirective(const std::string &operand)
{
    if (!operand.empty())
        ReportError(27, "");
    if (g.WhileDepth == 0) {
        ReportError(25, "ENDW");
        return;
    }
    const WhileLevel &w = s_whiles.back();
    if (w.iterations == 0) {
        // A loop that never ran lists its body once, unassembled.
        uint16_t line = g.LineNumber;
        std::string code = g.ListCodeText;
        for (size_t i = 0; i < w.body.size(); ++i) {
            g.LineNumber = static_cast<uint16_t>(w.start + i + 1);
            g.ListCodeText.clear();
            ListSourceLine(w.body[i]);
        }
        g.LineNumber = line;
        g.ListCodeText = code;
    }
    s_closeWhileLevel();
    s_closeBlock(BLOCK_WHILE, "ENDW");
}

void PopBlocks(uint8_t kind)
{
    size_t target = g.BlockStack.size();
    while (target-- > 1)
        if (g.BlockStack[target] == kind)
            break;
    if (target == 0)
        return;
    for (size_t i = g.BlockStack.size() - 1; i > target; --i) {
        switch (g.BlockStack[i]) {
        case BLOCK_INCLUDE: continue;   // ends with its file
        case BLOCK_IF: s_closeIfLevel(); break;
        case BLOCK_WHILE: s_closeWhileLevel(); break;
        default: s_closeExpansion(); break;
        }
        g.BlockStack.erase(g.BlockStack.begin() + static_cast<long>(i));
    }
}

void RemoveIncludeBlock() { s_removeInnermostEntry(BLOCK_INCLUDE); }

}  // namespace kvasm
