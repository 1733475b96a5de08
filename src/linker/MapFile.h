// The map file of a completed link: sections, program-memory usage and the
// symbols sorted by name and by address.
#ifndef LINKER_MAPFILE_H
#define LINKER_MAPFILE_H

#include <cstdint>
#include <ostream>
#include <string>

#include "Coff.h"

// One row of the section table.
class SectionInfo {
public:
    enum Location { progMem = 0, dataMem = 1 };

    SectionInfo() = default;
    SectionInfo(const std::string &name, uint32_t address, uint32_t size, Location location,
                Coff::ScnType type, bool abs, bool shared, bool access);
    SectionInfo(const SectionInfo &) = default;
    SectionInfo &operator=(const SectionInfo &) = default;

    void print(std::ostream &out) const;

    std::string cName;
    uint32_t cAddress = 0;
    uint32_t cSize = 0;
    Location cLocation = progMem;
    Coff::ScnType cType = Coff::none;
    bool cAbs = false;
    bool cShared = false;
    bool cAccess = false;
};

// One row of the symbol tables.
class SymbolInfo {
public:
    // Of a fixed width, so that the words of the map file can be asked of any
    // value.
    enum StorageClass : int { ext = 0, stat = 1 };
    enum Kind : int { function = 0, variable = 1 };

    SymbolInfo() = default;
    SymbolInfo(const std::string &name, uint32_t address, SectionInfo::Location location,
               StorageClass storageClass, Kind kind, const std::string &file);
    SymbolInfo(const SymbolInfo &) = default;
    SymbolInfo &operator=(const SymbolInfo &) = default;

    void print(std::ostream &out) const;

    std::string cName;
    uint32_t cAddress = 0;
    SectionInfo::Location cLocation = SectionInfo::progMem;
    StorageClass cStorageClass = ext;
    Kind cKind = variable;
    std::string cFile;
};

bool sectioninfo_address_less(const SectionInfo &a, const SectionInfo &b);
bool symbolinfo_address_less(const SymbolInfo &a, const SymbolInfo &b);
bool symbolinfo_name_less(const SymbolInfo &a, const SymbolInfo &b);

class MapFile {
public:
    // Writes the map of `output` to `mapFile`; false (after reporting) when
    // it cannot be written. `progMemSize` counts the program locations.
    static bool write(const std::string &mapFile, Coff &output, uint32_t progMemSize);

    static std::string strType(Coff::ScnType type);
    static std::string strLocation(SectionInfo::Location location);
    static std::string strStorageClass(SymbolInfo::StorageClass storageClass);
    static std::string strKind(SymbolInfo::Kind kind);
};

#endif
