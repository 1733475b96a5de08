// devgen: generates the compiler's configuration-byte tables, or the
// assembler's processor table and CONFIG settings database, from the device
// data file, a host tool run at build time.
//
//   devgen DATA OUTPUT.cpp
//   devgen --assembler DATA OUTPUT.cpp
//
// It checks the data against the device table (every device a Rusk device
// of that exact name, the extended-mode setting exactly on the devices with
// the extended instruction set, flash-kept bytes at the end of the device's
// program memory; a processor's type, family, extended instruction set and
// access split where the table knows the part) and against the shape the
// compiler, the assembler and their users rely on (the counts below); any
// difference is reported and fails the build, and no output is written.
//
// The output holds, in namespace devgen, constant tables: one byte table per
// device (a compilation changes a copy of its device's bytes) over the
// setting and value lists shared by every byte of a kind, and
// config_table(id, &count), indexed by device id.
#include "devdata.h"
#include "kdproc.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The shape of the tables.
const size_t DEVICES = 161;
const size_t TOTAL_BYTES = 1464;
const std::set<size_t> BYTES_PER_DEVICE = {4, 5, 6, 8, 10, 11, 12};
const size_t EMPTY_BYTES = 32;
const size_t MAX_SETTINGS_PER_BYTE = 8;
const size_t MAX_VALUES_PER_SETTING = 16;
const unsigned TWO_VALUED_PERCENT_MIN = 83, TWO_VALUED_PERCENT_MAX = 87;
const size_t IDS_WITHOUT_TABLE_IN_RANGE = 2;
const uint32_t CONFIG_SPACE = 0x300000;
const uint32_t CONFIG_SPACE_LAST = 0x30000D;
const uint32_t CONFIG_SPACE_HOLE = 0x300007;
const size_t FLASH_BYTES = 6;  // the first six of the program memory's last 8

// The names that settings and values use, all of them.
const char *const SETTING_NAMES[] = {
    "ADDRBW", "BBSIZ", "BOR", "BOREN", "BORV", "BW", "CCP2MUX", "CCP2MX", "CP", "CP0", "CP1",
    "CP2", "CP3", "CP4", "CP5", "CP6", "CP7", "CPB", "CPD", "CPUDIV", "DATABW", "DEBUG",
    "EASHFT", "EBTR", "EBTR0", "EBTR1", "EBTR2", "EBTR3", "EBTR4", "EBTR5", "EBTR6", "EBTR7",
    "EBTRB", "ECCPMX", "ETHLED", "EXCLKMX", "FCMEN", "FLTAMX", "FOSC", "FOSC2", "FSCM",
    "HFOFST", "HPOL", "ICPORT", "ICPRT", "IESO", "LPOL", "LPT1OSC", "LVP", "MCLRE", "MODE",
    "MSSPMSK", "OSC", "OSCS", "PBAD", "PBADEN", "PLLDIV", "PM", "PMPMX", "PWM4MX", "PWMPIN",
    "PWRT", "PWRTEN", "SSPMX", "STVR", "STVREN", "T1OSCMX", "USBDIV", "VREGEN", "WAIT", "WDPS",
    "WDT", "WDTEN", "WDTPS", "WINEN", "WRT0", "WRT1", "WRT2", "WRT3", "WRT4", "WRT5", "WRT6",
    "WRT7", "WRTB", "WRTC", "WRTD", "XINST"};
const size_t SETTING_NAME_COUNT = 87;

