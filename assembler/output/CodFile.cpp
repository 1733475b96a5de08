// COD file writer and program-memory store: directories, code pages
// through a two-page cache, memory maps, table blocks and the spooled
// listing-line and debug-message records.
#include "CodFile.h"

#include <algorithm>
#include <cstdio>

#include "Device.h"
#include "Diagnostics.h"
#include "Lister.h"
#include "Mapper.h"
#include "RunState.h"
#include "SourceFiles.h"
#include "ToolBox.h"
#include "Types.h"

namespace kvasm {

namespace {

constexpr size_t kBlock = 512;
constexpr size_t kLineRecordsPerBlock = 84;
constexpr size_t kMaxDirectories = 64;
constexpr size_t kMapEntriesPerBlock = 128;
constexpr uint16_t kPagesPerDirectory = 128;

void s_put16(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

uint16_t s_get16(const std::vector<uint8_t> &b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// A length byte and up to `max` characters.
void s_putText(std::vector<uint8_t> &b, size_t at, const std::string &s, size_t max)
{
    size_t n = std::min(s.size(), max);
    b[at] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < max; ++i)
        b[at + 1 + i] = i < n ? static_cast<uint8_t>(s[i]) : 0;
}

}  // namespace

std::string CodPathName(const std::string &path)
{
    return path.size() < 64 ? path : FileNamePart(path).substr(0, 63);
}

CodFile::CodFile(Diagnostics &diag, RunState &run, const Device &device, const SourceFiles &sources, MemoryMaps &maps)
    : diag_(diag), run_(run), device_(device), sources_(sources), maps_(maps), dir_(kBlock, 0),
      messageBuffer_(kBlock, 0), pages_{std::vector<uint8_t>(kBlock, 0), std::vector<uint8_t>(kBlock, 0)}
{
    fillHeader();
}

CodFile::~CodFile()
{
    if (file_)
        std::fclose(file_);
}

bool CodFile::writeBlock(uint32_t block, const std::vector<uint8_t> &data)
{
    if (!file_)
        return false;
    bool ok = std::fseek(file_, static_cast<long>(block) * static_cast<long>(kBlock), SEEK_SET) == 0 &&
              std::fwrite(data.data(), 1, kBlock, file_) == kBlock;
    writeFailed_ = writeFailed_ || !ok;
    return ok;
}

bool CodFile::readBlock(uint32_t block, std::vector<uint8_t> &data)
{
    data.assign(kBlock, 0);
    if (!file_)
        return false;
    return std::fseek(file_, static_cast<long>(block) * static_cast<long>(kBlock), SEEK_SET) == 0 &&
           std::fread(data.data(), 1, kBlock, file_) == kBlock;
}

void CodFile::fillHeader()
{
    s_putText(dir_, D_DATE, DateText(run_.Start), 7);
    s_put16(dir_, D_TIME, static_cast<uint32_t>(TimeHHMM(run_.Start)));
    s_putText(dir_, D_VERSION, VersionBanner(), 19);
    s_putText(dir_, D_COMPILER, "KVASM", 11);
    s_putText(dir_, D_NOTICE, "", 63);
    dir_[D_ADDRSIZE] = 4;
    dir_[D_CODTYPE] = 0;
}

void CodFile::OpenCodFile(const std::string &name)
{
    fileName_ = name;
    file_ = OpenBinaryFile(diag_, name, "code file", true);
    if (!file_)
        diag_.CannotOpenMessage(name, "code file");
}

bool CodFile::CloseCodFile()
{
    bool ok = CloseOutputFile(file_, fileName_) && !writeFailed_;
    if (!ok)
        std::remove(fileName_.c_str());
    writeFailed_ = false;
    return ok;
}

void CodFile::DeleteCodFile()
{
    CloseCodFile();
    if (!fileName_.empty())
        std::remove(fileName_.c_str());
}

void CodFile::SetCodSourceName(const std::string &name) { s_putText(dir_, D_SOURCE, CodPathName(name), 63); }

void CodFile::SetCodProcessor(const std::string &name) { s_putText(dir_, D_PROCESSOR, name.substr(0, 8), 8); }

void CodFile::SetCodExtended() { dir_[D_ISEXTENDED] = device_.ExtendedRequest == 1 ? 1 : 0; }

void CodFile::ReadDirectory(uint32_t block) { readBlock(block, dir_); }

void CodFile::WriteDirectory()
{
    uint16_t high = s_get16(dir_, D_HIGHADDR);
    for (const DirectoryEntry &e : directories_)
        if (e.high == high) {
            writeBlock(e.block, dir_);
            return;
        }
}

void CodFile::LinkDirectories()
{
    for (size_t i = 0; i < directories_.size(); ++i) {
        ReadDirectory(directories_[i].block);
        uint16_t next = i + 1 < directories_.size() ? directories_[i + 1].block : 0;
        s_put16(dir_, D_NEXTDIR, next);
        WriteDirectory();
    }
}

uint16_t CodFile::pageBlock(uint16_t page) const { return s_get16(dir_, D_INDEX + page * 2u); }

void CodFile::FlushCodeCache()
{
    for (const CachedPage &c : cache_)
        writeBlock(pageBlock(c.page), pages_[c.buffer]);
    cache_.clear();
    pages_[0].assign(kBlock, 0);
    pages_[1].assign(kBlock, 0);
}

// The used runs of the current range as {Start, Last} entries and the
// closing {0, 0}, in blocks of 128 entries.
void CodFile::WriteMemoryMap()
{
    uint32_t base = static_cast<uint32_t>(s_get16(dir_, D_HIGHADDR)) << 16;
    auto used = [&](uint32_t offset) { return maps_.IsProgramByteUsed(base + offset); };
    auto map8 = [&](uint32_t offset, bool full) {
        return offset % 8 == 0 && (full ? maps_.MapByteFull(base + offset) : maps_.MapByteEmpty(base + offset));
    };
    std::vector<std::pair<uint16_t, uint16_t>> runs;
    uint32_t offset = 0;
    while (offset < 0x10000) {
        if (map8(offset, false)) {
            offset += 8;
        } else if (!used(offset)) {
            ++offset;
        } else {
            uint32_t start = offset;
            while (offset < 0x10000 && (map8(offset, true) || used(offset)))
                offset += map8(offset, true) ? 8 : 1;
            runs.push_back({static_cast<uint16_t>(start), static_cast<uint16_t>(offset - 1)});
        }
    }
    runs.push_back({0, 0});
    uint16_t ofs = s_get16(dir_, D_MEMMAPOFS), end = s_get16(dir_, D_MEMMAPEND);
    bool inPlace = ofs != 0;
    size_t blocks = (runs.size() + kMapEntriesPerBlock - 1) / kMapEntriesPerBlock;
    uint32_t first = inPlace ? ofs : nextFreeBlock_;
    uint32_t last = first;
    for (size_t n = 0; n < blocks; ++n) {
        uint32_t block = first + static_cast<uint32_t>(n);
        if (inPlace && block > end) {
            diag_.ReportError(19, "");
            break;
        }
        if (!inPlace)
            allocate();
        std::vector<uint8_t> map(kBlock, 0);
        for (size_t i = 0; i < kMapEntriesPerBlock && n * kMapEntriesPerBlock + i < runs.size(); ++i) {
            const auto &r = runs[n * kMapEntriesPerBlock + i];
            s_put16(map, i * 4, r.first);
            s_put16(map, i * 4 + 2, r.second);
        }
        writeBlock(block, map);
        last = block;
    }
    s_put16(dir_, D_MEMMAPOFS, first);
    s_put16(dir_, D_MEMMAPEND, last);
}

void CodFile::loadUsageFromMemoryMap()
{
    maps_.ClearProgramMap();
    uint32_t base = static_cast<uint32_t>(s_get16(dir_, D_HIGHADDR)) << 16;
    uint16_t ofs = s_get16(dir_, D_MEMMAPOFS), end = s_get16(dir_, D_MEMMAPEND);
    std::vector<uint8_t> map;
    for (uint32_t block = ofs; ofs != 0 && block <= end; ++block) {
        if (!readBlock(block, map))
            break;
        for (size_t i = 0; i < kMapEntriesPerBlock; ++i) {
            uint16_t start = s_get16(map, i * 4), last = s_get16(map, i * 4 + 2);
            if (last == 0)
                break;
            for (uint32_t a = start; a <= last; ++a)
                maps_.MarkProgramByte(base + a);
        }
    }
}

std::vector<uint16_t> CodFile::DirectoryBlocks() const
{
    std::vector<uint16_t> blocks;
    for (const DirectoryEntry &e : directories_)
        blocks.push_back(e.block);
    return blocks;
}

void CodFile::LoadDirectoryUsage(uint16_t block)
{
    ReadDirectory(block);
    loadUsageFromMemoryMap();
}

uint16_t CodFile::DirectoryHighAddress() const { return s_get16(dir_, D_HIGHADDR); }

// Makes the directory of `high` the current one, creating it when new.
void CodFile::enterDirectory(uint16_t high)
{
    FlushCodeCache();
    WriteMemoryMap();
    WriteDirectory();
    auto it = std::find_if(directories_.begin(), directories_.end(),
                           [&](const DirectoryEntry &e) { return e.high == high; });
    if (it != directories_.end()) {
        ReadDirectory(it->block);
        loadUsageFromMemoryMap();
        return;
    }
    // A new directory keeps the header fields of the current one.
    maps_.ClearProgramMap();
    for (uint16_t p = 0; p < kPagesPerDirectory; ++p)
        s_put16(dir_, D_INDEX + p * 2u, 0);
    s_put16(dir_, D_NEXTDIR, 0);
    s_put16(dir_, D_MEMMAPOFS, 0);
    s_put16(dir_, D_MEMMAPEND, 0);
    s_put16(dir_, D_HIGHADDR, high);
    if (directories_.size() >= kMaxDirectories) {
        diag_.ReportError(2, "");
        return;
    }
    DirectoryEntry e{high, static_cast<uint16_t>(allocate())};
    auto at = std::upper_bound(directories_.begin(), directories_.end(), e,
                               [](const DirectoryEntry &a, const DirectoryEntry &b) { return a.high < b.high; });
    directories_.insert(at, e);
}

void CodFile::StoreCodeByte(uint32_t lc, uint8_t b)
{
    run_.LineRecordFlags &= static_cast<uint8_t>(~0x10);
    uint16_t page = static_cast<uint16_t>((lc >> 9) & 0x7F);
    uint16_t high = static_cast<uint16_t>(lc >> 16);
    if (high != s_get16(dir_, D_HIGHADDR))
        enterDirectory(high);
    auto it = std::find_if(cache_.begin(), cache_.end(),
                           [&](const CachedPage &c) { return c.page == page && pageBlock(page) != 0; });
    if (it == cache_.end()) {
        if (cache_.size() == 2)
            FlushCodeCache();
        CachedPage c{page, static_cast<int>(cache_.size())};
        if (pageBlock(page) == 0)
            s_put16(dir_, D_INDEX + page * 2u, allocate());
        else
            readBlock(pageBlock(page), pages_[c.buffer]);
        cache_.insert(cache_.begin(), c);
        it = cache_.begin();
    }
    maps_.MarkProgramByte(lc);
    pages_[it->buffer][lc % kBlock] = b;
    std::rotate(cache_.begin(), it, it + 1);
}

void CodFile::word(uint32_t at, const StoredWord &w)
{
    for (unsigned i = 0; i < w.count; ++i)
        StoreCodeByte(at + i, w.bytes[i]);
}

void CodFile::dataByte(uint32_t at, uint8_t b) { StoreCodeByte(at, b); }

void CodFile::configByte(uint32_t at, uint8_t b) { StoreCodeByte(at, b); }

// One block of a symbol table at the next free block; the table's first
// block sets its start field, every block its end field.
void CodFile::writeTableBlock(const std::vector<uint8_t> &block, uint16_t startField, uint16_t endField,
                              bool &started)
{
    uint32_t n = allocate();
    if (!started)
        s_put16(dir_, startField, n);
    started = true;
    writeBlock(n, block);
    s_put16(dir_, endField, n);
}

void CodFile::WriteSymbolBlock(const std::vector<uint8_t> &block)
{
    writeTableBlock(block, D_SYMTAB, D_SYMEND, symStarted_);
}

void CodFile::WriteLongSymbolBlock(const std::vector<uint8_t> &block)
{
    writeTableBlock(block, D_LSYMTAB, D_LSYMEND, longSymStarted_);
}

void CodFile::WriteDebugMessage(char type, const std::string &given)
{
    if (run_.Pass1)
        return;
    if (!messageSpool_.isOpen() && !messageSpool_.create("asrt")) {
        diag_.CannotOpenMessage("___asrt.___", "Assert file");
        return;
    }
    // The format's reader takes at most 127 characters, and a record of
    // none would end the block's records.
    std::string text = given.substr(0, 127);
    if (text.empty())
        return;
    if (messageFill_ + text.size() + 6 > kBlock - 1) {
        messageSpool_.writeBlock(messageBuffer_);
        messageBuffer_.assign(kBlock, 0);
        messageFill_ = 0;
    }
    // Two zero bytes and the word address big-endian, the type, the text.
    uint32_t address = run_.LocationCounter / 2;
    std::vector<uint8_t> &b = messageBuffer_;
    size_t at = messageFill_;
    b[at] = 0;
    b[at + 1] = 0;
    b[at + 2] = static_cast<uint8_t>(address >> 8);
    b[at + 3] = static_cast<uint8_t>(address);
    b[at + 4] = static_cast<uint8_t>(type);
    b[at + 5] = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        b[at + 6 + i] = static_cast<uint8_t>(text[i]);
    messageFill_ += 6 + text.size();
}

void CodFile::Bcdirect(const DirectiveCall &c)
{
    size_t comma = c.operand.find(',');
    std::string type = TrimBlanks(c.operand.substr(0, comma));
    std::string text = comma == std::string::npos ? "" : TrimBlanks(c.operand.substr(comma + 1));
    if (type.size() > 1) {
        diag_.ReportError(29, "single character rather than " + type);
        return;
    }
    if (type.empty()) {
        diag_.ReportError(29, "single character");
        return;
    }
    if (text.empty()) {
        diag_.ReportError(29, "string");
        return;
    }
    if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0])
        text = text.substr(1, text.size() - 2);
    WriteDebugMessage(type[0], text);
}

