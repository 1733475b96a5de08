#include "Hexfile.h"

#include "UtError.h"
#include "platform.h"

#include <algorithm>
#include <cstdio>

namespace {

// Address that the last extended linear address record (or the first record
// of a file) was written for.
uint32_t prevAddr = 0;

const uint8_t RECORD_DATA = 0x00;
const uint8_t RECORD_EOF = 0x01;
const uint8_t RECORD_EXT_LINEAR = 0x04;

// One record line: mark, count, address, type, data, checksum, CR LF.
void writeRecord(FILE *file, uint16_t address, uint8_t type, const uint8_t *data, size_t count)
{
    char buf[16];
    std::string line = ":";
    unsigned sum = static_cast<unsigned>(count) + (address >> 8) + (address & 0xFF) + type;
    std::snprintf(buf, sizeof buf, "%02X%04X%02X", static_cast<unsigned>(count), address, type);
    line += buf;
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(buf, sizeof buf, "%02X", data[i]);
        line += buf;
        sum += data[i];
    }
    std::snprintf(buf, sizeof buf, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
    line += buf;
    std::fputs(line.c_str(), file);
}

void writeEndRecord(FILE *file) { writeRecord(file, 0, RECORD_EOF, nullptr, 0); }

} // namespace

void HexRange::print(std::ostream &out) const
{
    out << "HexRange: cStart=" << hexPrint(cStart, 4) << ", cData=";
    cData.print(out);
}

bool hexrange_less(const HexRange &a, const HexRange &b) { return a.cStart < b.cStart; }

void Hex::sortRanges() { std::sort(cRanges.begin(), cRanges.end(), hexrange_less); }

void Hex::print(std::ostream &out) const
{
    out << "Hex: cFileBaseName=" << cFileBaseName << ", cRanges:\n";
    for (const HexRange &r : cRanges)
        r.print(out);
}

void Hex::discardOutputs()
{
    cOut[0].discard();
    cOut[1].discard();
}

bool Hex::doLinearAddressRecord(FILE *file, uint32_t address, HexFormat format, bool first)
{
    if (first)
        prevAddr = address;
    uint16_t upper = static_cast<uint16_t>(address >> 16);
    if ((format == INHX8M || format == INHX8S) && upper != 0) {
        Error::report(Error::error, "Hex::doLinearAddressRecord()",
                      "Selected hex format does not support byte addresses above 64kb; use "
                      "INHX32 format!",
                      false);
        return false;
    }
    if (format == INHX32 && (first || upper != (prevAddr >> 16))) {
        prevAddr = address;
        uint8_t bits[2] = {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)};
        writeRecord(file, 0, RECORD_EXT_LINEAR, bits, 2);
    }
    return true;
}

bool Hex::writeByteAddressed(FILE *file, HexFormat format)
{
    bool first = true;
    for (const HexRange &r : cRanges) {
        uint32_t address = r.cStart;
        uint32_t offset = 0;
        const uint8_t *bytes = r.cData.bytes();
        while (offset < r.cData.size()) {
            if (!doLinearAddressRecord(file, address, format, first))
                return false;
            first = false;
            uint32_t len = std::min<uint32_t>(16 - address % 16, r.cData.size() - offset);
            writeRecord(file, static_cast<uint16_t>(address), RECORD_DATA, bytes + offset, len);
            address += len;
            offset += len;
        }
    }
    writeEndRecord(file);
    return true;
}

bool Hex::writeSplit(FILE *low, FILE *high)
{
    bool first = true;
    for (const HexRange &r : cRanges) {
        uint32_t word = r.cStart / 2;
        uint32_t offset = 0;
        uint32_t size = r.cData.size();
        const uint8_t *bytes = r.cData.bytes();
        while (offset < size) {
            // Both files take the same records: one check stands for both.
            if (!doLinearAddressRecord(low, word, INHX8S, first))
                return false;
            doLinearAddressRecord(high, word, INHX8S, first);
            first = false;
            // A last lone byte counts as a word whose high byte is zero.
            uint32_t words = std::min<uint32_t>(16 - word % 16, (size - offset) / 2 + (size - offset) % 2);
            uint8_t lo[16], hi[16];
            for (uint32_t k = 0; k < words; ++k) {
                uint32_t at = offset + 2 * k;
                lo[k] = bytes[at];
                hi[k] = at + 1 < size ? bytes[at + 1] : 0;
            }
            writeRecord(low, static_cast<uint16_t>(word), RECORD_DATA, lo, words);
            writeRecord(high, static_cast<uint16_t>(word), RECORD_DATA, hi, words);
            word += words;
            offset += 2 * words;
        }
    }
    writeEndRecord(low);
    writeEndRecord(high);
    return true;
}

std::vector<std::string> Hex::fileNames(const std::string &base, HexFormat format)
{
    if (format == INHX8S)
        return {base + ".hxl", base + ".hxh"};
    return {base + ".hex"};
}

bool Hex::write(HexFormat format)
{
    if (format != INHX8M && format != INHX8S && format != INHX32)
        return false;
    const std::vector<std::string> names = fileNames(cFileBaseName, format);
    FILE *files[2] = {nullptr, nullptr};
    for (size_t i = 0; i < names.size(); ++i) {
        files[i] = cOut[i].open(names[i]);
        if (!files[i]) {
            discardOutputs();
            Error::report(Error::error, "Hex::write()",
                          "Could not open hex file '" + names[i] + "' for writing.", false);
            return false;
        }
    }
    sortRanges();
    bool written = format == INHX8S ? writeSplit(files[0], files[1]) : writeByteAddressed(files[0], format);
    if (!written) {
        discardOutputs();
        return false;
    }
    // Commit in order; once one file has failed, the others are dropped and
    // any already in place is removed, so no half of a pair survives.
    for (size_t i = 0; i < names.size(); ++i) {
        if (!cOut[i].commit()) {
            discardOutputs();
            for (size_t k = 0; k < i; ++k)
                std::remove(plat_native_path(names[k]).c_str());
            Error::report(Error::error, "Hex::write()",
                          "Could not write hex file '" + names[i] + "'.", false);
            return false;
        }
    }
    return true;
}
