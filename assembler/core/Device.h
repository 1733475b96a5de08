// The selected processor: its family (kdinst's InstSet with the flags of
// ProcTable.h), its memory sizes and properties from the processor table,
// and the instruction set in effect. Filled by the driver's processor
// selection; the __MAXROM directive moves MaxRom.
#ifndef KVASM_DEVICE_H
#define KVASM_DEVICE_H

#include <cstdint>
#include <string>

#include "ProcTable.h"

namespace kvasm {

struct Device {
    // The family (0 with no processor or a data-only one) and its flags;
    // both 0 while no processor is selected.
    InstSet Family = 0;
    uint8_t FamilyFlags = 0;
    std::string ProcessorName;
    uint16_t DeviceType = 0;
    bool Generic = false;
    bool GenericRusk = false;
    int32_t MaxRom = 0;
    int32_t ProcessorMaxRom = 0;
    int32_t MaxRam = 0;
    uint8_t BankCount = 0;
    int32_t MaxEeprom = 0;
    int32_t EepromBase = 0;
    int32_t AccessSplit = 127;
    int32_t AccessRamTop = 3968;
    bool ExtendedAvailable = false;
    bool ConfigWithAddress = false;
    bool ConfigDirectiveOnly = false;
    bool LfsrErrata = false;
    uint8_t AddressUnit = 1;   // 0 bytes (data parts), 1 words counted as two bytes, 2 bytes (Rusk)
    // The extended instruction set: 0 not requested either way, 1 in effect,
    // 2 explicitly not; LIST PE= asked for it in this pass; a LIST P= or PE=
    // found no extended set.
    uint8_t ExtendedRequest = 0;
    bool ExtendedSetBySource = false;
    bool ExtendedRefused = false;

    bool ProcessorSelected() const { return Family != 0 || FamilyFlags != 0; }
    bool DataOnly() const { return (FamilyFlags & (FAMILY_DATA8 | FAMILY_DATA16)) != 0; }
    bool Data8() const { return (FamilyFlags & FAMILY_DATA8) != 0; }
    bool Data16() const { return (FamilyFlags & FAMILY_DATA16) != 0; }
    bool Multiply() const { return (FamilyFlags & FAMILY_MULTIPLY) != 0; }
    void ClearFamily() { Family = 0, FamilyFlags = 0; }
};

}  // namespace kvasm

#endif