// Copies the spooled debug messages after the other tables.
void CodFile::copySpool(TempFile &spool, std::vector<uint8_t> &buffer, bool partial, uint16_t startField,
                        uint16_t endField)
{
    if (!spool.isOpen())
        return;
    if (partial)
        spool.writeBlock(buffer);
    std::vector<uint8_t> block;
    for (uint32_t i = 0; i < spool.blockCount(); ++i) {
        spool.readBlock(i, block);
        uint32_t n = allocate();
        if (i == 0)
            s_put16(dir_, startField, n);
        writeBlock(n, block);
        s_put16(dir_, endField, n);
    }
    spool.close();
}

void CodFile::CopyDebugMessages()
{
    copySpool(messageSpool_, messageBuffer_, messageFill_ > 0, D_MESSTAB, D_MESSEND);
    messageBuffer_.assign(kBlock, 0);
    messageFill_ = 0;
}

void CodFile::OpenLineRecords()
{
    lineBuffer_.assign(kBlock, 0);
    lineRecords_ = 0;
    if (!lineSpool_.create("lines"))
        diag_.ReportError(4, "line records");
}

void CodFile::AddLineRecord(uint8_t flags)
{
    if (run_.Pass1 || !lineSpool_.isOpen())
        return;
    size_t at = lineRecords_ * 6;
    lineBuffer_[at] = run_.LineFile;
    lineBuffer_[at + 1] = flags;
    s_put16(lineBuffer_, at + 2, run_.LineNumber);
    s_put16(lineBuffer_, at + 4, static_cast<uint16_t>(run_.ListAddress));
    if (++lineRecords_ == kLineRecordsPerBlock) {
        lineSpool_.writeBlock(lineBuffer_);
        lineBuffer_.assign(kBlock, 0);
        lineRecords_ = 0;
    }
}

void CodFile::CopyLineRecords()
{
    copySpool(lineSpool_, lineBuffer_, lineRecords_ > 0, D_LINETAB, D_LINEEND);
}

void CodFile::WriteSourceNames()
{
    const auto &files = sources_.SourceFileRegister();
    std::vector<uint8_t> block(kBlock, 0);
    bool first = true;
    for (size_t i = 0; i < files.size(); ++i) {
        const SourceFileRecord &rec = *files[i];
        unsigned slot = rec.number % 8;
        s_putText(block, slot * 64, CodPathName(rec.name), 63);
        if (slot == 7 || i + 1 == files.size()) {
            uint32_t n = allocate();
            if (first)
                s_put16(dir_, D_NAMTAB, n);
            first = false;
            writeBlock(n, block);
            s_put16(dir_, D_NAMEND, n);
            block.assign(kBlock, 0);
        }
    }
}

}  // namespace kvasm

