// Hex files of absolute mode's program memory, through src/hex's records.
#include "HexDump.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Diagnostics.h"
#include "Hexfile.h"
#include "Options.h"
#include "ToolBox.h"
#include "platform.h"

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
    // The image: every maximal run of used bytes, in address order.
    std::vector<HexRange> image;
    std::vector<uint8_t> run;
    uint32_t start = 0, next = 0;
    auto flush = [&] {
        if (!run.empty())
            image.push_back(HexRange(start, Data(static_cast<uint32_t>(run.size()), run.data())));
        run.clear();
    };
    for (const auto &p : pages_)
        for (uint32_t i = 0; i < kPageSize; ++i) {
            if (!p.second.used[i])
                continue;
            const uint32_t at = p.first * kPageSize + i;
            if (run.empty() || at != next) {
                flush();
                start = at;
            }
            run.push_back(p.second.bytes[i]);
            next = at + 1;
        }
    flush();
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

void HexDump::store(uint32_t at, uint8_t b)
{
    Page &p = pages_[at / kPageSize];
    p.bytes[at % kPageSize] = b;
    p.used[at % kPageSize] = true;
}

void HexDump::word(uint32_t at, const StoredWord &w)
{
    for (unsigned i = 0; i < w.count; ++i)
        store(at + i, w.bytes[i]);
}

void HexDump::dataByte(uint32_t at, uint8_t b) { store(at, b); }

void HexDump::configByte(uint32_t at, uint8_t b) { store(at, b); }

void HexDump::DeleteHexFile()
{
    for (const auto &file : s_hexFiles(options_.HexFileName, options_.HexFormat))
        plat_remove_file(file.first);
}

}  // namespace kvasm
