// The directive table and its dispatch, with the handlers of the
// directives of reading: those that define symbols, the text-level
// directives (#DEFINE, macros, WHILE, the conditionals, INCLUDE), the
// message directives, RADIX and END. The other directives' work belongs to
// the rooms above (data, sections and CONFIG to encoding, the listing's to
// the output, LIST and PROCESSOR to the driver), which take them through
// DirectiveHost.
#ifndef KVASM_DIRECTIV_H
#define KVASM_DIRECTIV_H

#include <cstdint>
#include <string>

#include "RunContext.h"

namespace kvasm {

class Evaluator;
class Macros;
class SourceReader;
class SymbolTable;

enum OperandRule : uint8_t { OPERAND_REQUIRED = 0, OPERAND_NONE = 1, OPERAND_OPTIONAL = 2 };

struct DirectiveCall {
    const std::string &label;
    const std::string &operand;
    const std::string &name;   // the table row's name
};

// The handler of each directive, in the order of the rooms that hold them.
enum class DirectiveId : uint8_t {
    // Reading.
    Cblock, Constant, Define, Else, End, Endc, Endif, Endm, Endw, Equ, Error, Errorlevel, Exitm, If, Ifdef,
    Ifndef, Include, Linkage, Local, Macro, Messg, Radix, Set, Undefine, Variable, While,
    // Encoding.
    BadRam, BadRom, Bankisel, Banksel, Config, Da, Db, De, Dt, Dw, Fill, Idlocs, MaxRam, MaxRom, OldConfig, Org,
    Pagesel, Pageselw, Res, Section,
    // The output.
    Bcdirect, Expand, Noexpand, Nolist, Page, Space, Subtitle, Title,
    // The driver.
    List, Processor,
};

// The rooms above reading: runs a directive that is not reading's.
class DirectiveHost {
public:
    virtual ~DirectiveHost() = default;
    virtual void RunDirective(DirectiveId id, const DirectiveCall &c) = 0;
};

struct DirectiveRow {
    const char *name;
    uint8_t operandRule;
    uint8_t labelAllowed;
    DirectiveId id;
    uint8_t producesCode;
};

// Row number 1..count or 0; the name is upper-cased and cut to 32 characters.
int FindDirective(const std::string &name);
const DirectiveRow &DirectiveAt(int row);
int DirectiveCount();
bool DirectiveProducesCode(int row);

class Directives {
public:
    Directives(RunContext &ctx, SymbolTable &symbols, SourceReader &reader, Macros &macros, Evaluator &eval)
        : diag_(ctx.diag), options_(ctx.options), run_(ctx.run), symbols_(symbols), reader_(reader), macros_(macros),
          eval_(eval)
    {
    }

    // The directive of table row `row`: reading's own here, every other by
    // `host`, which runs the statement.
    void RunDirective(const std::string &label, int row, const std::string &operand, DirectiveHost &host);

    // Start of a pass: outside any CBLOCK, none met yet.
    void StartPass();
    bool InsideCblock() const { return insideCblock_; }
    // The lines inside a CBLOCK.
    void CblockLine(const std::string &line);
    // Comma-separated name or name=expression items (CONSTANT, VARIABLE and
    // the linkage and LOCAL directives).
    void DefineSymbolList(const std::string &text, uint8_t kind);

    // RADIX and ERRORLEVEL, which LIST's options R= and W= run too.
    void Radix(const DirectiveCall &c);
    void Errorlevel(const DirectiveCall &c);

private:
    void equate(const DirectiveCall &c, uint8_t kind);
    void cblock(const DirectiveCall &c);
    void endc(const DirectiveCall &c);
    void end(const DirectiveCall &c);
    void error(const DirectiveCall &c);
    void define(const DirectiveCall &c);
    void linkage(const DirectiveCall &c);

    Diagnostics &diag_;
    Options &options_;
    RunState &run_;
    SymbolTable &symbols_;
    SourceReader &reader_;
    Macros &macros_;
    Evaluator &eval_;
    int32_t cblockCounter_ = 0;
    bool insideCblock_ = false;
    bool cblockNeverStarted_ = true;
};

}  // namespace kvasm

#endif
