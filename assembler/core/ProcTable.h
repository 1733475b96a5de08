// The processor table: one record per supported part, in the order the
// window lists them. It is generated at build time from the shared device
// data (with the CONFIG settings database).
#ifndef KVASM_PROCTABLE_H
#define KVASM_PROCTABLE_H

#include <cstdint>
#include <vector>

namespace kvasm {

struct ProcessorRecord {
    const char *name;          // upper case, without the brand prefix
    uint8_t listed;            // offered in the window's processor list
    uint32_t deviceType;       // low 16 bits: the device type number
    uint8_t family;            // assembler family code
    int32_t maxRom;            // highest program-memory address
    int32_t maxRam;            // highest RAM address of a bank
    uint8_t bankCount;
    int32_t maxEeprom;         // 0 when none
    uint8_t accessSplit;       // Rusk: 0x5F or 0x7F
    uint8_t extendedAvailable;
    uint8_t configWithAddress;
    uint8_t configDirectiveOnly;
};

const std::vector<ProcessorRecord> &ProcessorTable();

// The generic Rusk part's name.
constexpr const char *kGenericRuskName = "RUSK";

}  // namespace kvasm

#endif
