// The directives that place code and data: the sections of object mode
// (CODE, CODE_PACK, IDATA, UDATA and their kinds), ORG and RES.
#ifndef KVASM_SECTIONDIRECTIVES_H
#define KVASM_SECTIONDIRECTIVES_H

#include <cstdint>
#include <string>

#include "Directiv.h"
#include "RunContext.h"

namespace kvasm {

class Emitter;
class Evaluator;
class Sections;
class SymbolTable;

class SectionDirectives {
public:
    SectionDirectives(RunContext &ctx, SymbolTable &symbols, Evaluator &eval, Emitter &emitter, Sections &sections)
        : diag_(ctx.diag), options_(ctx.options), run_(ctx.run), device_(ctx.device), symbols_(symbols), eval_(eval),
          emitter_(emitter), sections_(sections)
    {
    }

    // A section directive by its row's name.
    void Section(const DirectiveCall &c);
    void Org(const DirectiveCall &c);
    void Res(const DirectiveCall &c);

private:
    void sectionDirective(const std::string &name, const std::string &operand, uint32_t flags, bool packed);
    std::string uniqueOrgLabel();

    Diagnostics &diag_;
    const Options &options_;
    RunState &run_;
    const Device &device_;
    SymbolTable &symbols_;
    Evaluator &eval_;
    Emitter &emitter_;
    Sections &sections_;
    int orgLabels_ = 0;   // ORG sections of the run; pass 2 goes on counting
};

}  // namespace kvasm

#endif
