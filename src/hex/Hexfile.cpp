/*
 * Turns a list of byte ranges into HEX, S-record or dump text and puts it on disk as complete
 * files. Hex::write opens the files of the format, sorts the ranges and calls writeHexRecords once
 * per file, which runs a RecordWriter on that one stream. The writer cuts ranges at window
 * boundaries in byteRecords and wordRecords, or gathers them into lines in dump, while RecordText
 * makes the digits and the checksum. Files are committed only after all of them have been filled,
 * so an address out of reach discards the whole set.
 */
#include "Hexfile.h"

#include "UtError.h"
#include "platform.h"

#include <algorithm>
#include <cstdio>

namespace {

const uint8_t RECORD_DATA = 0x00;
const uint8_t RECORD_EXT_LINEAR = 0x04;

// Both windows divide 64 K evenly, so a record never crosses a 64 K boundary and testing its first
// address covers all of it.
const uint32_t RECORD_WINDOW = 16;
const uint32_t WIDE_WINDOW = 32;  // INHX8S records and dump lines
const int DUMP_LINES_PER_PAGE = 49;

// Ready-made with their checksums: the Intel bytes sum to 01, which gives FF, and the Motorola
// bytes sum to 03, which gives FC.
const char *const END_OF_FILE = ":00000001FF";
const char *const SRECORD_END = "S9030000FC";

// Text of one record: digits appended with a running 8-bit sum.
class RecordText {
public:
    explicit RecordText(const char *mark) : cText(mark) {}
    void byte(uint32_t value)
    {
        static const char digits[] = "0123456789ABCDEF";
        value &= 0xFF;
        cSum += value;
        cText += digits[value >> 4];
        cText += digits[value & 0xF];
    }
    // Intel: the two's complement of the sum; Motorola: its ones' complement.
    const std::string &intel()
    {
        // Appends the checksum to the text itself, so call it once, after the last data byte. A
        // sum of 07 gives F9, and the whole record then sums to 0 modulo 256.
        byte(0u - cSum);
        return cText;
    }
    const std::string &motorola()
    {
        byte(0xFF - (cSum & 0xFF));
        return cText;
    }
    std::string &text() { return cText; }

private:
    std::string cText;
    uint32_t cSum = 0;
};

class RecordWriter {
public:
    RecordWriter(FILE *out, HexRecords format, const HexForm &form, const HexTitle &title)
        : cOut(out), cFormat(format), cForm(form), cTitle(title)
    {
    }

    bool write(const std::vector<HexRange> &ranges);

private:
    void line(const std::string &text)
    {
        std::fputs(text.c_str(), cOut);
        std::fputs(cForm.lineEnd, cOut);
    }
    void intel(uint32_t count, uint32_t address, uint8_t type, const uint8_t *data, size_t n);
    void linearAddress(uint32_t upper);
    bool byteRecords(const HexRange &r);
    bool wordRecords(const HexRange &r);
    void dumpHeader();
    void dumpLine(uint32_t window, const uint8_t *bytes);
    void dump(const std::vector<HexRange> &ranges);

