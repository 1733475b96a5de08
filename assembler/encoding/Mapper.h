// Memory maps: the RAM map and limit of __MAXRAM and __BADRAM, and the ROM
// limit and bad ranges of __MAXROM and __BADROM, with the checks the
// encoders make against them. The usage of program memory is the COD
// store's.
#ifndef KVASM_MAPPER_H
#define KVASM_MAPPER_H

#include <cstdint>
#include <string>
#include <vector>

#include "RunContext.h"

namespace kvasm {

class Evaluator;

class MemoryMaps {
public:
    MemoryMaps(RunContext &ctx, Evaluator &eval) : diag_(ctx.diag), run_(ctx.run), device_(ctx.device), eval_(eval)
    {
    }

    // The RAM and ROM limits (-1 when none is in effect) and the bad ranges.
    int32_t RamMapLimit() const;
    int32_t RomMapLimit() const;
    // Start of a pass: no limits, no bad ranges.
    void ResetMemoryMaps();
    void MarkRamBad(int32_t reg);
    void ResetRamMap();
    void AddBadRomRange(int32_t first, int32_t last);
    void FreeBadRomRanges();

    // Warning 219 / 228 for a register or program address the maps refuse.
    void CheckRamAddress(int32_t reg);
    void CheckRomAddress(int32_t address);

    // Directive handlers.
    void MaxRamDirective(const std::string &operand);
    void BadRamDirective(const std::string &operand);
    void MaxRomDirective(const std::string &operand);
    void BadRomDirective(const std::string &operand);

private:
    static constexpr int32_t kRamRegisters = 4096;

    Diagnostics &diag_;
    RunState &run_;
    Device &device_;
    Evaluator &eval_;
    struct RomRange {
        int32_t first, last;
    };

    std::vector<uint8_t> ram_ = std::vector<uint8_t>(kRamRegisters / 8, 0);
    int32_t ramLimit_ = -1, romLimit_ = -1;
    std::vector<RomRange> badRom_;   // newest first
};

}  // namespace kvasm

#endif