const char *const VALUE_NAMES[] = {
    "0", "1", "2", "3", "4", "5", "6", "8", "10", "12", "16", "18", "20", "21", "22", "25", "27",
    "28", "30", "32", "42", "43", "45", "46", "64", "128", "256", "512", "1024", "2048", "4096",
    "8192", "16384", "32768", "ADDR12BIT", "ADDR16BIT", "ADDR20BIT", "ADDR8BIT", "ALTERNATE",
    "ANA", "B3", "BB1K", "BB256", "BB2K", "BB4K", "BB512", "BB8K", "BOACTIVE", "BOHW", "C1",
    "DATA16BIT", "DATA8BIT", "DEFAULT", "DIG", "EC", "ECIO", "ECIO6", "ECIOPLL", "ECIOSWPLL",
    "ECIO_EC", "ECPLL", "ECPLLIO_EC", "ECPLL_EC", "EC_EC", "EM", "HIGH", "HS", "HSPLL",
    "HSPLL_HS", "HSSWPLL", "INTIO1", "INTIO2", "INTIO67", "INTIO7", "INTOSC", "INTOSCIO_EC",
    "INTOSCO", "INTOSCPLL", "INTOSCPLLO", "INTOSC_EC", "INTOSC_HS", "INTOSC_XT", "IRC", "IRCIO",
    "IRCIO67", "IRCIO7", "LOW", "LP", "MC", "MM", "MSK5", "MSK7", "NOSLP", "OFF", "ON",
    "ON_ACTIVE", "OSC1", "OSC1_PLL2", "OSC2_PLL2", "OSC2_PLL3", "OSC3_PLL3", "OSC3_PLL4",
    "OSC4_PLL6", "PORTB", "PORTBE", "PORTC", "PORTE", "PORTH", "RA5", "RA7", "RB3", "RB5", "RC",
    "RC1", "RC2", "RC3", "RC7", "RCIO", "RCIO6", "RD0", "RD1", "RD4", "RD5", "RE7", "SBORDIS",
    "SBORENCTRL", "SOFT", "XM12", "XM16", "XM20", "XT", "XTPLL_XT", "XT_XT",
    // microprocessor mode without and with boot block
    "MP", "MPBB"};
const size_t VALUE_NAME_COUNT = 135;

class Checker {
public:
    explicit Checker(const std::string &file) : cFile(file) {}
    void fail(int line, const std::string &message)
    {
        std::fprintf(stderr, "%s:%d: %s\n", cFile.c_str(), line, message.c_str());
        ++cFaults;
    }
    void fail(const std::string &message)
    {
        std::fprintf(stderr, "%s: %s\n", cFile.c_str(), message.c_str());
        ++cFaults;
    }
    int faults() const { return cFaults; }

private:
    std::string cFile;
    int cFaults = 0;
};

std::string hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(v));
    return buf;
}

// The device's id in the device table, or 0 when it is no Rusk device of
// exactly that name.
int32_t ruskId(const std::string &name)
{
    int32_t id = 0;
    if (!convertQelProcName(name.c_str(), &id) || name != getQelProcName(id) ||
        getInstSet(id) != KD_FAMILY_RUSK)
        return 0;
    return id;
}

void checkDevice(const devdata::DeviceConfig &d, int32_t id, Checker &c)
{
    const devdata::ConfigByte *b = nullptr;
    const devdata::ConfigSetting *s = nullptr;
    const bool xinst = d.find("XINST", b, s);
    if (xinst != (supports_extended_mode(id) != 0))
        c.fail(d.line, d.name + (xinst ? " has XINST without the extended instruction set"
                                       : " has the extended instruction set but no XINST"));
    if (!BYTES_PER_DEVICE.count(d.bytes.size()))
        c.fail(d.line, d.name + " has " + std::to_string(d.bytes.size()) + " bytes");
    if (d.base == CONFIG_SPACE) {
        for (const devdata::ConfigByte &byte : d.bytes)
            if (byte.address > CONFIG_SPACE_LAST || byte.address == CONFIG_SPACE_HOLE)
                c.fail(d.line, d.name + " has a byte at " + hex(byte.address));
    } else {
        // Kept in flash: the program memory ends at the base, 8 bytes before
        // the end of the flash array.
        if (d.base != getProgramLocations(id) || (d.base + 8) % 0x1000 != 0)
            c.fail(d.line, d.name + " keeps its bytes at " + hex(d.base) +
                               ", not in the last 8 bytes of its program memory");
        for (size_t i = 0; i < d.bytes.size(); ++i)
            if (d.bytes.size() != FLASH_BYTES || d.bytes[i].address != d.base + i)
                c.fail(d.line, d.name + " must have its bytes at the first six addresses of the last 8");
    }
    for (const devdata::ConfigByte &byte : d.bytes) {
        if (byte.settings.size() > MAX_SETTINGS_PER_BYTE)
            c.fail(d.line, d.name + " has too many settings at " + hex(byte.address));
        for (const devdata::ConfigSetting &setting : byte.settings)
            if (setting.values.size() > MAX_VALUES_PER_SETTING)
                c.fail(d.line, d.name + ": " + setting.name + " has too many values");
    }
}

