// Configuration bits: load the current device's table, print it (the
// "--help-config" listing), turn the pragma choices into sections.
#ifndef COMPILER_CONFIG_H
#define COMPILER_CONFIG_H

void pragma_config_initialize();
void pragma_config_help();
void pragma_config_generate_info();

#endif
