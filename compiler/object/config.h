// Configuration bits: load the current device's table, print it (the
// "--help-config" listing), turn the pragma choices into sections.
#ifndef COMPILER_CONFIG_H
#define COMPILER_CONFIG_H

struct unit_t;

// Copies the unit's device's table into the unit's table of configuration
// bytes (pragma_config_bytes), which "#pragma config" reads and sets.
void pragma_config_initialize(unit_t &u);
// The "--help-config" listing of the unit's device, on standard output.
void pragma_config_help(unit_t &u);
// One absolute one-byte section per configuration byte that a pragma
// touched (diagnostic 1226 when the unit also declares _configuration).
void pragma_config_generate_info(unit_t &u);

#endif
