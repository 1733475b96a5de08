// The hex file: the program memory the COD store holds, read back from the
// closed COD file and written as Intel HEX (INHX32, INHX8M, INHX8S in two
// files of low and high bytes, INHX16 with word records), Motorola
// S-records or a printable dump. Each record holds one run of used bytes
// within one window of the format; unused bytes are never written.
#ifndef KVASM_HEXDUMP_H
#define KVASM_HEXDUMP_H

#include <cstdint>

namespace kvasm {

// Format codes of HexFormat.
enum HexFormatCode : uint8_t {
    HEX_NONE = 0, HEX_INHX32 = 1, HEX_INHX8M = 2, HEX_INHX8S_LOW = 3, HEX_INHX8S_HIGH = 4,
    HEX_INHX16 = 5, HEX_SRECORD = 6, HEX_ASCII = 9,
};

// Writes the file(s) of HexFormat under HexFileName (".HEX", ".HXL" and
// ".HXH" or ".ASC" added to a name without extension); true on success and
// when no format is set. When one fails, none is left.
bool WriteHexFile();
// Removes the file(s) WriteHexFile would write: a failing run leaves none,
// not even those of an earlier run, which would look like this run's.
void DeleteHexFile();

}  // namespace kvasm

#endif
