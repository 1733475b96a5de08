// The configuration directives: CONFIG names settings of a Rusk device's
// configuration registers from the CONFIG settings database; __CONFIG (and
// __FUSES) gives a configuration word as a number, __IDLOCS the ID
// locations, for every family.
#ifndef KVASM_CONFIG_H
#define KVASM_CONFIG_H

#include <cstdint>
#include <string>

namespace kvasm {

void ConfigDirective(const std::string &operand);
void OldConfigDirective(const std::string &operand);
void IdlocsDirective(const std::string &operand);

// The OR of the current bits of a register slot (address - base), -1 when
// the slot holds no register.
int32_t ConfigRegisterValue(int slot);
// Applies NAME=VALUE; true with the register's address when applied.
bool ApplyConfigSetting(const std::string &text, uint32_t &address);

// Forgets everything (program start; tests).
void ResetConfigState();

}  // namespace kvasm

#endif
