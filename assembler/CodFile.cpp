// COD file writer: directory, memory map, table blocks and the spooled
// listing-line records.
#include "CodFile.h"

#include <cstdio>

#include "Lister.h"
#include "NewTypes.h"
#include "TempFile.h"
#include "ToolBox.h"

namespace kvasm {

namespace {

// Positions in the file are counted in blocks of this size, so block n starts at byte n * 512, and
// each block buffer here holds exactly this many bytes.
constexpr size_t kBlock = 512;
// A record takes 6 bytes, so 84 of them fill 504 bytes and the last 8 bytes of each block stay
// zero.
constexpr size_t kLineRecordsPerBlock = 84;

// Ties the high address word of a range to the block that holds its directory; WriteDirectory
// searches these pairs to find where the current directory belongs.
struct DirectoryEntry {
    uint16_t high;
    uint16_t block;
};

struct CodState {
    std::string fileName;
    FILE *file = nullptr;
    std::vector<uint8_t> dir = std::vector<uint8_t>(kBlock, 0);
    // Counting starts at 1 because block 0 is taken by the first directory, the {0, 0} entry
    // below.
    uint32_t nextFreeBlock = 1;
    std::vector<DirectoryEntry> directories{{0, 0}};
    bool symStarted = false, longSymStarted = false;
    // Stays set once a block write fails, so that the failure surfaces in CloseCodFile even though
    // most callers ignore the result of s_writeBlock.
    bool writeFailed = false;
    TempFile lineSpool;
    std::vector<uint8_t> lineBuffer;
    size_t lineRecords = 0;
};

CodState s_cod;

// Low byte first: 0x1234 is stored as 34 12. Bits above 15 are dropped, and `at + 1` must lie
// inside the buffer.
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
    // The field takes max + 1 bytes in total. The unused tail is zeroed so that a shorter text
    // leaves nothing of a longer one behind.
    size_t n = std::min(s.size(), max);
    b[at] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < max; ++i)
        b[at + 1 + i] = i < n ? static_cast<uint8_t>(s[i]) : 0;
}

// Without an open file this returns false but leaves writeFailed alone. `data` must hold at least
// kBlock bytes, since that many are written whatever its size.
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
    // Zeroing first gives the caller a full-size block even when there is no file or the seek
    // fails.
    data.assign(kBlock, 0);
    if (!s_cod.file)
        return false;
    return std::fseek(s_cod.file, static_cast<long>(block) * static_cast<long>(kBlock), SEEK_SET) == 0 &&
           std::fread(data.data(), 1, kBlock, s_cod.file) == kBlock;
}

// Hands out a number without touching the file; the block comes into being when it is written.
// Numbers are not given back.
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
    // Closing comes first because it may have to remove a failed file by its name, which is
    // cleared below.
    CloseCodFile();
    s_cod.lineSpool.close();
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
    // CloseOutputFile stands on the left of && so that the file is closed even after a failed
    // write. A failure of either kind removes the incomplete file.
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
    // Example: a path of 63 characters is kept whole, while one of 64 is reduced to its file name,
    // itself cut at 63.
    return path.size() < 64 ? path : FileNamePart(path).substr(0, 63);
}

void SetCodSourceName(const std::string &name) { s_putText(s_cod.dir, D_SOURCE, s_codPathName(name), 63); }

void SetCodProcessor(const std::string &name) { s_putText(s_cod.dir, D_PROCESSOR, name.substr(0, 8), 8); }

void SetCodExtended() { s_cod.dir[D_ISEXTENDED] = g.ExtendedRequest == 1 ? 1 : 0; }

// Replaces the directory in memory, so changes to the current one are lost unless WriteDirectory
// ran before.
void ReadDirectory(uint32_t block) { s_readBlock(block, s_cod.dir); }

void WriteDirectory()
{
    // The image itself says where it goes: its high address is looked up in the list. Without a
    // matching entry nothing is written.
    uint16_t high = s_get16(s_cod.dir, D_HIGHADDR);
    for (const DirectoryEntry &e : s_cod.directories)
        if (e.high == high) {
            s_writeBlock(e.block, s_cod.dir);
            return;
        }
}

