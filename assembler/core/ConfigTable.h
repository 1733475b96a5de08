// The CONFIG settings database: for each Rusk device with configuration
// registers, the registers (address, erased-state byte), the settings each
// register holds (name, bits) and the values of each setting (name, bits in
// position). Generated at build time from the shared device data. Setting
// and value lists end with an entry whose name is empty.
#ifndef KVASM_CONFIGTABLE_H
#define KVASM_CONFIGTABLE_H

#include <cstdint>
#include <string>

namespace kvasm {

struct ConfigValueEntry {
    const char *name;
    uint32_t value;
};

struct ConfigSettingEntry {
    const char *name;
    uint32_t mask;
    const ConfigValueEntry *values;
};

struct ConfigRegisterEntry {
    uint32_t address;
    uint32_t defaultByte;
    const ConfigSettingEntry *settings;
};

struct ConfigPartEntry {
    const char *name;   // with the brand prefix
    const ConfigRegisterEntry *registers;
    int count;
};

const ConfigPartEntry *ConfigSettingsTable(int &count);

// The first part whose name equals `name` as a whole; null when none.
const ConfigPartEntry *LookupConfigPart(const std::string &name);

}  // namespace kvasm

#endif
