// The data directives: DB, DW (DATA), DA, DE and DT put bytes and words
// into program memory, packed two bytes to a word where the family's words
// hold two; FILL repeats a value or an instruction. A data directive's
// label, like an instruction's, names the address where it starts: the
// driver defines it before it runs the directive.
#ifndef KVASM_DATADIRECTIVES_H
#define KVASM_DATADIRECTIVES_H

#include <cstdint>
#include <string>

#include "Directiv.h"
#include "RunContext.h"

namespace kvasm {

class CoreOps;
class Emitter;
class Evaluator;
class Sections;

class DataDirectives {
public:
    DataDirectives(RunContext &ctx, Evaluator &eval, Emitter &emitter, CoreOps &ops, const Sections &sections)
        : diag_(ctx.diag), options_(ctx.options), run_(ctx.run), device_(ctx.device), eval_(eval), emitter_(emitter),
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
    Evaluator &eval_;
    Emitter &emitter_;
    CoreOps &ops_;
    const Sections &sections_;
};

}  // namespace kvasm

#endif
