// The emitters: program words, data bytes and configuration bytes at the
// location counter, with the listing's code text, the address and range
// checks and their diagnostics; what passes the checks goes in pass 2 to
// the run's code sinks.
#ifndef KVASM_EMIT_H
#define KVASM_EMIT_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "RunContext.h"

namespace kvasm {

class CodeSink;
class Evaluator;
class MemoryMaps;
class Sections;

class Emitter {
public:
    Emitter(RunContext &ctx, Evaluator &eval, MemoryMaps &maps, const Sections &sections)
        : diag_(ctx.diag), options_(ctx.options), run_(ctx.run), device_(ctx.device), eval_(eval), maps_(maps),
          sections_(sections)
    {
    }

    // The sinks of the run's mode: the object file, or the COD file's
    // program-memory store and the hex file.
    void SetSinks(std::vector<CodeSink *> sinks) { sinks_ = std::move(sinks); }

    // Fits a value to the family's program word (message 303 when it does
    // not).
    uint32_t TruncateToWordSize(int32_t value);
    // A program word at the location counter with its listing text.
    void EmitWord(int32_t value);
    // One byte of program-memory data in object mode, written to the current
    // section (pass 2); advances by one address.
    void EmitDataByte(uint32_t value);
    // One configuration byte at the location counter.
    void EmitConfigByte(uint32_t value);
    // Four hexadecimal digits with those the linker fills (by RelocationType
    // and family) shown as "?".
    std::string RelocationMaskText(std::string digits) const;

    // Stores one program word at the location counter and advances it (in
    // both passes; the word goes to the sinks in pass 2).
    void StoreCodeWord(uint32_t word);
    // One data byte at the location counter (pass 2), which stays.
    void StoreDataByte(uint8_t byte);
    // Makes room for `bytes` more at the location counter: where it would
    // pass the top of the 32-bit range, error 117 and it starts again at 0.
    void RoomForBytes(uint64_t bytes);
    // Program words from the location counter to the end of program memory.
    int64_t WordsLeft() const;
    bool InEepromRange() const;
    // Whether the hex format can carry a byte address.
    bool HexFormatReaches(uint32_t address) const;

    // While a data directive packs bytes into the words of a code section:
    // which bytes of the word being emitted were relocatable (bit 0 the
    // first, bit 1 the second).
    uint8_t PackedRelocatable = 0;
    // __CONFIG and __IDLOCS words: no range warning, no wrap.
    bool StoringConfigWords = false;

private:
    Diagnostics &diag_;
    const Options &options_;
    RunState &run_;
    const Device &device_;
    Evaluator &eval_;
    MemoryMaps &maps_;
    const Sections &sections_;
    std::vector<CodeSink *> sinks_;
};

}  // namespace kvasm

#endif