void checkNames(const std::set<std::string> &used, const char *const *expected, size_t n,
                size_t count, const char *what, Checker &c)
{
    const std::set<std::string> want(expected, expected + n);
    if (want.size() != count)
        c.fail(std::string("the list of ") + what + " names is not " + std::to_string(count) + " long");
    for (const std::string &name : want)
        if (!used.count(name))
            c.fail(std::string("no ") + what + " is named " + name);
    for (const std::string &name : used)
        if (!want.count(name))
            c.fail(std::string("the ") + what + " name " + name + " is not one of the list");
}

void checkTable(const devdata::DeviceData &data, Checker &c)
{
    if (data.devices.size() != DEVICES)
        c.fail(std::to_string(data.devices.size()) + " devices, not " + std::to_string(DEVICES));
    size_t bytes = 0, empty = 0, settings = 0, twoValued = 0;
    std::set<std::string> settingNames, valueNames;
    std::set<int32_t> ids;
    for (const devdata::DeviceConfig &d : data.devices) {
        const int32_t id = ruskId(d.name);
        if (id == 0) {
            c.fail(d.line, d.name + " is not a Rusk device of the device table");
            continue;
        }
        ids.insert(id);
        checkDevice(d, id, c);
        bytes += d.bytes.size();
        for (const devdata::ConfigByte &byte : d.bytes) {
            empty += byte.settings.empty();
            for (const devdata::ConfigSetting &s : byte.settings) {
                ++settings;
                twoValued += s.values.size() == 2;
                settingNames.insert(s.name);
                for (const devdata::ConfigValue &v : s.values)
                    valueNames.insert(v.name);
            }
        }
    }
    if (bytes != TOTAL_BYTES)
        c.fail(std::to_string(bytes) + " bytes in all, not " + std::to_string(TOTAL_BYTES));
    if (empty != EMPTY_BYTES)
        c.fail(std::to_string(empty) + " bytes without settings, not " + std::to_string(EMPTY_BYTES));
    const unsigned percent = settings ? static_cast<unsigned>(100 * twoValued / settings) : 0;
    if (percent < TWO_VALUED_PERCENT_MIN || percent > TWO_VALUED_PERCENT_MAX)
        c.fail(std::to_string(percent) + " per cent of the settings have two values");
    checkNames(settingNames, SETTING_NAMES, sizeof SETTING_NAMES / sizeof *SETTING_NAMES,
               SETTING_NAME_COUNT, "setting", c);
    checkNames(valueNames, VALUE_NAMES, sizeof VALUE_NAMES / sizeof *VALUE_NAMES,
               VALUE_NAME_COUNT, "value", c);
    if (!ids.empty()) {
        const size_t range = static_cast<size_t>(*ids.rbegin() - *ids.begin() + 1);
        if (range - ids.size() != IDS_WITHOUT_TABLE_IN_RANGE)
            c.fail(std::to_string(range - ids.size()) + " device ids between the first and the last"
                   " table have none, not " + std::to_string(IDS_WITHOUT_TABLE_IN_RANGE));
    }
}

// The shape of the assembler's processor table.
const size_t PROCESSORS = 400, LISTED_PROCESSORS = 387, RUSK_EXTENDED = 138;
const std::map<std::string, size_t> PROCESSORS_PER_FAMILY = {
    {"Lorn", 51}, {"Mell", 151}, {"Nedd", 1}, {"NeddMul", 11}, {"Data8", 1}, {"Data16", 1}, {"Rusk", 184}};
const std::set<std::string> GENERIC_FAMILIES = {"Lorn", "Mell", "NeddMul", "Rusk"};
const std::set<uint32_t> BANK_SIZES = {0x1F, 0x2F, 0x4F, 0x6F, 0x7F, 0xFF};
const std::set<uint32_t> BANK_COUNTS = {1, 2, 4, 8, 9, 16};
const char *const GENERIC_RUSK = "RUSK";
const uint32_t CONFIG_WINDOW = 16;

InstSet deviceFamily(const std::string &family)
{
    if (family == "Lorn")
        return KD_FAMILY_LORN;
    if (family == "Mell")
        return KD_FAMILY_MELL;
    if (family == "Nedd" || family == "NeddMul")
        return KD_FAMILY_NEDD;
    return KD_FAMILY_RUSK;
}

