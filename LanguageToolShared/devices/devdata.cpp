// Reader of the device data file: a line-oriented parse into value sets,
// byte kinds, layouts and devices, then the expansion of every device's
// layout into its bytes.
#include "devdata.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace devdata {

namespace {

// The number counts from the lowest bit of whichever setting uses the value, so one value set can
// serve settings at different positions. It is shifted into place in expand().
struct RawValue {
    std::string name, description;
    uint32_t number;
    int line;
};

// The value set is held by key and resolved after the last line is read, so a set may stand below
// the byte that uses it.
struct RawSetting {
    std::string name, valueSet, description;
    uint32_t mask;
    int line;
};

struct RawByte {
    uint32_t defaultValue;
    std::vector<RawSetting> settings;
};

// The kind is a byte key, looked up in expand(). The line is kept so that an unknown key can still
// be reported where it was written.
struct RawEntry {
    uint32_t offset;
    std::string kind;
    int line;
};

// One line split into words; a quoted word keeps its blanks.
struct Line {
    int number = 0;
    bool indented = false;
    std::vector<std::string> words;
    std::vector<bool> quoted;
};

// read() puts the path and a colon in front, so a fault in a file reads as path:LINE: message.
std::string at(int line, const std::string &message)
{
    return std::to_string(line) + ": " + message;
}

// Words end at blanks, a '#' or a quote. The line ON 1 "a b" gives the words ON, 1 and a b, with
// the quoted flags false, false, true; the two vectors grow together and share their index.
bool splitLine(const std::string &text, int number, Line &out, std::string &error)
{
    out = Line();
    out.number = number;
    // Taken from the raw first character, since the loop below drops blanks. This flag alone
    // decides whether run() treats the line as a block's entry or as a header.
    out.indented = !text.empty() && (text[0] == ' ' || text[0] == '\t');
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // The carriage return counts as a blank because read() opens the file in binary mode,
        // where CRLF line ends arrive unchanged.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // There is no escape: the word runs to the next quote, and a '#' before that is part
            // of the text.
            const size_t end = text.find('"', i + 1);
            if (end == std::string::npos) {
                error = at(number, "unterminated description");
                return false;
            }
            out.words.push_back(text.substr(i + 1, end - i - 1));
            out.quoted.push_back(true);
            i = end + 1;
        } else {
            size_t end = i;
            while (end < text.size() && text[end] != ' ' && text[end] != '\t' &&
                   text[end] != '\r' && text[end] != '#' && text[end] != '"')
                ++end;
            out.words.push_back(text.substr(i, end - i));
            out.quoted.push_back(false);
            i = end;
        }
    }
    return true;
}

