// The data directives: DB, DW (DATA), DA, DE and DT put bytes and words
// into program memory, packed two bytes to a word where the family's words
// hold two; FILL repeats a value or an instruction.
#ifndef KVASM_DATADIRECTIVES_H
#define KVASM_DATADIRECTIVES_H

#include <cstdint>
#include <string>

#include "Directiv.h"

namespace kvasm {

class CoreOps;
class Diagnostics;
class Emitter;
class Evaluator;
class Sections;
class SymbolTable;
struct Device;
struct Options;
struct RunState;

class DataDirectives {
public:
    DataDirectives(Diagnostics &diag, const Options &options, RunState &run, const Device &device, SymbolTable &symbols,
                   Evaluator &eval, Emitter &emitter, CoreOps &ops, const Sections &sections)
        : diag_(diag), options_(options), run_(run), device_(device), symbols_(symbols), eval_(eval), emitter_(emitter),
          ops_(ops), sections_(sections)
    {
    }

    void Db(const DirectiveCall &c);
    void Dw(const DirectiveCall &c);
    void Da(const DirectiveCall &c);
    void De(const DirectiveCall &c);
    void Dt(const DirectiveCall &c);
    void Fill(const DirectiveCall &c);

private:
    enum DataKind { DATA_BYTES, DATA_WORDS, DATA_WORD_PER_VALUE };

    void defineData(const std::string &text, DataKind kind, int32_t addend, bool sevenBit);
    void dataDirective(const DirectiveCall &c, DataKind kind, int32_t addend, bool sevenBit);
    DataKind wordsOrBytes() const;

    Diagnostics &diag_;
    const Options &options_;
    RunState &run_;
    const Device &device_;
    SymbolTable &symbols_;
    Evaluator &eval_;
    Emitter &emitter_;
    CoreOps &ops_;
    const Sections &sections_;
};

}  // namespace kvasm

#endif
