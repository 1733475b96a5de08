// HEX output of a program-memory image, a list of byte ranges: the record
// writer that kv2hex and the assembler share, and kv2hex's writer on top of
// it, which writes INHX8M (one file, byte addresses below 64 K), INHX8S (low
// and high bytes of each word in two files, word addresses below 64 K) or
// INHX32 (one file with extended linear address records).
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

// The record formats, one output file each. Every data record holds the
// bytes of one range within one window of the format, 16 bytes (INHX8M,
// INHX32, INHX16, S-records) or 32 (INHX8S, the dump), aligned on its size.
enum class HexRecords {
    INHX8M,       // Intel data records at 16-bit byte addresses
    INHX32,       // the same under extended linear address records
    INHX8S_LOW,   // the even bytes of each word at 16-bit word addresses
    INHX8S_HIGH,  // the odd bytes of each word
    INHX16,       // whole words, high byte first, at 16-bit word addresses
    SRECORD,      // Motorola S1 records at 16-bit byte addresses
    DUMP,         // a printable dump: every window holding a byte, in pages
};

// How a producer's files differ in form.
struct HexForm {
    const char *lineEnd = "\r\n";
    // INHX32: the file opens with the address record of region 0, also
    // when the image has nothing there.
    bool regionZeroFirst = false;
};

// The S-records' header record and the dump's page header.
struct HexTitle {
    std::string source;
    std::string date;   // "ddMmmyy"
    unsigned time = 0;  // hours * 100 + minutes
    std::string version;
};

// Writes the ranges, sorted by start address, as one file of the format.
// In the word formats byte address a is byte a % 2 of word a / 2, and a word
// of which a range holds one byte gets 0 for the other. False at the first
// record whose address the format cannot carry (16-bit byte or word
// addresses), after the records before it.
bool writeHexRecords(FILE *out, const std::vector<HexRange> &ranges, HexRecords format,
                     const HexForm &form = HexForm(), const HexTitle &title = HexTitle());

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

    void print(std::ostream &out) const;

    std::string cFileBaseName;
    std::vector<HexRange> cRanges;

private:
    void discardOutputs();

    // The files being written.
    OutputFile cOut[2];
};

#endif
