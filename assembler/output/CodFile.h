// The COD file: 512-byte blocks, a directory block per 64 KB of program
// addresses, and the tables a debugger reads (memory-map ranges, source-file
// names, listing-line records, symbol tables). Block 0 is the first
// directory; further blocks are handed out in order from NextFreeBlock.
// Multi-byte fields are written little-endian field by field.
//
// The same file is the program-memory store of absolute mode: pass 2 puts
// every code byte into a 512-byte page of the directory of its 64 KB range,
// with at most two pages held in memory; the listing's memory map reads the
// ranges' usage back.
#ifndef KVASM_CODFILE_H
#define KVASM_CODFILE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CodeSink.h"
#include "Directiv.h"
#include "TempFile.h"

namespace kvasm {

// Field offsets of a directory block.
enum CodDirectoryField : uint16_t {
    D_INDEX = 0, D_SOURCE = 256, D_DATE = 320, D_TIME = 328, D_VERSION = 330,
    D_COMPILER = 350, D_NOTICE = 362, D_SYMTAB = 426, D_SYMEND = 428,
    D_NAMTAB = 430, D_NAMEND = 432, D_LINETAB = 434, D_LINEEND = 436,
    D_ADDRSIZE = 438, D_HIGHADDR = 439, D_NEXTDIR = 441, D_MEMMAPOFS = 443,
    D_MEMMAPEND = 445, D_LOCALVARS = 447, D_LOCALEND = 449, D_CODTYPE = 451,
    D_PROCESSOR = 453, D_LSYMTAB = 462, D_LSYMEND = 464, D_MESSTAB = 466,
    D_MESSEND = 468, D_ISEXTENDED = 470,
};

// A path as a 63-character name field holds it: whole when it fits, else
// its file name. Long paths are shortened here only; the files themselves
// are opened under their full paths.
std::string CodPathName(const std::string &path);

class Diagnostics;
class MemoryMaps;
class SourceFiles;
struct Device;
struct RunState;

class CodFile : public CodeSink {
public:
    CodFile(Diagnostics &diag, RunState &run, const Device &device, const SourceFiles &sources, MemoryMaps &maps);
    ~CodFile();
    CodFile(const CodFile &) = delete;
    CodFile &operator=(const CodFile &) = delete;

    void OpenCodFile(const std::string &name);
    bool CloseCodFile();   // false when writing it failed
    void DeleteCodFile();
    void SetCodSourceName(const std::string &name);
    void SetCodProcessor(const std::string &name);
    void SetCodExtended();

    void ReadDirectory(uint32_t block);
    void WriteDirectory();
    void LinkDirectories();
    void FlushCodeCache();
    void WriteMemoryMap();

    // The directories' blocks in address order; LoadDirectoryUsage makes one
    // the current directory with its usage map (the listing's memory map).
    std::vector<uint16_t> DirectoryBlocks() const;
    void LoadDirectoryUsage(uint16_t block);
    uint16_t DirectoryHighAddress() const;

    // Symbol-table blocks: the first call of a table sets its start block.
    void WriteSymbolBlock(const std::vector<uint8_t> &block);
    void WriteLongSymbolBlock(const std::vector<uint8_t> &block);

    // BCDIRECT: one debugger command record (pass 2), spooled until the end.
    void WriteDebugMessage(char type, const std::string &text);
    void Bcdirect(const DirectiveCall &c);
    void CopyDebugMessages();

    // Listing-line records.
    void OpenLineRecords();
    void AddLineRecord(uint8_t flags);
    void CopyLineRecords();
    void WriteSourceNames();

    // The program-memory store: every byte goes to its page.
    void word(uint32_t at, const StoredWord &w) override;
    void dataByte(uint32_t at, uint8_t b) override;
    void configByte(uint32_t at, uint8_t b) override;

private:
    // A code page held in memory: its page index within the current
    // directory and its buffer.
    struct CachedPage {
        uint16_t page;
        int buffer;
    };
    struct DirectoryEntry {
        uint16_t high;
        uint16_t block;
    };

    bool writeBlock(uint32_t block, const std::vector<uint8_t> &data);
    bool readBlock(uint32_t block, std::vector<uint8_t> &data);
    uint32_t allocate() { return nextFreeBlock_++; }
    void fillHeader();
    uint16_t pageBlock(uint16_t page) const;
    void loadUsageFromMemoryMap();
    void enterDirectory(uint16_t high);
    void StoreCodeByte(uint32_t at, uint8_t b);
    void writeTableBlock(const std::vector<uint8_t> &block, uint16_t startField, uint16_t endField, bool &started);
    void copySpool(TempFile &spool, std::vector<uint8_t> &buffer, bool partial, uint16_t startField,
                   uint16_t endField);

    Diagnostics &diag_;
    RunState &run_;
    const Device &device_;
    const SourceFiles &sources_;
    MemoryMaps &maps_;
    std::string fileName_;
    FILE *file_ = nullptr;
    std::vector<uint8_t> dir_;
    uint32_t nextFreeBlock_ = 1;
    std::vector<DirectoryEntry> directories_{{0, 0}};
    bool symStarted_ = false, longSymStarted_ = false;
    bool writeFailed_ = false;
    TempFile lineSpool_;
    std::vector<uint8_t> lineBuffer_;
    size_t lineRecords_ = 0;
    TempFile messageSpool_;
    std::vector<uint8_t> messageBuffer_;
    size_t messageFill_ = 0;
    std::vector<CachedPage> cache_;   // most recently used first, at most two
    std::vector<uint8_t> pages_[2];
};

}  // namespace kvasm

#endif
