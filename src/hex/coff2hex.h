// Conversion of an absolute object module to a HEX image: the program-memory
// sections (code and program-memory data), whole or only within address
// ranges, at byte addresses.
#ifndef KV_COFF2HEX_H
#define KV_COFF2HEX_H

#include "Coff.h"
#include "Hexfile.h"

#include <cstdint>
#include <list>
#include <ostream>

// An address range of the command line, in program-memory units (the units
// of s_paddr); both ends included.
class AddrRange {
public:
    AddrRange() = default;
    AddrRange(uint32_t start, uint32_t end) : cStart(start), cEnd(end) {}

    bool contains(uint32_t address) const { return cStart <= address && address <= cEnd; }
    void print(std::ostream &out) const;

    uint32_t cStart = 0;
    uint32_t cEnd = 0;
};

class coff2hex {
public:
    // True for the program-memory word widths the converter handles (8, 12,
    // 14 and 16 bits).
    static bool isSupportedRomWidth(uint32_t bits);
    // Bytes that hold one program-memory location.
    static uint32_t bytesPerWord(uint32_t bits) { return (bits + 7) / 8; }

    // Fills the converter's image from the module and sets its output base
    // name (the object's directory and base name). Null when ranges were
    // given and nothing of the program memory lies in them, when the
    // module's program-memory width is not supported, or, reported, when
    // the module has relocation entries left for the linker.
    Hex *transform(const Coff &module, const std::list<AddrRange> &ranges);
    // True when a range of the list contains the address.
    static bool isValidAddr(uint32_t address, const std::list<AddrRange> &ranges);

    // The object file's directory (either separator) and base name.
    static std::string outputBaseName(const std::string &objectName);

private:
    Hex cHex;
};

#endif
