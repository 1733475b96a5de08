// The COD file: 512-byte blocks, a directory block per 64 KB of program
// addresses, and the tables a debugger reads (memory-map ranges, source-file
// names, listing-line records, symbol tables). Block 0 is the first
// directory; further blocks are handed out in order from NextFreeBlock.
// Multi-byte fields are written little-endian field by field.
//
// The same file is the program-memory store: pass 2 puts every code byte
// into a 512-byte page of the directory of its 64 KB range, with at most
// two pages held in memory; the hex writer reads the pages back.
#ifndef KVASM_CODFILE_H
#define KVASM_CODFILE_H

#include <cstdint>
#include <string>
#include <vector>

namespace kvasm {

void ResetCodState();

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

void LoadUsageFromMemoryMap();

// The directories' blocks in address order; LoadDirectoryUsage makes one
// the current directory with its usage map (the listing's memory map).
std::vector<uint16_t> DirectoryBlocks();
void LoadDirectoryUsage(uint16_t block);
uint16_t DirectoryHighAddress();

// Symbol-table blocks: the first call of a table sets its start block.
void WriteSymbolBlock(const std::vector<uint8_t> &block);
void WriteLongSymbolBlock(const std::vector<uint8_t> &block);

// Stores one program word at LocationCounter and advances it (in both
// passes; the bytes go into the store in pass 2).
void StoreCodeWord(uint32_t word);
void StoreCodeByte(uint8_t byte);
bool InEepromRange();
// Whether the hex format can carry a byte address.
bool HexFormatReaches(uint32_t address);

// BCDIRECT: one debugger command record (pass 2), spooled until the end.
void WriteDebugMessage(char type, const std::string &text);
void CopyDebugMessages();

// Listing-line records.
void OpenLineRecords();
void AddLineRecord(uint8_t flags);
void CopyLineRecords();
void WriteSourceNames();

// Reading the closed store back (the hex writer): false after the
// cannot-open dialog or a block that cannot be read.
bool ReopenCodFile();
void CloseReopenedCodFile();
bool ReadCodBlock(uint32_t block, std::vector<uint8_t> &data);
uint16_t CodField16(const std::vector<uint8_t> &block, size_t at);
std::string CodFieldText(const std::vector<uint8_t> &block, size_t at, size_t max);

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

}  // namespace kvasm

#endif
