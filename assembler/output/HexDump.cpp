// Hex files of the COD store's program memory, through src/hex's records.
#include "HexDump.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "CodBuilder.h"
#include "CodFile.h"
#include "Diagnostics.h"
#include "Hexfile.h"
#include "Options.h"
#include "ToolBox.h"

namespace kvasm {

namespace {

HexRecords s_records(uint8_t format)
{
    switch (format) {
    case HEX_INHX8M: return HexRecords::INHX8M;
    case HEX_INHX8S_LOW: return HexRecords::INHX8S_LOW;
    case HEX_INHX8S_HIGH: return HexRecords::INHX8S_HIGH;
    case HEX_INHX16: return HexRecords::INHX16;
    case HEX_SRECORD: return HexRecords::SRECORD;
    case HEX_ASCII: return HexRecords::DUMP;
    default: return HexRecords::INHX32;
    }
}

// The files of the format, each with its format code: INHX8S writes the
// high bytes to a .HXH file beside the .HXL one.
std::vector<std::pair<std::string, uint8_t>> s_hexFiles(const std::string &hexFileName, uint8_t format)
{
    std::vector<std::pair<std::string, uint8_t>> files;
    if (format == HEX_NONE || hexFileName.empty())
        return files;
    std::string name = hexFileName;
    if (HasNoExtension(name))
        name += format == HEX_INHX8S_LOW ? ".HXL" : format == HEX_ASCII ? ".ASC" : ".HEX";
    files.push_back({name, format});
    if (format == HEX_INHX8S_LOW && name.size() >= 3 && UpperCase(name.substr(name.size() - 3)) == "HXL") {
        name.back() = name.back() == 'l' ? 'h' : 'H';
        files.push_back({name, HEX_INHX8S_HIGH});
    }
    return files;
}

}  // namespace

bool HexDump::WriteHexFile(const HexHeader &header)
{
    const auto files = s_hexFiles(options_.HexFileName, options_.HexFormat);
    if (files.empty())
        return true;
    std::vector<HexRange> image;
    for (const CodBuilder::Run &r : cod_.Store().runs())
        image.push_back(HexRange(r.start, Data(static_cast<uint32_t>(r.bytes.size()), r.bytes.data())));
    // The assembler's form: lines ended by the text file, and an INHX32 file
    // opens with the address record of the first range.
    HexForm form;
    form.lineEnd = "\n";
    form.regionZeroFirst = true;
    HexTitle title;
    title.source = header.source;
    title.date = header.date;
    title.time = static_cast<unsigned>(header.time);
    title.version = header.version;
    for (const auto &file : files) {
        FILE *out = OpenTextFile(diag_, file.first, "hex dump file", true);
        if (!out) {
            diag_.CannotOpenMessage(file.first, "hex file");
            DeleteHexFile();
            return false;
        }
        // The emitter keeps every address within the format's reach.
        bool ok = writeHexRecords(out, image, s_records(file.second), form, title);
        ok = CloseOutputFile(out, file.first) && ok;
        if (!ok) {
            DeleteHexFile();
            return false;
        }
    }
    return true;
}

void HexDump::DeleteHexFile()
{
    for (const auto &file : s_hexFiles(options_.HexFileName, options_.HexFormat))
        if (FileExists(file.first))
            std::remove(file.first.c_str());
}

}  // namespace kvasm
