// CONFIG, __CONFIG and __IDLOCS.
#include "Config.h"

#include <cstdio>
#include <vector>

#include "ConfigTable.h"
#include "Device.h"
#include "Diagnostics.h"
#include "Emit.h"
#include "ObjectModule.h"
#include "Options.h"
#include "Parse.h"
#include "RunState.h"
#include "ToolBox.h"
#include "Types.h"

namespace kvasm {

namespace {

// Turns the operands of the three configuration directives into the bytes and words of
// configuration memory. A CONFIG setting is looked up in the processor's database entry, kept as
// bits in slots_, one list per register, and ORed into the register's byte when that is written.
// Values given as numbers go straight out through emitWords or, on Rusk, byte by byte through
// collectByte. One object must serve both passes: the first records settings and pending bytes,
// the second writes from them. Whichever of CONFIG and __CONFIG comes second in pass 2 is refused
// through configSeen_ and oldConfigSeen_.
const char *const kBrandPrefix = "Tavo";

std::string s_quoted(const std::string &t) { return "\"" + t + "\""; }

std::string s_withoutBlanks(const std::string &t)
{
    std::string out;
    for (char c : t)
        if (c != ' ' && c != '\t')
            out += c;
    return out;
}

}  // namespace

// Fills slots_ with the register defaults, one entry per setting, so that a register the source
// sets only in part still has all its bits. Slots count from the first register's address: with a
// base of 0x300001, register 0x300003 has slot 2. ConfigDirective calls it once, since a second
// call would append every entry again.
void ConfigDirectives::buildState(const ConfigPartEntry &part)
{
    base_ = part.registers[0].address;
    for (int r = 0; r < part.count; ++r) {
        const ConfigRegisterEntry &reg = part.registers[r];
        uint32_t slot = reg.address - base_;
        if (slot >= kSlots)
            continue;
        std::vector<SettingState> &list = slots_[slot];
        uint32_t covered = 0;
        for (const ConfigSettingEntry *st = reg.settings; st->name[0]; ++st) {
            list.push_back({st->name, static_cast<uint8_t>(reg.defaultByte & st->mask), false});
            covered |= st->mask;
        }
        // Bits that belong to no setting keep their default in a nameless entry: a default of 0xFF
        // with 0x0F covered leaves 0xF0. ApplyConfigSetting refuses empty names, so these bits
        // cannot be changed.
        list.push_back({"", static_cast<uint8_t>(reg.defaultByte & ~covered), false});
        slotUsed_[slot] = true;
    }
}

// Object mode: ends the current section and opens an absolute one of the
// directive at the byte address; the location counter is left there.
void ConfigDirectives::openSection(const std::string &name, uint32_t address, uint32_t flags)
{
    sections_.EndSection();
    run_.LocationCounter = address;
    // The section's address counts in the device's own units: byte address 0x400E is passed as
    // word 0x2007 unless AddressUnit is 2.
    sections_.BeginSection(name, device_.AddressUnit == 2 ? address : address / 2, flags, false);
}

// Configuration or ID words of the word families at the byte address; in
// object mode in an absolute code section of their own, which is closed
// again, leaving no section open.
void ConfigDirectives::emitWords(const char *section, uint32_t address, const std::vector<int32_t> &words)
{
    uint32_t saved = run_.LocationCounter;
    if (options_.ObjectMode)
        openSection(section, address, SCN_ABSOLUTE | SCN_CODE);
    run_.LocationCounter = address;
    MakeLocationText(run_, device_);
    emitter_.StoringConfigWords = true;
    for (int32_t w : words)
        emitter_.EmitWord(w);
    emitter_.StoringConfigWords = false;
    if (options_.ObjectMode)
        sections_.CloseSection();
    run_.LocationCounter = saved;
}

// A Rusk byte of __CONFIG or __IDLOCS: collected in the first pass, written
// as a word in the second once both bytes of the word are in. In object
// mode the words go to one absolute code section, opened at the first byte
// of each pass; it is closed at once in the first pass and once nothing is
// pending in the second, so that no section stays open after the bytes.
void ConfigDirectives::collectByte(ByteCollector &c, int32_t address, uint8_t value, const char *section,
                                   int orderError)
{
    // The low four address bits pick the slot and clearing bit 0 gives the word: 0x300001 is slot
    // 1 of the word at 0x300000.
    int slot = address & 0xF;
    int32_t wordAddress = address & ~1;
    uint32_t saved = run_.LocationCounter;
    bool opened = false;
    // sectionPass starts at 0, so the first byte of pass 1 opens the section, and the first byte
    // of pass 2 finds 1 and opens it again.
    if (options_.ObjectMode && c.sectionPass != (run_.Pass1 ? 1 : 2)) {
        c.sectionPass = (run_.Pass1 ? 1 : 2);
        openSection(section, static_cast<uint32_t>(wordAddress), SCN_ABSOLUTE | SCN_CODE);
        opened = true;
    }
    c.bytes[slot] = value;
    if (run_.Pass1) {
        // An address given twice counts once, or pendingCount would not come back to zero in pass
        // 2.
        if (!c.pending[slot]) {
            c.pending[slot] = true;
            ++c.pendingCount;
        }
        if (opened)
            sections_.CloseSection();
        run_.LocationCounter = saved;
        return;
    }
    if (c.pending[slot]) {
        c.pending[slot] = false;
        --c.pendingCount;
    }
    // slot ^ 1 is the other byte of the word. While it is still to come, the line lists its
    // address and no word; if pass 1 never saw it, the word goes out at once with 0xFF in that
    // half.
    if (c.pending[slot ^ 1] && c.pendingCount != 0) {
        run_.LocationCounter = static_cast<uint32_t>(address);
        MakeLocationText(run_, device_);
        run_.LocationCounter = saved;
        return;
    }
    int even = slot & ~1;
    bool gap = options_.ObjectMode && c.lastAddress >= 0;
    // Filling starts after the last word written: with 0x300000 written and 0x300006 next, filler
    // goes to 0x300002 and 0x300004. A word at or below the last one starts at itself, so the loop
    // below does not run and the order error is reported instead.
    int32_t from = gap && wordAddress > c.lastAddress ? c.lastAddress + 2 : wordAddress;
    run_.LocationCounter = static_cast<uint32_t>(from);
    MakeLocationText(run_, device_);
    emitter_.StoringConfigWords = true;
    if (gap) {
        if (wordAddress <= c.lastAddress)
            diag_.ReportError(orderError, "");
        // One filler word per address, also where none can be stored (no
        // section open): the gap is filled or reported word by word.
        for (int32_t at = from; at < wordAddress; at += 2) {
            run_.LocationCounter = static_cast<uint32_t>(at);
            emitter_.EmitWord(0xFFFF);
        }
    }
    run_.LocationCounter = static_cast<uint32_t>(wordAddress);
    // The odd address is the high byte: 0x22 at 0x300001 and 0xFF at 0x300000 give 0x22FF.
    emitter_.EmitWord((c.bytes[even + 1] << 8) + c.bytes[even]);
    emitter_.StoringConfigWords = false;
    c.lastAddress = wordAddress;
    if (options_.ObjectMode && c.pendingCount == 0)
        sections_.CloseSection();
    run_.LocationCounter = saved;
}

// Object mode: the one-byte absolute section of a configuration register,
// once per register and pass; the second pass writes the register's final
// value. No section is left open.
void ConfigDirectives::writeRegisterSection(uint32_t address)
{
    uint32_t slot = address - base_;
    // ConfigDirective comes here once per applied item, so a register with several settings comes
    // several times; the flag keeps its section single.
    if (slot >= kSlots || sectionWritten_[slot])
        return;
    sectionWritten_[slot] = true;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06X", static_cast<unsigned>(address & 0xFFFFFF));
    uint32_t saved = run_.LocationCounter;
    openSection(std::string(".config_") + digits + "_" + objectName_, address, SCN_ABSOLUTE | SCN_ROMDATA);
    if (!run_.Pass1)
        emitter_.EmitConfigByte(static_cast<uint32_t>(ConfigRegisterValue(static_cast<int>(slot))));
    // Set by hand because pass 1 emits nothing: the section must be one byte long in both passes.
    run_.LocationCounter = address + 1;
    sections_.CloseSection();
    run_.LocationCounter = saved;
}

// The object file's name without its directory, as the register sections
// end their names.
std::string ConfigDirectives::objectBaseName() const
{
    size_t cut = options_.ObjectFileName.find_last_of("\\/");
    std::string name = cut == std::string::npos ? options_.ObjectFileName : options_.ObjectFileName.substr(cut + 1);
    return UpperCase(name.substr(0, kNameMax));
}

int32_t ConfigDirectives::ConfigRegisterValue(int slot) const
{
    if (slot < 0 || slot >= kSlots || !slotUsed_[slot])
        return -1;
    int32_t v = 0;
    for (const SettingState &st : slots_[slot])
        v |= st.bits;
    return v;
}

bool ConfigDirectives::ApplyConfigSetting(const std::string &given, uint32_t &address)
{
    // Pass 1 left `set` true on everything it applied; unless the flags are dropped once here,
    // each setting would count as a repeat in pass 2. The bits stay, so from the first CONFIG of
    // pass 2 the registers already have their final values.
    if (!run_.Pass1 && !secondPassApplied_) {
        secondPassApplied_ = true;
        for (auto &list : slots_)
            for (SettingState &st : list)
                st.set = false;
    }
    std::string text = UpperCase(given);
    size_t eq = text.find('=');
    std::string name = text.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : text.substr(eq + 1);
    if (name.empty()) {
        // The number is listed with 100 added: 76 appears as Error[176].
        diag_.ReportError(76, "configuration byte setting is missing");
        return false;
    }
    if (value.empty()) {
        diag_.ReportError(76, "value for configuration byte setting " + s_quoted(name));
        return false;
    }
    if (!part_)
        return false;
    for (int r = 0; r < part_->count; ++r) {
        const ConfigRegisterEntry &reg = part_->registers[r];
        for (const ConfigSettingEntry *st = reg.settings; st->name[0]; ++st) {
            if (name != st->name)
                continue;
            const ConfigValueEntry *v = st->values;
            // The list ends at an entry with an empty name, so a value that matches nothing stops
            // there and is refused.
            while (v->name[0] && value != v->name)
                ++v;
            if (!v->name[0]) {
                diag_.ReportError(76, "value " + s_quoted(value) + " not valid for setting " + s_quoted(name));
                return false;
            }
            uint32_t slot = reg.address - base_;
            for (SettingState &state : slots_[slot < kSlots ? slot : 0])
                if (state.name == name) {
                    if (state.set) {
                        diag_.ReportError(76, "multiple definitions found for setting " + s_quoted(name));
                        return false;
                    }
                    // Stored without shifting, so the database value must already stand at the
                    // setting's bit positions for ConfigRegisterValue to OR it in.
                    state.bits = static_cast<uint8_t>(v->value);
                    state.set = true;
                }
            address = reg.address;
            return true;
        }
    }
    diag_.ReportError(76, "setting " + s_quoted(name) + " not found for the processor " + device_.ProcessorName);
    return false;
}

// Reads the comma-separated NAME=VALUE list and stops at the first item that fails. In object mode
// an applied item writes its register's section at once; in absolute output the first call of pass
// 2 writes all registers together after its list.
void ConfigDirectives::ConfigDirective(const std::string &operand)
{
    if (device_.GenericRusk) {
        diag_.ReportError(76, "directives must be used for a specific device");
        return;
    }
    if (!run_.Pass1) {
        configSeen_ = true;
        if (oldConfigSeen_) {
            diag_.ReportError(77, "");
            return;
        }
    }
    if (!device_.ProcessorSelected())
        return;
    // One lookup serves the whole run; notFound_ keeps a failed one from being repeated at the
    // next CONFIG line.
    if (run_.Pass1 && !part_ && !notFound_) {
        part_ = LookupConfigPart(kBrandPrefix + device_.ProcessorName);
        if (part_) {
            buildState(*part_);
            if (options_.ObjectMode)
                objectName_ = objectBaseName();
        } else {
            notFound_ = true;
        }
    }
    if (!run_.Pass1 && !sectionsCleared_) {
        sectionsCleared_ = true;
        // Pass 1 marked every register it opened; without the reset pass 2 would open no section
        // for them and write no byte.
        std::fill(std::begin(sectionWritten_), std::end(sectionWritten_), false);
    }
    if (!part_) {
        diag_.ReportError(76, "processor " + s_quoted(device_.ProcessorName) + " is invalid for CONFIG directive");
        return;
    }
    size_t pos = 0;
    while (true) {
        size_t comma = operand.find(',', pos);
        std::string item =
            TrimBlanks(operand.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        if (item.empty()) {
            // An empty item beside a comma is an error, while a wholly blank operand passes
            // silently. "PWRT=ON," fails on its second round, where the item is empty and the
            // operand is not. Once an item was refused, itemFailed_ mutes this error for the rest
            // of the run.
            if ((comma != std::string::npos || !TrimBlanks(operand).empty()) && !itemFailed_)
                diag_.ReportError(76, "missing setting=value pair in parameter list");
            break;
        }
        if (item.find('=') == std::string::npos) {
            diag_.ReportError(76, "missing \"=\" in parameter " + s_quoted(item));
            itemFailed_ = true;
            break;
        }
        uint32_t address = 0;
        if (!ApplyConfigSetting(s_withoutBlanks(item), address)) {
            itemFailed_ = true;
            break;
        }
        if (options_.ObjectMode)
            writeRegisterSection(address);
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    // Absolute output: the first CONFIG of pass 2 stores every register's
    // final value (pass 1 has applied every setting).
    if (!options_.ObjectMode && !run_.Pass1 && !secondPassWritten_) {
        // Also reached when an item above was refused. Later CONFIG lines of the pass find the
        // flag set, which keeps each byte in the output once.
        secondPassWritten_ = true;
        const uint32_t saved = run_.LocationCounter;
        bool refused = false;
        for (int slot = 0; slot < kSlots; ++slot) {
            const int32_t value = ConfigRegisterValue(slot);
            if (value < 0)
                continue;
            const uint32_t address = base_ + static_cast<uint32_t>(slot);
            // A register the hex format cannot reach is refused once, as
            // __CONFIG's words are: its byte would land on the code.
            if (!emitter_.HexFormatReaches(address)) {
                if (!refused)
                    diag_.ReportError(33, "");
                refused = true;
                continue;
            }
            run_.LocationCounter = address;
            emitter_.EmitConfigByte(static_cast<uint32_t>(value));
        }
        run_.LocationCounter = saved;
    }
}

void ConfigDirectives::OldConfigDirective(const std::string &operand)
{
    if (!run_.Pass1)
        oldConfigSeen_ = true;
    if (!device_.ProcessorSelected()) {
        diag_.ReportError(31, "");
        return;
    }
    if (configSeen_) {
        diag_.ReportError(77, "");
        return;
    }
    if (device_.ConfigDirectiveOnly) {
        diag_.ReportError(78, "__CONFIG is not supported for the " + s_quoted(device_.ProcessorName) +
                                  ".  Use CONFIG directive.");
        return;
    }
    bool nedd = device_.Family == KD_FAMILY_NEDD;
    if (nedd && !options_.ObjectMode && (options_.HexFormat == HEX_INHX8M || options_.HexFormat == HEX_SRECORD))
        diag_.ReportError(33, "");
    std::string first, rest;
    SplitOperands(operand, first, kLineMax, rest, kLineMax);
    int32_t address = -1, value;
    if (device_.ConfigWithAddress) {
        address = eval_.EvaluateExpression(first, kLineMax, false);
        value = eval_.EvaluateExpression(rest, kLineMax, false);
    } else {
        value = eval_.EvaluateExpression(operand, kLineMax, false);
    }
    // The addresses below are in words and emitWords takes bytes, hence the doubling: Mell's
    // 0x2007 goes in as 0x400E and is listed as 2007.
    switch (device_.Family) {
    case KD_FAMILY_LORN: emitWords(".config", 0xFFF * 2, {value}); break;
    case KD_FAMILY_MELL:
        if (device_.ConfigWithAddress && address != 0x2007 && address != 0x2008) {
            diag_.ReportError(26, "not a valid config register address");
            return;
        }
        emitWords(!device_.ConfigWithAddress ? ".config" : address == 0x2007 ? ".config1" : ".config2",
                    (device_.ConfigWithAddress ? address : 0x2007) * 2, {value});
        break;
    case KD_FAMILY_NEDD: emitWords(".config", 0xFE00 * 2, {value}); break;
    case KD_FAMILY_RUSK:
        diag_.ReportWarning(30, "");
        if (address < 0x300000 || address > 0x3FFFFF) {
            diag_.ReportError(26, "not a valid config register address");
            return;
        }
        collectByte(config_, address, static_cast<uint8_t>(value), ".config", 74);
        break;
    default: break;
    }
}

void ConfigDirectives::IdlocsDirective(const std::string &operand)
{
    if (!device_.ProcessorSelected()) {
        diag_.ReportError(31, "");
        return;
    }
    if (device_.Family == KD_FAMILY_NEDD) {
        diag_.ReportError(23, "Not valid for this processor");
        return;
    }
    if (device_.Family == KD_FAMILY_RUSK) {
        std::string first, rest;
        SplitOperands(operand, first, kLineMax, rest, kLineMax);
        int32_t address = eval_.EvaluateExpression(first, kLineMax, false);
        int32_t value = eval_.EvaluateExpression(rest, kLineMax, false);
        if (address < 0x200000 || address > 0x200007) {
            diag_.ReportError(26, "not a valid ID location");
            return;
        }
        // Out of range is a message, not an error, and the low byte goes on: -1 is stored as 255
        // and 256 as 0.
        if (value < 0 || value > 255) {
            diag_.ReportMessage(4, diag_.RadixText(value));
            value &= 0xFF;
        }
        collectByte(idlocs_, address, static_cast<uint8_t>(value), ".idlocs", 75);
        return;
    }
    if (device_.Family != KD_FAMILY_LORN && device_.Family != KD_FAMILY_MELL)
        return;
    int32_t value = eval_.EvaluateExpression(operand, kLineMax, false);
    if (value < 0 || value > 0xFFFF) {
        diag_.ReportMessage(4, diag_.RadixText(value));
        value &= 0xFFFF;
    }
    // Each hex digit gets a word of its own, highest first: 0x1234 becomes 1, 2, 3, 4 in four
    // successive words.
    std::vector<int32_t> digits;
    for (int shift = 12; shift >= 0; shift -= 4)
        digits.push_back((value >> shift) & 0xF);
    // Lorn's ID words follow the last program word, at 0x100 when MaxRom is 0xFF; Mell's start at
    // word 0x2000.
    emitWords(".idlocs", (device_.Family == KD_FAMILY_LORN ? device_.MaxRom + 1 : 0x2000) * 2, digits);
}

}  // namespace kvasm
