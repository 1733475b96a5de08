// The configuration directives: CONFIG names settings of a Rusk device's
// configuration registers from the CONFIG settings database; __CONFIG (and
// __FUSES) gives a configuration word as a number, __IDLOCS the ID
// locations, for every family.
#ifndef KVASM_CONFIG_H
#define KVASM_CONFIG_H

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "RunContext.h"

namespace kvasm {

class Emitter;
class Evaluator;
class Sections;
struct ConfigPartEntry;

class ConfigDirectives {
public:
    ConfigDirectives(RunContext &ctx, Evaluator &eval, Emitter &emitter, Sections &sections)
        : diag_(ctx.diag), options_(ctx.options), run_(ctx.run), device_(ctx.device), eval_(eval), emitter_(emitter),
          sections_(sections)
    {
    }

    void ConfigDirective(const std::string &operand);
    void OldConfigDirective(const std::string &operand);
    void IdlocsDirective(const std::string &operand);

    // The OR of the current bits of a register slot (address - base), -1 when
    // the slot holds no register.
    int32_t ConfigRegisterValue(int slot) const;
    // Applies NAME=VALUE; true with the register's address when applied.
    bool ApplyConfigSetting(const std::string &text, uint32_t &address);

private:
    static constexpr int kSlots = 16;

    // One setting of a register (or, with an empty name, the register's bits
    // no setting covers).
    struct SettingState {
        std::string name;
        uint8_t bits = 0;
        bool set = false;
    };

    // Bytes of __CONFIG or __IDLOCS on Rusk, collected into program words.
    struct ByteCollector {
        uint8_t bytes[kSlots];
        bool pending[kSlots] = {};
        int pendingCount = 0;
        int32_t lastAddress = -1;
        int sectionPass = 0;   // the pass (1 or 2) that opened the object section
        ByteCollector() { std::fill(std::begin(bytes), std::end(bytes), 0xFF); }
    };

    void buildState(const ConfigPartEntry &part);
    void openSection(const std::string &name, uint32_t address, uint32_t flags);
    void emitWords(const char *section, uint32_t address, const std::vector<int32_t> &words);
    void collectByte(ByteCollector &c, int32_t address, uint8_t value, const char *section, int orderError);
    void writeRegisterSection(uint32_t address);
    std::string objectBaseName() const;

    Diagnostics &diag_;
    const Options &options_;
    RunState &run_;
    const Device &device_;
    Evaluator &eval_;
    Emitter &emitter_;
    Sections &sections_;
    const ConfigPartEntry *part_ = nullptr;
    bool notFound_ = false;
    uint32_t base_ = 0;
    std::vector<SettingState> slots_[kSlots];
    bool slotUsed_[kSlots] = {};
    bool secondPassApplied_ = false;   // the set flags were cleared for pass 2
    bool secondPassWritten_ = false;   // the first CONFIG of pass 2 wrote the bytes
    bool configSeen_ = false, oldConfigSeen_ = false;
    bool itemFailed_ = false;          // run-wide
    std::string objectName_;           // object mode: the end of the register sections' names
    bool sectionWritten_[kSlots] = {}; // object mode: the register's section, in this pass
    bool sectionsCleared_ = false;     // the written flags were cleared for pass 2
    ByteCollector config_, idlocs_;
};

}  // namespace kvasm

#endif
