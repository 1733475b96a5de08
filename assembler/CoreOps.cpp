// Instruction-table selection.
#include "CoreOps.h"

#include "NewTypes.h"

namespace kvasm {

void SelectInstructionTables(uint8_t family)
{
    switch (family) {
    case FAMILY_RUSK:
        g.AddressUnit = 2;
        g.AccessRamTop = g.AccessSplit + 0xF01;
        break;
    case FAMILY_DATA8:
    case FAMILY_DATA16:
        g.AddressUnit = 0;
        break;
    default:
        g.AddressUnit = 1;
        break;
    }
}

int FindInstruction(const std::string &) { return 0; }
int FindPseudoOp(const std::string &) { return 0; }

}  // namespace kvasm