void LinkDirectories()
{
    // Each directory is read, given the block of its successor and written back; the last one gets
    // 0. The current directory must have been written beforehand, and afterwards the last one is
    // left in memory.
    for (size_t i = 0; i < s_cod.directories.size(); ++i) {
        ReadDirectory(s_cod.directories[i].block);
        uint16_t next = i + 1 < s_cod.directories.size() ? s_cod.directories[i + 1].block : 0;
        s_put16(s_cod.dir, D_NEXTDIR, next);
        WriteDirectory();
    }
}

void FlushCodeCache() {}

// No code is stored yet, so the map of the current range is the closing
// {0, 0} entry alone.
void WriteMemoryMap()
{
    std::vector<uint8_t> map(kBlock, 0);
    // Zero means that no map block has been assigned yet, as block 0 holds a directory. A second
    // call therefore rewrites the same block instead of taking a new one.
    uint16_t ofs = s_get16(s_cod.dir, D_MEMMAPOFS);
    uint32_t block = ofs ? ofs : s_allocate();
    s_writeBlock(block, map);
    s_put16(s_cod.dir, D_MEMMAPOFS, block);
    s_put16(s_cod.dir, D_MEMMAPEND, block);
}

std::vector<uint16_t> DirectoryHighAddresses()
{
    std::vector<uint16_t> highs;
    for (const DirectoryEntry &e : s_cod.directories)
        highs.push_back(e.high);
    return highs;
}

bool IsProgramByteUsed(uint32_t) { return false; }

bool AnyProgramByteUsed(uint32_t address, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (IsProgramByteUsed(address + i))
            return true;
    return false;
}

// One block of a symbol table at the next free block; the table's first
// block sets its start field, every block its end field.
static void s_writeTableBlock(const std::vector<uint8_t> &block, uint16_t startField, uint16_t endField,
                              bool &started)
{
    // The directory keeps just the first and last block numbers, so the blocks of one table have
    // to be allocated without others in between.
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

// Debug-message records come from BCDIRECT, which is not built yet.
void CopyDebugMessages() {}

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
    // Records are kept in the second pass alone, and nothing is buffered unless OpenLineRecords
    // managed to create the spool.
    if (g.Pass1 || !s_cod.lineSpool.isOpen())
        return;
    // A record is file, flags, line number and the low 16 bits of the address. The count is below
    // 84 here, so the last record starts at byte 498 and ends at 503.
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
    if (!s_cod.lineSpool.isOpen())
        return;
    // Full blocks were spooled as they filled, so just a partly filled buffer is left to add; an
    // exact multiple of 84 records produces no empty block.
    if (s_cod.lineRecords > 0)
        s_cod.lineSpool.writeBlock(s_cod.lineBuffer);
    std::vector<uint8_t> block;
    for (uint32_t i = 0; i < s_cod.lineSpool.blockCount(); ++i) {
        s_cod.lineSpool.readBlock(i, block);
        uint32_t n = s_allocate();
        if (i == 0)
            s_put16(s_cod.dir, D_LINETAB, n);
        s_writeBlock(n, block);
        s_put16(s_cod.dir, D_LINEEND, n);
    }
    s_cod.lineSpool.close();
}

void WriteSourceNames()
{
    const auto &files = SourceFileRegister();
    std::vector<uint8_t> block(kBlock, 0);
    bool first = true;
    for (size_t i = 0; i < files.size(); ++i) {
        const SourceFileRecord &rec = *files[i];
        // Eight 64-byte slots fill a block, so file 9 goes to slot 1 at byte 64 of its block. This
        // relies on the register being in order of consecutive numbers, as slot 7 is what ends a
        // block.
        unsigned slot = rec.number % 8;
        s_putText(block, slot * 64, s_codPathName(rec.name), 63);
        if (slot == 7 || i + 1 == files.size()) {
            uint32_t n = s_allocate();
            if (first)
                s_put16(s_cod.dir, D_NAMTAB, n);
            first = false;
            s_writeBlock(n, block);
            s_put16(s_cod.dir, D_NAMEND, n);
            // Cleared so that a partly filled last block does not repeat names from the one
            // before.
            block.assign(kBlock, 0);
        }
    }
}

}  // namespace kvasm
