// #define texts, macros, WHILE loops and the conditionals.
#include "Macro.h"

#include <map>

#include "Device.h"
#include "Diagnostics.h"
#include "Lex.h"
#include "ListingSink.h"
#include "Parse.h"
#include "RunState.h"
#include "SymTab.h"
#include "ToolBox.h"
#include "Types.h"

namespace kvasm {

namespace {

// Items separated by commas outside quotes, each trimmed; none for an empty
// text.
std::vector<std::string> s_splitArguments(const std::string &text)
{
    // "a, b" gives "a" and "b"; "a," gives "a" and an empty item, because a comma closes one item
    // and the end of the text closes another.
    std::vector<std::string> items;
    if (TrimBlanks(text).empty())
        return items;
    size_t start = 0;
    // The index runs one past the last character so that the final item, which no comma follows,
    // is stored by the same branch as the others.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
            // Jumping over the quoted part keeps a comma inside quotes from splitting the item.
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

// Cuts a comma-separated parameter list into names of at most kNameMax characters. A blank text
// gives no names, which is how a #define or macro without parameters is recognised.
std::vector<std::string> s_splitNames(const std::string &text)
{
    std::vector<std::string> names;
    size_t pos = 0;
    while (!TrimBlanks(text).empty() && pos <= text.size())
        names.push_back(NextField(text, pos, ",").substr(0, kNameMax));
    return names;
}

// 127 for more arguments than parameters, 128 for fewer; false then.
bool s_countsMatch(Diagnostics &diag, size_t parameters, size_t arguments)
{
    if (arguments < parameters) {
        diag.ReportError(28, "");
        return false;
    }
    if (arguments > parameters) {
        diag.ReportError(27, "");
        return false;
    }
    return true;
}

// Only a space ends the word, and the result is in upper case, so callers can compare it with
// directive names directly.
std::string s_firstWord(const std::string &text)
{
    size_t pos = 0;
    SkipBlanks(text, pos);
    size_t end = pos;
    while (end < text.size() && text[end] != ' ')
        ++end;
    return UpperCase(text.substr(pos, end - pos));
}

}  // namespace

// Sets the address the listing shows for a replayed line. With a location counter of 0x20, an
// AddressUnit of 2 lists 0x20 and other units list 0x10.
void Macros::setLineAddress()
{
    run_.ListAddress = static_cast<int16_t>(device_.AddressUnit == 2 ? run_.LocationCounter : run_.LocationCounter / 2);
    run_.LineRecordFlags = 0x90;
}

// Removes just the one entry of this kind nearest the top; entries above it move down and stay
// open. The scan stops at index 1, so entry 0, the main source, cannot be removed. The level on
// the kind's own stack is the caller's to close.
void Macros::removeInnermostEntry(uint8_t kind)
{
    for (size_t i = blockStack_.size(); i-- > 1;)
        if (blockStack_[i] == kind) {
            blockStack_.erase(blockStack_.begin() + static_cast<long>(i));
            return;
        }
}

// The two IF vectors and ifDepth_ must shrink together. The block stack entry is not touched here:
// PopBlocks or closeBlock removes it.
void Macros::closeIfLevel()
{
    if (ifValues_.empty())
        return;
    ifValues_.pop_back();
    ifElseAllowed_.pop_back();
    --ifDepth_;
}

void Macros::closeWhileLevel()
{
    if (whiles_.empty())
        return;
    whiles_.pop_back();
    --whileDepth_;
}

// The arguments live in the macro's record, which outlives the expansion, so they are emptied
// before the expansion is dropped.
void Macros::closeExpansion()
{
    if (expansions_.empty())
        return;
    expansions_.back().macro->arguments.clear();
    expansions_.pop_back();
    --macroDepth_;
}

void Macros::pushIf(bool value)
{
    ifValues_.push_back(value);
    ifElseAllowed_.push_back(true);
    ++ifDepth_;
    blockStack_.push_back(BLOCK_IF);
}

// The closing step shared by ENDIF and ENDW: the top entry must be the
// block's own.
void Macros::closeBlock(uint8_t kind, const char *directive)
{
    // Callers have already closed the block's own level, so what remains above its entry belongs
    // to other kinds. With an IF entry below a WHILE entry, ENDIF reports 43, PopBlocks closes the
    // loop, and the IF entry is then removed.
    if (blockStack_.back() != kind) {
        diag_.ReportError(43, directive);
        PopBlocks(kind);
    }
    removeInnermostEntry(kind);
}

// A name that is already defined keeps its first text. Names are cut to kNameMax characters before
// the lookup, so two names that differ only after that point count as the same.
void Macros::DefineText(const std::string &name, const std::string &parameters, const std::string &value, bool listed)
{
    std::string key = name.substr(0, kNameMax);
    if (defines_.count(key)) {
        diag_.ReportError(15, "\"" + key + "\" or redefining symbol that cannot be redefined");
        return;
    }
    DefineRecord rec;
    rec.name = key;
    rec.value = value.substr(0, kLineMax);
    rec.parameters = s_splitNames(parameters);
    bool hasParameters = !rec.parameters.empty();
    defines_[key] = rec;
    if (listed)
        symbols_.DefineSymbol(key, hasParameters ? SYM_DEFINE_PARAMS : SYM_DEFINE, 1);
}

void Macros::UndefineText(const std::string &given)
{
    std::string name = TrimBlanks(given).substr(0, kNameMax);
    // The reference is recorded before the existence check, so a name that is not defined is
    // passed on as well, and before RemoveSymbol takes the name out.
    symbols_.AddReference(name, false);
    if (!defines_.count(name)) {
        diag_.ReportWarning(1, name);
        return;
    }
    defines_.erase(name);
    symbols_.RemoveSymbol(name);
}

// The result points into defines_ and stays valid until that entry is erased; null means the name
// is not defined.
const DefineRecord *Macros::FindDefine(const std::string &name) const
{
    auto it = defines_.find(name.substr(0, kNameMax));
    return it == defines_.end() ? nullptr : &it->second;
}

// An empty result means either an undefined name or one defined with no text; use FindDefine to
// tell them apart.
std::string Macros::DefineValue(const std::string &name) const
{
    const DefineRecord *d = FindDefine(name);
    return d ? d->value : "";
}

std::string Macros::ApplyDefineArguments(const DefineRecord &d, const std::string &arguments) const
{
    std::vector<std::string> args = s_splitArguments(arguments);
    // Equal counts are also what makes args[k] below a valid index for each parameter.
    if (!s_countsMatch(diag_, d.parameters.size(), args.size()))
        return d.value;
    std::string value = d.value;
    for (size_t k = 0; k < d.parameters.size(); ++k) {
        const std::string &p = d.parameters[k];
        // An empty name would be found at every position, so it is skipped.
        if (p.empty())
            continue;
        size_t pos = 0;
        while ((pos = value.find(p, pos)) != std::string::npos) {
            size_t after = pos + p.size();
            // With parameter N and argument 5, "N+N1" becomes "5+N1": the second N is followed by
            // a symbol character and stays. A following "#V(" also ends the name, whatever
            // IsSymbolChar says about its first character.
            bool wholeBefore = pos == 0 || !IsSymbolChar(value[pos - 1]);
            bool wholeAfter = after >= value.size() || !IsSymbolChar(value[after]) ||
                              UpperCase(value.substr(after, 3)) == "#V(";
            if (wholeBefore && wholeAfter) {
                value.replace(pos, p.size(), args[k]);
                // The search goes on behind the inserted argument. Otherwise an argument
                // containing its own parameter, such as N+1 for N, would be replaced again without
                // end.
                pos += args[k].size();
            } else {
                ++pos;
            }
        }
    }
    return value.substr(0, kLineMax);
}

// Leaves defines_ and macros_ as they are; FreeMacroTrees empties those. The block stack goes back
// to its single main source entry, which the calls to back() elsewhere rely on.
void Macros::ResetBlockLevels()
{
    expansions_.clear();
    whiles_.clear();
    defining_ = nullptr;
    endOfDefinition_ = false;
    RecordingMacro = CollectingWhile = false;
    macroDepth_ = ifDepth_ = whileDepth_ = 0;
    blockStack_.assign(1, BLOCK_INCLUDE);
    ifValues_.clear();
    ifElseAllowed_.clear();
}

// The expansions and defining_ point into macros_, so they are dropped along with it. Depth
// counters and the block stack are not changed here; ResetBlockLevels sets them.
void Macros::FreeMacroTrees()
{
    expansions_.clear();
    whiles_.clear();
    defining_ = nullptr;
    defines_.clear();
    macros_.clear();
}

bool Macros::IsMacroName(const std::string &name) const { return macros_.count(name.substr(0, kNameMax)) != 0; }

// With no IF open the result is true. One false level at any depth is enough to turn assembling
// off, whatever the levels inside it say.
bool Macros::Assembling() const
{
    for (bool v : ifValues_)
        if (!v)
            return false;
    return true;
}

bool Macros::MessagesEnabled() const { return reader_.EndSeen || Assembling(); }

// IF entries supply no lines and are passed over: for include, macro, IF the answer is the macro.
uint8_t Macros::LineSource() const
{
    for (size_t i = blockStack_.size(); i-- > 0;)
        if (blockStack_[i] != BLOCK_IF)
            return blockStack_[i];
    return BLOCK_INCLUDE;
}

// Searching outwards lets a macro called from another one see the caller's parameters too. The
// innermost expansion that has the name decides, even when it has no arguments bound; outer ones
// are not tried then.
bool Macros::MacroParameterValue(const std::string &name, std::string &value) const
{
    for (size_t i = expansions_.size(); i-- > 0;) {
        const MacroRecord &m = *expansions_[i].macro;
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

bool Macros::IsInnermostMacroParameter(const std::string &name) const
{
    if (expansions_.empty())
        return false;
    for (const std::string &p : expansions_.back().macro->parameters)
        if (p == name)
            return true;
    return false;
}

int32_t Macros::CurrentExpansionNumber() const { return expansions_.empty() ? 0 : expansions_.back().number; }

void Macros::DefineMacro(const std::string &label, const std::string &parameters)
{
    if (label.empty()) {
        diag_.ReportError(35, "");
        return;
    }
    std::string name = label.substr(0, kNameMax);
    if (macros_.count(name)) {
        diag_.ReportError(36, name);
        return;
    }
    // The entry is created at once and filled line by line through defining_. File and file symbol
    // are stored so that replayed lines are attributed to the place of definition, not to the
    // call.
    MacroRecord &m = macros_[name];
    m.name = name;
    m.file = run_.LineFile;
    m.fileSymbol = run_.LineFileSymbol;
    m.parameters = s_splitNames(parameters);
    defining_ = &m;
    RecordingMacro = true;
    symbols_.DefineSymbol(name, SYM_MACRO, 1);
}

// The comment is cut off only for the ENDM test; the stored line keeps it, together with its own
// line number. "ENDM" must stand alone or be followed by a space, so a name such as ENDMX is
// recorded as body text. The ENDM line itself is not stored.
void Macros::AddMacroLine(const std::string &raw)
{
    std::string text = TrimBlanks(raw.substr(0, raw.find(';')));
    if (UpperCase(text.substr(0, 4)) == "ENDM" && (text.size() == 4 || text[4] == ' ')) {
        RecordingMacro = false;
        defining_ = nullptr;
        endOfDefinition_ = true;
        return;
    }
    if (defining_)
        defining_->body.push_back({raw, run_.LineNumber});
}

// Relies on AddMacroLine having seen the ENDM line first and set endOfDefinition_; an ENDM without
// a recorded definition gets error 45. Clearing the flag makes it valid for one ENDM only.
void Macros::EndMacroDirective(const std::string &operand)
{
    if (!operand.empty())
        diag_.ReportError(27, "");
    if (!endOfDefinition_)
        diag_.ReportError(45, "");
    RecordingMacro = false;
    defining_ = nullptr;
    endOfDefinition_ = false;
}

// Only opens the expansion: it pushes the level and the block entry, and NextMacroLine then hands
// out the body line by line. A name that is no macro is ignored without a message.
void Macros::CallMacro(const std::string &given, const std::string &arguments)
{
    if (macroDepth_ >= kMaxMacroDepth) {
        diag_.ReportError(37, "");
        // The expansions under way end here: a macro that calls itself
        // more than once would otherwise reach the limit 2 to the power
        // of the limit times.
        for (Expansion &e : expansions_)
            e.next = e.macro->body.size();
        return;
    }
    std::string name = given.substr(0, kNameMax);
    // The known macro name is followed by MACRO, so the line is a second definition of that name
    // rather than a call.
    if (s_firstWord(arguments) == "MACRO") {
        diag_.ReportError(36, name);
        return;
    }
    auto it = macros_.find(name);
    if (it == macros_.end())
        return;
    MacroRecord &m = it->second;
    // Only a call from outside every expansion lists as its own line.
    MacroCallLine = macroDepth_ == 0;
    // Arguments may name LOCAL labels of the calling expansion.
    std::vector<std::string> values = s_splitArguments(arguments);
    // On a wrong count the error is reported and the macro is still expanded, with no arguments
    // bound.
    bool bound = s_countsMatch(diag_, m.parameters.size(), values.size());
    // Must come before the new expansion is pushed: until then CurrentExpansionNumber still gives
    // the caller's number, which the caller's LOCAL names are built from.
    for (std::string &v : values)
        v = symbols_.LocalizeNames(v, kLineMax);
    ++macroDepth_;
    // Raised before use, so that 0 remains the number for being outside any expansion.
    ++MacroCallCounter;
    expansions_.push_back({&m, 0, MacroCallCounter});
    m.arguments.clear();
    if (bound)
        m.arguments = values;
    blockStack_.push_back(BLOCK_MACRO);
    symbols_.AddReference(name, false);
}

// Needs an open expansion. Each line carries the number and file of its definition into run_, so
// messages and listing refer to the macro's source.
bool Macros::NextMacroLine(std::string &raw)
{
    Expansion &e = expansions_.back();
    if (e.next < e.macro->body.size()) {
        const BodyLine &b = e.macro->body[e.next++];
        raw = b.text;
        run_.LineNumber = b.line;
        run_.LineFile = e.macro->file;
        run_.LineFileSymbol = e.macro->fileSymbol;
        setLineAddress();
        return true;
    }
    // A block opened inside the macro and left open ends with it.
    if (blockStack_.back() != BLOCK_MACRO) {
        diag_.ReportError(43, "ENDM");
        PopBlocks(BLOCK_MACRO);
    }
    EndMacroExpansion();
    return false;
}

// Closes the level and its block entry together. Blocks opened inside the macro must be gone by
// then, which both callers arrange with PopBlocks.
void Macros::EndMacroExpansion()
{
    closeExpansion();
    removeInnermostEntry(BLOCK_MACRO);
}

void Macros::ExitMacroDirective(const std::string &operand)
{
    if (!operand.empty())
        diag_.ReportError(27, "");
    if (macroDepth_ == 0) {
        diag_.ReportError(46, "");
        return;
    }
    // EXITM may stand inside an IF or WHILE of the macro, so the blocks left open are closed
    // without error 43.
    PopBlocks(BLOCK_MACRO);
    EndMacroExpansion();
    ExitmDone = true;
}

void Macros::IfDirective(const std::string &operand)
{
    if (ifDepth_ >= kMaxIfDepth) {
        diag_.ReportError(42, "");
        return;
    }
    // In a part that is not assembled the condition is not evaluated, since it may use undefined
    // names. A false level is still pushed so that the matching ELSE and ENDIF find their own IF.
    bool value = MessagesEnabled() && eval_.EvaluateExpression(operand, kLineMax, false) != 0;
    pushIf(value);
}

void Macros::IfdefDirective(const std::string &operand, bool wantDefined)
{
    std::string name = TrimBlanks(operand);
    if (!IsValidSymbolName(name, 0)) {
        diag_.ReportError(21, name);
        return;
    }
    if (ifDepth_ >= kMaxIfDepth) {
        diag_.ReportError(42, "");
        return;
    }
    bool value = false;
    // In a skipped part the level is false for both IFDEF and IFNDEF; otherwise wantDefined
    // selects which of the two is meant.
    if (MessagesEnabled())
        value = symbols_.IsSymbolDefined(name) == wantDefined;
    pushIf(value);
}

void Macros::ElseDirective(const std::string &operand)
{
    if (!operand.empty())
        diag_.ReportError(27, "");
    if (ifDepth_ == 0 || !ifElseAllowed_.back()) {
        diag_.ReportError(25, "");
        return;
    }
    // Allows one ELSE per level; a second gets error 25. Inside a skipped IF this turns the inner
    // level true, yet Assembling stays false because the outer level still is.
    ifElseAllowed_.back() = false;
    ifValues_.back() = !ifValues_.back();
}

void Macros::EndifDirective(const std::string &operand)
{
    if (!operand.empty())
        diag_.ReportError(27, "");
    if (ifDepth_ == 0) {
        diag_.ReportError(25, "ENDIF");
        return;
    }
    // The level goes first, then closeBlock deals with the entry and with any blocks left open
    // above it.
    closeIfLevel();
    closeBlock(BLOCK_IF, "ENDIF");
}

// Reads the whole body up to the matching ENDW in one go and pushes it as a loop level. The
// condition is only stored here; NextWhileLine evaluates it before each round.
void Macros::WhileDirective(const std::string &operand)
{
    if (whileDepth_ >= kMaxWhileDepth) {
        diag_.ReportError(41, "");
        return;
    }
    CollectingWhile = true;
    // Reading ahead moves the line position in run_, so the WHILE line's own values are kept and
    // put back afterwards.
    uint16_t savedLine = run_.LineNumber;
    uint8_t savedFile = run_.LineFile;
    int32_t savedSymbol = run_.LineFileSymbol;
    int16_t savedAddress = run_.ListAddress;
    WhileLevel w;
    w.condition = operand;
    w.start = run_.LineNumber;
    w.file = run_.LineFile;
    w.fileSymbol = run_.LineFileSymbol;
    // Counts inner loops so that their ENDW does not end this one. Inner WHILE and ENDW lines are
    // stored as plain body text, and an inner loop is collected anew when a round replays it.
    int nesting = 1;
    bool tooLong = false, ended = false;
    std::string raw, statement;
    while (!run_.Aborted) {
        reader_.ReadSourceLine(raw, statement);
        if (reader_.SourceEnded) {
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
            diag_.ReportError(39, "");
            w.condition = "0";
            tooLong = true;
        }
    }
    // Without an ENDW no level is pushed, and the lines read so far are dropped.
    if (ended)
        diag_.ReportError(29, "ENDW");
    run_.LineNumber = savedLine;
    run_.LineFile = savedFile;
    run_.LineFileSymbol = savedSymbol;
    run_.ListAddress = savedAddress;
    CollectingWhile = false;
    if (ended)
        return;
    if (run_.Aborted)
        return;
    whiles_.push_back(std::move(w));
    ++whileDepth_;
    blockStack_.push_back(BLOCK_WHILE);
}

// Ends the innermost loop where a block opened in its body is still open
// at the body's end, or where its ENDW line was skipped (an ELSE in the body
// turned an outer level false): replaying it would never reach its ENDW.
bool Macros::endBrokenLoop()
{
    // Blocks above the loop are closed first, then its level and its entry. The false result tells
    // the caller that no line was supplied.
    PopBlocks(BLOCK_WHILE);
    diag_.ReportError(43, "ENDW");
    closeWhileLevel();
    removeInnermostEntry(BLOCK_WHILE);
    return false;
}

// Hands out one line per call. Between rounds it evaluates the condition, then gives either the
// first body line or, when the loop is finished, the ENDW line. The level stays open until
// EndwDirective closes it.
bool Macros::NextWhileLine(std::string &raw)
{
    WhileLevel &w = whiles_.back();
    // EndwDirective removes the level, so still finding it here after the ENDW line was handed out
    // means that line was not carried out.
    if (w.endwDelivered)
        return endBrokenLoop();
    // Going round again starts the next round within the same call; an empty body therefore
    // repeats its condition here until it turns false or the limit is reached.
    for (;;) {
        if (!w.running) {
            // The condition is evaluated under the WHILE line's number, so its errors point there.
            run_.LineNumber = w.start;
            w.next = 0;
            bool more = eval_.EvaluateExpression(w.condition, kLineMax, false) != 0;
            // Only true conditions count, so 256 rounds run and the 257th true result gives error
            // 40.
            if (more && ++w.iterations > kMaxWhileIterations) {
                diag_.ReportError(40, "");
                // The loops around it end with their current round: run
                // again, each would run this one to the limit once more,
                // 256 times as often for every level.
                for (size_t k = 0; k + 1 < whiles_.size(); ++k)
                    whiles_[k].condition = "0";
            }
            if (!more || w.iterations > kMaxWhileIterations) {
                raw = w.endw;
                run_.LineNumber = static_cast<uint16_t>(w.start + w.body.size() + 1);
                w.endwDelivered = true;
                break;
            }
            w.running = true;
        }
        if (w.next < w.body.size()) {
            raw = w.body[w.next++];
            // w.next was already raised, so the first body line gets start + 1.
            run_.LineNumber = static_cast<uint16_t>(w.start + w.next);
            break;
        }
        // A block opened during this round is still open at its end; another round would open it
        // again.
        if (blockStack_.back() != BLOCK_WHILE)
            return endBrokenLoop();
        w.running = false;
    }
    run_.LineFile = w.file;
    run_.LineFileSymbol = w.fileSymbol;
    setLineAddress();
    return true;
}

void Macros::EndwDirective(const std::string &operand)
{
    if (!operand.empty())
        diag_.ReportError(27, "");
    if (whileDepth_ == 0) {
        diag_.ReportError(25, "ENDW");
        return;
    }
    const WhileLevel &w = whiles_.back();
    // This also covers a body over the line limit, whose condition was set to "0". Line number and
    // code text are borrowed for the listing and restored for the ENDW line itself.
    if (w.iterations == 0) {
        // A loop that never ran lists its body once, unassembled.
        uint16_t line = run_.LineNumber;
        std::string code = run_.ListCodeText;
        for (size_t i = 0; i < w.body.size(); ++i) {
            run_.LineNumber = static_cast<uint16_t>(w.start + i + 1);
            run_.ListCodeText.clear();
            listing_.ListSourceLine(w.body[i]);
        }
        run_.LineNumber = line;
        run_.ListCodeText = code;
    }
    // Destroys the level that w refers to, so the body must be listed before this.
    closeWhileLevel();
    closeBlock(BLOCK_WHILE, "ENDW");
}

void Macros::PopBlocks(uint8_t kind)
{
    size_t target = blockStack_.size();
    while (target-- > 1)
        if (blockStack_[target] == kind)
            break;
    // Either no entry of this kind exists or only the main source's entry is left; nothing is
    // closed then.
    if (target == 0)
        return;
    // Working from the top down closes the innermost levels first and keeps the lower indexes
    // valid while entries are erased. The entry at target itself stays for the caller to remove.
    for (size_t i = blockStack_.size() - 1; i > target; --i) {
        switch (blockStack_[i]) {
        case BLOCK_INCLUDE: continue;   // ends with its file
        case BLOCK_IF: closeIfLevel(); break;
        case BLOCK_WHILE: closeWhileLevel(); break;
        default: closeExpansion(); break;
        }
        blockStack_.erase(blockStack_.begin() + static_cast<long>(i));
    }
}

// Takes out only the include entry; blocks opened in that file and still open keep their entries
// and levels.
void Macros::RemoveIncludeBlock() { removeInnermostEntry(BLOCK_INCLUDE); }

}  // namespace kvasm
