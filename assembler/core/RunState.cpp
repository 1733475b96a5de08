// The current line's listing columns.
#include "RunState.h"

#include "Device.h"

namespace kvasm {

void MakeLocationText(RunState &run, const Device &device)
{
    uint32_t lc = run.LocationCounter;
    // Unit 2 shows six digits, 0x12345 as 012345; the default halves the byte address into a word
    // address, 0x1234 as 091A.
    switch (device.AddressUnit) {
    case 0: run.ListCodeText = HexWord(lc) + " "; break;
    case 2: run.ListCodeText = HexByte(lc >> 16) + HexWord(lc) + " "; break;
    default: run.ListCodeText = HexWord(lc / 2) + "   "; break;
    }
}

std::string LineNumberText(const RunState &run)
{
    std::string n = std::to_string(run.LineNumber);
    return n.size() >= 5 ? n : std::string(5 - n.size(), '0') + n;
}

}  // namespace kvasm
