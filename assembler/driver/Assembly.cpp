// The run: its rooms, passes, statement dispatch and finish stage.
#include "Assembly.h"

#include <exception>
#include <initializer_list>
#include <memory>
#include <new>
#include <stdexcept>

#include "SymbolFiles.h"
#include "ToolBox.h"
#include "Types.h"

namespace kvasm {

namespace {

// Opcodes that run even inside a false conditional block.
bool s_isConditionalDirective(const std::string &opcode)
{
    // Upper-casing makes the match case-blind, and one leading '#' or '.' is dropped, so "#ifdef",
    // ".IFDEF" and "IfDef" all match the same entry.
    std::string op = UpperCase(opcode);
    if (!op.empty() && (op[0] == '#' || op[0] == '.'))
        op.erase(0, 1);
    // END is listed although it opens or closes no block, so ProcessLine still dispatches an END
    // that stands inside a false block.
    return op == "IF" || op == "IFDEF" || op == "IFNDEF" || op == "ELSE" || op == "ENDIF" || op == "FI" ||
           op == "END";
}

}  // namespace

// Members are built in the order the class declares them, not the order written here. Some
// constructors get references to members declared later, such as reader taking macros, so they may
// store such a reference but must not use it yet. Moving a declaration in the header changes what
// already exists when each room is made.
Assembly::Assembly(AsmUi &ui, const ProgramSetting &program)
    : ui_(ui), ctx(program.start, sources, ui), object(ctx), symbols(ctx, object, object, *this),
      eval(ctx, symbols, object, object), maps(ctx, eval), cod(ctx, sources), hex(ctx),
      emitter(ctx, eval, maps, object), ops(ctx, symbols, eval, emitter, maps), config(ctx, eval, emitter, object),
      data(ctx, eval, emitter, ops, object), sections(ctx, symbols, eval, emitter, object),
      selections(ctx, eval, emitter, ops), reader(ctx, sources, macros, eval, object),
      lister(ctx, cod, macros, eval, object), macros(ctx, symbols, reader, eval, lister),
      directives(ctx, symbols, reader, macros, eval)
{
    // These links close the circles that constructors cannot: diag lives inside ctx, which is
    // built before macros and lister exist.
    ctx.diag.Connect(macros, lister);
    symbols.Connect(macros);
    ctx.options.ProgramDirectory = program.directory;
    ctx.options.WindowMode = program.windowMode;
}

bool Assembly::IsReservedName(const std::string &name) const
{
    // Each lookup answers with a table row, and row 0 stands for "not found".
    return ops.FindInstruction(name) != 0 || ops.FindPseudoOp(name) != 0 || FindDirective(name) != 0;
}

// Looks the token up as instruction, pseudo-operation, directive or macro.
// On success the rest of the line becomes the operands as the entry's
// operand rule says.
bool Assembly::classifyOpcode(const std::string &token, size_t column, const std::string &text, size_t &pos,
                              ParsedStatement &st, bool &ok)
{
    // Two answers go back: the return value says whether the token is an opcode at all, and `ok`
    // whether its statement can be assembled. On a false return `st` and `pos` are untouched, so
    // ParseStatement can go on to take the same token as a label.
    ok = true;
    uint8_t rule = OPERAND_OPTIONAL;
    int row;
    // The order of the lookups is the precedence: an instruction hides a directive of the same
    // name, and either hides a macro. A macro call leaves `row` at 0, as the last table lookup
    // failed.
    if ((row = ops.FindInstruction(token)) != 0) {
        st.kind = StatementKind::Instruction;
        // The operand rule comes from the table row; macro calls keep OPERAND_OPTIONAL, so their
        // arguments are taken whole and may be absent.
        rule = ops.InstructionAt(row).operandRule;
    } else if ((ctx.device.Family == KD_FAMILY_LORN || ctx.device.Family == KD_FAMILY_MELL) &&
               (row = ops.FindPseudoOp(token)) != 0) {
        st.kind = StatementKind::PseudoOp;
        rule = ops.PseudoOpAt(row).operandRequired ? OPERAND_REQUIRED : OPERAND_NONE;
    } else if ((row = FindDirective(token)) != 0) {
        // Pseudo-operations count only for the two families tested above; with another family
        // their names fall through to the directive and macro lookups.
        st.kind = StatementKind::Directive;
        rule = DirectiveAt(row).operandRule;
    } else if (macros.IsMacroName(token.substr(0, kNameMax))) {
        st.kind = StatementKind::MacroCall;
    } else {
        return false;
    }
    st.row = row;
    st.opcode = token;
    // An opcode in the first column, where a label belongs, is accepted with a warning by kind.
    // Directives written with '#' are exempt, and LIST FREE silences all four warnings.
    if (column == 0 && ColumnWarnings) {
        if (st.kind == StatementKind::Instruction)
            ctx.diag.ReportWarning(3, token);
        else if (st.kind == StatementKind::PseudoOp)
            ctx.diag.ReportWarning(4, token);
        else if (st.kind == StatementKind::Directive && token[0] != '#')
            ctx.diag.ReportWarning(5, token);
        else if (st.kind == StatementKind::MacroCall)
            ctx.diag.ReportWarning(6, token);
    }
    if (rule != OPERAND_NONE) {
        st.operands = RestOfLine(text, pos);
        // The token was recognised, so the result is true; `ok` carries the refusal. Returning
        // false here would make the caller treat the opcode as a label.
        if (rule == OPERAND_REQUIRED && st.operands.empty()) {
            ctx.diag.ReportError(28, "");
            ok = false;
            return true;
        }
    }
    // Text left over, for instance behind an opcode that takes no operand, only earns a warning
    // and the statement is still assembled.
    if (!AtEndOfLine(text, pos))
        ctx.diag.ReportWarning(11, "");
    return true;
}

// Computes in unsigned 32-bit numbers, so that +=, -=, *=, ++ and -- wrap instead of overflowing:
// 0xFFFFFFFF ++ gives 0. Signed views of the same bits serve only division, remainder and the
// shift count.
void Assembly::assign(const ParsedStatement &st)
{
    uint32_t v = static_cast<uint32_t>(eval.EvaluateExpression(st.operands, kLineMax, false));
    uint32_t cur = 0;
    const std::string &op = st.opcode;
    // Plain "=" replaces the value and so does not look up the old one; every other operator needs
    // it.
    if (op != "=")
        cur = static_cast<uint32_t>(symbols.SymbolValue(st.label));
    int32_t sv = static_cast<int32_t>(v), scur = static_cast<int32_t>(cur);
    // A negative count shifts the other way, and only the low five bits of the count are used: <<=
    // -4 shifts right by 4, <<= 33 shifts left by 1. The mask also keeps the count below 32,
    // beyond which a C++ shift is undefined. Right shifts fill with zeros because x is unsigned.
    auto shift = [](uint32_t x, int32_t n, bool left) {
        if (n < 0) {
            left = !left;
            // Negating as unsigned avoids signed overflow for the most negative count.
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
        // Division by zero is reported, and the label is still defined, with the value 0.
        if (v == 0) {
            ctx.diag.ReportError(14, "");
            // Zero is stored for both operators, "/=" and "%=".
            r = 0;
        } else if (sv == -1) {
            // The most negative value divided by -1 has no signed 32-bit result and would be
            // undefined in C++, so -1 is handled apart: 0x80000000 /= -1 stays 0x80000000, and the
            // remainder is 0.
            r = op == "/=" ? 0u - cur : 0;   // the overflowing quotient wraps
        } else {
            // Signed division truncates toward zero: with -7 in the label, /= 2 gives -3 and %= 2
            // gives -1.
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
    // A label not yet defined becomes a variable; one that already has a kind is passed on with
    // that kind, not turned into a variable.
    uint8_t kind = symbols.SymbolKind(st.label);
    symbols.DefineSymbol(st.label, kind == SYM_UNDEFINED ? static_cast<uint8_t>(SYM_VARIABLE) : kind,
                         static_cast<int32_t>(r));
    ctx.run.ListCodeText = "  " + HexLong(r);
}

// Contiguity of __CONFIG and __IDLOCS lines.
void Assembly::contiguity(const ParsedStatement &st)
{
    // Each of the two line groups has a pair of flags: Seen once a line of the group has appeared,
    // Interrupted once other code follows it. ResetPassState clears all four, so each pass judges
    // the source from the start.
    std::string op = UpperCase(st.opcode);
    bool configLine = st.kind == StatementKind::Directive && (op == "__CONFIG" || op == "__FUSES");
    bool idlocsLine = st.kind == StatementKind::Directive && op == "__IDLOCS";
    bool producesCode = st.kind == StatementKind::Instruction || st.kind == StatementKind::PseudoOp ||
                        (st.kind == StatementKind::Directive && DirectiveProducesCode(st.row));
    // Only lines that produce code break a group; labels, assignments and macro calls may stand
    // between its lines. The lines of a called macro are judged one by one as they are processed.
    if (producesCode && !configLine && ConfigSeen)
        ConfigInterrupted = true;
    if (producesCode && !idlocsLine && IdlocsSeen)
        IdlocsInterrupted = true;
    if (configLine) {
        // Clearing the flag after the error gives one report per break. In object mode __CONFIG,
        // an instruction, __CONFIG, __CONFIG reports only the second __CONFIG; another instruction
        // would arm the check again. Without object mode nothing is reported.
        if (ctx.options.ObjectMode && ConfigInterrupted) {
            ctx.diag.ReportError(63, "");
            ConfigInterrupted = false;
        } else {
            ConfigSeen = true;
        }
    }
    // The same rule as for __CONFIG, with its own flags and error number.
    if (idlocsLine) {
        if (ctx.options.ObjectMode && IdlocsInterrupted) {
            ctx.diag.ReportError(64, "");
            IdlocsInterrupted = false;
        } else {
            IdlocsSeen = true;
        }
    }
}

void Assembly::labelHere(const std::string &label)
{
    // The location text is made even without a label, so an instruction line has its address for
    // the listing too.
    MakeLocationText(ctx.run, ctx.device);
    if (!label.empty())
        symbols.DefineLabel(label);
}

void Assembly::runLines()
{
    std::string raw, statement;
    // A file to be included first is fed in as a made-up source line ahead of the first real one.
    // The leading blank keeps "include" out of column 0, where it would draw the column warning.
    if (!ctx.options.IncludeFirst.empty()) {
        raw = (" include \"" + ctx.options.IncludeFirst + "\"").substr(0, kLineMax);
        statement = raw;
    } else {
        reader.ReadSourceLine(raw, statement);
    }
    // Lines are read one ahead: the read at the bottom sets SourceEnded before the test here, so
    // what came back at the end of the source is not processed.
    while (!ctx.run.Aborted && !reader.SourceEnded && !reader.EndSeen) {
        ProcessLine(raw, statement);
        // Cancel is polled once per line. Aborted, not UserAbort, is what stops this loop and the
        // later stages; UserAbort only chooses the outcome text in Run.
        if (ui_.pollCancel()) {
            UserAbort = true;
            ctx.run.Aborted = true;
        }
        reader.ReadSourceLine(raw, statement);
    }
}

void Assembly::runPass1()
{
    // Aborted can be set before the pass begins; both passes then do nothing and finishAssembly
    // takes the aborted path.
    if (ctx.run.Aborted)
        return;
    ui_.showOperation("Building symbol table...");
    // The flag must be set before ResetPassState, which prepares the two passes differently.
    ctx.run.Pass1 = true;
    ResetPassState();
    runLines();
    const auto &files = sources.SourceFileRegister();
    // The main file's length is saved now, because pass 2 starts by clearing the line numbers.
    if (!files.empty())
        files[0]->lineCount = files[0]->lineNumber;
}

void Assembly::runPass2()
{
    if (ctx.run.Aborted)
        return;
    ui_.showOperation("Assembling...");
    // As in pass 1, the flag comes before the reset that tests it.
    ctx.run.Pass1 = false;
    ResetPassState();
    lister.StartPageIfNeeded(0);
    runLines();
    // A missing END is reported once, in pass 2 only. A macro still being recorded is named first,
    // since it may have swallowed the END line.
    if (!reader.EndSeen && !ctx.run.Aborted) {
        if (macros.RecordingMacro)
            ctx.diag.ReportError(29, "ENDM");
        ctx.diag.ReportError(29, "END");
    }
}

// Closes the error file and the listing; false when writing one failed.
bool Assembly::closeOutputs()
{
    bool ok = lister.CloseErrorFile();
    // The call stands left of `&& ok`, so the listing is closed even when closing the error file
    // failed.
    ok = lister.CloseListFile() && ok;
    reader.CloseIncludeFiles();
    return ok;
}

void Assembly::finishAborted()
{
    // Reached from finishAssembly for a stopped run and from Run after an exception. The error
    // file and listing are closed and kept; the COD file and the hex or object file, whichever the
    // mode writes, are deleted.
    Failed = 1;
    closeOutputs();
    cod.DeleteCodFile();
    if (ctx.options.ObjectMode)
        object.DeleteObjectFile();
    else
        hex.DeleteHexFile();
    sources.FreeSourceFiles();
}

void Assembly::finishAssembly()
{
    if (ctx.run.Aborted) {
        finishAborted();
        return;
    }
    // Reported before the error count is tested below, so a source without a processor fails the
    // run.
    if (!ctx.device.ProcessorSelected())
        ctx.diag.ReportError(31, "");
    ui_.showOperation("Building files...");
    // The end of the code store: the last range's memory map, the
    // directories linked.
    cod.CloseProgram();
    // The cross-reference file still shows the macro-local names.
    if (!WriteXrefFile(ctx.diag, ctx.options, ctx.run, sources, symbols, lister.Listing()))
        throw RunTimeError(kDiskWriteError);
    // Aborted is tested again, so that a run stopped since the first test does not go on to write
    // tables.
    if (ctx.run.Aborted) {
        finishAborted();
        return;
    }
    // This has to follow the cross-reference, which shows the macro-local names, and precede the
    // listing's symbol table and the COD tables, which then lack them.
    symbols.RemoveLocalSymbols(macros.MacroCallCounter);
    RunTotals totals;
    // Taken now because the source files are freed before the totals are shown.
    totals.lines = sources.TotalSourceLines();
    // The listing's final sections.
    if (ctx.options.ListFileWanted) {
        // The source may have switched the listing off or changed its width; the final sections
        // are printed regardless, at 132 columns.
        lister.Listing().on = true;
        lister.Listing().columns = 132;
        ListSymbolTable(lister, ctx.run, symbols, macros);
        if (!ctx.options.ObjectMode)
            lister.ListMemoryMap();
        lister.ListSummary();
    }
    // The COD file's tables, into the first directory.
    cod.SetCodExtended();
    WriteCodSymbolTables(cod, ctx.options, symbols);
    cod.WriteTables();
    bool written = closeOutputs();
    // Again the close comes first in the expression, so the COD file is closed even after an
    // earlier failure; the throw follows only when all are closed.
    written = cod.CloseCodFile() && written;
    if (!written)
        throw RunTimeError(kDiskWriteError);
    // A failed object write does not throw: it marks the run as failed, and the file is deleted
    // further down.
    if (ctx.options.ObjectMode && !object.WriteObjectFile())
        Failed = 1;
    macros.FreeMacroTrees();
    symbols.FreeSymbolTable();
    sources.FreeSourceFiles();
    // With errors the hex file is removed rather than written. In object mode the deletion is left
    // to the test on Failed below.
    if (ctx.diag.ErrorCount != 0) {
        Failed = 1;
        if (!ctx.options.ObjectMode)
            hex.DeleteHexFile();
    } else {
        ctx.run.Pass1 = true;   // nothing after this counts as an error
        // The banner is cut to 19 characters for the header.
        const HexHeader header{CodPathName(ctx.options.SourcePath), DateText(ctx.run.Start),
                               TimeHHMM(ctx.run.Start), VersionBanner().substr(0, 19)};
        if (!ctx.options.ObjectMode && !hex.WriteHexFile(header)) {
            // The COD file, written before, describes the code of a hex
            // file that is not there: it would look current.
            Failed = 1;
            cod.DeleteCodFile();
        }
    }
    if (ctx.options.ObjectMode)
        cod.DeleteCodFile();   // the object file holds the code
    // Covers both causes of failure, source errors and a failed write.
    if (Failed && ctx.options.ObjectMode)
        object.DeleteObjectFile();
    totals.errors = ctx.diag.ErrorCount;
    totals.warnings = ctx.diag.WarningCount;
    totals.warningsSuppressed = ctx.diag.WarningsSuppressed;
    totals.messages = ctx.diag.MessageCount;
    totals.messagesSuppressed = ctx.diag.MessagesSuppressed;
    ui_.showTotals(totals);
}

void Assembly::ResetPassState()
{
    // Both passes must start from the same state, or the addresses of pass 2 would drift from the
    // labels defined in pass 1. The call counter restarts too, so both passes number their macro
    // calls from 0.
    ctx.run.LocationCounter = 0;
    macros.ResetBlockLevels();
    // Clearing the counts at each pass leaves those of pass 2 for the exit status and the totals.
    ctx.diag.ErrorCount = 0;
    ctx.run.LineNumber = 0;
    ctx.run.ListAddress = 0;
    macros.MacroCallLine = false;
    macros.MacroCallCounter = 0;
    ConfigSeen = ConfigInterrupted = IdlocsSeen = IdlocsInterrupted = false;
    ctx.diag.WarningCount = ctx.diag.MessageCount = ctx.diag.WarningsSuppressed = ctx.diag.MessagesSuppressed = 0;
    ColumnWarnings = true;
    directives.StartPass();
    ListingState &l = lister.Listing();
    // The listing can only be on when it is wanted and its file is open.
    l.on = ctx.options.ListFileWanted && l.file != nullptr;
    l.linesPerPage = 59;
    l.columns = 132;
    l.wrap = true;
    l.title.clear();
    l.subtitle.clear();
    // Directives in the source may change radix, warning level and tab size, so each pass returns
    // to the defaults or command-line values.
    ctx.options.Radix = ctx.options.DefaultRadix;
    ctx.options.WarningLevel = ctx.options.CommandWarningLevel;
    // A LIST B= changes only the lines after it, in both passes.
    reader.TabSize = ctx.options.CommandTabSize;
    ctx.device.ExtendedSetBySource = false;

    reader.ResetLexState();
    maps.ResetMemoryMaps();
    if (ctx.options.ObjectMode)
        object.StartObjectPass();
    // Pass 1 keeps a processor given on the command line; without one it clears the family, so
    // that the source must choose.
    if (ctx.run.Pass1) {
        if (!ctx.options.ProcessorFromCommandLine)
            ctx.device.ClearFamily();
    } else {
        // Pass 2 defines #define texts, macros and variables afresh; labels,
        // constants, externals and sections keep their pass-1 values.
        sources.ClearLineNumbers();
        // Dropping comes before defining: the command-line defines are entered again below, and
        // freeing the trees after that would lose them.
        macros.FreeMacroTrees();
        symbols.DropPassSymbols();
        // The source may have selected a processor in pass 1; pass 2 forgets it and starts again
        // from the command line's choice, if there is one.
        ctx.device.ClearFamily();
        if (!ctx.options.CommandProcessor.empty())
            SelectProcessor(ctx.options.CommandProcessor, kNameMax);
        for (const CommandDefine &d : ctx.options.CommandDefines)
            macros.DefineText(d.name, "", d.value, true);
        cod.OpenLineRecords();
    }
    if (!ctx.options.MacroExpansionFromCommandLine)
        ctx.options.MacroExpansion = true;
    ctx.diag.EnableAllMessages();
}

// Tries the first token as an opcode in whatever column it stands, and only then as a label
// followed by an optional opcode or assignment. False means the statement is refused: ProcessLine
// then runs nothing for it but still lists the line.
bool Assembly::ParseStatement(const std::string &text, ParsedStatement &st)
{
    st = ParsedStatement();
    size_t pos = 0, start = 0;
    std::string token;
    StatementTokenKind kind = NextStatementToken(text, pos, token, start);
    // An empty line is a valid LabelOnly statement with no label.
    if (kind == TOKEN_END)
        return true;
    if (kind == TOKEN_NOT_SYMBOL) {
        ctx.diag.ReportError(8, token);
        return false;
    }
    // An assignment operator needs a label in front of it, so it cannot come first.
    if (IsAssignmentOp(token)) {
        ctx.diag.ReportError(11, "");
        return false;
    }
    bool ok = true;
    if (classifyOpcode(token, start, text, pos, st, ok))
        return ok;
    if (start != 0 && ColumnWarnings)
        ctx.diag.ReportWarning(7, "");
    // Long labels are cut before they are stored, so two names that agree in their first kNameMax
    // characters are one symbol.
    if (token.size() > kNameMax) {
        ctx.diag.ReportWarning(8, "");
        token.resize(kNameMax);
    }
    st.label = token;
    // A colon directly behind the label is skipped; it is optional.
    if (pos < text.size() && text[pos] == ':')
        ++pos;
    kind = NextStatementToken(text, pos, token, start);
    if (kind == TOKEN_NOT_SYMBOL) {
        ctx.diag.ReportError(8, token);
        // While messages are enabled a bad second token refuses the statement; otherwise it passes
        // as a label alone, since `st.kind` is still LabelOnly.
        return !macros.MessagesEnabled();
    }
    if (kind == TOKEN_END)
        return true;
    if (IsAssignmentOp(token)) {
        st.opcode = token;
        st.kind = StatementKind::Assignment;
        st.operands = RestOfLine(text, pos);
        // Only ++ and -- stand without an operand.
        if (token != "++" && token != "--" && st.operands.empty()) {
            ctx.diag.ReportError(28, "");
            return false;
        }
        return true;
    }
    if (classifyOpcode(token, start, text, pos, st, ok))
        return ok;
    ctx.diag.ReportError(22, token);
    return false;
}

void Assembly::ProcessLine(const std::string &raw, const std::string &statement)
{
    // The raw text is recorded before anything is parsed. A recording begun by this line's own
    // statement therefore starts with the next line, and the test below sees the flag as
    // AddMacroLine left it.
    if (macros.RecordingMacro)
        macros.AddMacroLine(raw);
    // Inside a CBLOCK the whole line goes to its handler and is not split into label and opcode.
    if (directives.InsideCblock()) {
        directives.CblockLine(statement);
    } else if (!macros.RecordingMacro) {
        ParsedStatement st;
        ctx.run.ListCodeText.clear();   // a refused line lists no code of its own
        if (ParseStatement(statement, st)) {
            // Both flags are cleared before the dispatch, so that what this statement sets
            // survives until the line is listed.
            macros.MacroCallLine = false;
            macros.ExitmDone = false;
            // In a false block only the conditional directives and END run, which keeps track of
            // nested blocks; labels, code and macro calls are dropped, though the line has been
            // parsed.
            if (macros.Assembling() ||
                (macros.IfDepth() > 0 && st.kind == StatementKind::Directive && s_isConditionalDirective(st.opcode))) {
                contiguity(st);
                switch (st.kind) {
                // This object goes along as the host: directives that are not reading's own come
                // back through RunDirective.
                case StatementKind::Directive: directives.RunDirective(st.label, st.row, st.operands, *this); break;
                case StatementKind::Assignment: assign(st); break;
                case StatementKind::LabelOnly:
                    // Without a label nothing is done, so an empty line gets no location text.
                    if (!st.label.empty())
                        labelHere(st.label);
                    break;
                case StatementKind::Instruction:
                    // The label is defined before the instruction is encoded, so it names the
                    // address where the instruction starts.
                    labelHere(st.label);
                    ops.AssembleInstruction(st.row, st.operands);
                    break;
                case StatementKind::PseudoOp:
                    labelHere(st.label);
                    ops.AssemblePseudoOp(st.row, st.operands);
                    break;
                case StatementKind::MacroCall:
                    if (!st.label.empty())
                        labelHere(st.label);
                    // A label on the call is defined first and so names the address where the
                    // expansion begins.
                    macros.CallMacro(st.opcode, st.operands);
                    break;
                }
            }
        }
    }
    // Listing comes last, when the code text is known, and covers every line, also recorded,
    // skipped and refused ones.
    lister.ListSourceLine(raw);
}

std::string RunTimeErrorText(int code)
{
    // Each table is indexed by code minus the start of its range, without a further check, so the
    // limits below must match the table lengths. kDiskWriteError, 101, picks the second I/O text:
    // "I/O Error: Disk write error."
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
    // Codes in the gaps between the ranges end here, such as 19 or 107.
    return "Unrecognized error: " + std::to_string(code) + ".";
}

int32_t Assembly::AssembleFile(const std::vector<std::string> &tokens, const std::string &windowSource)
{
    InitAssembly(tokens, windowSource);
    runPass1();
    runPass2();
    finishAssembly();
    // The complement of a count from 0 up is always negative, so an abort shows by sign alone: no
    // errors gives -1, three errors give -4.
    return ctx.run.Aborted ? ~ctx.diag.ErrorCount : ctx.diag.ErrorCount;
}

int Assembly::Run(const std::vector<std::string> &tokens, const std::string &windowSource)
{
    UserAbort = false;
    int32_t result;
    try {
        // A RunTimeError thrown in the finish stage arrives as std::exception with its text ready.
        // bad_alloc derives from the same base, so its handler has to stand first.
        result = AssembleFile(tokens, windowSource);
    } catch (const std::bad_alloc &) {
        ui_.errorBox("Out of memory");
        result = -1;
    } catch (const std::exception &e) {
        ui_.errorBox(e.what());
        result = -1;
    } catch (...) {
        ui_.errorBox("Unknown Error");
        result = -1;
    }
    if (result < 0) {
        Failed = 1;
        // A negative result with Aborted unset means an exception cut the run short, so the
        // clean-up has not been done yet. A run stopped in the ordinary way has been through
        // finishAborted already.
        if (!ctx.run.Aborted) {
            ctx.run.Aborted = true;
            finishAborted();
        }
    }
    // A user's cancel outranks the error count in the outcome.
    const char *outcome = UserAbort ? "User Abort."
                          : result == 0 ? "Assembly Successful."
                          : result > 0  ? "Errors Found."
                                        : "Assembler Error.";
    ui_.showOutcome(outcome, !UserAbort && result == 0);
    return Failed;
}

}  // namespace kvasm
