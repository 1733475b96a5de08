// The configuration-byte table of the current device, which "#pragma
// config" reads, and the variable-placement requests of "#pragma varlocate",
// which the optimiser applies after code generation.
#ifndef COMPILER_PRAGMA_CONFIG_H
#define COMPILER_PRAGMA_CONFIG_H

#include "config_bytes.h"

#include <cstdint>
#include <string>
#include <vector>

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
