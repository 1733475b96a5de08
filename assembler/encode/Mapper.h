// Memory maps: the program-memory usage map of the current 64 KB range
// (one bit per byte address), the RAM map and limit of __MAXRAM and
// __BADRAM, and the ROM limit and bad ranges of __MAXROM and __BADROM, with
// the checks the encoders make against them.
#ifndef KVASM_MAPPER_H
#define KVASM_MAPPER_H

#include <cstdint>
#include <string>

namespace kvasm {

// Program-memory usage map.
void ClearProgramMap();
// Error 118 when the byte already holds something; then marks it.
void MarkProgramByte(uint32_t address);
bool IsProgramByteUsed(uint32_t address);
bool MapByteEmpty(uint32_t address);
bool MapByteFull(uint32_t address);
bool AnyProgramByteUsed(uint32_t first, uint32_t count);

// The RAM and ROM limits (-1 when none is in effect) and the bad ranges.
int32_t RamMapLimit();
int32_t RomMapLimit();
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

}  // namespace kvasm

#endif
