// Hex file writer over the program memory of absolute mode.
#include "HexDump.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Diagnostics.h"
#include "Options.h"
#include "ToolBox.h"
#include "Types.h"

namespace kvasm {

namespace {

constexpr size_t kBlock = HexDump::kPageSize;
constexpr uint32_t kBytesPerRecord = 16;
constexpr int kDumpLinesPerPage = 49;
constexpr uint32_t kPagesPerRange = 0x10000 / kBlock;

struct Run {
    uint32_t start, last;   // inclusive offsets within the 64 KB range
};

class HexWriter {
public:
    HexWriter(FILE *out, uint8_t format, const std::map<uint32_t, HexDump::Page> &pages, const HexHeader &header)
        : out_(out), format_(format), pages_(pages), header_(header)
    {
    }

    void write();

private:
    uint32_t window() const
    {
        return format_ == HEX_INHX8S_LOW || format_ == HEX_INHX8S_HIGH || format_ == HEX_ASCII ? 32 : kBytesPerRecord;
    }
    void line(const std::string &text);
    void dumpHeader();
    void byte(std::string &text, uint32_t &sum, uint32_t b)
    {
        b &= 0xFF;
        sum += b;
        text += HexByte(b);
    }
    std::string intelRecord(uint32_t count, uint32_t address, const std::vector<uint8_t> &bytes);
    void record(uint32_t windowOffset, uint32_t first, uint32_t last);
    void dumpLine(uint32_t windowOffset);
    std::vector<Run> usedRuns() const;

