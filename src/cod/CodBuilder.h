// A COD file built in memory the way the assembler builds its COD file:
// program memory is stored byte by byte as the producer emits it, and every
// block is numbered when it is first needed. Block 0 is the directory of
// region 0 (the first 64 KB); a code page gets the next block when its first
// byte is stored, a region its directory block when its first byte is
// stored, and a region its memory-map blocks when the producer first leaves
// it (later visits rewrite those blocks in place). The whole-program tables
// follow at the end, into the first directory. The records and blocks are
// those of Cod.h; the converter kv2cod lays its files out with Cod::preWrite
// instead.
//
// Every new directory starts as a copy of the directory in memory, so that
// header fields set before the first byte is stored (source, processor,
// date, version) are carried by every directory.
//
// The file is the store: a region entered again takes up the used bytes its
// memory map records, and the map written when it is left next holds those
// and the bytes stored since. A map reads up to its first entry whose last
// offset is 0, the closing entry's form; so the runs of a map block that
// begins with a byte alone at offset 0, and those a map could not hold, are
// not taken up again, though their bytes stay in their pages. runs() gives
// every byte stored.
#ifndef COD_CODBUILDER_H
#define COD_CODBUILDER_H

#include "Cod.h"

#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <vector>

// The whole-program tables of an assembler COD file, each in file order.
struct CodTables {
    std::list<LongSymbol> longSymbols;
    std::list<Symbol> symbols;
    std::list<DebugMsg> debugMessages;
    std::list<SourceName> sourceNames;  // position = file number
    std::list<LineInfo> lines;          // one table for the whole program
};

class CodBuilder {
public:
    static const uint32_t REGION_SIZE = 0x10000;
    static const unsigned MAX_DIRECTORIES = 64;
    // The assembler's tables: 84 line records to a block, debug messages in
    // the first 511 bytes of each block.
    static const unsigned LINES_PER_BLOCK = 84;
    static const unsigned MESSAGE_BYTES_PER_BLOCK = Block::SIZE - 1;

    // What storing a byte or closing the program met (bits).
    enum Event : unsigned {
        STORED = 0,
        REUSED = 1,            // the byte was already used, as the region's map records it
        DIRECTORIES_FULL = 2,  // a new region found MAX_DIRECTORIES: its bytes get no directory
        MAP_OUTGROWN = 4,      // a region's memory map outgrew the blocks of its first visit
    };

    CodBuilder();

    // The directory in memory: the header fields set here pass to every
    // directory made afterwards. After closeProgram it is the first
    // directory, which addTables fills.
    Directory &directory() { return cDir; }
    const Directory &directory() const { return cDir; }

    // Stores one byte of program memory at a byte address; a set of Event
    // bits (STORED when nothing happened). On MAP_OUTGROWN the map of the
    // region left stops at its last block.
    unsigned store(uint32_t address, uint8_t value);
    // Whether a byte was stored.
    bool isUsed(uint32_t address) const;

    // Ends the program memory: the memory map of the region in memory, its
    // directory, and the directories linked in address order. MAP_OUTGROWN
    // or STORED.
    unsigned closeProgram();

    // The regions that have a directory (their HighAddr), ascending.
    std::vector<uint16_t> regions() const;
    // The used bytes of those regions: every maximal run within a region,
    // in address order.
    struct Run {
        uint32_t start;
        std::vector<uint8_t> bytes;
    };
    std::vector<Run> runs() const;
    // The used runs of a region as its memory map in the file records them,
    // read as far as a reader reads them; none for a region without a map.
    std::vector<MemoryMap> memoryMap(uint16_t high) const;

    // After closeProgram: the tables at the next blocks, long symbols,
    // short symbols, debug messages, source names and line records in this
    // order, named in the first directory, which is then written. A table
    // without records takes no block and leaves its fields 0.
    void addTables(const CodTables &tables);

    // The file as it stands, block n at index n.
    const std::vector<Block> &blocks() const { return cBlocks; }
    // Whether 16-bit block numbers can address every block.
    bool fits() const { return cBlocks.size() <= Cod::MAX_BLOCKS; }
    // Writes every block to `out`; false when a write fails or the file
    // does not fit its block numbers (nothing is then written).
    bool write(FILE *out) const;

private:
    struct DirectoryEntry {
        uint16_t high;
        uint16_t block;
    };
    typedef std::vector<uint64_t> Usage;  // one bit per byte of a region

    uint32_t allocate();
    const DirectoryEntry *entryOf(uint16_t high) const;
    void readDirectory(uint16_t block);
    void writeDirectory();
    unsigned writeMemoryMap();
    unsigned enterRegion(uint16_t high);
    Usage &usage(uint16_t high);
    // The maximal used runs of a usage map, as region offsets.
    static std::vector<MemoryMap> usedRuns(const Usage &u);

    std::vector<Block> cBlocks;
    Directory cDir;
    std::vector<DirectoryEntry> cDirectories;  // sorted by high
    std::map<uint16_t, Usage> cUsage;          // every byte stored, by region
    Usage cMapped;                             // what the map of the region in memory will record
    bool cClosed = false;
};

#endif
