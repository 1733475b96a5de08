// COD file writer and program-memory store: directories, code pages
// through a two-page cache, memory maps, table blocks and the spooled
// listing-line and debug-message records.
#include "CodFile.h"

#include <algorithm>
#include <cstdio>

#include "Lister.h"
#include "Mapper.h"
#include "NewTypes.h"
#include "ObjFile.h"
#include "TempFile.h"
#include "ToolBox.h"

namespace kvasm {

namespace {

constexpr size_t kBlock = 512;
constexpr size_t kLineRecordsPerBlock = 84;
constexpr size_t kMaxDirectories = 64;
constexpr size_t kMapEntriesPerBlock = 128;
constexpr uint16_t kPagesPerDirectory = 128;

// A code page held in memory: its page index within the current directory
// and its buffer.
struct CachedPage {
    uint16_t page;
    int buffer;
};

struct DirectoryEntry {
    uint16_t high;
    uint16_t block;
};

struct CodState {
    std::string fileName;
    FILE *file = nullptr;
    std::vector<uint8_t> dir = std::vector<uint8_t>(kBlock, 0);
    uint32_t nextFreeBlock = 1;
    std::vector<DirectoryEntry> directories{{0, 0}};
    bool symStarted = false, longSymStarted = false;
    bool writeFailed = false;
    TempFile lineSpool;
    std::vector<uint8_t> lineBuffer;
    size_t lineRecords = 0;
    TempFile messageSpool;
    std::vector<uint8_t> messageBuffer = std::vector<uint8_t>(kBlock, 0);
    size_t messageFill = 0;
    std::vector<CachedPage> cache;   // most recently used first, at most two
    std::vector<uint8_t> pages[2] = {std::vector<uint8_t>(kBlock, 0), std::vector<uint8_t>(kBlock, 0)};
};

CodState s_cod;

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

bool s_writeBlock(uint32_t block, const std::vector<uint8_t> &data)
{
    if (!s_cod.file)
        return false;
    bool ok = std::fseek(s_cod.file, static_cast<long>(block) * static_cast<long>(kBlock), SEEK_SET) == 0 &&
              std::fwrite(data.data(), 1, kBlock, s_cod.file) == kBlock;
    s_cod.writeFailed = s_cod.writeFailed || !ok;
    return ok;
}

bool s_readBlock(uint32_t block, std::vector<uint8_t> &data)
{
    data.assign(kBlock, 0);
    if (!s_cod.file)
        return false;
    return std::fseek(s_cod.file, static_cast<long>(block) * static_cast<long>(kBlock), SEEK_SET) == 0 &&
           std::fread(data.data(), 1, kBlock, s_cod.file) == kBlock;
}

uint32_t s_allocate() { return s_cod.nextFreeBlock++; }

void s_fillHeader()
{
    s_putText(s_cod.dir, D_DATE, DateText(), 7);
    s_put16(s_cod.dir, D_TIME, static_cast<uint32_t>(TimeHHMM()));
    s_putText(s_cod.dir, D_VERSION, VersionBanner(), 19);
    s_putText(s_cod.dir, D_COMPILER, "KVASM", 11);
    s_putText(s_cod.dir, D_NOTICE, "", 63);
    s_cod.dir[D_ADDRSIZE] = 4;
    s_cod.dir[D_CODTYPE] = 0;
}

}  // namespace

void ResetCodState()
{
    CloseCodFile();
    s_cod.lineSpool.close();
    s_cod.messageSpool.close();
    s_cod.messageBuffer.assign(kBlock, 0);
    s_cod.messageFill = 0;
    s_cod.cache.clear();
    s_cod.pages[0].assign(kBlock, 0);
    s_cod.pages[1].assign(kBlock, 0);
    s_cod.fileName.clear();
    s_cod.dir.assign(kBlock, 0);
    s_cod.nextFreeBlock = 1;
    s_cod.directories = {{0, 0}};
    s_cod.symStarted = s_cod.longSymStarted = false;
    s_cod.lineBuffer.clear();
    s_cod.lineRecords = 0;
    s_fillHeader();
}

void OpenCodFile(const std::string &name)
{
    s_cod.fileName = name;
    s_cod.file = OpenBinaryFile(name, "code file", true);
    if (!s_cod.file)
        CannotOpenMessage(name, "code file");
}

bool CloseCodFile()
{
    bool ok = CloseOutputFile(s_cod.file, s_cod.fileName) && !s_cod.writeFailed;
    if (!ok)
        std::remove(s_cod.fileName.c_str());
    s_cod.writeFailed = false;
    return ok;
}

void DeleteCodFile()
{
    CloseCodFile();
    if (!s_cod.fileName.empty())
        std::remove(s_cod.fileName.c_str());
}

// A path as a 63-character name field holds it: whole when it fits, else
// its file name. Long paths are shortened here only; the files themselves
// are opened under their full paths.
static std::string s_codPathName(const std::string &path)
{
    return path.size() < 64 ? path : FileNamePart(path).substr(0, 63);
}

void SetCodSourceName(const std::string &name) { s_putText(s_cod.dir, D_SOURCE, s_codPathName(name), 63); }

void SetCodProcessor(const std::string &name) { s_putText(s_cod.dir, D_PROCESSOR, name.substr(0, 8), 8); }

void SetCodExtended() { s_cod.dir[D_ISEXTENDED] = g.ExtendedRequest == 1 ? 1 : 0; }

void ReadDirectory(uint32_t block) { s_readBlock(block, s_cod.dir); }

void WriteDirectory()
{
    uint16_t high = s_get16(s_cod.dir, D_HIGHADDR);
    for (const DirectoryEntry &e : s_cod.directories)
        if (e.high == high) {
            s_writeBlock(e.block, s_cod.dir);
            return;
        }
}

void LinkDirectories()
{
    for (size_t i = 0; i < s_cod.directories.size(); ++i) {
        ReadDirectory(s_cod.directories[i].block);
        uint16_t next = i + 1 < s_cod.directories.size() ? s_cod.directories[i + 1].block : 0;
        s_put16(s_cod.dir, D_NEXTDIR, next);
        WriteDirectory();
    }
}

uint16_t s_pageBlock(uint16_t page) { return s_get16(s_cod.dir, D_INDEX + page * 2u); }

void FlushCodeCache()
{
    for (const CachedPage &c : s_cod.cache)
        s_writeBlock(s_pageBlock(c.page), s_cod.pages[c.buffer]);
    s_cod.cache.clear();
    s_cod.pages[0].assign(kBlock, 0);
    s_cod.pages[1].assign(kBlock, 0);
}

// The used runs of the current range as {Start, Last} entries and the
// closing {0, 0}, in blocks of 128 entries.
void WriteMemoryMap()
{
    uint32_t base = static_cast<uint32_t>(s_get16(s_cod.dir, D_HIGHADDR)) << 16;
    auto used = [&](uint32_t offset) { return IsProgramByteUsed(base + offset); };
    auto map8 = [&](uint32_t offset, bool full) {
        return offset % 8 == 0 && (full ? MapByteFull(base + offset) : MapByteEmpty(base + offset));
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
    uint16_t ofs = s_get16(s_cod.dir, D_MEMMAPOFS), end = s_get16(s_cod.dir, D_MEMMAPEND);
    bool inPlace = ofs != 0;
    size_t blocks = (runs.size() + kMapEntriesPerBlock - 1) / kMapEntriesPerBlock;
    uint32_t first = inPlace ? ofs : s_cod.nextFreeBlock;
    uint32_t last = first;
    for (size_t n = 0; n < blocks; ++n) {
        uint32_t block = first + static_cast<uint32_t>(n);
        if (inPlace && block > end) {
            ReportError(19, "");
            break;
        }
        if (!inPlace)
            s_allocate();
        std::vector<uint8_t> map(kBlock, 0);
        for (size_t i = 0; i < kMapEntriesPerBlock && n * kMapEntriesPerBlock + i < runs.size(); ++i) {
            const auto &r = runs[n * kMapEntriesPerBlock + i];
            s_put16(map, i * 4, r.first);
            s_put16(map, i * 4 + 2, r.second);
        }
        s_writeBlock(block, map);
        last = block;
    }
    s_put16(s_cod.dir, D_MEMMAPOFS, first);
    s_put16(s_cod.dir, D_MEMMAPEND, last);
}

void LoadUsageFromMemoryMap()
{
    ClearProgramMap();
    uint32_t base = static_cast<uint32_t>(s_get16(s_cod.dir, D_HIGHADDR)) << 16;
    uint16_t ofs = s_get16(s_cod.dir, D_MEMMAPOFS), end = s_get16(s_cod.dir, D_MEMMAPEND);
    std::vector<uint8_t> map;
    for (uint32_t block = ofs; ofs != 0 && block <= end; ++block) {
        if (!s_readBlock(block, map))
            break;
        for (size_t i = 0; i < kMapEntriesPerBlock; ++i) {
            uint16_t start = s_get16(map, i * 4), last = s_get16(map, i * 4 + 2);
            if (last == 0)
                break;
            for (uint32_t a = start; a <= last; ++a)
                MarkProgramByte(base + a);
        }
    }
}

std::vector<uint16_t> DirectoryBlocks()
{
    std::vector<uint16_t> blocks;
    for (const DirectoryEntry &e : s_cod.directories)
        blocks.push_back(e.block);
    return blocks;
}

void LoadDirectoryUsage(uint16_t block)
{
    ReadDirectory(block);
    LoadUsageFromMemoryMap();
}

uint16_t DirectoryHighAddress() { return s_get16(s_cod.dir, D_HIGHADDR); }

// Makes the directory of `high` the current one, creating it when new.
static void s_enterDirectory(uint16_t high)
{
    FlushCodeCache();
    WriteMemoryMap();
    WriteDirectory();
    auto it = std::find_if(s_cod.directories.begin(), s_cod.directories.end(),
                           [&](const DirectoryEntry &e) { return e.high == high; });
    if (it != s_cod.directories.end()) {
        ReadDirectory(it->block);
        LoadUsageFromMemoryMap();
        return;
    }
    // A new directory keeps the header fields of the current one.
    ClearProgramMap();
    for (uint16_t p = 0; p < kPagesPerDirectory; ++p)
        s_put16(s_cod.dir, D_INDEX + p * 2u, 0);
    s_put16(s_cod.dir, D_NEXTDIR, 0);
    s_put16(s_cod.dir, D_MEMMAPOFS, 0);
    s_put16(s_cod.dir, D_MEMMAPEND, 0);
    s_put16(s_cod.dir, D_HIGHADDR, high);
    if (s_cod.directories.size() >= kMaxDirectories) {
        ReportError(2, "");
        return;
    }
    DirectoryEntry e{high, static_cast<uint16_t>(s_allocate())};
    auto at = std::upper_bound(s_cod.directories.begin(), s_cod.directories.end(), e,
                               [](const DirectoryEntry &a, const DirectoryEntry &b) { return a.high < b.high; });
    s_cod.directories.insert(at, e);
}

void StoreCodeByte(uint8_t b)
{
    Listing().lineRecordFlags &= static_cast<uint8_t>(~0x10);
    uint32_t lc = g.LocationCounter;
    uint16_t page = static_cast<uint16_t>((lc >> 9) & 0x7F);
    uint16_t high = static_cast<uint16_t>(lc >> 16);
    if (high != s_get16(s_cod.dir, D_HIGHADDR))
        s_enterDirectory(high);
    auto it = std::find_if(s_cod.cache.begin(), s_cod.cache.end(),
                           [&](const CachedPage &c) { return c.page == page && s_pageBlock(page) != 0; });
    if (it == s_cod.cache.end()) {
        if (s_cod.cache.size() == 2)
            FlushCodeCache();
        CachedPage c{page, static_cast<int>(s_cod.cache.size())};
        if (s_pageBlock(page) == 0)
            s_put16(s_cod.dir, D_INDEX + page * 2u, s_allocate());
        else
            s_readBlock(s_pageBlock(page), s_cod.pages[c.buffer]);
        s_cod.cache.insert(s_cod.cache.begin(), c);
        it = s_cod.cache.begin();
    }
    MarkProgramByte(lc);
    s_cod.pages[it->buffer][lc % kBlock] = b;
    std::rotate(s_cod.cache.begin(), it, it + 1);
}

// One block of a symbol table at the next free block; the table's first
// block sets its start field, every block its end field.
static void s_writeTableBlock(const std::vector<uint8_t> &block, uint16_t startField, uint16_t endField,
                              bool &started)
{
    uint32_t n = s_allocate();
    if (!started)
        s_put16(s_cod.dir, startField, n);
    started = true;
    s_writeBlock(n, block);
    s_put16(s_cod.dir, endField, n);
}

void WriteSymbolBlock(const std::vector<uint8_t> &block)
{
    s_writeTableBlock(block, D_SYMTAB, D_SYMEND, s_cod.symStarted);
}

void WriteLongSymbolBlock(const std::vector<uint8_t> &block)
{
    s_writeTableBlock(block, D_LSYMTAB, D_LSYMEND, s_cod.longSymStarted);
}

bool InEepromRange()
{
    uint32_t a = g.AddressUnit == 2 ? g.LocationCounter : g.LocationCounter / 2;
    return a >= static_cast<uint32_t>(g.EepromBase) &&
           a - static_cast<uint32_t>(g.EepromBase) <= static_cast<uint32_t>(g.MaxEeprom);
}

// 16-bit byte addresses reach below 64 KB, 16-bit word addresses below
// 128 KB; INHX32 and the dump reach everywhere.
bool HexFormatReaches(uint32_t address)
{
    if (address >= 0x20000)
        return g.HexFormat == 1 || g.HexFormat == 9;
    if (address >= 0x10000)
        return g.HexFormat == 1 || g.HexFormat == 3 || g.HexFormat == 4 || g.HexFormat == 5 || g.HexFormat == 9;
    return true;
}

void StoreCodeWord(uint32_t word)
{
    const uint32_t bytesPerWord = g.Family == FAMILY_DATA8 ? 1 : 2;
    uint32_t lc = g.LocationCounter;
    uint32_t address = g.AddressUnit == 1 ? lc / 2 : lc;
    const uint32_t maxRom = static_cast<uint32_t>(g.MaxRom);
    if (!g.ObjectMode && address <= maxRom) {
        CheckRomAddress(static_cast<int32_t>(address));
        if (g.AddressUnit != 1)
            CheckRomAddress(static_cast<int32_t>(lc + 1));
    }
    if (address > maxRom && !(g.MaxEeprom > 0 && InEepromRange()) && !g.StoringConfigWords)
        ReportWarning(20, "");
    if (!g.ObjectMode && !HexFormatReaches(lc)) {
        ReportError(33, "");
        return;
    }
    if (lc >= 0x20000 && !g.StoringConfigWords && g.Family != FAMILY_RUSK) {
        ReportError(17, "");
        g.LocationCounter = 0;
    }
    RoomForBytes(bytesPerWord);
    // High byte first on the byte-addressed data parts, low byte first
    // elsewhere; the 8-bit data part keeps only the low byte.
    uint8_t bytes[2] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
    if (g.AddressUnit == 0)
        std::swap(bytes[0], bytes[1]);
    if (!g.Pass1 && g.ObjectMode)
        AddLineNumber();
    for (uint32_t i = 2 - bytesPerWord; i < 2; ++i) {
        // In object mode the bytes belong to the object section instead.
        if (!g.Pass1 && g.ObjectMode)
            WriteSectionByte(bytes[i]);
        else if (!g.Pass1)
            StoreCodeByte(bytes[i]);
        ++g.LocationCounter;
    }
}

void WriteDebugMessage(char type, const std::string &given)
{
    if (g.Pass1)
        return;
    if (!s_cod.messageSpool.isOpen() && !s_cod.messageSpool.create("asrt")) {
        CannotOpenMessage("___asrt.___", "Assert file");
        return;
    }
    // The format's reader takes at most 127 characters, and a record of
    // none would end the block's records.
    std::string text = given.substr(0, 127);
    if (text.empty())
        return;
    if (s_cod.messageFill + text.size() + 6 > kBlock - 1) {
        s_cod.messageSpool.writeBlock(s_cod.messageBuffer);
        s_cod.messageBuffer.assign(kBlock, 0);
        s_cod.messageFill = 0;
    }
    // Two zero bytes and the word address big-endian, the type, the text.
    uint32_t address = g.LocationCounter / 2;
    std::vector<uint8_t> &b = s_cod.messageBuffer;
    size_t at = s_cod.messageFill;
    b[at] = 0;
    b[at + 1] = 0;
    b[at + 2] = static_cast<uint8_t>(address >> 8);
    b[at + 3] = static_cast<uint8_t>(address);
    b[at + 4] = static_cast<uint8_t>(type);
    b[at + 5] = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        b[at + 6 + i] = static_cast<uint8_t>(text[i]);
    s_cod.messageFill += 6 + text.size();
}

// Copies the spooled debug messages after the other tables.
static void s_copySpool(TempFile &spool, std::vector<uint8_t> &buffer, bool partial, uint16_t startField,
                        uint16_t endField)
{
    if (!spool.isOpen())
        return;
    if (partial)
        spool.writeBlock(buffer);
    std::vector<uint8_t> block;
    for (uint32_t i = 0; i < spool.blockCount(); ++i) {
        spool.readBlock(i, block);
        uint32_t n = s_allocate();
        if (i == 0)
            s_put16(s_cod.dir, startField, n);
        s_writeBlock(n, block);
        s_put16(s_cod.dir, endField, n);
    }
    spool.close();
}

void CopyDebugMessages()
{
    s_copySpool(s_cod.messageSpool, s_cod.messageBuffer, s_cod.messageFill > 0, D_MESSTAB, D_MESSEND);
    s_cod.messageBuffer.assign(kBlock, 0);
    s_cod.messageFill = 0;
}

void OpenLineRecords()
{
    s_cod.lineBuffer.assign(kBlock, 0);
    s_cod.lineRecords = 0;
    if (!s_cod.lineSpool.create("lines"))
        ReportError(4, "line records");
    g.FileCounter = g.IncludeDepth;
}

void AddLineRecord(uint8_t flags)
{
    if (g.Pass1 || !s_cod.lineSpool.isOpen())
        return;
    size_t at = s_cod.lineRecords * 6;
    s_cod.lineBuffer[at] = g.LineFile;
    s_cod.lineBuffer[at + 1] = flags;
    s_put16(s_cod.lineBuffer, at + 2, g.LineNumber);
    s_put16(s_cod.lineBuffer, at + 4, static_cast<uint16_t>(g.ListAddress));
    if (++s_cod.lineRecords == kLineRecordsPerBlock) {
        s_cod.lineSpool.writeBlock(s_cod.lineBuffer);
        s_cod.lineBuffer.assign(kBlock, 0);
        s_cod.lineRecords = 0;
    }
}

void CopyLineRecords()
{
    s_copySpool(s_cod.lineSpool, s_cod.lineBuffer, s_cod.lineRecords > 0, D_LINETAB, D_LINEEND);
}

void WriteSourceNames()
{
    const auto &files = SourceFileRegister();
    std::vector<uint8_t> block(kBlock, 0);
    bool first = true;
    for (size_t i = 0; i < files.size(); ++i) {
        const SourceFileRecord &rec = *files[i];
        unsigned slot = rec.number % 8;
        s_putText(block, slot * 64, s_codPathName(rec.name), 63);
        if (slot == 7 || i + 1 == files.size()) {
            uint32_t n = s_allocate();
            if (first)
                s_put16(s_cod.dir, D_NAMTAB, n);
            first = false;
            s_writeBlock(n, block);
            s_put16(s_cod.dir, D_NAMEND, n);
            block.assign(kBlock, 0);
        }
    }
}

}  // namespace kvasm

namespace kvasm {

bool ReopenCodFile()
{
    CloseCodFile();
    s_cod.file = OpenBinaryFile(s_cod.fileName, "code file", false);
    if (!s_cod.file) {
        CannotOpenMessage(s_cod.fileName, "code file");
        return false;
    }
    return true;
}

void CloseReopenedCodFile()
{
    if (s_cod.file)
        std::fclose(s_cod.file);
    s_cod.file = nullptr;
}

bool ReadCodBlock(uint32_t block, std::vector<uint8_t> &data) { return s_readBlock(block, data); }

uint16_t CodField16(const std::vector<uint8_t> &block, size_t at) { return s_get16(block, at); }

std::string CodFieldText(const std::vector<uint8_t> &block, size_t at, size_t max)
{
    size_t n = std::min<size_t>(block[at], max);
    return std::string(block.begin() + static_cast<long>(at) + 1, block.begin() + static_cast<long>(at + 1 + n));
}

}  // namespace kvasm