// The special-function registers start right above the access split
// (0xF00 + split + 1); where the device table's data memory reaches into
// the last bank, they start where it ends.
void checkAccessSplit(const devdata::ProcessorRecord &p, int32_t id, Checker &c)
{
    const uint32_t lastBank = getMaxRAMAddr(id) & ~(getLocationsPerBank(id) - 1);
    const uint32_t data = getDataLocations(id);
    if (data > lastBank && p.accessSplit != data - lastBank - 1)
        c.fail(p.line, p.name + " splits its access bank at " + hex(p.accessSplit) + ", but its data memory ends at " +
                           hex(data - 1) + " in the device table");
}

void checkProcessors(const devdata::DeviceData &data, Checker &c)
{
    const std::vector<devdata::ProcessorRecord> &procs = data.processors;
    if (procs.size() != PROCESSORS)
        c.fail(std::to_string(procs.size()) + " processors, not " + std::to_string(PROCESSORS));
    std::map<std::string, size_t> perFamily, generic;
    size_t listed = 0, extended = 0;
    std::map<std::string, const devdata::ProcessorRecord *> byName;
    for (const devdata::ProcessorRecord &p : procs) {
        byName[p.name] = &p;
        ++perFamily[p.family];
        listed += p.listed;
        if (p.name.back() == 'X')
            ++generic[p.family];
        const bool rusk = p.family == "Rusk", data = p.family == "Data8" || p.family == "Data16";
        extended += rusk && p.extended;
        if (p.extended && !rusk)
            c.fail(p.line, p.name + " has the extended instruction set outside Rusk");
        if (data ? p.maxRam != 0 : !BANK_SIZES.count(p.maxRam))
            c.fail(p.line, p.name + " has a bank ending at " + hex(p.maxRam));
        if (!BANK_COUNTS.count(p.banks))
            c.fail(p.line, p.name + " has " + std::to_string(p.banks) + " banks");
        if (rusk ? p.accessSplit != 0x5F && p.accessSplit != 0x7F : p.accessSplit != 0)
            c.fail(p.line, p.name + " splits its access bank at " + hex(p.accessSplit));
        // Where the device table knows the part, both agree.
        int32_t id = 0;
        const bool named = convertQelProcName(p.name.c_str(), &id) && p.name == getQelProcName(id);
        if (named) {
            if (data || getInstSet(id) != deviceFamily(p.family))
                c.fail(p.line, p.name + " is of another family in the device table");
            if (getQelProcType(id) != p.type)
                c.fail(p.line, p.name + " has type " + hex(p.type) + ", the device table " +
                                   hex(getQelProcType(id)));
            if (rusk && p.extended != (supports_extended_mode(id) != 0))
                c.fail(p.line, p.name + " differs from the device table in the extended instruction set");
        }
        // A Rusk part the table does not name (the generic one) has the
        // memory map of the device whose type it carries.
        const int32_t type = static_cast<int32_t>(p.type);
        if (!named)
            id = rusk && isQelProcTypeSupported(type) ? convertQelProcType(type) : 0;
        if (rusk && id != 0 && getInstSet(id) == KD_FAMILY_RUSK)
            checkAccessSplit(p, id, c);
    }
    for (const auto &f : PROCESSORS_PER_FAMILY)
        if (perFamily[f.first] != f.second)
            c.fail(std::to_string(perFamily[f.first]) + " " + f.first + " processors, not " +
                   std::to_string(f.second));
    for (const auto &g : generic)
        if (!GENERIC_FAMILIES.count(g.first) || g.second != 1)
            c.fail(std::to_string(g.second) + " generic " + g.first + " processors");
    if (generic.size() != GENERIC_FAMILIES.size())
        c.fail("not every family with a generic part has one");
    if (listed != LISTED_PROCESSORS)
        c.fail(std::to_string(listed) + " listed processors, not " + std::to_string(LISTED_PROCESSORS));
    if (extended != RUSK_EXTENDED)
        c.fail(std::to_string(extended) + " Rusk processors with the extended set, not " +
               std::to_string(RUSK_EXTENDED));
    auto rusk = byName.find(GENERIC_RUSK);
    if (rusk == byName.end() || rusk->second->family != "Rusk")
        c.fail(std::string("no generic Rusk processor ") + GENERIC_RUSK);
    // Every configured device is a Rusk processor; its bytes lie in one
    // window of 16 addresses.
    for (const devdata::DeviceConfig &d : data.devices) {
        auto p = byName.find(d.name);
        if (p == byName.end() || p->second->family != "Rusk")
            c.fail(d.line, d.name + " is no Rusk processor of the assembler");
        if (!d.bytes.empty() && d.bytes.back().address - d.bytes.front().address >= CONFIG_WINDOW)
            c.fail(d.line, d.name + " has bytes beyond 16 addresses");
    }
}