    FILE *out_;
    uint8_t format_;
    const std::map<uint32_t, HexDump::Page> &pages_;
    const HexHeader &header_;
    const std::array<uint8_t, kBlock> *page_ = nullptr;
    uint16_t high_ = 0;
    int dumpLines_ = 0, dumpPage_ = 1;
};

void HexWriter::line(const std::string &text) { std::fprintf(out_, "%s\n", text == " " ? "" : text.c_str()); }

void HexWriter::dumpHeader()
{
    std::string date = header_.date.substr(0, 7);
    date.resize(7, ' ');
    int time = header_.time, hour = time / 100;
    char clock[32];
    std::snprintf(clock, sizeof clock, "%d:%02d %s", hour <= 12 ? hour : hour - 12, time % 100,
                  hour <= 12 ? "a.m." : "p.m.");
    line(" ");
    line("Source File : " + header_.source);
    line("Date        : " + date.substr(0, 2) + "-" + date.substr(2, 3) + "-" + date.substr(5, 2));
    line(std::string("Time        : ") + clock);
    line("Version     : " + header_.version);
    line("Notice      : ");
    line("Page Number : " + std::to_string(dumpPage_));
    line(" ");
}

// ":" count, offset, type 00, data, checksum: the two's complement of the
// sum of the record's bytes.
std::string HexWriter::intelRecord(uint32_t count, uint32_t address, const std::vector<uint8_t> &bytes)
{
    std::string text = ":";
    uint32_t sum = 0;
    byte(text, sum, count);
    byte(text, sum, address >> 8);
    byte(text, sum, address);
    byte(text, sum, 0);
    for (uint8_t b : bytes)
        byte(text, sum, b);
    byte(text, sum, 0u - sum);
    return text;
}

void HexWriter::record(uint32_t windowOffset, uint32_t first, uint32_t last)
{
    std::vector<uint8_t> bytes;
    switch (format_) {
    case HEX_INHX32:
    case HEX_INHX8M:
        bytes.assign(page_->begin() + (windowOffset % kBlock) + first,
                     page_->begin() + (windowOffset % kBlock) + last + 1);
        line(intelRecord(static_cast<uint32_t>(bytes.size()), windowOffset + first, bytes));
        return;
    case HEX_INHX16:
    case HEX_INHX8S_LOW:
    case HEX_INHX8S_HIGH: {
        // Word records take whole words: a run of odd start or length is
        // widened to the words it touches.
        first &= ~1u;
        last |= 1u;
        uint32_t wordAddress = (windowOffset + first) / 2 + static_cast<uint32_t>(high_) * 32768u;
        for (uint32_t i = first; i < last; i += 2) {
            uint8_t even = (*page_)[windowOffset % kBlock + i], odd = (*page_)[windowOffset % kBlock + i + 1];
            if (format_ == HEX_INHX16) {
                bytes.push_back(odd);
                bytes.push_back(even);
            } else {
                bytes.push_back(format_ == HEX_INHX8S_LOW ? even : odd);
            }
        }
        line(intelRecord((last - first + 1) / 2, wordAddress, bytes));
        return;
    }
    case HEX_SRECORD: {
        std::string text = "S1";
        uint32_t sum = 0;
        uint32_t offset = windowOffset + first;
        byte(text, sum, last - first + 1 + 3);
        byte(text, sum, offset >> 8);
        byte(text, sum, offset);
        for (uint32_t i = first; i <= last; ++i)
            byte(text, sum, (*page_)[windowOffset % kBlock + i]);
        byte(text, sum, 255 - (sum & 0xFF));
        line(text);
        return;
    }
    default: return;
    }
}

void HexWriter::dumpLine(uint32_t windowOffset)
{
    if (dumpLines_ == kDumpLinesPerPage) {
        line("\f");
        ++dumpPage_;
        dumpHeader();
        dumpLines_ = 0;
    }
    std::string text = HexWord(high_) + " " + HexWord(windowOffset) + "  ", chars;
    for (uint32_t i = 0; i < 32; ++i) {
        uint8_t b = (*page_)[windowOffset % kBlock + i];
        text += HexByte(b) + (i == 15 ? "  " : " ");
        uint8_t c = b & 0x7F;
        chars += c < 32 ? ' ' : static_cast<char>(c);
    }
    line(text + "  " + chars);
    ++dumpLines_;
}

// The maximal runs of used bytes of the current 64 KB range.
std::vector<Run> HexWriter::usedRuns() const
{
    std::vector<Run> runs;
    uint32_t next = 0;   // the offset after the last used byte seen
    const uint32_t first = static_cast<uint32_t>(high_) * kPagesPerRange;
    for (auto it = pages_.lower_bound(first); it != pages_.end() && it->first < first + kPagesPerRange; ++it) {
        const uint32_t base = (it->first - first) * kBlock;
        for (uint32_t i = 0; i < kBlock; ++i) {
            if (!it->second.used[i])
                continue;
            if (!runs.empty() && next == base + i)
                runs.back().last = base + i;
            else
                runs.push_back({base + i, base + i});
            next = base + i + 1;
        }
    }
    return runs;
}

void HexWriter::write()
{
    if (format_ == HEX_SRECORD) {
        const std::string &source = header_.source;
        std::string text = "S0";
        uint32_t sum = 0;
        byte(text, sum, static_cast<uint32_t>(source.size()) + 3);
        byte(text, sum, 0);
        byte(text, sum, 0);
        for (char c : source)
            byte(text, sum, static_cast<uint8_t>(c));
        byte(text, sum, 255 - (sum & 0xFF));
        line(text);
    } else if (format_ == HEX_ASCII) {
        dumpHeader();
    }
    const uint32_t size = window();
    // The 64 KB ranges in address order: the first one always, the others
    // where something was stored.
    std::set<uint16_t> ranges{0};
    for (const auto &p : pages_)
        ranges.insert(static_cast<uint16_t>(p.first / kPagesPerRange));
    for (uint16_t range : ranges) {
        high_ = range;
        if (format_ == HEX_INHX32) {
            std::string text = ":02000004";
            uint32_t sum = 2 + 4;
            byte(text, sum, high_ >> 8);
            byte(text, sum, high_);
            byte(text, sum, 0u - sum);
            line(text);
        }
        std::vector<Run> runs = usedRuns();
        for (uint32_t page = 0; page < kPagesPerRange; ++page) {
            auto stored = pages_.find(static_cast<uint32_t>(range) * kPagesPerRange + page);
            if (stored == pages_.end())
                continue;
            page_ = &stored->second.bytes;
            for (uint32_t w = page * kBlock; w < (page + 1) * kBlock; w += size) {
                bool any = false;
                for (const Run &r : runs) {
                    if (r.last < w || r.start > w + size - 1)
                        continue;
                    any = true;
                    if (format_ != HEX_ASCII)
                        record(w, (r.start > w ? r.start : w) - w, (r.last < w + size - 1 ? r.last : w + size - 1) - w);
                }
                if (any && format_ == HEX_ASCII)
                    dumpLine(w);
            }
        }
    }
    if (format_ == HEX_SRECORD)
        line("S9030000FC");
    else if (format_ == HEX_ASCII)
        line(" ");
    else
        line(":00000001FF");
}

bool s_writeFile(Diagnostics &diag, const std::string &name, uint8_t format,
                 const std::map<uint32_t, HexDump::Page> &pages, const HexHeader &header)
{
    FILE *out = OpenTextFile(diag, name, "hex dump file", true);
    if (!out) {
        diag.CannotOpenMessage(name, "hex file");
        return false;
    }
    HexWriter(out, format, pages, header).write();
    return CloseOutputFile(out, name);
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
    for (const auto &file : s_hexFiles(options_.HexFileName, options_.HexFormat))
        if (!s_writeFile(diag_, file.first, file.second, pages_, header)) {
            DeleteHexFile();
            return false;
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
        if (FileExists(file.first))
            std::remove(file.first.c_str());
}

}  // namespace kvasm
