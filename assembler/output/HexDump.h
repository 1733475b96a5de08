// The hex file: the program memory of absolute mode, kept as it is stored
// in pages of 512 bytes with a mark for every byte used, and written at the
// end by src/hex's record writer as Intel HEX (INHX32, INHX8M, INHX8S in two
// files of low and high bytes, INHX16 with word records), Motorola
// S-records or a printable dump. Each record holds one run of used bytes
// within one window of the format; unused bytes are never written.
#ifndef KVASM_HEXDUMP_H
#define KVASM_HEXDUMP_H

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <string>

#include "CodeSink.h"
#include "RunContext.h"

namespace kvasm {

// What the S-record header and the dump's page headers show.
struct HexHeader {
    std::string source;    // the source path as the COD file names it
    std::string date;      // "ddmmmyy"
    int time = 0;          // hhnn
    std::string version;   // the version banner
};

class HexDump : public CodeSink {
public:
    explicit HexDump(RunContext &ctx) : diag_(ctx.diag), options_(ctx.options) {}

    // Writes the file(s) of HexFormat under HexFileName (".HEX", ".HXL" and
    // ".HXH" or ".ASC" added to a name without extension); true on success
    // and when no format is set. When one fails, none is left.
    bool WriteHexFile(const HexHeader &header);
    // Removes the file(s) WriteHexFile would write: a failing run leaves
    // none, not even those of an earlier run, which would look like this
    // run's.
    void DeleteHexFile();

    void word(uint32_t at, const StoredWord &w) override;
    void dataByte(uint32_t at, uint8_t b) override;
    void configByte(uint32_t at, uint8_t b) override;

private:
    static constexpr uint32_t kPageSize = 512;
    struct Page {
        std::array<uint8_t, kPageSize> bytes{};
        std::bitset<kPageSize> used;
    };

    void store(uint32_t at, uint8_t b);

    Diagnostics &diag_;
    const Options &options_;
    std::map<uint32_t, Page> pages_;   // by page number, the byte address over 512
};

}  // namespace kvasm

#endif
