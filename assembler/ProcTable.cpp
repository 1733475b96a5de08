// Stand-in processor records (see ProcTable.h).
#include "ProcTable.h"

#include "NewTypes.h"

namespace kvasm {

const std::vector<ProcessorRecord> &ProcessorTable()
{
    static const std::vector<ProcessorRecord> kTable = {
        // name      listed  type    family          maxRom   maxRam bk  eeprom  split ext cfgA cfgOnly
        {"9L025",    1, 0x0556, FAMILY_LORN,     0x00FF,   0x1F,  1,  0,      0,    0,  0,   0},
        {"9LXX",     0, 0x05FF, FAMILY_LORN,     0x07FF,   0x1F,  4,  0,      0,    0,  0,   0},
        {"9M02B",    1, 0x1323, FAMILY_MELL,     0x01FF,   0x7F,  2,  0x7F,   0,    0,  0,   0},
        {"9N021",    1, 0x6000, FAMILY_NEDD,     0x07FF,   0xFF,  4,  0,      0,    0,  1,   0},
        {"9N022",    1, 0x6101, FAMILY_NEDD_MUL, 0x07FF,   0xFF,  4,  0,      0,    0,  1,   0},
        {"9R123",    1, 0x8442, FAMILY_RUSK,     0x2FFF,   0xFF,  3,  0xFF,   0x7F, 0,  1,   0},
        {"9R6416",   1, 0x4620, FAMILY_RUSK,     0xFFFF,   0xFF, 16,  0x3FF,  0x5F, 1,  1,   0},
        {"RUSK",     1, 0x4620, FAMILY_RUSK,     0x1FFFFF, 0xFF, 16,  0x3FF,  0x5F, 1,  1,   0},
    };
    return kTable;
}

}  // namespace kvasm
