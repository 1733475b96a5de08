// The map file of a completed link.
#ifndef LINKER_MAPFILE_H
#define LINKER_MAPFILE_H

#include <cstdint>
#include <string>

#include "Coff.h"

class MapFile {
public:
    // Writes the map of `output` to `mapFile`; false when it cannot be opened.
    static bool write(const std::string &mapFile, Coff &output, uint32_t progMemSize);
};

#endif
