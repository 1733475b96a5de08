// Reader of the device data file (rusk-config.txt): the configuration bytes
// of every device, with their settings and values, expanded from the file's
// value sets, byte kinds and layouts into one table per device.
//
// The reader checks what each entry must satisfy on its own: syntax, known
// keys, unique names, a setting's bits one contiguous run inside its byte,
// settings of a byte apart, values that fit their setting and differ, an
// erased-state default that is a value of every setting, and a device's
// bytes within 16 addresses in ascending order. The whole-table counts are
// devgen's to check.
#ifndef LANGUAGETOOLSHARED_DEVDATA_H
#define LANGUAGETOOLSHARED_DEVDATA_H

#include <cstdint>
#include <string>
#include <vector>

namespace devdata {

struct ConfigValue {
    std::string name;
    std::string description;
    uint8_t bits;  // in position within the byte
};

struct ConfigSetting {
    std::string name;
    std::string description;
    uint8_t mask;
    std::string valueSet;  // the key of the file's value set
    std::vector<ConfigValue> values;
};

struct ConfigByte {
    uint32_t address;
    uint8_t defaultValue;  // erased state
    std::string kind;      // the key of the file's byte kind
    std::vector<ConfigSetting> settings;
};

struct DeviceConfig {
    std::string name;
    uint32_t base;        // address of the device's first possible byte
    std::string layout;   // the key of the file's layout
    int line;             // of the device line
    std::vector<ConfigByte> bytes;

    // The setting of that name and its byte; false when the device has none.
    bool find(const std::string &setting, const ConfigByte *&byte,
              const ConfigSetting *&found) const;
};

// The assembler's record of a processor it can assemble for, of any family.
struct ProcessorRecord {
    std::string name;     // upper case, without the brand prefix
    bool listed;          // offered in the assembler window's list
    uint16_t type;        // device type number
    std::string family;   // Lorn, Mell, Nedd, NeddMul, Data8, Data16 or Rusk
    uint32_t maxRom;      // highest program-memory address
    uint32_t maxRam;      // highest register address of a bank
    uint32_t banks;
    uint32_t maxEeprom;   // 0 when none
    uint32_t accessSplit; // Rusk: last access-bank register of bank 0; the
                          // registers start at 0xF00 + accessSplit + 1
    bool extended;        // the extended instruction set is available
    bool configWithAddress, configDirectiveOnly;
    int line;
};

struct DeviceData {
    std::vector<DeviceConfig> devices;  // in file order
    std::vector<ProcessorRecord> processors;  // in file order
    // Where the value sets, byte kinds and layouts are, for generated names.
    std::vector<std::string> valueSets, byteKinds, layouts;

    const DeviceConfig *device(const std::string &name) const;
    const ProcessorRecord *processor(const std::string &name) const;
};

// Parses the text; false with "LINE: message" in `error` at the first fault.
bool parse(const std::string &text, DeviceData &out, std::string &error);
// Reads and parses the file; the error names the file.
bool read(const std::string &path, DeviceData &out, std::string &error);

} // namespace devdata

#endif
