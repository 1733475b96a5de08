// One assembly run: the rooms it owns (the run's record, the core's rooms,
// reading, encoding and the outputs), the command line with its options and the opening of
// the files, the two passes with the statement parser and dispatcher, the
// finish stage and the run's exit status. The same run serves the command
// line and the window, which only builds a command line.
#ifndef KVASM_ASSEMBLY_H
#define KVASM_ASSEMBLY_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "AsmUi.h"
#include "CodFile.h"
#include "Config.h"
#include "CoreOps.h"
#include "DataDirectives.h"
#include "Directiv.h"
#include "Emit.h"
#include "HexDump.h"
#include "Lex.h"
#include "Lister.h"
#include "Macro.h"
#include "Mapper.h"
#include "ObjFile.h"
#include "Parse.h"
#include "RunContext.h"
#include "SectionDirectives.h"
#include "SelectDirectives.h"
#include "SourceFiles.h"
#include "SymTab.h"

namespace kvasm {

// What the program knows before a run: its own directory (with separator),
// its start-up time, and whether its window is open.
struct ProgramSetting {
    std::string directory;
    StartTime start;
    bool windowMode = false;
};

// What a statement is, by its opcode field.
enum class StatementKind : uint8_t {
    LabelOnly,     // a label alone, or an empty statement
    Directive,
    Instruction,
    PseudoOp,
    Assignment,    // label = value, label += value, label++ ...
    MacroCall,
};

struct ParsedStatement {
    std::string label, opcode, operands;
    StatementKind kind = StatementKind::LabelOnly;
    int row = 0;   // table row of a directive, instruction or pseudo-op
};

std::string RunTimeErrorText(int code);

// A run-time error with its code (RunTimeErrorText), ending the run.
struct RunTimeError : std::runtime_error {
    explicit RunTimeError(int c) : std::runtime_error(RunTimeErrorText(c)), code(c) {}
    int code;
};

// The code of a failed output write.
constexpr int kDiskWriteError = 101;

class Assembly : public DirectiveHost, public ReservedNames {
private:
    AsmUi &ui_;

public:
    Assembly(AsmUi &ui, const ProgramSetting &program);
    Assembly(const Assembly &) = delete;
    Assembly &operator=(const Assembly &) = delete;

    // Runs the assembly and returns the exit status (0 success, 1 failure).
    // `tokens[0]` is skipped: the program's path, or the source name when the
    // window builds the line; `windowSource` is empty for a command-line run.
    int Run(const std::vector<std::string> &tokens, const std::string &windowSource);

    // InitAssembly, both passes and the finish stage: the error count, or its
    // complement when the run was aborted.
    int32_t AssembleFile(const std::vector<std::string> &tokens, const std::string &windowSource);
    // Reads the tokens, derives the file names and opens the source and
    // output files.
    void InitAssembly(const std::vector<std::string> &tokens, const std::string &windowSource);
    // 1 selected, 0 not found, -1 a processor of another family is selected.
    int SelectProcessor(const std::string &name, size_t maxLength);
    void ResetPassState();
    void ProcessLine(const std::string &raw, const std::string &statement);
    bool ParseStatement(const std::string &statement, ParsedStatement &out);

    // The directives that are not reading's, by their rooms; LIST and
    // PROCESSOR are the driver's own.
    void RunDirective(DirectiveId id, const DirectiveCall &c) override;
    void List(const DirectiveCall &c);
    void Processor(const DirectiveCall &c);
    // A mnemonic of the selected family or a directive.
    bool IsReservedName(const std::string &name) const override;

    // The rooms, in the order they are made: the register of source files,
    // the run's record (options, device, run state, diagnostics), which
    // every other room is handed, and the rooms of the layers.
    SourceFiles sources;
    RunContext ctx;
    ObjFile object;
    SymbolTable symbols;
    Evaluator eval;
    MemoryMaps maps;
    CodFile cod;
    HexDump hex;
    Emitter emitter;
    CoreOps ops;
    ConfigDirectives config;
    DataDirectives data;
    SectionDirectives sections;
    SelectDirectives selections;
    SourceReader reader;
    Lister lister;
    Macros macros;
    Directives directives;

    bool UserAbort = false;   // the Cancel button of the progress window stopped the run
    int32_t Failed = 0;       // the run's exit status

private:
    bool classifyOpcode(const std::string &token, size_t column, const std::string &text, size_t &pos,
                        ParsedStatement &st, bool &ok);
    void assign(const ParsedStatement &st);
    void contiguity(const ParsedStatement &st);
    void labelHere(const std::string &label);
    void runLines();
    void runPass1();
    void runPass2();
    bool closeOutputs();
    void finishAborted();
    void finishAssembly();
    void parameterError(const std::string &token);
    void define(const std::string &token);
    void option(const std::string &token);
    void deriveNames();
    void openFiles();
    void listOption(const std::string &option, bool &keepRadix);

    // Column-1 warnings (LIST FIXED; FREE turns them off).
    bool ColumnWarnings = true;
    // Contiguity of __CONFIG and __IDLOCS lines.
    bool ConfigSeen = false, ConfigInterrupted = false;
    bool IdlocsSeen = false, IdlocsInterrupted = false;
};

}  // namespace kvasm

#endif