    FILE *cOut;
    HexRecords cFormat;
    // Form and title are held by reference and must outlive the writer; writeHexRecords uses it
    // only as a temporary within its own call.
    const HexForm &cForm;
    const HexTitle &cTitle;
    // Tells "no address record yet" from "region 0 is current"; with cUpper alone, an image
    // starting in region 0 would get no address record.
    bool cHaveUpper = false;
    uint32_t cUpper = 0;
    int cDumpLines = 0;
    int cDumpPage = 1;
};

void RecordWriter::intel(uint32_t count, uint32_t address, uint8_t type, const uint8_t *data, size_t n)
{
    // The count is passed apart from n because INHX16 counts words: four data bytes go out with a
    // count of 2.
    RecordText t(":");
    t.byte(count);
    t.byte(address >> 8);
    t.byte(address);
    t.byte(type);
    for (size_t i = 0; i < n; ++i)
        t.byte(data[i]);
    line(t.intel());
}

void RecordWriter::linearAddress(uint32_t upper)
{
    const uint8_t bits[2] = {uint8_t(upper >> 8), uint8_t(upper)};
    intel(2, 0, RECORD_EXT_LINEAR, bits, 2);
    cHaveUpper = true;
    cUpper = upper;
}

// INHX8M, INHX32 and S-records: the range's bytes at their byte addresses.
bool RecordWriter::byteRecords(const HexRange &r)
{
    const uint8_t *bytes = r.cData.bytes();
    uint32_t address = r.cStart;
    for (uint32_t offset = 0; offset < r.cData.size();) {
        // Compared for each record, not each range, since a range may run across a 64 K boundary:
        // 16 bytes at 0xFFF8 need a new address record after the first 8.
        const uint32_t upper = address >> 16;
        if (cFormat == HexRecords::INHX32) {
            if (!cHaveUpper || upper != cUpper)
                linearAddress(upper);
        } else if (upper != 0) {
            return false;
        }
        // The first record only reaches the next window boundary: 20 bytes at address 5 become 11
        // bytes at 5 and 9 at 16.
        uint32_t n = std::min(RECORD_WINDOW - address % RECORD_WINDOW, r.cData.size() - offset);
        if (cFormat == HexRecords::SRECORD) {
            RecordText t("S1");
            // The S-record count also covers the two address bytes and the checksum.
            t.byte(n + 3);
            t.byte(address >> 8);
            t.byte(address);
            for (uint32_t i = 0; i < n; ++i)
                t.byte(bytes[offset + i]);
            line(t.motorola());
        } else {
            intel(n, address & 0xFFFF, RECORD_DATA, bytes + offset, n);
        }
        address += n;
        offset += n;
    }
    return true;
}

// INHX8S and INHX16: whole words within each window, at word addresses.
bool RecordWriter::wordRecords(const HexRange &r)
{
    // Without this test, size() - 1 would wrap and last would lie far beyond the range.
    if (r.cData.size() == 0)
        return true;
    const uint64_t window = cFormat == HexRecords::INHX16 ? RECORD_WINDOW : WIDE_WINDOW;
    // 64-bit arithmetic keeps from = to + 1 from wrapping to 0 when a range ends at the top of the
    // 32-bit space, which would make the loop endless.
    const uint64_t first = r.cStart, last = first + (r.cData.size() - 1);
    auto at = [&](uint64_t address) -> uint8_t {
        return address >= first && address <= last ? r.cData.bytes()[address - first] : 0;
    };
    for (uint64_t from = first; from <= last;) {
        const uint64_t to = std::min(last, from - from % window + window - 1);
        // Widens the piece to whole words. Three bytes at 0 give low 0, high 3 and two words; at()
        // supplies 0 for byte 3, which lies outside the range.
        const uint64_t low = from & ~uint64_t(1), high = to | 1;
        const uint64_t word = low / 2, words = (high - low + 1) / 2;
        if (word > 0xFFFF)
            return false;
        std::vector<uint8_t> data;
        for (uint64_t a = low; a < high; a += 2) {
            // The even address holds the low byte of a word, so bytes 34 12 come out as 1234 in
            // INHX16, as 34 in the low file and as 12 in the high file.
            if (cFormat == HexRecords::INHX16) {
                data.push_back(at(a + 1));
                data.push_back(at(a));
            } else {
                data.push_back(at(cFormat == HexRecords::INHX8S_LOW ? a : a + 1));
            }
        }
        intel(uint32_t(words), uint32_t(word), RECORD_DATA, data.data(), data.size());
        from = to + 1;
    }
    return true;
}

void RecordWriter::dumpHeader()
{
    std::string date = cTitle.date;
    // Padding to 7 characters keeps the substr calls below in range for an empty or short date;
    // "14Nov23" prints as 14-Nov-23.
    date.resize(7, ' ');
    // A time of 2213 gives hour 22 and minute 13, printed as 10:13 p.m.
    const unsigned hour = cTitle.time / 100;
    char clock[32];
    std::snprintf(clock, sizeof clock, "%u:%02u %s", hour <= 12 ? hour : hour - 12, cTitle.time % 100,
                  hour <= 12 ? "a.m." : "p.m.");
    line("");
    line("Source File : " + cTitle.source);
    line("Date        : " + date.substr(0, 2) + "-" + date.substr(2, 3) + "-" + date.substr(5, 2));
    line(std::string("Time        : ") + clock);
    line("Version     : " + cTitle.version);
    line("Notice      : ");
    line("Page Number : " + std::to_string(cDumpPage));
    line("");
}

// The window's region and offset, its 32 bytes in hexadecimal and as
// characters (bit 7 cleared, a blank below 32).
void RecordWriter::dumpLine(uint32_t window, const uint8_t *bytes)
{
    // The page turns only when another line follows, so exactly 49 lines do not leave a header
    // with nothing under it.
    if (cDumpLines == DUMP_LINES_PER_PAGE) {
        line("\f");
        ++cDumpPage;
        dumpHeader();
        cDumpLines = 0;
    }
    RecordText t("");
    t.byte(window >> 24);
    t.byte(window >> 16);
    t.text() += ' ';
    t.byte(window >> 8);
    t.byte(window);
    t.text() += "  ";
    std::string chars;
    for (uint32_t i = 0; i < WIDE_WINDOW; ++i) {
        t.byte(bytes[i]);
        t.text() += i == 15 ? "  " : " ";
        // Clearing bit 7 also keeps the value non-negative where char is signed, so the comparison
        // with 32 holds for every byte.
        const char c = char(bytes[i] & 0x7F);
        chars += c < 32 ? ' ' : c;
    }
    line(t.text() + "  " + chars);
    ++cDumpLines;
}

// One line for every window that holds a byte of a range, showing all of
// the window.
void RecordWriter::dump(const std::vector<HexRange> &ranges)
{
    dumpHeader();
    uint8_t bytes[WIDE_WINDOW] = {};
    // Says that bytes holds a window not yet printed. The buffer lives across ranges, so two
    // sorted ranges in one window share a line; unsorted ones could print the same window twice.
    bool pending = false;
    uint32_t window = 0;
    for (const HexRange &r : ranges)
        for (uint32_t i = 0; i < r.cData.size(); ++i) {
            const uint32_t address = r.cStart + i;
            if (!pending || address - address % WIDE_WINDOW != window) {
                if (pending)
                    dumpLine(window, bytes);
                window = address - address % WIDE_WINDOW;
                std::fill(std::begin(bytes), std::end(bytes), uint8_t(0));
                pending = true;
            }
            bytes[address % WIDE_WINDOW] = r.cData.bytes()[i];
        }
    // The loop prints a window only on reaching the next one, so the last is still waiting here.
    if (pending)
        dumpLine(window, bytes);
    line("");
}

bool RecordWriter::write(const std::vector<HexRange> &ranges)
{
    switch (cFormat) {
    case HexRecords::DUMP:
        dump(ranges);
        return true;
    case HexRecords::SRECORD: {
        RecordText t("S0");
        t.byte(uint32_t(cTitle.source.size()) + 3);
        t.byte(0);
        t.byte(0);
        for (char c : cTitle.source)
            t.byte(uint8_t(c));
        line(t.motorola());
        break;
    }
    case HexRecords::INHX32:
        // This also sets cHaveUpper, so byteRecords does not repeat the record for data in region
        // 0.
        if (cForm.regionZeroFirst)
            linearAddress(0);
        break;
    default:
        break;
    }
    const bool words = cFormat == HexRecords::INHX8S_LOW || cFormat == HexRecords::INHX8S_HIGH ||
                       cFormat == HexRecords::INHX16;
    // A range that fails ends the text without an end record; Hex::write then discards the file.
    for (const HexRange &r : ranges)
        if (!(words ? wordRecords(r) : byteRecords(r)))
            return false;
    line(cFormat == HexRecords::SRECORD ? SRECORD_END : END_OF_FILE);
    return true;
}

} // namespace

