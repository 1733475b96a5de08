// The bank and page selections BANKSEL, BANKISEL, PAGESEL and PAGESELW:
// the select words of an absolute address, or in object mode for a
// relocatable one the placeholder words the linker fills.
#ifndef KVASM_SELECTDIRECTIVES_H
#define KVASM_SELECTDIRECTIVES_H

#include <cstdint>
#include <string>

#include "Directiv.h"
#include "RunContext.h"

namespace kvasm {

class CoreOps;
class Emitter;
class Evaluator;

class SelectDirectives {
public:
    SelectDirectives(RunContext &ctx, Evaluator &eval, Emitter &emitter, CoreOps &ops)
        : diag_(ctx.diag), options_(ctx.options), run_(ctx.run), device_(ctx.device), eval_(eval), emitter_(emitter),
          ops_(ops)
    {
    }

    void Banksel(const DirectiveCall &c);
    void Bankisel(const DirectiveCall &c);
    void Pagesel(const DirectiveCall &c);
    void Pageselw(const DirectiveCall &c);

private:
    bool selectOperand(const std::string &operand, uint16_t type, int32_t &value);
    void placeholders(int32_t word, bool second);
    int32_t pageCount() const;

    Diagnostics &diag_;
    const Options &options_;
    RunState &run_;
    const Device &device_;
    Evaluator &eval_;
    Emitter &emitter_;
    CoreOps &ops_;
};

}  // namespace kvasm

#endif
