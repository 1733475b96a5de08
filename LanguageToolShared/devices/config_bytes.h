// The configuration bytes of the Rusk devices as constant tables, generated
// at build time from the device data file (devgen): per device its bytes,
// each with its address, erased-state value and settings, each setting with
// its bits and values. The compiler's "#pragma config" reads them, the linker
// asks them where a device keeps a setting.
#ifndef LANGUAGETOOLSHARED_CONFIG_BYTES_H
#define LANGUAGETOOLSHARED_CONFIG_BYTES_H

#include <cstdint>

struct config_value_t {
    const char *name;        // null ends a setting's values
    const char *description;
    uint8_t bits;            // the setting's bits for this value, in position
};

struct config_setting_t {
    const char *name;        // null ends a byte's settings
    const char *description;
    uint8_t mask;            // the setting's bits within the byte
    const config_value_t *values;
};

struct config_byte_t {
    uint32_t address;        // program-memory byte address
    uint8_t specified;       // bits set by "#pragma config" so far
    uint8_t value;           // current value, starting as the default
    const config_setting_t *settings;
};

namespace devgen {
// The generated tables, by device id: the device's bytes and their number in
// *count; null, with *count unchanged, for a device without any.
const config_byte_t *config_table(int32_t id, int *count);
} // namespace devgen

// The byte and the setting called `name` of a device's table; false (both
// left alone) when the device has no such setting.
bool config_find_setting(int32_t id, const char *name, const config_byte_t *&byte,
                         const config_setting_t *&setting);

// The value of a setting whose bits are those of `byteValue` under its mask,
// or the one called `name` (with `byteValue` ignored); null when there is
// none.
const config_value_t *config_value_of(const config_setting_t &setting, uint8_t byteValue);
const config_value_t *config_value_named(const config_setting_t &setting, const char *name);

#endif