bool writeHexRecords(FILE *out, const std::vector<HexRange> &ranges, HexRecords format, const HexForm &form,
                     const HexTitle &title)
{
    return RecordWriter(out, format, form, title).write(ranges);
}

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
    // Both slots are discarded, even when the format has one file or the second was never opened.
    cOut[0].discard();
    cOut[1].discard();
}

std::vector<std::string> Hex::fileNames(const std::string &base, HexFormat format)
{
    // The low file comes first, matching the order of records in Hex::write.
    if (format == INHX8S)
        return {base + ".hxl", base + ".hxh"};
    return {base + ".hex"};
}

bool Hex::write(HexFormat format)
{
    // Checked before any file is opened, because fileNames would give an unknown format a .hex
    // name.
    if (format != INHX8M && format != INHX8S && format != INHX32)
        return false;
    const std::vector<std::string> names = fileNames(cFileBaseName, format);
    const HexRecords records[2] = {format == INHX8M   ? HexRecords::INHX8M
                                   : format == INHX8S ? HexRecords::INHX8S_LOW
                                                      : HexRecords::INHX32,
                                   HexRecords::INHX8S_HIGH};
    FILE *files[2] = {nullptr, nullptr};
    // All files are opened before anything is written, so a pair whose second file cannot be
    // created fails early.
    for (size_t i = 0; i < names.size(); ++i) {
        files[i] = cOut[i].open(names[i]);
        if (!files[i]) {
            discardOutputs();
            Error::report(Error::error, "Hex::write()",
                          cannotWrite("hex", names[i]), false);
            return false;
        }
    }
    // Reorders the public cRanges in place, so the caller sees the sorted list afterwards.
    sortRanges();
    // For INHX8S both passes walk the same ranges, so the two files carry records at the same word
    // addresses. Form and title keep their defaults.
    for (size_t i = 0; i < names.size(); ++i)
        if (!writeHexRecords(files[i], cRanges, records[i])) {
            discardOutputs();
            Error::report(Error::error, "Hex::write()",
                          "Selected hex format does not support byte addresses above 64kb; use "
                          "INHX32 format!",
                          false);
            return false;
        }
    // Commit in order; once one file has failed, the others are dropped and
    // any already in place is removed, so no half of a pair survives.
    for (size_t i = 0; i < names.size(); ++i) {
        if (!cOut[i].commit()) {
            discardOutputs();
            for (size_t k = 0; k < i; ++k)
                plat_remove_file(plat_native_path(names[k]));
            Error::report(Error::error, "Hex::write()",
                          "Could not write hex file '" + names[i] + "'.", false);
            return false;
        }
    }
    return true;
}
