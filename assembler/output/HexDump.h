// The hex file: the program memory that the COD store holds, written at the
// end of an absolute-mode run by src/hex's record writer as Intel HEX
// (INHX32, INHX8M, INHX8S in two files of low and high bytes, INHX16 with
// word records), Motorola S-records or a printable dump. Each record holds
// one run of used bytes within one window of the format; unused bytes are
// never written.
#ifndef KVASM_HEXDUMP_H
#define KVASM_HEXDUMP_H

#include <string>

namespace kvasm {

// What the S-record header and the dump's page headers show.
struct HexHeader {
    std::string source;    // the source path as the COD file names it
    std::string date;      // "ddmmmyy"
    int time = 0;          // hhnn
    std::string version;   // the version banner
};

class CodFile;
class Diagnostics;
struct Options;

class HexDump {
public:
    HexDump(Diagnostics &diag, const Options &options, const CodFile &cod) : diag_(diag), options_(options), cod_(cod)
    {
    }

    // Writes the file(s) of HexFormat under HexFileName (".HEX", ".HXL" and
    // ".HXH" or ".ASC" added to a name without extension); true on success
    // and when no format is set. When one fails, none is left.
    bool WriteHexFile(const HexHeader &header);
    // Removes the file(s) WriteHexFile would write: a failing run leaves
    // none, not even those of an earlier run, which would look like this
    // run's.
    void DeleteHexFile();

private:
    Diagnostics &diag_;
    const Options &options_;
    const CodFile &cod_;
};

}  // namespace kvasm

#endif
