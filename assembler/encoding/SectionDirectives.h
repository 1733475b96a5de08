// The directives that place code and data: the sections of object mode
// (CODE, CODE_PACK, IDATA, UDATA and their kinds), ORG and RES, and the bank
// and page selections BANKSEL, BANKISEL, PAGESEL and PAGESELW.
#ifndef KVASM_SECTIONDIRECTIVES_H
#define KVASM_SECTIONDIRECTIVES_H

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

class SectionDirectives {
public:
    SectionDirectives(Diagnostics &diag, const Options &options, RunState &run, const Device &device,
                      SymbolTable &symbols, Evaluator &eval, Emitter &emitter, CoreOps &ops, Sections &sections)
        : diag_(diag), options_(options), run_(run), device_(device), symbols_(symbols), eval_(eval), emitter_(emitter),
          ops_(ops), sections_(sections)
    {
    }

    // A section directive by its row's name.
    void Section(const DirectiveCall &c);
    void Org(const DirectiveCall &c);
    void Res(const DirectiveCall &c);
    void Banksel(const DirectiveCall &c);
    void Bankisel(const DirectiveCall &c);
    void Pagesel(const DirectiveCall &c);
    void Pageselw(const DirectiveCall &c);

private:
    void sectionDirective(const std::string &name, const std::string &operand, uint32_t flags, bool packed);
    bool selectOperand(const std::string &operand, uint16_t type, int32_t &value);
    void placeholders(int32_t word, bool second);
    int32_t pageCount() const;
    std::string uniqueOrgLabel();

    Diagnostics &diag_;
    const Options &options_;
    RunState &run_;
    const Device &device_;
    SymbolTable &symbols_;
    Evaluator &eval_;
    Emitter &emitter_;
    CoreOps &ops_;
    Sections &sections_;
    int orgLabels_ = 0;   // ORG sections of the run; pass 2 goes on counting
};

}  // namespace kvasm

#endif
