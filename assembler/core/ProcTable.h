// The processor table: one record per supported part, in the order the
// window lists them. It is generated at build time from the shared device
// data (with the CONFIG settings database).
#ifndef KVASM_PROCTABLE_H
#define KVASM_PROCTABLE_H

#include <cstdint>
#include <vector>

#include "kdproc.h"

namespace kvasm {

// What a part's instruction-set family leaves out: the Nedd parts with
// hardware multiply, and the data-only parts, which have no instruction set
// and program words of 8 or 16 bits.
enum FamilyFlag : uint8_t { FAMILY_MULTIPLY = 1, FAMILY_DATA8 = 2, FAMILY_DATA16 = 4 };

struct ProcessorRecord {
    const char *name;          // upper case, without the brand prefix
    uint8_t listed;            // offered in the window's processor list
    uint32_t deviceType;       // low 16 bits: the device type number
    InstSet family;            // the device database's family; 0 on the data-only parts
    uint8_t familyFlags;       // FamilyFlag bits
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
