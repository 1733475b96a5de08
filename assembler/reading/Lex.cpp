// Line fetch, substitution, tokenizer and INCLUDE.
#include "Lex.h"

#include <cstdio>

#include "Device.h"
#include "Diagnostics.h"
#include "Macro.h"
#include "ObjectModule.h"
#include "Options.h"
#include "Parse.h"
#include "RunState.h"
#include "SourceFiles.h"
#include "ToolBox.h"
#include "Types.h"

namespace kvasm {

namespace {

// Reads one physical line: at most 200 characters are kept, the rest of the
// line is skipped; the line end (LF or CR LF) is removed. False at the end.
bool s_readLine(FILE *f, std::string &line)
{
    line.clear();
    int c = std::fgetc(f);
    // Only an EOF before the first character ends the file, so a last line without a newline is
    // still delivered, and an empty line comes back as an empty string with true.
    if (c == EOF)
        return false;
    while (c != EOF && c != '\n') {
        // Excess characters are read but dropped, so the next call starts at the next line and not
        // in the middle of this one.
        if (line.size() < kLineMax)
            line += static_cast<char>(c);
        c = std::fgetc(f);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// Compares the whole first word, ended by a blank, without regard to case; the entries of `words`
// must therefore be upper case. A statement that begins with a label does not match, since the
// label is its first word.
bool s_startsWord(const std::string &stmt, const char *const *words, size_t count)
{
    size_t pos = 0;
    SkipBlanks(stmt, pos);
    size_t end = pos;
    while (end < stmt.size() && stmt[end] != ' ')
        ++end;
    std::string w = UpperCase(stmt.substr(pos, end - pos));
    for (size_t i = 0; i < count; ++i)
        if (w == words[i])
            return true;
    return false;
}

// Skips the first word whatever it is and returns the run of symbol characters after it, empty if
// there is none.
std::string s_wordAfterKeyword(const std::string &stmt)
{
    size_t pos = 0;
    SkipBlanks(stmt, pos);
    while (pos < stmt.size() && stmt[pos] != ' ')
        ++pos;
    SkipBlanks(stmt, pos);
    size_t end = pos;
    while (end < stmt.size() && IsSymbolChar(stmt[end]))
        ++end;
    return stmt.substr(pos, end - pos);
}


}  // namespace

// A macro parameter hides a #define of the same name because it is looked up first. A token with
// no replacement comes back unchanged, which is how substitute() tells that nothing was found; a
// #define with parameters also comes back unchanged and is handled there.
std::string SourceReader::replaceToken(const std::string &token, bool full)
{
    std::string value;
    if (macros_.MacroParameterValue(token, value))
        return value;
    if (full)
        if (const DefineRecord *d = macros_.FindDefine(token))
            if (d->parameters.empty())
                return d->value;
    return token;
}

// Keeps the output within kLineMax. The overflow flag stops the loop in substitute() and travels
// back through the nested contexts to ExpandDefines, which reports it.
void SourceReader::append(std::string &out, const std::string &piece, SubstContext &ctx)
{
    out += piece;
    if (out.size() > kLineMax) {
        out.resize(kLineMax);
        ctx.overflow = true;
    }
}

// The argument text of a #define with parameters at `i`: a parenthesised
// list, or else the rest of the line; expanded in full mode.
std::string SourceReader::defineArguments(const std::string &text, size_t &i, SubstContext &ctx)
{
    // Moves `i` past what it consumed, so that the caller resumes after the arguments. In
    // "ADD(1,2)+3" with i = 3 the closing parenthesis is at 7: the arguments are "1,2" and i
    // becomes 8, at the "+".
    size_t p = i;
    SkipBlanks(text, p);
    std::string args;
    if (p < text.size() && text[p] == '(') {
        size_t close = MatchParen(text, p);
        if (close >= text.size()) {
            diag_.ReportError(9, "");
            args = text.substr(p + 1);
            i = text.size();
        } else {
            args = text.substr(p + 1, close - p - 1);
            i = close + 1;
        }
    } else {
        args = text.substr(p);
        i = text.size();
    }
    // The copy carries the nesting depth along, so arguments count towards the same limit. Its end
    // is reset because the caller's end is a position in another text.
    SubstContext inner = ctx;
    inner.end = kLineMax + 1;
    args = substitute(args, true, inner);
    ctx.overflow = inner.overflow;
    return args;
}

std::string SourceReader::substitute(const std::string &text, bool full, SubstContext &ctx)
{
    // Expansion calls itself for each replacement, so two #defines that name each other would
    // never finish. Beyond depth 7 it reports error 6 and yields empty text. Each way out restores
    // the depth.
    if (++ctx.depth > 7) {
        diag_.ReportError(6, "");
        --ctx.depth;
        return "";
    }
    std::string out;
    size_t i = 0;
    size_t end = std::min(ctx.end, text.size());
    while (i < end && !ctx.overflow) {
        if (text[i] == ' ') {
            append(out, " ", ctx);
            ++i;
            continue;
        }
        size_t start = i;
        // Quoted text is copied as it stands, so names inside strings are never replaced. The min
        // keeps `i` within the text where the quote is not closed.
        if (text[i] == '"' || text[i] == '\'') {
            i = std::min(MatchQuote(text, i) + 1, text.size());
            append(out, text.substr(start, i - start), ctx);
            continue;
        }
        if (!IsSymbolChar(text[i])) {
            while (i < text.size() && !IsSymbolChar(text[i]) && text[i] != ' ' && text[i] != '"' && text[i] != '\'')
                ++i;
            append(out, text.substr(start, i - start), ctx);
            continue;
        }
        while (i < text.size() && IsSymbolChar(text[i]))
            ++i;
        std::string token = text.substr(start, i - start);
        std::string suffix;
        // Handles a token ending in #v followed by a parenthesised expression. With "tab#v(1+2)"
        // the token is cut to "tab" and the group is "1+2": in value mode the suffix is "3",
        // giving "tab3"; otherwise the group is put back as "#v(1+2)" after its own substitution.
        // The suffix is kept apart so that "tab" alone is looked up for replacement.
        size_t vpos = UpperCase(token).find("#V");
        if (vpos != std::string::npos && vpos + 2 == token.size() && i < text.size() && text[i] == '(') {
            size_t close = MatchParen(text, i);
            if (close >= text.size()) {
                diag_.ReportError(9, "");
            } else {
                SubstContext inner = ctx;
                inner.end = kLineMax + 1;
                std::string group = substitute(text.substr(i + 1, close - i - 1), true, inner);
                ctx.overflow = inner.overflow;
                token = token.substr(0, token.size() - 2);
                if (ctx.valueMode)
                    suffix = std::to_string(eval_.EvaluateExpression(group, kLineMax, false));
                else
                    suffix = "#v(" + group + ")";
                i = close + 1;
            }
        }
        std::string replaced = replaceToken(token, full);
        // An unchanged token may still name a #define with parameters. defineArguments() advances
        // `i`, so the arguments are not copied a second time as ordinary text.
        if (full && replaced == token)
            if (const DefineRecord *d = macros_.FindDefine(token))
                if (!d->parameters.empty())
                    replaced = macros_.ApplyDefineArguments(*d, defineArguments(text, i, ctx));
        // The replacement is scanned again, since a value may itself contain names to replace.
        if (replaced != token) {
            SubstContext inner = ctx;
            inner.end = replaced.size();
            replaced = substitute(replaced, full, inner);
            ctx.overflow = inner.overflow;
        }
        std::string piece = replaced + suffix;
        // When columns matter (end is not kLineMax + 1), a replacement shorter than its name is
        // padded so that the text after it stays in place: a five-letter name at column 0 replaced
        // by "R" becomes "R" and four blanks. Only the outermost level pads, because `i` is a
        // source column only there. A longer replacement is not cut.
        if (ctx.end != kLineMax + 1 && ctx.depth == 1 && i < text.size() && text[i] == ' ' &&
            out.size() + piece.size() < i)
            piece.resize(i - out.size(), ' ');
        append(out, piece, ctx);
    }
    --ctx.depth;
    return out;
}

// Puts reading back to the start of the main source. The main file is the first entry of the
// register and stays open between uses, so it is rewound and not opened again.
void SourceReader::ResetLexState()
{
    CloseIncludeFiles();
    includeDepth_ = 0;
    fileCounter_ = 0;
    SourceEnded = EndSeen = false;
    const auto &files = sources_.SourceFileRegister();
    levels_[0] = IncludeLevel();
    if (!files.empty()) {
        levels_[0].record = files[0].get();
        levels_[0].file = files[0]->file;
        if (levels_[0].file)
            std::rewind(levels_[0].file);
    }
}

void SourceReader::CloseIncludeFiles()
{
    // Starts at 1 because level 0 borrows its file from the source register, and ResetLexState()
    // rewinds that same handle.
    for (int d = 1; d <= kMaxIncludeDepth; ++d) {
        if (levels_[d].file)
            std::fclose(levels_[d].file);
        levels_[d] = IncludeLevel();
    }
}

// Replaces the leftmost tab first, so `p` is already the expanded column when the distance to the
// next stop is taken. With tabSize 8, "AB\tC" has p = 2 and gets 6 blanks, which puts C at column
// 8. tabSize is a divisor and must be above 0.
std::string ExpandTabs(const std::string &line, int32_t tabSize)
{
    std::string out = line;
    size_t p;
    while ((p = out.find('\t')) != std::string::npos) {
        size_t n = static_cast<size_t>(tabSize - static_cast<int32_t>(p % static_cast<size_t>(tabSize)));
        out.replace(p, 1, std::string(n, ' '));
        if (out.size() > kLineMax)
            out.resize(kLineMax);
    }
    return out;
}

// Returns the line's length when there is no comment, so the result can serve directly as the end
// of the statement. A semicolon inside quotes does not count.
size_t CommentStart(const std::string &line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"' || line[i] == '\'')
            i = MatchQuote(line, i);
        else if (line[i] == ';')
            return i;
    }
    return line.size();
}

// Takes the next line from whatever source is current: a macro body, a WHILE body or the innermost
// open file. When a source has run out, the loop asks again and so carries on with the one around
// it, without handing an empty line to the caller.
void SourceReader::FetchLine(std::string &raw)
{
    for (;;) {
        uint8_t source = macros_.LineSource();
        if (source == BLOCK_MACRO) {
            if (macros_.NextMacroLine(raw))
                return;
            continue;
        }
        if (source == BLOCK_WHILE) {
            if (macros_.NextWhileLine(raw))
                return;
            continue;
        }
        IncludeLevel &lv = levels_[includeDepth_];
        std::string line;
        if (lv.file && s_readLine(lv.file, line)) {
            ++lv.line;
            lv.record->lineNumber = lv.line;
            if (!run_.Pass1 && showProgress)
                sources_.ShowProgressFile(diag_.Ui(), run_.LineFile);
            raw = ExpandTabs(line, TabSize);
            run_.LineNumber = lv.line;
            run_.LineFile = static_cast<uint8_t>(lv.record->number);
            run_.LineFileSymbol = lv.record->objectSymbol;
            // With an AddressUnit other than 2 the counter is halved for the listing: 0x20 is
            // listed as 0x10.
            run_.ListAddress =
                static_cast<int16_t>(device_.AddressUnit == 2 ? run_.LocationCounter : run_.LocationCounter / 2);
            run_.LineRecordFlags = 0x90;
            return;
        }
        // The end of an included file undoes what IncludeFile() set up: the level is closed and
        // cleared and the include block removed, after which the including file goes on at its
        // next line.
        if (includeDepth_ > 0) {
            lv.record->lineCount = lv.line;
            if (run_.Pass1 && options_.ObjectMode)
                objectSymbols_.AddEofSymbol();
            std::fclose(lv.file);
            lv = IncludeLevel();
            --includeDepth_;
            macros_.RemoveIncludeBlock();
            continue;
        }
        // The end of the main file, or a main file that is not open. The caller gets an empty line
        // and has to look at SourceEnded to tell it from a blank one.
        if (lv.record)
            lv.record->lineCount = lv.line;
        raw.clear();
        SourceEnded = true;
        return;
    }
}

// Delivers a line in two forms: `raw` with its comment, and `statement` without it and with names
// replaced. Lines of macros and WHILE loops pass through here too, as FetchLine() supplies them.
void SourceReader::ReadSourceLine(std::string &raw, std::string &statement)
{
    static const char *const kIfdefWords[] = {"IFDEF", "#IFDEF", "IFNDEF", "#IFNDEF"};
    static const char *const kDefineWords[] = {"UNDEFINE", "#UNDEFINE", "DEFINE", "#DEFINE"};
    eval_.Relocatable = false;
    FetchLine(raw);
    size_t c = CommentStart(raw);
    if (!options_.CaseSensitive)
        raw = UpperCaseOutsideQuotes(raw, c);
    statement = raw.substr(0, c);
    bool ifdefLine = s_startsWord(statement, kIfdefWords, 4);
    bool defineLine = s_startsWord(statement, kDefineWords, 4);
    if (!ifdefLine && !defineLine) {
        // While a macro is being recorded its lines stay as written; replacing names now would fix
        // their values at definition and not at each call.
        if (!macros_.RecordingMacro)
            statement = ExpandDefines(statement, kLineMax + 1, true);
    } else if (ifdefLine) {
        // The name tested by IFDEF must normally stay unexpanded, or its value would be tested
        // instead. A macro parameter is the exception: the test is meant for the argument passed.
        if (macros_.InnermostBlock() == BLOCK_MACRO &&
            macros_.IsInnermostMacroParameter(s_wordAfterKeyword(statement)))
            statement = ExpandDefines(statement, kLineMax + 1, true);
    } else {
        // Only macro parameters are replaced here. The names of #defines stay, because the
        // directive needs its own name intact and values are expanded at use.
        statement = ExpandDefines(statement, kLineMax, false);
    }
    statement = TrimTrailing(statement);
    if (!run_.Pass1 && !ifdefLine && !defineLine && !macros_.RecordingMacro && !macros_.CollectingWhile) {
        std::string before = raw.substr(0, c);
        std::string expanded = ExpandDefines(before, c, false);
        if (expanded != before) {
            // Keep the comment's column where substitution padded the line.
            while (expanded.size() >= 2 && expanded[expanded.size() - 1] == ' ' && expanded[expanded.size() - 2] == ' ')
                expanded.pop_back();
            raw = expanded + raw.substr(c);
        }
    }
}

// An endPosition of kLineMax + 1 is a marker, not a position: it selects full expansion, #defines
// included, without column padding. Any other value replaces macro parameters only, pads, and
// leaves the text from that position on untouched.
std::string SourceReader::ExpandDefines(const std::string &text, size_t endPosition, bool valueMode)
{
    SubstContext ctx;
    ctx.valueMode = valueMode;
    std::string out;
    if (endPosition == kLineMax + 1) {
        ctx.end = kLineMax + 1;
        out = substitute(text, true, ctx);
    } else {
        ctx.end = endPosition;
        out = substitute(text, false, ctx);
        if (endPosition < text.size())
            out += text.substr(endPosition);
        if (out.size() > kLineMax) {
            out.resize(kLineMax);
            ctx.overflow = true;
        }
    }
    // Reported once per call here, however deep the overflow arose.
    if (ctx.overflow)
        diag_.ReportError(48, "");
    return out;
}

// Operators are tried from longest to shortest, so "<<=" and "+=" come out whole. A single "=" is
// a word only when no second "=" follows, which leaves "==" to the expression.
StatementTokenKind NextStatementToken(const std::string &text, size_t &pos, std::string &token, size_t &start)
{
    SkipBlanks(text, pos);
    start = pos;
    token.clear();
    if (pos >= text.size())
        return TOKEN_END;
    static const char *const kThree[] = {"<<=", ">>="};
    static const char *const kTwo[] = {"+=", "++", "-=", "--", "*=", "/=", "%=", "&=", "|=", "^="};
    for (const char *op : kThree)
        if (text.compare(pos, 3, op) == 0) {
            token = op;
            pos += 3;
            return TOKEN_WORD;
        }
    for (const char *op : kTwo)
        if (text.compare(pos, 2, op) == 0) {
            token = op;
            pos += 2;
            return TOKEN_WORD;
        }
    if (text[pos] == '=' && (pos + 1 >= text.size() || text[pos + 1] != '=')) {
        token = "=";
        ++pos;
        return TOKEN_WORD;
    }
    // `pos` is not advanced here, so the caller can read the operand from this character; calling
    // again without moving on returns the same token.
    if (!IsSymbolStart(text[pos])) {
        token = text.substr(pos, 1);
        return TOKEN_NOT_SYMBOL;
    }
    while (pos < text.size() && IsSymbolChar(text[pos]))
        token += text[pos++];
    return TOKEN_WORD;
}

std::string RestOfLine(const std::string &text, size_t &pos)
{
    std::string rest = pos < text.size() ? TrimBlanks(text.substr(pos)) : "";
    // One past the end marks the line as consumed; a further call then returns an empty string.
    pos = text.size() + 1;
    return rest;
}

bool AtEndOfLine(const std::string &text, size_t pos)
{
    SkipBlanks(text, pos);
    return pos >= text.size();
}

void SourceReader::IncludeFile(const std::string &operand)
{
    if (includeDepth_ >= kMaxIncludeDepth) {
        diag_.ReportError(38, "");
        return;
    }
    std::string name = TrimBlanks(operand);
    if (name.size() >= 2 &&
        ((name.front() == '"' && name.back() == '"') || (name.front() == '<' && name.back() == '>')))
        name = name.substr(1, name.size() - 2);
    std::string dir, base, ext;
    SplitFileName(name, dir, base, ext);
    bool addedExtension = HasNoExtension(name);
    if (addedExtension)
        name += ".ASM";
    auto found = [&](const std::string &path) {
        if (FileExists(path))
            return path;
        // A lower-case extension serves where only that file exists.
        if (addedExtension) {
            std::string lower = path.substr(0, path.size() - 4) + ".asm";
            if (FileExists(lower))
                return lower;
        }
        return std::string();
    };
    // A name without a directory is looked for in the current directory, then the source
    // directory, then the program directory; one with a directory is tried only as given. "defs"
    // becomes "defs.ASM", with "defs.asm" as the second try in each place.
    std::string path = found(name);
    if (!path.empty() && dir.empty())
        path = CurrentDirectory() + path;
    if (path.empty() && dir.empty()) {
        path = found(options_.SourceDirectory + name);
        if (path.empty())
            path = found(options_.ProgramDirectory + name);
    }
    if (path.empty()) {
        diag_.ReportError(5, "Include File \"" + name + "\" not found");
        return;
    }
    ++includeDepth_;
    ++fileCounter_;
    SourceFileRecord *rec;
    // Pass 1 registers the file and the later pass finds it by path, so the search must arrive at
    // the same path both times.
    if (run_.Pass1) {
        rec = sources_.AddSourceFile(static_cast<uint16_t>(fileCounter_), path);
        if (options_.ObjectMode)
            rec->objectSymbol = objectSymbols_.AddFileSymbol(path);
    } else {
        rec = sources_.FindSourceFile(path);
        if (!rec) {
            --includeDepth_;
            diag_.ReportError(5, "Include File \"" + name + "\"");
            return;
        }
    }
    FILE *f = OpenTextFile(diag_, path, "Include File", false);
    // The depth is taken back so that reading goes on in the including file; levels_ has not been
    // touched yet.
    if (!f) {
        --includeDepth_;
        return;
    }
    IncludeLevel &lv = levels_[includeDepth_];
    lv.record = rec;
    lv.file = f;
    lv.line = 0;
    rec->lineNumber = 0;
    // Matched by RemoveIncludeBlock() when FetchLine() reaches the end of this file.
    macros_.AddIncludeBlock();
}

}  // namespace kvasm
