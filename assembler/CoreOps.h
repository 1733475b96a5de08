// Instruction tables per family and their operand encoders. The tables are
// chosen when a processor is selected. Only the selection is built so far:
// the per-family rows and encoders come with the instruction set, so every
// lookup finds nothing yet and each mnemonic is an illegal opcode.
#ifndef KVASM_COREOPS_H
#define KVASM_COREOPS_H

#include <cstdint>
#include <string>

namespace kvasm {

// Chooses the tables of the family; sets AddressUnit and, for Rusk,
// AccessRamTop.
void SelectInstructionTables(uint8_t family);

// Row of the current instruction or pseudo-operation table (1-based), 0 when
// absent.
int FindInstruction(const std::string &name);
int FindPseudoOp(const std::string &name);

}  // namespace kvasm

#endif
