// Program-memory usage map, RAM map and ROM ranges.
#include "Mapper.h"

#include <vector>

#include "Lister.h"
#include "NewTypes.h"
#include "Parse.h"
#include "ToolBox.h"

namespace kvasm {

namespace {

// Keeps shared assembler state about which program bytes have been emitted and which RAM registers
// and ROM addresses a source may use. The directive handlers set the limits and mark bad ranges,
// and the two Check functions later compare single addresses against them and only warn. A limit
// must be set before bad ranges are accepted, because range parsing validates against it. Setting
// a limit again discards the bad ranges recorded under the old one.
constexpr int32_t kRamRegisters = 4096;
constexpr int32_t kRomLimit = 0x200000;

struct RomRange {
    int32_t first, last;
};

struct Maps {
    // One bit per address, set when used: 8192 bytes cover 65536 addresses.
    std::vector<uint8_t> program = std::vector<uint8_t>(8192, 0);
    // The sense is opposite to the program map: a set bit means usable, a cleared bit means bad.
    std::vector<uint8_t> ram = std::vector<uint8_t>(kRamRegisters / 8, 0);
    // -1 means no limit has been set, which switches off the matching limit check.
    int32_t ramLimit = -1, romLimit = -1;
    std::vector<RomRange> badRom;   // newest first
};

Maps &s_maps()
{
    static Maps m;
    return m;
}

// Only the low 16 bits count, so the index stays within the 8192 bytes and 0x10005 shares its bit
// with 0x0005.
size_t s_programIndex(uint32_t address) { return (address & 0xFFFF) >> 3; }
uint8_t s_programBit(uint32_t address) { return static_cast<uint8_t>(1u << (address & 7)); }

// Splits a list of ranges "a" or "a-b" and hands each accepted one over.
template <typename Accept>
void s_ranges(const std::string &operand, int32_t limit, const char *mustFirst, const char *aboveLimit,
              Accept accept)
{
    size_t pos = 0;
    std::string text = TrimBlanks(operand);
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        std::string range = TrimBlanks(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        bool last = comma == std::string::npos;
        // Moving past the end stops the loop after the last item. A trailing comma leaves pos
        // equal to the size, so one more, empty item is seen and reported, as is an empty operand.
        pos = last ? text.size() + 1 : comma + 1;
        if (range.empty()) {
            ReportError(28, "");
            continue;
        }
        // The search starts at 1 so that a leading minus is read as a sign: "-5" is one value,
        // rejected below as negative, not a range.
        size_t dash = range.find('-', 1);
        std::string firstText = TrimBlanks(range.substr(0, dash));
        std::string lastText = dash == std::string::npos ? firstText : TrimBlanks(range.substr(dash + 1));
        if (lastText.empty()) {
            ReportError(28, "");
            lastText = firstText;
        }
        int32_t first = EvaluateExpression(firstText, kLineMax, false);
        int32_t end = EvaluateExpression(lastText, kLineMax, false);
        if (limit == -1)
            ReportError(26, mustFirst);
        else if (first < 0 || end < 0)
            ReportError(26, "must be greater than or equal to 0");
        else if (first > limit || end > limit)
            ReportError(26, aboveLimit);
        else if (end < first)
            ReportError(26, "first address greater than last");
        else
            accept(first, end);
    }
}

}  // namespace

void ClearProgramMap() { std::fill(s_maps().program.begin(), s_maps().program.end(), 0); }

void MarkProgramByte(uint32_t address)
{
    // A second write to the same address is reported, yet the bit is set regardless. Families
    // other than FAMILY_RUSK get the address halved in the message.
    if (IsProgramByteUsed(address))
        ReportError(18, HexWord(g.Family == FAMILY_RUSK ? address : address / 2));
    s_maps().program[s_programIndex(address)] |= s_programBit(address);
}

bool IsProgramByteUsed(uint32_t address)
{
    return (s_maps().program[s_programIndex(address)] & s_programBit(address)) != 0;
}

bool MapByteEmpty(uint32_t address) { return s_maps().program[s_programIndex(address)] == 0; }
bool MapByteFull(uint32_t address) { return s_maps().program[s_programIndex(address)] == 0xFF; }

bool AnyProgramByteUsed(uint32_t first, uint32_t count)
{
    // Tests whole map bytes, eight addresses at a time: first 0x10 with count 0x40 looks at map
    // bytes 2 to 9. The mask wraps the index at the end of the map.
    for (uint32_t i = 0; i < count / 8; ++i)
        if (s_maps().program[(first / 8 + i) & 0x1FFF] != 0)
            return true;
    return false;
}

int32_t RamMapLimit() { return s_maps().ramLimit; }
int32_t RomMapLimit() { return s_maps().romLimit; }

void ResetMemoryMaps()
{
    Maps &m = s_maps();
    m.ramLimit = -1;
    // g.MaxRom is put back only if a ROM limit had replaced it. The RAM bits can stay stale, since
    // CheckRamAddress ignores them while ramLimit is -1.
    if (m.romLimit != -1)
        g.MaxRom = g.ProcessorMaxRom;
    m.romLimit = -1;
    m.badRom.clear();
}

void MarkRamBad(int32_t reg)
{
    // Register 35 clears bit 3 of byte 4. Registers outside the map are ignored.
    if (reg >= 0 && reg < kRamRegisters)
        s_maps().ram[static_cast<size_t>(reg >> 3)] &= static_cast<uint8_t>(~(1u << (reg & 7)));
}

void ResetRamMap()
{
    if (s_maps().ramLimit != -1)
        std::fill(s_maps().ram.begin(), s_maps().ram.end(), 0xFF);
}

void AddBadRomRange(int32_t first, int32_t last) { s_maps().badRom.insert(s_maps().badRom.begin(), {first, last}); }
void FreeBadRomRanges() { s_maps().badRom.clear(); }

void CheckRamAddress(int32_t reg)
{
    const Maps &m = s_maps();
    if (m.ramLimit == -1)
        return;
    // A negative register is never valid (and never indexes the map).
    if (reg < 0 || reg > m.ramLimit || (m.ram[static_cast<size_t>(reg >> 3)] & (1u << (reg & 7))) == 0)
        ReportWarning(19, "");
}

void CheckRomAddress(int32_t address)
{
    const Maps &m = s_maps();
    if (m.romLimit != -1 && address > m.romLimit)
        ReportWarning(28, "");
    // Ranges may overlap, so the loop stops at the first hit to avoid repeating the warning.
    for (const RomRange &r : m.badRom)
        if (r.first <= address && address <= r.last) {
            ReportWarning(28, "");
            break;
        }
}

void MaxRamDirective(const std::string &operand)
{
    int32_t v = EvaluateExpression(operand, kLineMax, false);
    if (v < g.MaxRam) {
        ReportError(26, "must be greater than or equal to " + std::to_string(g.MaxRam));
        return;
    }
    // The highest accepted value is 4095, which keeps every register up to the limit inside the
    // 512-byte map.
    if (v >= kRamRegisters) {
        ReportError(26, "must be less than " + std::to_string(kRamRegisters));
        return;
    }
    Maps &m = s_maps();
    if (m.ramLimit != -1)
        ReportMessage(10, "");
    // The limit must be stored before ResetRamMap, which does nothing while it is -1.
    m.ramLimit = v;
    ResetRamMap();
    g.ListCodeText = "  " + HexLong(static_cast<uint32_t>(v));
}

void BadRamDirective(const std::string &operand)
{
    s_ranges(operand, s_maps().ramLimit, "__MAXRAM must be used first", "greater than maximum RAM",
             [](int32_t first, int32_t last) {
                 for (int32_t r = first; r <= last; ++r)
                     MarkRamBad(r);
             });
}

void MaxRomDirective(const std::string &operand)
{
    int32_t v = EvaluateExpression(operand, kLineMax, false);
    if (v < g.ProcessorMaxRom) {
        ReportError(26, "must be greater than or equal to " + std::to_string(g.MaxRom));
        return;
    }
    if (v >= kRomLimit) {
        ReportError(26, "must be less than " + std::to_string(kRomLimit));
        return;
    }
    Maps &m = s_maps();
    if (m.romLimit != -1)
        ReportMessage(18, "");
    m.romLimit = v;
    g.MaxRom = v;
    // Earlier bad ranges were checked against the previous limit, so they go with it.
    m.badRom.clear();
    g.ListCodeText = "  " + HexLong(static_cast<uint32_t>(v));
}

void BadRomDirective(const std::string &operand)
{
    s_ranges(operand, s_maps().romLimit, "__MAXROM must be used first", "greater than maximum ROM",
             [](int32_t first, int32_t last) { AddBadRomRange(first, last); });
}

}  // namespace kvasm
