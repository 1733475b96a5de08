// The options of a run: what the command line (or the window's) sets, the
// file names derived from it, and the settings the source may change in a
// pass (radix, warning level, macro expansion, hex format), each with the
// command line's value where a pass starts from it. Filled by the driver.
#ifndef KVASM_OPTIONS_H
#define KVASM_OPTIONS_H

#include <cstdint>
#include <string>
#include <vector>

namespace kvasm {

struct CommandDefine {
    std::string name;
    std::string value;
};

// Format codes of HexFormat: INHX8S writes its low bytes under code 3 and
// its high bytes under code 4.
enum HexFormatCode : uint8_t {
    HEX_NONE = 0, HEX_INHX32 = 1, HEX_INHX8M = 2, HEX_INHX8S_LOW = 3, HEX_INHX8S_HIGH = 4,
    HEX_INHX16 = 5, HEX_SRECORD = 6, HEX_ASCII = 9,
};

struct Options {
    bool WindowMode = false;        // started without arguments: the window builds the command line
    std::string ProgramDirectory;   // directory of the running program, with separator

    bool CaseSensitive = true;
    bool ErrorFileWanted = true;
    bool ListFileWanted = true;
    bool ObjectMode = false;
    bool XrefWanted = false;
    bool MacroExpansion = true;
    bool MacroExpansionFromCommandLine = false;
    bool QuietMode = false;
    int32_t CommandTabSize = 8;     // 8 or the /T value; each pass starts from it
    int32_t WarningLevel = 0;
    int32_t CommandWarningLevel = 0;
    bool WarningLevelFromCommandLine = false;
    uint8_t DefaultRadix = 1;
    uint8_t Radix = 1;
    bool RadixFromCommandLine = false;
    bool ProcessorFromCommandLine = false;
    bool HexFormatFromCommandLine = false;
    uint8_t HexFormat = HEX_INHX32;  // HexFormatCode, INHX32 from start-up
    bool ExtendedConflict = false;  // /Y given both ways
    std::string IncludeFirst;
    std::string CommandProcessor;               // the /P name
    std::vector<CommandDefine> CommandDefines;  // at most five
    std::string SourcePath;
    std::string SourceDirectory, SourceBaseName, SourceExtension;
    std::string DefaultExtension = ".ASM";
    std::string ErrorFileName, ListFileName, XrefFileName, ObjectFileName, HexFileName;

    // The radix and the hex format by name: false when the name is none.
    bool SelectRadix(const std::string &name);
    bool SelectHexFormat(const std::string &name);
};

}  // namespace kvasm

#endif
