// Intel HEX writer: a program-memory image as a list of byte ranges, written
// as INHX8M (one file, byte addresses below 64 K), INHX8S (low and high bytes
// of each word in two files, word addresses below 64 K) or INHX32 (one file
// with extended linear address records).
#ifndef KV_HEXFILE_H
#define KV_HEXFILE_H

#include "Data.h"
#include "UtMisc.h"

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

// One contiguous run of program-memory bytes: byte i lies at cStart + i.
class HexRange {
public:
    HexRange() = default;
    HexRange(uint32_t start, const Data &data) : cStart(start), cData(data) {}

    void print(std::ostream &out) const;

    uint32_t cStart = 0;
    Data cData;
};

// The only ordering of ranges: by start address.
bool hexrange_less(const HexRange &a, const HexRange &b);

class Hex {
public:
    enum HexFormat { INHX8M = 0, INHX8S = 1, INHX32 = 2 };

    Hex() = default;
    ~Hex() = default;
    Hex(const Hex &) = delete;
    Hex &operator=(const Hex &) = delete;

    // Writes the image to the files of fileNames. False after reporting a
    // file that cannot be created or written or an address the format cannot
    // express, and silently for an unknown format. Every file is written
    // completely or not at all.
    bool write(HexFormat format);
    // The files of a format: base + ".hex" (INHX8M, INHX32), or base +
    // ".hxl" and ".hxh" (INHX8S).
    static std::vector<std::string> fileNames(const std::string &base, HexFormat format);
    // Sorts the ranges by start address (not stable).
    void sortRanges();
    // Called before every data record with its address (a word address for
    // INHX8S); writes an extended linear address record when INHX32 needs
    // one. False, after reporting it, when the address does not fit INHX8M
    // or INHX8S.
    bool doLinearAddressRecord(FILE *file, uint32_t address, HexFormat format, bool first);

    void print(std::ostream &out) const;

    std::string cFileBaseName;
    std::vector<HexRange> cRanges;

private:
    bool writeByteAddressed(FILE *file, HexFormat format);
    bool writeSplit(FILE *low, FILE *high);
    void discardOutputs();

    // The files being written.
    OutputFile cOut[2];
};

#endif
