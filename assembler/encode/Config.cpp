// CONFIG, __CONFIG and __IDLOCS.
#include "Config.h"

#include <cstdio>
#include <vector>

#include "ConfigTable.h"
#include "KVASM.h"
#include "Lister.h"
#include "NewTypes.h"
#include "ObjFile.h"
#include "Parse.h"
#include "ToolBox.h"

namespace kvasm {

namespace {

constexpr int kSlots = 16;
const char *const kBrandPrefix = "Tavo";

// One setting of a register (or, with an empty name, the register's bits no
// setting covers).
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

struct ConfigState {
    const ConfigPartEntry *part = nullptr;
    bool notFound = false;
    uint32_t base = 0;
    std::vector<SettingState> slots[kSlots];
    bool slotUsed[kSlots] = {};
    bool secondPassApplied = false;   // the set flags were cleared for pass 2
    bool secondPassWritten = false;   // the first CONFIG of pass 2 wrote the bytes
    bool configSeen = false, oldConfigSeen = false;
    bool itemFailed = false;          // run-wide
    std::string objectName;           // object mode: the end of the register sections' names
    bool sectionWritten[kSlots] = {}; // object mode: the register's section, in this pass
    bool sectionsCleared = false;     // the written flags were cleared for pass 2
    ByteCollector config, idlocs;
};

ConfigState &s_state()
{
    static ConfigState s;
    return s;
}

void s_buildState(const ConfigPartEntry &part)
{
    ConfigState &s = s_state();
    s.base = part.registers[0].address;
    for (int r = 0; r < part.count; ++r) {
        const ConfigRegisterEntry &reg = part.registers[r];
        uint32_t slot = reg.address - s.base;
        if (slot >= kSlots)
            continue;
        std::vector<SettingState> &list = s.slots[slot];
        uint32_t covered = 0;
        for (const ConfigSettingEntry *st = reg.settings; st->name[0]; ++st) {
            list.push_back({st->name, static_cast<uint8_t>(reg.defaultByte & st->mask), false});
            covered |= st->mask;
        }
        list.push_back({"", static_cast<uint8_t>(reg.defaultByte & ~covered), false});
        s.slotUsed[slot] = true;
    }
}

std::string s_quoted(const std::string &t) { return "\"" + t + "\""; }

std::string s_withoutBlanks(const std::string &t)
{
    std::string out;
    for (char c : t)
        if (c != ' ' && c != '\t')
            out += c;
    return out;
}

int s_pass() { return g.Pass1 ? 1 : 2; }

// Object mode: ends the current section and opens an absolute one of the
// directive at the byte address; the location counter is left there.
void s_openSection(const std::string &name, uint32_t address, uint32_t flags)
{
    EndSection();
    g.LocationCounter = address;
    BeginSection(name, g.AddressUnit == 2 ? address : address / 2, flags, false);
}

// Configuration or ID words of the word families at the byte address; in
// object mode in an absolute code section of their own, which is closed
// again, leaving no section open.
void s_emitWords(const char *section, uint32_t address, const std::vector<int32_t> &words)
{
    uint32_t saved = g.LocationCounter;
    if (g.ObjectMode)
        s_openSection(section, address, SCN_ABSOLUTE | SCN_CODE);
    g.LocationCounter = address;
    MakeLocationText();
    g.StoringConfigWords = true;
    for (int32_t w : words)
        EmitWord(w);
    g.StoringConfigWords = false;
    if (g.ObjectMode)
        CloseSection();
    g.LocationCounter = saved;
}

// A Rusk byte of __CONFIG or __IDLOCS: collected in the first pass, written
// as a word in the second once both bytes of the word are in. In object
// mode the words go to one absolute code section, opened at the first byte
// of each pass; it is closed at once in the first pass and once nothing is
// pending in the second, so that no section stays open after the bytes.
void s_collectByte(ByteCollector &c, int32_t address, uint8_t value, const char *section, int orderError)
{
    int slot = address & 0xF;
    int32_t wordAddress = address & ~1;
    uint32_t saved = g.LocationCounter;
    bool opened = false;
    if (g.ObjectMode && c.sectionPass != s_pass()) {
        c.sectionPass = s_pass();
        s_openSection(section, static_cast<uint32_t>(wordAddress), SCN_ABSOLUTE | SCN_CODE);
        opened = true;
    }
    c.bytes[slot] = value;
    if (g.Pass1) {
        if (!c.pending[slot]) {
            c.pending[slot] = true;
            ++c.pendingCount;
        }
        if (opened)
            CloseSection();
        g.LocationCounter = saved;
        return;
    }
    if (c.pending[slot]) {
        c.pending[slot] = false;
        --c.pendingCount;
    }
    if (c.pending[slot ^ 1] && c.pendingCount != 0) {
        g.LocationCounter = static_cast<uint32_t>(address);
        MakeLocationText();
        g.LocationCounter = saved;
        return;
    }
    int even = slot & ~1;
    bool gap = g.ObjectMode && c.lastAddress >= 0;
    int32_t from = gap && wordAddress > c.lastAddress ? c.lastAddress + 2 : wordAddress;
    g.LocationCounter = static_cast<uint32_t>(from);
    MakeLocationText();
    g.StoringConfigWords = true;
    if (gap) {
        if (wordAddress <= c.lastAddress)
            ReportError(orderError, "");
        // One filler word per address, also where none can be stored (no
        // section open): the gap is filled or reported word by word.
        for (int32_t at = from; at < wordAddress; at += 2) {
            g.LocationCounter = static_cast<uint32_t>(at);
            EmitWord(0xFFFF);
        }
    }
    g.LocationCounter = static_cast<uint32_t>(wordAddress);
    EmitWord((c.bytes[even + 1] << 8) + c.bytes[even]);
    g.StoringConfigWords = false;
    c.lastAddress = wordAddress;
    if (g.ObjectMode && c.pendingCount == 0)
        CloseSection();
    g.LocationCounter = saved;
}

// Object mode: the one-byte absolute section of a configuration register,
// once per register and pass; the second pass writes the register's final
// value. No section is left open.
void s_writeRegisterSection(ConfigState &s, uint32_t address)
{
    uint32_t slot = address - s.base;
    if (slot >= kSlots || s.sectionWritten[slot])
        return;
    s.sectionWritten[slot] = true;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06X", static_cast<unsigned>(address & 0xFFFFFF));
    uint32_t saved = g.LocationCounter;
    s_openSection(std::string(".config_") + digits + "_" + s.objectName, address, SCN_ABSOLUTE | SCN_ROMDATA);
    if (!g.Pass1)
        WriteSectionByte(static_cast<uint8_t>(ConfigRegisterValue(static_cast<int>(slot))));
    g.LocationCounter = address + 1;
    CloseSection();
    g.LocationCounter = saved;
}

// The object file's name without its directory, as the register sections
// end their names.
std::string s_objectBaseName()
{
    size_t cut = g.ObjectFileName.find_last_of("\\/");
    std::string name = cut == std::string::npos ? g.ObjectFileName : g.ObjectFileName.substr(cut + 1);
    return UpperCase(name.substr(0, kNameMax));
}

}  // namespace

void ResetConfigState() { s_state() = ConfigState(); }

int32_t ConfigRegisterValue(int slot)
{
    const ConfigState &s = s_state();
    if (slot < 0 || slot >= kSlots || !s.slotUsed[slot])
        return -1;
    int32_t v = 0;
    for (const SettingState &st : s.slots[slot])
        v |= st.bits;
    return v;
}

bool ApplyConfigSetting(const std::string &given, uint32_t &address)
{
    ConfigState &s = s_state();
    if (!g.Pass1 && !s.secondPassApplied) {
        s.secondPassApplied = true;
        for (auto &list : s.slots)
            for (SettingState &st : list)
                st.set = false;
    }
    std::string text = UpperCase(given);
    size_t eq = text.find('=');
    std::string name = text.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : text.substr(eq + 1);
    if (name.empty()) {
        ReportError(76, "configuration byte setting is missing");
        return false;
    }
    if (value.empty()) {
        ReportError(76, "value for configuration byte setting " + s_quoted(name));
        return false;
    }
    if (!s.part)
        return false;
    for (int r = 0; r < s.part->count; ++r) {
        const ConfigRegisterEntry &reg = s.part->registers[r];
        for (const ConfigSettingEntry *st = reg.settings; st->name[0]; ++st) {
            if (name != st->name)
                continue;
            const ConfigValueEntry *v = st->values;
            while (v->name[0] && value != v->name)
                ++v;
            if (!v->name[0]) {
                ReportError(76, "value " + s_quoted(value) + " not valid for setting " + s_quoted(name));
                return false;
            }
            uint32_t slot = reg.address - s.base;
            for (SettingState &state : s.slots[slot < kSlots ? slot : 0])
                if (state.name == name) {
                    if (state.set) {
                        ReportError(76, "multiple definitions found for setting " + s_quoted(name));
                        return false;
                    }
                    state.bits = static_cast<uint8_t>(v->value);
                    state.set = true;
                }
            address = reg.address;
            return true;
        }
    }
    ReportError(76, "setting " + s_quoted(name) + " not found for the processor " + g.ProcessorName);
    return false;
}

void ConfigDirective(const std::string &operand)
{
    ConfigState &s = s_state();
    if (g.GenericRusk) {
        ReportError(76, "directives must be used for a specific device");
        return;
    }
    if (!g.Pass1) {
        s.configSeen = true;
        if (s.oldConfigSeen) {
            ReportError(77, "");
            return;
        }
    }
    if (g.Family == FAMILY_NONE)
        return;
    if (g.Pass1 && !s.part && !s.notFound) {
        s.part = LookupConfigPart(kBrandPrefix + g.ProcessorName);
        if (s.part) {
            s_buildState(*s.part);
            if (g.ObjectMode)
                s.objectName = s_objectBaseName();
        } else {
            s.notFound = true;
        }
    }
    if (!g.Pass1 && !s.sectionsCleared) {
        s.sectionsCleared = true;
        std::fill(std::begin(s.sectionWritten), std::end(s.sectionWritten), false);
    }
    if (!s.part) {
        ReportError(76, "processor " + s_quoted(g.ProcessorName) + " is invalid for CONFIG directive");
        return;
    }
    size_t pos = 0;
    while (true) {
        size_t comma = operand.find(',', pos);
        std::string item = TrimBlanks(operand.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        if (item.empty()) {
            if ((comma != std::string::npos || !TrimBlanks(operand).empty()) && !s.itemFailed)
                ReportError(76, "missing setting=value pair in parameter list");
            break;
        }
        if (item.find('=') == std::string::npos) {
            ReportError(76, "missing \"=\" in parameter " + s_quoted(item));
            s.itemFailed = true;
            break;
        }
        uint32_t address = 0;
        if (!ApplyConfigSetting(s_withoutBlanks(item), address)) {
            s.itemFailed = true;
            break;
        }
        if (g.ObjectMode)
            s_writeRegisterSection(s, address);
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    // Absolute output: the first CONFIG of pass 2 stores every register's
    // final value (pass 1 has applied every setting).
    if (!g.ObjectMode && !g.Pass1 && !s.secondPassWritten) {
        s.secondPassWritten = true;
        const uint32_t saved = g.LocationCounter;
        for (int slot = 0; slot < kSlots; ++slot) {
            const int32_t value = ConfigRegisterValue(slot);
            if (value < 0)
                continue;
            g.LocationCounter = s.base + static_cast<uint32_t>(slot);
            EmitConfigByte(static_cast<uint32_t>(value));
        }
        g.LocationCounter = saved;
    }
}

void OldConfigDirective(const std::string &operand)
{
    ConfigState &s = s_state();
    if (!g.Pass1)
        s.oldConfigSeen = true;
    if (g.Family == FAMILY_NONE) {
        ReportError(31, "");
        return;
    }
    if (s.configSeen) {
        ReportError(77, "");
        return;
    }
    if (g.ConfigDirectiveOnly) {
        ReportError(78, "__CONFIG is not supported for the " + s_quoted(g.ProcessorName) + ".  Use CONFIG directive.");
        return;
    }
    bool nedd = g.Family == FAMILY_NEDD || g.Family == FAMILY_NEDD_MUL;
    if (nedd && !g.ObjectMode && (g.HexFormat == 2 || g.HexFormat == 6))
        ReportError(33, "");
    std::string first, rest;
    SplitOperands(operand, first, kLineMax, rest, kLineMax);
    int32_t address = -1, value;
    if (g.ConfigWithAddress) {
        address = EvaluateExpression(first, kLineMax, false);
        value = EvaluateExpression(rest, kLineMax, false);
    } else {
        value = EvaluateExpression(operand, kLineMax, false);
    }
    switch (g.Family) {
    case FAMILY_LORN: s_emitWords(".config", 0xFFF * 2, {value}); break;
    case FAMILY_MELL:
        if (g.ConfigWithAddress && address != 0x2007 && address != 0x2008) {
            ReportError(26, "not a valid config register address");
            return;
        }
        s_emitWords(!g.ConfigWithAddress ? ".config" : address == 0x2007 ? ".config1" : ".config2",
                    (g.ConfigWithAddress ? address : 0x2007) * 2, {value});
        break;
    case FAMILY_NEDD:
    case FAMILY_NEDD_MUL: s_emitWords(".config", 0xFE00 * 2, {value}); break;
    case FAMILY_RUSK:
        ReportWarning(30, "");
        if (address < 0x300000 || address > 0x3FFFFF) {
            ReportError(26, "not a valid config register address");
            return;
        }
        s_collectByte(s.config, address, static_cast<uint8_t>(value), ".config", 74);
        break;
    default: break;
    }
}

void IdlocsDirective(const std::string &operand)
{
    ConfigState &s = s_state();
    if (g.Family == FAMILY_NONE) {
        ReportError(31, "");
        return;
    }
    if (g.Family == FAMILY_NEDD || g.Family == FAMILY_NEDD_MUL) {
        ReportError(23, "Not valid for this processor");
        return;
    }
    if (g.Family == FAMILY_RUSK) {
        std::string first, rest;
        SplitOperands(operand, first, kLineMax, rest, kLineMax);
        int32_t address = EvaluateExpression(first, kLineMax, false);
        int32_t value = EvaluateExpression(rest, kLineMax, false);
        if (address < 0x200000 || address > 0x200007) {
            ReportError(26, "not a valid ID location");
            return;
        }
        if (value < 0 || value > 255) {
            ReportMessage(4, RadixText(value));
            value &= 0xFF;
        }
        s_collectByte(s.idlocs, address, static_cast<uint8_t>(value), ".idlocs", 75);
        return;
    }
    if (g.Family != FAMILY_LORN && g.Family != FAMILY_MELL)
        return;
    int32_t value = EvaluateExpression(operand, kLineMax, false);
    if (value < 0 || value > 0xFFFF) {
        ReportMessage(4, RadixText(value));
        value &= 0xFFFF;
    }
    std::vector<int32_t> digits;
    for (int shift = 12; shift >= 0; shift -= 4)
        digits.push_back((value >> shift) & 0xF);
    s_emitWords(".idlocs", (g.Family == FAMILY_LORN ? g.MaxRom + 1 : 0x2000) * 2, digits);
}

}  // namespace kvasm
