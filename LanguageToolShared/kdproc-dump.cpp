// Prints every row of the device table as text, one device per line, so that
// other tables (the assembler's processors, linker command files) can be
// generated from it or checked against it.
#include "kdproc.h"

#include <cstdio>

static const char *familyName(InstSet f)
{
    switch (f) {
    case KD_FAMILY_MELL: return "Mell";
    case KD_FAMILY_NEDD: return "Nedd";
    case KD_FAMILY_LORN: return "Lorn";
    case KD_FAMILY_RUSK: return "Rusk";
    }
    return "?";
}

int main()
{
    std::printf("# id name type family romwidth ramwidth pages program perpage banks data perbank"
                " maxrom maxram extended firstgpr\n");
    for (int32_t id = 1; id <= KD_NUM_DEVICES; ++id) {
        char gpr[8] = "all";
        if (getInstSet(id) != KD_FAMILY_RUSK) {
            uint32_t off = 0;
            while (off < getLocationsPerBank(id) && !isGpr(id, off))
                ++off;
            std::snprintf(gpr, sizeof gpr, "0x%02X", static_cast<unsigned>(off));
        }
        std::printf("%d %s 0x%04X %s %u %u %u %u %u %u %u %u 0x%X 0x%X %d %s\n", id,
                    getQelProcName(id), static_cast<unsigned>(getQelProcType(id)),
                    familyName(getInstSet(id)), getRomWidth(id), getRamWidth(id),
                    getNumberOfPages(id), getProgramLocations(id), getLocationsPerPage(id),
                    getNumberOfBanks(id), getDataLocations(id), getLocationsPerBank(id),
                    getMaxROMAddr(id), getMaxRAMAddr(id), supports_extended_mode(id), gpr);
    }
    return std::ferror(stdout) ? 1 : 0;
}
