// RAM map and ROM ranges.
#include "Mapper.h"

#include <vector>

#include "Device.h"
#include "Diagnostics.h"
#include "Parse.h"
#include "RunState.h"
#include "ToolBox.h"
#include "Types.h"

namespace kvasm {

namespace {

// Exclusive: the highest address __MAXROM accepts is 0x1FFFFF.
constexpr int32_t kRomLimit = 0x200000;

// Splits a list of ranges "a" or "a-b" and hands each accepted one over.
template <typename Accept>
void s_ranges(Diagnostics &diag, Evaluator &eval, const std::string &operand, int32_t limit, const char *mustFirst,
              const char *aboveLimit, Accept accept)
{
    size_t pos = 0;
    std::string text = TrimBlanks(operand);
    // The comparison includes size() so that an empty operand, or the empty piece after a trailing
    // comma, is still visited once and reported. The last piece sets pos to size() + 1, which ends
    // the loop.
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        std::string range = TrimBlanks(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        bool last = comma == std::string::npos;
        pos = last ? text.size() + 1 : comma + 1;
        if (range.empty()) {
            diag.ReportError(28, "");
            continue;
        }
        // The search starts at 1 so that a leading minus sign is not taken for the range's dash:
        // "-1" stays one value and is then refused as negative.
        size_t dash = range.find('-', 1);
        std::string firstText = TrimBlanks(range.substr(0, dash));
        std::string lastText = dash == std::string::npos ? firstText : TrimBlanks(range.substr(dash + 1));
        // "5-" is reported and then handled as the single address 5.
        if (lastText.empty()) {
            diag.ReportError(28, "");
            lastText = firstText;
        }
        int32_t first = eval.EvaluateExpression(firstText, kLineMax, false);
        int32_t end = eval.EvaluateExpression(lastText, kLineMax, false);
        // A limit of -1 means that the matching __MAX directive has not been used. The remaining
        // tests need a real limit, so this one comes first.
        if (limit == -1)
            diag.ReportError(26, mustFirst);
        else if (first < 0 || end < 0)
            diag.ReportError(26, "must be greater than or equal to 0");
        else if (first > limit || end > limit)
            diag.ReportError(26, aboveLimit);
        else if (end < first)
            diag.ReportError(26, "first address greater than last");
        else
            accept(first, end);
    }
}

}  // namespace

int32_t MemoryMaps::RamMapLimit() const { return ramLimit_; }
int32_t MemoryMaps::RomMapLimit() const { return romLimit_; }

// Returns to the state before any __MAXRAM or __MAXROM. The RAM bits are left alone:
// CheckRamAddress ignores them while the limit is -1, and the next __MAXRAM refills them.
void MemoryMaps::ResetMemoryMaps()
{
        ramLimit_ = -1;
    // Must be tested before romLimit_ is cleared, because it tells whether __MAXROM replaced the
    // processor's own MaxRom.
    if (romLimit_ != -1)
        device_.MaxRom = device_.ProcessorMaxRom;
    romLimit_ = -1;
    badRom_.clear();
}

// The map holds one bit per register, set while the register is valid. Register 43 is bit 3 of
// byte 5 (43 >> 3 = 5, 43 & 7 = 3). A register outside the map is ignored.
void MemoryMaps::MarkRamBad(int32_t reg)
{
    if (reg >= 0 && reg < kRamRegisters)
        ram_[static_cast<size_t>(reg >> 3)] &= static_cast<uint8_t>(~(1u << (reg & 7)));
}

void MemoryMaps::ResetRamMap()
{
    if (ramLimit_ != -1)
        std::fill(ram_.begin(), ram_.end(), 0xFF);
}

// Both ends belong to the range. Ranges may overlap, as CheckRomAddress stops at the first match.
void MemoryMaps::AddBadRomRange(int32_t first, int32_t last) { badRom_.insert(badRom_.begin(), {first, last}); }
void MemoryMaps::FreeBadRomRanges() { badRom_.clear(); }

void MemoryMaps::CheckRamAddress(int32_t reg)
{
    if (ramLimit_ == -1)
        return;
    // A negative register is never valid (and never indexes the map).
    if (reg < 0 || reg > ramLimit_ || (ram_[static_cast<size_t>(reg >> 3)] & (1u << (reg & 7))) == 0)
        diag_.ReportWarning(19, "");
}

// The bad ranges are tested even when no __MAXROM limit is set.
void MemoryMaps::CheckRomAddress(int32_t address)
{
    if (romLimit_ != -1 && address > romLimit_)
        diag_.ReportWarning(28, "");
    for (const RomRange &r : badRom_)
        if (r.first <= address && address <= r.last) {
            diag_.ReportWarning(28, "");
            // One warning is enough for an address that lies in several ranges.
            break;
        }
}

void MemoryMaps::MaxRamDirective(const std::string &operand)
{
    int32_t v = eval_.EvaluateExpression(operand, kLineMax, false);
    // The directive can raise the processor's limit but not lower it.
    if (v < device_.MaxRam) {
        diag_.ReportError(26, "must be greater than or equal to " + std::to_string(device_.MaxRam));
        return;
    }
    // Keeps the limit inside the bitmap, which CheckRamAddress indexes with any register up to
    // ramLimit_.
    if (v >= kRamRegisters) {
        diag_.ReportError(26, "must be less than " + std::to_string(kRamRegisters));
        return;
    }
        if (ramLimit_ != -1)
        diag_.ReportMessage(10, "");
    // Must be set before ResetRamMap, which does nothing while the limit is -1. The refill also
    // forgets earlier __BADRAM marks, so those directives have to follow this one.
    ramLimit_ = v;
    ResetRamMap();
    run_.ListCodeText = "  " + HexLong(static_cast<uint32_t>(v));
}

void MemoryMaps::BadRamDirective(const std::string &operand)
{
    s_ranges(diag_, eval_, operand, ramLimit_, "__MAXRAM must be used first", "greater than maximum RAM",
             [this](int32_t first, int32_t last) {
                 for (int32_t r = first; r <= last; ++r)
                     MarkRamBad(r);
             });
}

void MemoryMaps::MaxRomDirective(const std::string &operand)
{
    int32_t v = eval_.EvaluateExpression(operand, kLineMax, false);
    if (v < device_.ProcessorMaxRom) {
        diag_.ReportError(26, "must be greater than or equal to " + std::to_string(device_.MaxRom));
        return;
    }
    if (v >= kRomLimit) {
        diag_.ReportError(26, "must be less than " + std::to_string(kRomLimit));
        return;
    }
        if (romLimit_ != -1)
        diag_.ReportMessage(18, "");
    romLimit_ = v;
    // Program-memory checks that read the device's MaxRom follow the new limit from here on;
    // ResetMemoryMaps puts the processor's value back.
    device_.MaxRom = v;
    // Ranges given under the old limit are dropped, so __BADROM has to come after __MAXROM.
    badRom_.clear();
    run_.ListCodeText = "  " + HexLong(static_cast<uint32_t>(v));
}

void MemoryMaps::BadRomDirective(const std::string &operand)
{
    // Accepted ranges are kept as pairs and not marked address by address as for RAM, so a large
    // range costs one entry.
    s_ranges(diag_, eval_, operand, romLimit_, "__MAXROM must be used first", "greater than maximum ROM",
             [this](int32_t first, int32_t last) { AddBadRomRange(first, last); });
}

}  // namespace kvasm