// A processor's family columns: the device database's family and the
// assembler's family flags.
std::string familyCode(const std::string &family)
{
    static const std::map<std::string, std::string> codes = {
        {"Lorn", "KD_FAMILY_LORN, 0"},          {"Mell", "KD_FAMILY_MELL, 0"},
        {"Nedd", "KD_FAMILY_NEDD, 0"},          {"NeddMul", "KD_FAMILY_NEDD, FAMILY_MULTIPLY"},
        {"Data8", "0, FAMILY_DATA8"},           {"Data16", "0, FAMILY_DATA16"},
        {"Rusk", "KD_FAMILY_RUSK, 0"}};
    return codes.at(family);
}

std::string quoted(const std::string &s)
{
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + "\"";
}

std::string ident(const std::string &s)
{
    std::string out;
    for (char ch : s)
        out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return out;
}

// Calls `f` with the first byte of each byte kind and the kind's identifier.
template <typename F>
void forEachByteKind(const devdata::DeviceData &data, F f)
{
    std::set<std::string> written;
    for (const devdata::DeviceConfig &d : data.devices)
        for (const devdata::ConfigByte &b : d.bytes)
            if (written.insert(b.kind).second)
                f(b, ident(b.kind));
}

std::string generate(const devdata::DeviceData &data, const std::string &source)
{
    std::ostringstream o;
    o << "// Generated by devgen from " << source << "; do not edit.\n"
      << "#include \"config_bytes.h\"\n\n"
      << "namespace devgen {\n\nnamespace {\n\n";
    // Settings and values once per byte kind: every byte of a kind has the
    // same ones.
    forEachByteKind(data, [&](const devdata::ConfigByte &b, const std::string &k) {
            for (size_t i = 0; i < b.settings.size(); ++i) {
                const devdata::ConfigSetting &s = b.settings[i];
                o << "const config_value_t values_" << k << "_" << i << "[] = {\n";
                for (const devdata::ConfigValue &v : s.values)
                    o << "    {" << quoted(v.name) << ", " << quoted(v.description) << ", "
                      << hex(v.bits) << "},\n";
                o << "    {nullptr, nullptr, 0}};\n";
            }
            o << "const config_setting_t settings_" << k << "[] = {\n";
            for (size_t i = 0; i < b.settings.size(); ++i) {
                const devdata::ConfigSetting &s = b.settings[i];
                o << "    {" << quoted(s.name) << ", " << quoted(s.description) << ", "
                  << hex(s.mask) << ", values_" << k << "_" << i << "},\n";
            }
            o << "    {nullptr, nullptr, 0, nullptr}};\n\n";
    });
    std::map<int32_t, const devdata::DeviceConfig *> byId;
    for (const devdata::DeviceConfig &d : data.devices) {
        byId[ruskId(d.name)] = &d;
        o << "// " << d.name << "\nconst config_byte_t bytes_" << ident(d.name) << "[] = {\n";
        for (const devdata::ConfigByte &b : d.bytes)
            o << "    {" << hex(b.address) << ", 0, " << hex(b.defaultValue) << ", settings_"
              << ident(b.kind) << "},\n";
        o << "};\n";
    }
    const int32_t first = byId.begin()->first, last = byId.rbegin()->first;
    o << "\nstruct device_table_t {\n    const config_byte_t *bytes;\n    int count;\n};\n\n"
      << "// Devices " << first << " to " << last << ", by id.\n"
      << "const int32_t FIRST_ID = " << first << ";\n"
      << "const device_table_t tables[] = {\n";
    for (int32_t id = first; id <= last; ++id) {
        auto it = byId.find(id);
        if (it == byId.end())
            o << "    {nullptr, 0},  // " << getQelProcName(id) << "\n";
        else
            o << "    {bytes_" << ident(it->second->name) << ", " << it->second->bytes.size()
              << "},\n";
    }
    o << "};\n\n} // namespace\n\n"
      << "const config_byte_t *config_table(int32_t id, int *count)\n{\n"
      << "    if (id < FIRST_ID || id >= FIRST_ID + static_cast<int32_t>(sizeof tables / sizeof *tables))\n"
      << "        return nullptr;\n"
      << "    const device_table_t &t = tables[id - FIRST_ID];\n"
      << "    if (t.bytes != nullptr)\n        *count = t.count;\n"
      << "    return t.bytes;\n}\n\n} // namespace devgen\n";
    return o.str();
}

