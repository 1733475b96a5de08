// The configuration-byte table of the current device, which "#pragma
// config" reads, and the variable-placement requests of "#pragma varlocate",
// which the optimiser applies after code generation.
#ifndef COMPILER_PRAGMA_CONFIG_H
#define COMPILER_PRAGMA_CONFIG_H

#include <cstdint>
#include <string>
#include <vector>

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

struct unit_t;

// The compilation's table of configuration bytes, which its record of this
// layer owns: a copy of its device's (pragma_config_initialize fills it),
// empty until then and for a device without a table. "#pragma config"
// changes the bytes in place; the "configuration bytes" phase reads them.
std::vector<config_byte_t> &pragma_config_bytes(unit_t &u);

// The table of a device and its number of bytes in *count; null, with
// *count unchanged, for a device without one. The tables are constant: a
// compilation changes a copy of its device's bytes.
const config_byte_t *get_config_bytes(int32_t device, int *count);

namespace devgen {
// The generated tables (generated from the device data file), by device id.
const config_byte_t *config_table(int32_t id, int *count);
} // namespace devgen

// One queued placement request of "#pragma varlocate".
struct varlocate_request_t {
    std::string symbol;
    bool by_bank;            // bank request, else section request
    int bank;
    std::string section;     // as written in the pragma, quotes included
};

// Queue a request; the name and section text are copied.
void opt_varlocate_bank(unit_t &u, const char *name, int bank);
void opt_varlocate_section(unit_t &u, const char *name, const char *section);

// The queued requests, oldest first, for the optimiser that applies them.
std::vector<varlocate_request_t> &opt_varlocate_requests(unit_t &u);

#endif
