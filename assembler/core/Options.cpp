// Radix and hex-format names.
#include "Options.h"

#include "ToolBox.h"

namespace kvasm {

// Matching ignores case, so "dec" selects 0. An unknown name returns false and leaves the radix in
// force untouched.
bool Options::SelectRadix(const std::string &given)
{
    std::string n = UpperCase(given);
    if (n == "D" || n == "DEC" || n == "DECIMAL")
        Radix = 0;
    else if (n == "H" || n == "HEX" || n == "HEXADECIMAL")
        Radix = 1;
    else if (n == "O" || n == "OCT" || n == "OCTAL")
        Radix = 2;
    else
        return false;
    return true;
}

bool Options::SelectHexFormat(const std::string &given)
{
    std::string n = UpperCase(given);
    struct Row {
        const char *name;
        uint8_t code;
    };
    // Two names may share a code: INTEL and INHX8M both give 2. INHX8S selects the low-byte code
    // 3; no name selects code 4.
    static const Row kFormats[] = {{"INHX8M", HEX_INHX8M}, {"INTEL", HEX_INHX8M}, {"INHX8S", HEX_INHX8S_LOW},
                                   {"INHX16", HEX_INHX16},  {"INHX32", HEX_INHX32}, {"ASCII", HEX_ASCII},
                                   {"S1", HEX_SRECORD}};
    for (const Row &r : kFormats)
        if (n == r.name) {
            HexFormat = r.code;
            return true;
        }
    // HexFormat keeps its earlier value here.
    return false;
}

}  // namespace kvasm