// Reads a whole word as a number from 0 to limit and leaves value alone on failure. Base 0 takes
// decimal, 0x for hexadecimal and a leading 0 for octal, so 010 is 8.
bool number(const std::string &word, uint32_t limit, uint32_t &value)
{
    // strtoull would accept leading blanks and signs and wrap -1 to a huge number; asking for a
    // digit first keeps those out.
    if (word.empty() || !std::isdigit(static_cast<unsigned char>(word[0])))
        return false;
    char *end = nullptr;
    const unsigned long long v = std::strtoull(word.c_str(), &end, 0);
    // A rest such as the x in 12x leaves end short of the terminator. Overflow returns the largest
    // unsigned long long, which is above any 32-bit limit and so fails here too.
    if (*end != '\0' || v > limit)
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

// A digit may come first, unlike in a C identifier: device names such as 9R6416 and value names
// such as 4 depend on it.
bool isName(const std::string &word)
{
    if (word.empty())
        return false;
    for (char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// Checks that a line has `count` words, the quoted ones where `pattern` has
// a 'q' and plain ones where it has a 'w'.
bool shape(const Line &l, const char *pattern, const char *what, std::string &error)
{
    const std::string p = pattern;
    // The count is compared first, so the loop never indexes past the words, and callers may use
    // their fixed indexes once this returns true.
    bool ok = l.words.size() == p.size();
    for (size_t i = 0; ok && i < p.size(); ++i)
        ok = l.quoted[i] == (p[i] == 'q');
    if (!ok)
        error = at(l.number, std::string("expected ") + what);
    return ok;
}

// For 0x18 this is 3. A mask with none of the low eight bits gives 8, which entry() rules out for
// settings by refusing a zero mask.
unsigned lowestBit(uint32_t mask)
{
    unsigned shift = 0;
    while (shift < 8 && !(mask & (1u << shift)))
        ++shift;
    return shift;
}

// Moved down to bit 0, a single run is one less than a power of two, so adding one clears it: 0x18
// becomes 3, and 3 & 4 is 0. 0x05 stays 5, and 5 & 6 is 4, so it is refused.
bool contiguous(uint32_t mask)
{
    const uint32_t run = mask >> lowestBit(mask);
    return (run & (run + 1)) == 0;
}

// Works in two passes. The lines are first gathered into raw records with keys unresolved, then
// expand() checks the references and builds the devices. The maps are never cleared, so one object
// serves one run().
class Parser {
public:
    bool run(const std::string &text, DeviceData &out, std::string &error);

private:
    bool header(const Line &l, std::string &error);
    bool processor(const Line &l, std::string &error);
    bool entry(const Line &l, std::string &error);
    bool checkByte(const std::string &key, const RawByte &b, int line, std::string &error);
    bool expand(DeviceData &out, std::string &error);

    // The block that indented lines belong to. cBlock picks the map and cKey the entry in it;
    // header() sets both together, and a device or processor line closes the block.
    enum class Block { None, Values, Byte, Layout };
    Block cBlock = Block::None;
    std::string cKey;
    int cBlockLine = 0;

    std::map<std::string, std::vector<RawValue>> cValues;
    std::map<std::string, RawByte> cBytes;
    // Where each byte was defined, for faults in its default, which belong to the byte's line and
    // not to a setting's.
    std::map<std::string, int> cByteLines;
    std::map<std::string, std::vector<RawEntry>> cLayouts;
    // The maps sort by key, so these lists keep the order of the file for the generated names.
    std::vector<std::string> cValueOrder, cByteOrder, cLayoutOrder;
    struct RawDevice {
        std::string name, layout;
        uint32_t base;
        int line;
    };
    std::vector<RawDevice> cDevices;
    std::vector<ProcessorRecord> cProcessors;
};

// Handles an unindented line: opens a block, or stores a device or processor that fits on one
// line. False means error is set and the parse stops.
bool Parser::header(const Line &l, std::string &error)
{
    const std::string &keyword = l.words[0];
    auto fresh = [&](bool taken, const char *what) {
        if (l.words.size() >= 2 && taken) {
            error = at(l.number, std::string(what) + " '" + l.words[1] + "' defined twice");
            return false;
        }
        return true;
    };
    cBlockLine = l.number;
    if (keyword == "values") {
        // The shape has to be tested first: the short circuit keeps words[1] from being read on a
        // line that has no second word.
        if (!shape(l, "ww", "values KEY", error) || !fresh(cValues.count(l.words[1]), "value set"))
            return false;
        cBlock = Block::Values;
        cKey = l.words[1];
        // Indexing creates the empty set at once, so a second header with this key is caught, and
        // run() can find a set that never got a value.
        cValues[cKey];
        cValueOrder.push_back(cKey);
        return true;
    }
    if (keyword == "byte") {
        uint32_t def = 0;
        if (!shape(l, "www", "byte KEY DEFAULT", error) || !fresh(cBytes.count(l.words[1]), "byte"))
            return false;
        // A byte needs no settings below it; its default then still goes into the device's table.
        if (!number(l.words[2], 0xFF, def)) {
            error = at(l.number, "default '" + l.words[2] + "' is not a byte");
            return false;
        }
        cBlock = Block::Byte;
        cKey = l.words[1];
        cBytes[cKey].defaultValue = def;
        cByteLines[cKey] = l.number;
        cByteOrder.push_back(cKey);
        return true;
    }
    if (keyword == "layout") {
        if (!shape(l, "ww", "layout KEY", error) || !fresh(cLayouts.count(l.words[1]), "layout"))
            return false;
        cBlock = Block::Layout;
        cKey = l.words[1];
        cLayouts[cKey];
        cLayoutOrder.push_back(cKey);
        return true;
    }
    if (keyword == "device") {
        uint32_t base = 0;
        if (!shape(l, "wwww", "device NAME BASE LAYOUT", error))
            return false;
        if (!number(l.words[2], 0x3FFFFF, base)) {
            error = at(l.number, "base address '" + l.words[2] + "' is not a program-memory address");
            return false;
        }
        // Names are compared exactly, as DeviceData::device() does, which returns the first match
        // and so relies on there being one.
        for (const RawDevice &d : cDevices)
            if (d.name == l.words[1]) {
                error = at(l.number, "device '" + d.name + "' listed twice");
                return false;
            }
        // The layout key is stored unchecked, since the layout may follow later in the file;
        // expand() resolves it.
        cDevices.push_back({l.words[1], l.words[3], base, l.number});
        cBlock = Block::None;
        return true;
    }
    if (keyword == "processor")
        return processor(l, error);
    error = at(l.number, "unknown keyword '" + keyword + "'");
    return false;
}

// Reads one record of twelve fields after the keyword. The record stands alone: its name is not
// compared with the device lines here.
bool Parser::processor(const Line &l, std::string &error)
{
    static const char *const kFamilies[] = {"Lorn", "Mell", "Nedd", "NeddMul", "Data8", "Data16", "Rusk"};
    if (!shape(l, "wwwwwwwwwwwww",
               "processor NAME LISTED TYPE FAMILY MAXROM MAXRAM BANKS EEPROM SPLIT EXT CFGADDR CFGONLY", error))
        return false;
    ProcessorRecord p;
    p.name = l.words[1];
    p.line = l.number;
    p.family = l.words[4];
    uint32_t listed = 0, type = 0, ext = 0, withAddress = 0, only = 0;
    // The chain stops at the first bad field, leaving later ones at their old values, so nothing
    // may be used before ok is tested. The limits also make the narrowing below lossless, such as
    // 0xFFFF for the 16-bit type.
    bool ok = isName(p.name) && p.name.size() <= 8 && number(l.words[2], 1, listed) &&
              number(l.words[3], 0xFFFF, type) && number(l.words[5], 0x1FFFFF, p.maxRom) &&
              number(l.words[6], 0xFFF, p.maxRam) && number(l.words[7], 16, p.banks) &&
              number(l.words[8], 0xFFFF, p.maxEeprom) && number(l.words[9], 0xFF, p.accessSplit) &&
              number(l.words[10], 1, ext) && number(l.words[11], 1, withAddress) && number(l.words[12], 1, only);
    if (!ok || std::find(std::begin(kFamilies), std::end(kFamilies), p.family) == std::end(kFamilies)) {
        error = at(l.number, "bad processor record '" + p.name + "'");
        return false;
    }
    for (const ProcessorRecord &q : cProcessors)
        if (q.name == p.name) {
            error = at(l.number, "processor '" + p.name + "' listed twice");
            return false;
        }
    p.listed = listed != 0;
    p.type = static_cast<uint16_t>(type);
    p.extended = ext != 0;
    p.configWithAddress = withAddress != 0;
    p.configDirectiveOnly = only != 0;
    cProcessors.push_back(p);
    cBlock = Block::None;
    return true;
}

// Adds an indented line to the open block. Checks that need other blocks wait for checkByte() and
// expand(), because those blocks may not have been read yet.
bool Parser::entry(const Line &l, std::string &error)
{
    switch (cBlock) {
    case Block::None:
        error = at(l.number, "indented line outside a block");
        return false;
    case Block::Values: {
        uint32_t n = 0;
        if (!shape(l, "wwq", "NAME NUMBER \"description\"", error))
            return false;
        if (!isName(l.words[0]) || !number(l.words[1], 0xFF, n)) {
            error = at(l.number, "bad value '" + l.words[0] + " " + l.words[1] + "'");
            return false;
        }
        // Distinct numbers keep the way back from a byte to a value name unambiguous. The message
        // gives the new name first and then the earlier one it collides with.
        for (const RawValue &v : cValues[cKey])
            if (v.name == l.words[0] || v.number == n) {
                error = at(l.number, "value '" + l.words[0] + "' repeats a name or number of '" +
                                         v.name + "'");
                return false;
            }
        cValues[cKey].push_back({l.words[0], l.words[2], n, l.number});
        return true;
    }
    case Block::Byte: {
        uint32_t mask = 0;
        if (!shape(l, "wwwq", "SETTING MASK VALUES \"description\"", error))
            return false;
        // A zero mask would leave lowestBit() nothing to find and the setting no bits to hold a
        // value.
        if (!isName(l.words[0]) || !number(l.words[1], 0xFF, mask) || mask == 0) {
            error = at(l.number, "bad setting '" + l.words[0] + " " + l.words[1] + "'");
            return false;
        }
        cBytes[cKey].settings.push_back({l.words[0], l.words[2], l.words[3], mask, l.number});
        return true;
    }
    case Block::Layout: {
        uint32_t offset = 0;
        if (!shape(l, "ww", "OFFSET BYTE", error))
            return false;
        if (!number(l.words[0], 15, offset)) {
            error = at(l.number, "offset '" + l.words[0] + "' is not 0 to 15");
            return false;
        }
        std::vector<RawEntry> &entries = cLayouts[cKey];
        // Demanding a strict rise also refuses a repeated offset, so a device's addresses come out
        // unique and sorted without a sort.
        if (!entries.empty() && entries.back().offset >= offset) {
            error = at(l.number, "offsets must ascend");
            return false;
        }
        entries.push_back({offset, l.words[1], l.number});
        return true;
    }
    }
    return false;
}

// Checks a byte kind against the value sets it names, once for the kind and not per device. The
// parameter line is the byte's own and serves faults in the default; other faults use the
// setting's line.
bool Parser::checkByte(const std::string &key, const RawByte &b, int line, std::string &error)
{
    uint32_t used = 0;
    for (const RawSetting &s : b.settings) {
        auto values = cValues.find(s.valueSet);
        if (values == cValues.end()) {
            error = at(s.line, "unknown value set '" + s.valueSet + "'");
            return false;
        }
        if (!contiguous(s.mask)) {
            error = at(s.line, "the bits of " + s.name + " are not one run");
            return false;
        }
        // used collects the bits taken so far: after 0x01 and 0x18 it is 0x19, and a further mask
        // of 0x10 would collide.
        if (used & s.mask) {
            error = at(s.line, "the bits of " + s.name + " overlap another setting");
            return false;
        }
        used |= s.mask;
        // Elements are compared by address so that a setting does not match itself.
        for (const RawSetting &o : b.settings)
            if (&o != &s && o.name == s.name) {
                error = at(s.line, "setting " + s.name + " twice in byte " + key);
                return false;
            }
        const unsigned shift = lowestBit(s.mask);
        bool defaultFound = false;
        for (const RawValue &v : values->second) {
            // For mask 0x01 the shift is 0, and the number 2 leaves bit 1 outside the mask, so it
            // is refused. This check belongs to the pair, as the same set may fit a wider setting.
            if (((v.number << shift) & ~s.mask) != 0) {
                error = at(s.line, "value " + v.name + " does not fit the bits of " + s.name);
                return false;
            }
            // With default 0x11 and mask 0x18 the masked bits are 0x10, which the number 2 shifted
            // by 3 matches.
            defaultFound = defaultFound || (v.number << shift) == (b.defaultValue & s.mask);
        }
        if (values->second.size() < 2) {
            error = at(s.line, "setting " + s.name + " needs two values or more");
            return false;
        }
        if (!defaultFound) {
            error = at(line, "the default of byte " + key + " is no value of " + s.name);
            return false;
        }
    }
    return true;
}

// Builds the per-device tables. Byte kinds and layouts are checked first, including those no
// device uses. A fault there leaves out untouched, while one in a device leaves it partly filled,
// so the result counts only on true.
bool Parser::expand(DeviceData &out, std::string &error)
{
    for (const std::string &key : cByteOrder)
        if (!checkByte(key, cBytes[key], cByteLines[key], error))
            return false;
    for (const auto &layout : cLayouts)
        for (const RawEntry &e : layout.second)
            if (!cBytes.count(e.kind)) {
                error = at(e.line, "unknown byte '" + e.kind + "'");
                return false;
            }
    out = DeviceData();
    out.valueSets = cValueOrder;
    out.byteKinds = cByteOrder;
    out.layouts = cLayoutOrder;
    for (const RawDevice &d : cDevices) {
        auto layout = cLayouts.find(d.layout);
        if (layout == cLayouts.end()) {
            error = at(d.line, "unknown layout '" + d.layout + "'");
            return false;
        }
        DeviceConfig dev;
        dev.name = d.name;
        dev.base = d.base;
        dev.layout = d.layout;
        dev.line = d.line;
        // Spans the whole device, because find() searches by setting name alone. checkByte() sees
        // one byte at a time and cannot catch a name shared by two bytes, nor a layout that uses
        // the same kind twice.
        std::set<std::string> names;
        for (const RawEntry &e : layout->second) {
            const RawByte &raw = cBytes[e.kind];
            ConfigByte byte;
            byte.address = d.base + e.offset;
            byte.defaultValue = static_cast<uint8_t>(raw.defaultValue);
            byte.kind = e.kind;
            for (const RawSetting &s : raw.settings) {
                if (!names.insert(s.name).second) {
                    error = at(d.line, "device " + d.name + " has setting " + s.name + " twice");
                    return false;
                }
                ConfigSetting setting;
                setting.name = s.name;
                setting.description = s.description;
                setting.mask = static_cast<uint8_t>(s.mask);
                setting.valueSet = s.valueSet;
                // Here the file's numbers become bits in position: number 2 under mask 0x18 is
                // stored as 0x10. checkByte() has shown that the shifted value fits the mask, so
                // the cast loses nothing.
                for (const RawValue &v : cValues[s.valueSet])
                    setting.values.push_back(
                        {v.name, v.description, static_cast<uint8_t>(v.number << lowestBit(s.mask))});
                byte.settings.push_back(setting);
            }
            dev.bytes.push_back(byte);
        }
        // A layout header without entries is accepted while reading and is refused once a device
        // uses it.
        if (dev.bytes.empty()) {
            error = at(d.line, "device " + d.name + " has no bytes");
            return false;
        }
        out.devices.push_back(dev);
    }
    return true;
}

// Stops at the first fault. Lines are counted from 1, blank ones included, so that the numbers
// match an editor's.
bool Parser::run(const std::string &text, DeviceData &out, std::string &error)
{
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        Line l;
        if (!splitLine(raw, number, l, error))
            return false;
        // Blank and comment lines are skipped before the indentation is looked at, so they neither
        // close a block nor count as entries.
        if (l.words.empty())
            continue;
        if (l.indented ? !entry(l, error) : !header(l, error))
            return false;
    }
    // Can be tested only after the last line, since values arrive one by one. It covers unused
    // sets too.
    for (const auto &v : cValues)
        if (v.second.empty()) {
            error = "value set '" + v.first + "' has no values";
            return false;
        }
    if (!expand(out, error))
        return false;
    // Must follow expand(), which replaces out with an empty DeviceData and would drop the
    // records.
    out.processors = cProcessors;
    return true;
}

} // namespace

// The results point into this object's vectors, so they last only as long as the device exists and
// its bytes are not changed. On false both pointers keep their old values.
bool DeviceConfig::find(const std::string &setting, const ConfigByte *&byte,
                        const ConfigSetting *&found) const
{
    for (const ConfigByte &b : bytes)
        for (const ConfigSetting &s : b.settings)
            if (s.name == setting) {
                byte = &b;
                found = &s;
                return true;
            }
    return false;
}

// Matches the name exactly, case included, and returns null when there is none. The pointer goes
// stale if devices is changed or the data is destroyed.
const DeviceConfig *DeviceData::device(const std::string &name) const
{
    for (const DeviceConfig &d : devices)
        if (d.name == name)
            return &d;
    return nullptr;
}

const ProcessorRecord *DeviceData::processor(const std::string &name) const
{
    for (const ProcessorRecord &p : processors)
        if (p.name == name)
            return &p;
    return nullptr;
}

// A new Parser for each call, so no keys or open block carry over from an earlier text.
bool parse(const std::string &text, DeviceData &out, std::string &error)
{
    Parser p;
    return p.run(text, out, error);
}

bool read(const std::string &path, DeviceData &out, std::string &error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!parse(text.str(), out, error)) {
        // Joined without a blank because the message begins with its line number, as in path:5:
        // message.
        error = path + ":" + error;
        return false;
    }
    return true;
}

} // namespace devdata
