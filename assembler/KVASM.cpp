// Assembly driver, statement dispatch and code emission.
#include "KVASM.h"

#include <exception>
#include <initializer_list>
#include <new>
#include <stdexcept>

#include "AsmInit.h"
#include "AsmUi.h"
#include "CodFile.h"
#include "Config.h"
#include "CoreOps.h"
#include "Directiv.h"
#include "HexDump.h"
#include "Lex.h"
#include "Lister.h"
#include "Macro.h"
#include "Mapper.h"
#include "NewTypes.h"
#include "ObjFile.h"
#include "Parse.h"
#include "SymTab.h"
#include "ToolBox.h"

namespace kvasm {

// Drives a two-pass assembly over the shared record g. RunAssembly guards AssembleFile, which
// initialises the run, reads the source once to collect symbols, reads it again to produce code,
// and then builds the closing sections and output files. Within a pass each line goes through
// ProcessLine, which parses it and hands it to the directive, macro, assignment or instruction
// code. The Emit functions add to the line's listing text and store code or advance the location
// counter. ResetPassState must run before the lines of each pass, with g.Pass1 already set,
// because it branches on that flag.
AssemblerState g;

// Assigning a fresh record comes last, so the module resets before it still run with the old
// contents of g.
void ResetAssemblerState()
{
    CloseIncludeFiles();
    FreeSourceFiles();
    FreeSymbolTable();
    FreeMacroTrees();
    ResetListingState();
    ResetCodState();
    ResetConfigState();
    ResetObjectState();
    g = AssemblerState();
}

namespace {

// Opcodes that run even inside a false conditional block.
bool s_isConditionalDirective(const std::string &opcode)
{
    // Case is ignored and one leading # or . is dropped, so "#ifdef" and ".IFDEF" both compare as
    // IFDEF.
    std::string op = UpperCase(opcode);
    if (!op.empty() && (op[0] == '#' || op[0] == '.'))
        op.erase(0, 1);
    return op == "IF" || op == "IFDEF" || op == "IFNDEF" || op == "ELSE" || op == "ENDIF" || op == "FI" ||
           op == "END";
}

// Looks the token up as instruction, pseudo-operation, directive or macro.
// On success the rest of the line becomes the operands as the entry's
// operand rule says.
bool s_classifyOpcode(const std::string &token, size_t column, const std::string &text, size_t &pos,
                      ParsedStatement &st, bool &ok)
{
    // The return value only says whether the token was recognised; ok turns false when it was
    // recognised but its required operand is missing.
    ok = true;
    uint8_t rule = OPERAND_OPTIONAL;
    int row;
    // The order of the lookups is the precedence: a name found as an instruction is never tried as
    // a directive or macro. A row of 0 means not found.
    if ((row = FindInstruction(token)) != 0) {
        st.kind = StatementKind::Instruction;
        rule = InstructionAt(row).operandRule;
    } else if ((g.Family == FAMILY_LORN || g.Family == FAMILY_MELL) && (row = FindPseudoOp(token)) != 0) {
        st.kind = StatementKind::PseudoOp;
        rule = PseudoOpAt(row).operandRequired ? OPERAND_REQUIRED : OPERAND_NONE;
    } else if ((row = FindDirective(token)) != 0) {
        st.kind = StatementKind::Directive;
        rule = DirectiveAt(row).operandRule;
    } else if (IsMacroName(token.substr(0, kNameMax))) {
        // The rule stays OPERAND_OPTIONAL, so a macro call takes the rest of the line, which may
        // be empty. Its row is 0 from the failed directive lookup.
        st.kind = StatementKind::MacroCall;
    } else {
        return false;
    }
    st.row = row;
    st.opcode = token;
    // An opcode in column 0 stands where a label is expected, so it is accepted with a warning;
    // directives written with # are exempt.
    if (column == 0 && g.ColumnWarnings) {
        if (st.kind == StatementKind::Instruction)
            ReportWarning(3, token);
        else if (st.kind == StatementKind::PseudoOp)
            ReportWarning(4, token);
        else if (st.kind == StatementKind::Directive && token[0] != '#')
            ReportWarning(5, token);
        else if (st.kind == StatementKind::MacroCall)
            ReportWarning(6, token);
    }
    if (rule != OPERAND_NONE) {
        st.operands = RestOfLine(text, pos);
        if (rule == OPERAND_REQUIRED && st.operands.empty()) {
            ReportError(28, "");
            ok = false;
            return true;
        }
    }
    // With OPERAND_NONE nothing was consumed after the opcode, so text left on the line ends up
    // here as a warning instead of being refused.
    if (!AtEndOfLine(text, pos))
        ReportWarning(11, "");
    return true;
}

// Works out an assignment in unsigned 32-bit arithmetic, so that sums and products wrap instead of
// overflowing a signed type. With X at 5, "X += 3" reads cur = 5 and v = 3 and stores 8.
void s_assign(const ParsedStatement &st)
{
    uint32_t v = static_cast<uint32_t>(EvaluateExpression(st.operands, kLineMax, false));
    uint32_t cur = 0;
    const std::string &op = st.opcode;
    // A plain = doesn't read the old value, so it can introduce a name that has none yet.
    if (op != "=")
        cur = static_cast<uint32_t>(SymbolValue(st.label));
    int32_t sv = static_cast<int32_t>(v), scur = static_cast<int32_t>(cur);
    // A negative count reverses the direction and the count is taken modulo 32, so 16 << -3 gives
    // 16 >> 3 = 2 and a count of 33 shifts by 1. Negating through unsigned keeps the smallest
    // int32_t from overflowing. Right shifts fill with zeros because x is unsigned.
    auto shift = [](uint32_t x, int32_t n, bool left) {
        if (n < 0) {
            left = !left;
            n = static_cast<int32_t>(0u - static_cast<uint32_t>(n));
        }
        unsigned k = static_cast<uint32_t>(n) & 31;
        return left ? x << k : x >> k;
    };
    uint32_t r = 0;
    if (op == "=") r = v;
    else if (op == "+=") r = cur + v;
    else if (op == "-=") r = cur - v;
    else if (op == "*=") r = cur * v;
    else if (op == "/=" || op == "%=") {
        // A zero divisor is reported, and the symbol is still defined below, with the value 0.
        if (v == 0) {
            ReportError(14, "");
            r = 0;
        } else if (sv == -1) {
            // Division by -1 is done as a negation because the smallest int32_t has no positive
            // counterpart, and the signed division would be undefined.
            r = op == "/=" ? 0u - cur : 0;   // the overflowing quotient wraps
        } else {
            // Signed division truncates toward zero: -7 / 2 gives -3 and -7 % 2 gives -1.
            r = static_cast<uint32_t>(op == "/=" ? scur / sv : scur % sv);
        }
    }
    else if (op == "<<=") r = shift(cur, sv, true);
    else if (op == ">>=") r = shift(cur, sv, false);
    else if (op == "&=") r = cur & v;
    else if (op == "|=") r = cur | v;
    else if (op == "^=") r = cur ^ v;
    else if (op == "++") r = cur + 1;
    else if (op == "--") r = cur - 1;
    // An existing symbol keeps its kind; only an undefined name becomes a variable.
    uint8_t kind = SymbolKind(st.label);
    DefineSymbol(st.label, kind == SYM_UNDEFINED ? static_cast<uint8_t>(SYM_VARIABLE) : kind, static_cast<int32_t>(r));
    g.ListCodeText = "  " + HexLong(r);
}

// Contiguity of __CONFIG and __IDLOCS lines.
void s_contiguity(const ParsedStatement &st)
{
    std::string op = UpperCase(st.opcode);
    bool configLine = st.kind == StatementKind::Directive && (op == "__CONFIG" || op == "__FUSES");
    bool idlocsLine = st.kind == StatementKind::Directive && op == "__IDLOCS";
    bool producesCode = st.kind == StatementKind::Instruction || st.kind == StatementKind::PseudoOp ||
                        (st.kind == StatementKind::Directive && DirectiveProducesCode(st.row));
    // Code after a first config line marks the run as interrupted, but further config lines don't.
    // The ID-location flags work the same way and independently of these.
    if (producesCode && !configLine && g.ConfigSeen)
        g.ConfigInterrupted = true;
    if (producesCode && !idlocsLine && g.IdlocsSeen)
        g.IdlocsInterrupted = true;
    if (configLine) {
        // Only object mode refuses a split run. Clearing the flag after the error lets directly
        // following config lines pass, while ConfigSeen stays set so that later code interrupts
        // again.
        if (g.ObjectMode && g.ConfigInterrupted) {
            ReportError(63, "");
            g.ConfigInterrupted = false;
        } else {
            g.ConfigSeen = true;
        }
    }
    if (idlocsLine) {
        if (g.ObjectMode && g.IdlocsInterrupted) {
            ReportError(64, "");
            g.IdlocsInterrupted = false;
        } else {
            g.IdlocsSeen = true;
        }
    }
}

// The location text is made even without a label, so unlabelled instructions get one too.
void s_labelHere(const std::string &label)
{
    MakeLocationText();
    if (!label.empty())
        DefineLabel(label);
}

// Feeds the lines of one pass to ProcessLine. Each line is read before the loop condition is
// tested, so a read that sets SourceEnded ends the loop without its text being processed.
void s_runLines()
{
    std::string raw, statement;
    if (!g.IncludeFirst.empty()) {
        // The leading blank keeps the include out of column 0, where it would draw the column
        // warning for directives.
        raw = (" include \"" + g.IncludeFirst + "\"").substr(0, kLineMax);
        statement = raw;
    } else {
        ReadSourceLine(raw, statement);
    }
    while (!g.Aborted && !g.SourceEnded && !g.EndSeen) {
        ProcessLine(raw, statement);
        // Cancelling is polled once per line. Aborted stops the loop, and UserAbort later selects
        // the outcome text.
        if (Ui().pollCancel()) {
            g.UserAbort = true;
            g.Aborted = true;
        }
        ReadSourceLine(raw, statement);
    }
}

void s_runPass1()
{
    if (g.Aborted)
        return;
    Ui().showOperation("Building symbol table...");
    // Must be set before ResetPassState, which keeps or drops symbols and definitions according to
    // it.
    g.Pass1 = true;
    ResetPassState();
    s_runLines();
    const auto &files = SourceFileRegister();
    // The line number reached at the end of pass 1 is kept as the first file's length, before pass
    // 2 starts counting again.
    if (!files.empty())
        files[0]->lineCount = files[0]->lineNumber;
}

void s_runPass2()
{
    if (g.Aborted)
        return;
    Ui().showOperation("Assembling...");
    g.Pass1 = false;
    ResetPassState();
    // Comes after ResetPassState, which sets the page length and width and clears the titles.
    StartPageIfNeeded(0);
    s_runLines();
    // A missing END is reported in pass 2 only, and not after an abort. A macro still being
    // recorded is reported first, as a missing ENDM.
    if (!g.EndSeen && !g.Aborted) {
        if (g.RecordingMacro)
            ReportError(29, "ENDM");
        ReportError(29, "END");
    }
}

// Closes the error file and the listing; false when writing one failed.
bool s_closeOutputs()
{
    bool ok = CloseErrorFile();
    // The call stands before && ok, so the listing is closed even when closing the error file
    // failed.
    ok = CloseListFile() && ok;
    CloseIncludeFiles();
    return ok;
}

// Closes the outputs before deleting the COD file and the object or hex file, so that an aborted
// run leaves no partial code behind. RunAssembly also calls it after an exception.
void s_finishAborted()
{
    g.Failed = 1;
    s_closeOutputs();
    DeleteCodFile();
    if (g.ObjectMode)
        DeleteObjectFile();
    else
        DeleteHexFile();
    FreeSourceFiles();
}

// Turns the finished pass 2 into output files. The steps depend on their order: the symbol table
// and source files must last until the listing, COD and object files are written, and the hex file
// needs the COD file closed. A disk failure throws, and RunAssembly turns that into a failed run.
void s_finishAssembly()
{
    if (g.Aborted) {
        s_finishAborted();
        return;
    }
    // Reported before ErrorCount is examined below, so a source that never selected a processor
    // fails.
    if (g.Family == FAMILY_NONE)
        ReportError(31, "");
    Ui().showOperation("Building files...");
    // The code store's last pages, the first range's memory map and the
    // directory go to the COD file.
    FlushCodeCache();
    WriteMemoryMap();
    WriteDirectory();
    // The cross-reference file still shows the macro-local names.
    if (!WriteXrefFile())
        throw RunTimeError(kDiskWriteError);
    // Tested again in case the abort flag was set while the files above were being built.
    if (g.Aborted) {
        s_finishAborted();
        return;
    }
    RemoveLocalSymbols();
    RunTotals totals;
    // Counted now because the source files are freed before the totals are shown.
    totals.lines = TotalSourceLines();
    LinkDirectories();
    // The listing's final sections.
    if (g.ListFileWanted) {
        // The closing sections are listed at full width even if listing was off or narrower at the
        // end of pass 2.
        Listing().on = true;
        Listing().columns = 132;
        ListSymbolTable();
        if (!g.ObjectMode)
            ListMemoryMap();
        ListSummary();
    }
    // The COD file's tables, into the first directory.
    ReadDirectory(0);
    SetCodExtended();
    WriteCodSymbolTables();
    CopyDebugMessages();
    WriteSourceNames();
    CopyLineRecords();
    WriteDirectory();
    bool written = s_closeOutputs();
    // CloseCodFile runs whatever the earlier result was; the throw waits until every close has
    // been tried.
    written = CloseCodFile() && written;
    if (!written)
        throw RunTimeError(kDiskWriteError);
    // Must precede FreeSymbolTable and FreeSourceFiles below.
    if (g.ObjectMode && !WriteObjectFile())
        g.Failed = 1;
    FreeMacroTrees();
    FreeSymbolTable();
    FreeSourceFiles();
    // In object mode the failed object file is removed further down, through g.Failed.
    if (g.ErrorCount != 0) {
        g.Failed = 1;
        if (!g.ObjectMode)
            DeleteHexFile();
    } else {
        g.Pass1 = true;   // nothing after this counts as an error
        // The hex file comes from the closed COD file.
        if (!g.ObjectMode && !WriteHexFile())
            g.Failed = 1;
    }
    if (g.ObjectMode)
        DeleteCodFile();   // the object file holds the code
    if (g.Failed && g.ObjectMode)
        DeleteObjectFile();
    totals.errors = g.ErrorCount;
    totals.warnings = g.WarningCount;
    totals.warningsSuppressed = g.WarningsSuppressed;
    totals.messages = g.MessageCount;
    totals.messagesSuppressed = g.MessagesSuppressed;
    Ui().showTotals(totals);
}

}  // namespace

// Puts the per-pass state back to its starting values, taking radix, warning level and tab size
// from the command-line settings so that changes made by the source don't leak into the next pass.
// Clearing the counters means the final totals don't include pass 1.
void ResetPassState()
{
    g.LocationCounter = 0;
    ResetBlockLevels();
    g.SourceEnded = g.EndSeen = false;
    g.ErrorCount = 0;
    g.InsideCblock = false;
    g.IncludeDepth = 0;
    g.FileCounter = 0;
    g.LineNumber = 0;
    g.ListAddress = 0;
    g.MacroCallLine = false;
    g.MacroCallCounter = 0;
    g.ConfigSeen = g.ConfigInterrupted = g.IdlocsSeen = g.IdlocsInterrupted = false;
    g.WarningCount = g.MessageCount = g.WarningsSuppressed = g.MessagesSuppressed = 0;
    g.ColumnWarnings = true;
    g.CblockNeverStarted = true;
    ListingState &l = Listing();
    // Wanting a listing isn't enough; it is on only when its file is open.
    l.on = g.ListFileWanted && l.file != nullptr;
    l.linesPerPage = 59;
    l.columns = 132;
    l.wrap = true;
    l.title.clear();
    l.subtitle.clear();
    g.Radix = g.DefaultRadix;
    g.WarningLevel = g.CommandWarningLevel;
    // A LIST B= changes only the lines after it, in both passes.
    g.TabSize = g.CommandTabSize;
    g.ExtendedSetBySource = false;

    ResetLexState();
    ResetMemoryMaps();
    if (g.ObjectMode)
        StartObjectPass();
    if (g.Pass1) {
        // A processor given on the command line survives into pass 1; otherwise the source has to
        // select one.
        if (!g.ProcessorFromCommandLine)
            g.Family = FAMILY_NONE;
    } else {
        // Pass 2 defines #define texts, macros and variables afresh; labels,
        // constants, externals and sections keep their pass-1 values.
        ClearLineNumbers();
        FreeMacroTrees();
        DropPassSymbols();
        // The family is cleared even when it came from the command line, which then selects it
        // again through CommandProcessor. Source lines that select a processor take effect at the
        // same place as in pass 1.
        g.Family = FAMILY_NONE;
        if (!g.CommandProcessor.empty())
            SelectProcessor(g.CommandProcessor, kNameMax);
        // FreeMacroTrees emptied the define table, so the command-line entries are put back.
        // Without that clearing, DefineText would reject them as duplicates.
        for (const CommandDefine &d : g.CommandDefines)
            DefineText(d.name, "", d.value, true);
        OpenLineRecords();
    }
    if (!g.MacroExpansionFromCommandLine)
        g.MacroExpansion = true;
    EnableAllMessages();
}

// The first token is tried as an opcode and otherwise becomes the label; the second must then be
// an assignment operator or an opcode. "X += 3" gives label X, opcode += and operands "3". False
// means the line was refused; a blank line or a lone label returns true.
bool ParseStatement(const std::string &text, ParsedStatement &st)
{
    st = ParsedStatement();
    size_t pos = 0, start = 0;
    std::string token;
    StatementTokenKind kind = NextStatementToken(text, pos, token, start);
    if (kind == TOKEN_END)
        return true;
    if (kind == TOKEN_NOT_SYMBOL) {
        ReportError(8, token);
        return false;
    }
    // An assignment operator needs a name in front of it, so it can't open a statement.
    if (IsAssignmentOp(token)) {
        ReportError(11, "");
        return false;
    }
    bool ok = true;
    if (s_classifyOpcode(token, start, text, pos, st, ok))
        return ok;
    if (start != 0 && g.ColumnWarnings)
        ReportWarning(7, "");
    // Names are cut to 32 characters with a warning, not refused.
    if (token.size() > kNameMax) {
        ReportWarning(8, "");
        token.resize(kNameMax);
    }
    st.label = token;
    if (pos < text.size() && text[pos] == ':')
        ++pos;
    kind = NextStatementToken(text, pos, token, start);
    if (kind == TOKEN_NOT_SYMBOL) {
        ReportError(8, token);
        // While a false IF level is open the line still counts as parsed, and ProcessLine then
        // skips it.
        return !MessagesEnabled();
    }
    if (kind == TOKEN_END)
        return true;
    if (IsAssignmentOp(token)) {
        st.opcode = token;
        st.kind = StatementKind::Assignment;
        st.operands = RestOfLine(text, pos);
        // Only ++ and -- work without an operand.
        if (token != "++" && token != "--" && st.operands.empty()) {
            ReportError(28, "");
            return false;
        }
        return true;
    }
    if (s_classifyOpcode(token, start, text, pos, st, ok))
        return ok;
    ReportError(22, token);
    return false;
}

// Takes one line through recording, parsing, execution and listing. raw is the text recorded and
// listed, while statement is the text parsed. While a macro is being recorded its lines are stored
// but not executed.
void ProcessLine(const std::string &raw, const std::string &statement)
{
    if (g.RecordingMacro)
        AddMacroLine(raw);
    if (g.InsideCblock) {
        CblockLine(statement);
    } else if (!g.RecordingMacro) {
        ParsedStatement st;
        g.ListCodeText.clear();   // a refused line lists no code of its own
        if (ParseStatement(statement, st)) {
            g.MacroCallLine = false;
            g.ExitmDone = false;
            // One false level anywhere turns assembling off, so an inner true IF inside an outer
            // false one still assembles nothing.
            bool assembling = true;
            for (bool v : g.IfValues)
                assembling = assembling && v;
            // Conditionals run even when assembling is off; otherwise the ELSE or ENDIF that ends
            // the false block would never take effect.
            if (assembling || (g.IfDepth > 0 && st.kind == StatementKind::Directive &&
                               s_isConditionalDirective(st.opcode))) {
                s_contiguity(st);
                switch (st.kind) {
                // The label goes to the directive itself instead of being defined at the current
                // location.
                case StatementKind::Directive: RunDirective(st.label, st.row, st.operands); break;
                case StatementKind::Assignment: s_assign(st); break;
                case StatementKind::LabelOnly:
                    if (!st.label.empty())
                        s_labelHere(st.label);
                    break;
                case StatementKind::Instruction:
                    // The label is defined before the instruction is assembled, so it gets the
                    // address of the first word and not the one after it.
                    s_labelHere(st.label);
                    AssembleInstruction(st.row, st.operands);
                    break;
                case StatementKind::PseudoOp:
                    s_labelHere(st.label);
                    AssemblePseudoOp(st.row, st.operands);
                    break;
                case StatementKind::MacroCall:
                    if (!st.label.empty())
                        s_labelHere(st.label);
                    CallMacro(st.opcode, st.operands);
                    break;
                }
            }
        }
    }
    // Listing comes last because the statement fills g.ListCodeText as it runs. Refused and
    // skipped lines are listed too.
    ListSourceLine(raw);
}

std::string RelocationMaskText(std::string digits)
{
    // The digits the linker fills, d1 (most significant) to d4, by type.
    struct MaskRow {
        std::initializer_list<uint16_t> types;
        const char *mask;
    };
    static const MaskRow kRows[] = {
        {{3, 4, 10, 21, 17, 18, 20, 22}, "..??"}, {{5}, ".?.."}, {{8, 9, 23, 24}, "????"},
        {{11, 13, 33}, "...?"},                  {{12}, "..?."}, {{14, 15, 16, 19}, ".???"},
    };
    const char *mask = "....";
    uint16_t type = g.RelocationType;
    bool dataOnly = g.Family == FAMILY_DATA8 || g.Family == FAMILY_DATA16;
    if (type == RELOCT_CALL || type == RELOCT_GOTO)
        mask = dataOnly ? "...." : g.Family == FAMILY_LORN || g.Family == FAMILY_RUSK ? "..??" : ".???";
    else if (type == RELOCT_BANKSEL)
        mask = g.Family == FAMILY_RUSK ? "...?" : "????";
    else
        for (const MaskRow &r : kRows)
            for (uint16_t t : r.types)
                if (t == type)
                    mask = r.mask;
    // Two packed data bytes: the digits of each relocatable byte, the first
    // byte being the low one on Rusk and the high one elsewhere.
    bool byteType = type == RELOCT_HIGH || type == RELOCT_LOW || type == RELOCT_F || type == RELOCT_UPPER;
    if (g.PackedRelocatable && byteType) {
        bool lowFirst = g.Family == FAMILY_RUSK;
        bool low = (g.PackedRelocatable & (lowFirst ? 1 : 2)) != 0;
        bool high = (g.PackedRelocatable & (lowFirst ? 2 : 1)) != 0;
        mask = high && low ? "????" : high ? "??.." : "..??";
    }
    for (size_t i = 0; i < 4 && i < digits.size(); ++i)
        if (mask[i] == '?')
            digits[i] = '?';
    return digits;
}

// Cuts a value to the family's word, with a message when bits are lost. On Lorn 0x1234 is above
// 4095, so it is reported and becomes 0x234, while -1 fits and quietly becomes 0xFFF. A family
// outside the cases returns the value unchanged.
uint32_t TruncateToWordSize(int32_t value)
{
    struct WordRange {
        int32_t low, high;
        uint32_t mask;
        int digits;
    };
    WordRange r;
    switch (g.Family) {
    case FAMILY_LORN: r = {-2047, 4095, 0xFFF, 4}; break;
    case FAMILY_MELL: r = {-8191, 0x3FFF, 0x3FFF, 4}; break;
    case FAMILY_DATA8: r = {-127, 255, 0xFF, 4}; break;
    case FAMILY_NEDD: case FAMILY_NEDD_MUL: case FAMILY_DATA16: case FAMILY_RUSK:
        r = {-0x7FFF, 0xFFFF, 0xFFFF, 8};
        break;
    default: return static_cast<uint32_t>(value);
    }
    // The bounds admit both signed and unsigned readings of a word, so negative operands don't
    // draw a message merely for being negative.
    if (value < r.low || value > r.high)
        ReportMessage(3, r.digits == 4 ? HexWord(static_cast<uint32_t>(value)) : HexLong(static_cast<uint32_t>(value)));
    return static_cast<uint32_t>(value) & r.mask;
}

void EmitWord(int32_t value)
{
    // In object mode a word outside a code section is reported and dropped: nothing is listed or
    // stored.
    if (g.ObjectMode && !(CurrentSectionFlags() & SCN_CODE)) {
        ReportError(52, "");
        return;
    }
    uint32_t word = TruncateToWordSize(value);
    std::string text = g.Family == FAMILY_DATA8 ? HexByte(word) : HexWord(word);
    // Only the listing text is masked; the word stored below keeps its computed bits.
    if (g.ObjectMode && (g.Relocatable || g.PackedRelocatable))
        text = g.Family == FAMILY_DATA8 ? "??" : RelocationMaskText(text);
    g.ListCodeText += text + " ";
    StoreCodeWord(word);
}

void EmitConfigByte(uint32_t value)
{
    // Object mode leaves the byte out of the listing but still stores it.
    if (!g.ObjectMode)
        g.ListCodeText += HexByte(value & 0xFF) + " ";
    StoreCodeByte(static_cast<uint8_t>(value));
}

void EmitDataByte(uint32_t value)
{
    // Bytes are written in pass 2 only, but the location counter advances in both passes, so
    // labels get the same addresses each time.
    if (!g.Pass1)
        WriteSectionByte(static_cast<uint8_t>(value));
    g.ListCodeText += (g.ObjectMode && g.Relocatable ? std::string("??") : HexByte(value & 0xFF)) + " ";
    // The counter is in bytes: a data byte advances it by one when AddressUnit is 2 and otherwise
    // by two, a whole word. Room is checked before the counter moves.
    uint32_t step = g.AddressUnit == 2 ? 1 : 2;
    RoomForBytes(step);
    g.LocationCounter += step;
}

std::string RunTimeErrorText(int code)
{
    static const char *const kDos[] = {
        "Invalid function number.", "File not found.", "Path not found.", "No handle available: all in use.",
        "Access denied.", "Invalid handle.", "Memory control blocks are invalid.", "Not enough memory.",
        "Invalid memory block address.", "Invalid SET command strings (environment).", "Invalid format.",
        "Invalid file access code.", "Invalid data.", "Reserved (no error?).", "Invalid drive specification.",
        "Requested removing current directory.", "Files must be on same device.", "No more files."};
    static const char *const kIo[] = {"Disk read error.",          "Disk write error.",
                                      "File not assigned.",        "File not open.",
                                      "File not open for input.",  "File not open for output.",
                                      "Invalid numeric format."};
    static const char *const kCritical[] = {
        "Disk is write-protected.", "Unknown unit.", "Drive not ready.", "Unknown command.", "CRC error in data.",
        "Bad drive request structure length.", "Disk seek error.", "Unknown media type.", "Sector not found.",
        "Printer out of paper.", "Device write fault.", "Device read fault.", "Hardware failure."};
    static const char *const kFatal[] = {
        "Division by zero.", "Range check error.", "Stack overflow error.", "Heap overflow error.",
        "Invalid pointer operation.", "Floating point overflow.", "Floating point underflow.",
        "Invalid floating point operation.", "Overlay manager not installed.", "Overlay file read error.",
        "Object not initialized.", "Call to abstract method.", "Stream registration error.",
        "Collection index out of range.", "Collection overflow error.", "Arithmetic overflow error.",
        "General Protection fault."};
    // Each range is shifted to index its own table, so 101 reads kIo[1] and gives "I/O Error: Disk
    // write error." The upper bounds match the table lengths and must change with them.
    if (code == 0)
        return "";
    if (code >= 1 && code <= 18)
        return std::string("DOS Error: ") + kDos[code - 1];
    if (code >= 100 && code <= 106)
        return std::string("I/O Error: ") + kIo[code - 100];
    if (code >= 150 && code <= 162)
        return std::string("Critical Error: ") + kCritical[code - 150];
    if (code >= 200 && code <= 216)
        return std::string("*** FATAL ERROR: ") + kFatal[code - 200];
    return "Unrecognized error: " + std::to_string(code) + ".";
}

int32_t AssembleFile(const std::vector<std::string> &tokens, const std::string &windowSource)
{
    InitAssembly(tokens, windowSource);
    s_runPass1();
    s_runPass2();
    s_finishAssembly();
    // The complement makes an aborted result negative whatever the count: 0 errors give -1 and 3
    // give -4, so an abort can't look like success.
    return g.Aborted ? ~g.ErrorCount : g.ErrorCount;
}

// Keeps exceptions from leaving the assembler: each shows a message box and becomes -1. The value
// returned is g.Failed, not the error count.
int RunAssembly(const std::vector<std::string> &tokens, const std::string &windowSource)
{
    g.UserAbort = false;
    int32_t result;
    try {
        result = AssembleFile(tokens, windowSource);
    } catch (const std::bad_alloc &) {
        ErrorBox("Out of memory");
        result = -1;
    } catch (const std::exception &e) {
        ErrorBox(e.what());
        result = -1;
    } catch (...) {
        ErrorBox("Unknown Error");
        result = -1;
    }
    if (result < 0) {
        g.Failed = 1;
        // When Aborted is already set, s_finishAssembly normally did the clean-up; an exception
        // with the flag clear still needs it here.
        if (!g.Aborted) {
            g.Aborted = true;
            s_finishAborted();
        }
    }
    // A user abort is tested first because its result is negative as well and would otherwise read
    // as an assembler error.
    const char *outcome = g.UserAbort ? "User Abort."
                          : result == 0 ? "Assembly Successful."
                          : result > 0  ? "Errors Found."
                                        : "Assembler Error.";
    Ui().showOutcome(outcome, !g.UserAbort && result == 0);
    return g.Failed;
}

}  // namespace kvasm