// The assembler's tables: the processor records and, per configured device,
// its registers with their settings and values.
std::string generateAssembler(const devdata::DeviceData &data, const std::string &source)
{
    std::ostringstream o;
    o << "// Generated by devgen from " << source << "; do not edit.\n"
      << "#include \"ConfigTable.h\"\n#include \"ProcTable.h\"\n\n"
      << "namespace kvasm {\n\nnamespace {\n\n";
    forEachByteKind(data, [&](const devdata::ConfigByte &b, const std::string &k) {
            for (size_t i = 0; i < b.settings.size(); ++i) {
                o << "const ConfigValueEntry values_" << k << "_" << i << "[] = {\n";
                for (const devdata::ConfigValue &v : b.settings[i].values)
                    o << "    {" << quoted(v.name) << ", " << hex(v.bits) << "},\n";
                o << "    {\"\", 0}};\n";
            }
            o << "const ConfigSettingEntry settings_" << k << "[] = {\n";
            for (size_t i = 0; i < b.settings.size(); ++i)
                o << "    {" << quoted(b.settings[i].name) << ", " << hex(b.settings[i].mask) << ", values_" << k
                  << "_" << i << "},\n";
            o << "    {\"\", 0, nullptr}};\n\n";
    });
    for (const devdata::DeviceConfig &d : data.devices) {
        o << "const ConfigRegisterEntry registers_" << ident(d.name) << "[] = {\n";
        for (const devdata::ConfigByte &b : d.bytes)
            o << "    {" << hex(b.address) << ", " << hex(b.defaultValue) << ", settings_" << ident(b.kind) << "},\n";
        o << "};\n";
    }
    o << "\nconst ConfigPartEntry parts[] = {\n";
    for (const devdata::DeviceConfig &d : data.devices)
        o << "    {" << quoted("Tavo" + d.name) << ", registers_" << ident(d.name) << ", " << d.bytes.size()
          << "},\n";
    o << "};\n\n} // namespace\n\n"
      << "const ConfigPartEntry *ConfigSettingsTable(int &count)\n{\n"
      << "    count = static_cast<int>(sizeof parts / sizeof *parts);\n    return parts;\n}\n\n"
      << "const std::vector<ProcessorRecord> &ProcessorTable()\n{\n"
      << "    static const std::vector<ProcessorRecord> table = {\n";
    for (const devdata::ProcessorRecord &p : data.processors)
        o << "        {" << quoted(p.name) << ", " << p.listed << ", " << hex(p.type) << ", " << familyCode(p.family)
          << ", " << hex(p.maxRom) << ", " << hex(p.maxRam) << ", " << p.banks << ", " << hex(p.maxEeprom) << ", "
          << hex(p.accessSplit) << ", " << p.extended << ", " << p.configWithAddress << ", "
          << p.configDirectiveOnly << "},\n";
    o << "    };\n    return table;\n}\n\n} // namespace kvasm\n";
    return o.str();
}

} // namespace

int main(int argc, char **argv)
{
    const bool assembler = argc == 4 && std::string(argv[1]) == "--assembler";
    if (assembler) {
        ++argv;
        --argc;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: devgen [--assembler] DATA OUTPUT.cpp\n");
        return 2;
    }
    devdata::DeviceData data;
    std::string error;
    if (!devdata::read(argv[1], data, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Checker c(argv[1]);
    checkTable(data, c);
    checkProcessors(data, c);
    if (c.faults() != 0)
        return 1;
    std::string source = argv[1];
    const size_t slash = source.find_last_of("/\\");
    if (slash != std::string::npos)
        source = source.substr(slash + 1);
    const std::string text = assembler ? generateAssembler(data, source) : generate(data, source);
    // Written beside the target and renamed, so that a failed write never
    // leaves a half table behind.
    const std::string temp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            std::fprintf(stderr, "devgen: cannot write %s\n", temp.c_str());
            std::remove(temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "devgen: cannot write %s\n", argv[2]);
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
