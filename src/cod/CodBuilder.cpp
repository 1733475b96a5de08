// The assembler's COD layout: blocks handed out in the order the program's
// bytes first need them, memory maps written when a region is left.
#include "CodBuilder.h"

#include <algorithm>
#include <cassert>

namespace {

const uint32_t WORDS_PER_REGION = CodBuilder::REGION_SIZE / 64;
const unsigned MAP_ENTRIES_PER_BLOCK = Block::SIZE / MemoryMap::SIZE;

// Writes the blocks at the next block numbers and names them in a table's
// start and end fields; an empty list leaves the fields as they are.
template <class Allocate>
void placeTable(std::vector<Block> &file, const std::vector<Block> &table, Allocate allocate,
                uint16_t &start, uint16_t &end)
{
    for (size_t i = 0; i < table.size(); ++i) {
        uint32_t n = allocate();
        file[n] = table[i];
        if (i == 0)
            start = uint16_t(n);
        end = uint16_t(n);
    }
}

} // namespace

CodBuilder::CodBuilder() : cBlocks(1), cDirectories{{0, 0}}, cMapped(WORDS_PER_REGION, 0) {}

uint32_t CodBuilder::allocate()
{
    cBlocks.emplace_back();
    return uint32_t(cBlocks.size() - 1);
}

const CodBuilder::DirectoryEntry *CodBuilder::entryOf(uint16_t high) const
{
    for (const DirectoryEntry &e : cDirectories)
        if (e.high == high)
            return &e;
    return nullptr;
}

void CodBuilder::readDirectory(uint16_t block) { cDir.unpack(cBlocks[block]); }

// Writes the directory in memory to the block of its region; a region that
// found no room in the directory list has none.
void CodBuilder::writeDirectory()
{
    if (const DirectoryEntry *e = entryOf(cDir.HighAddr))
        cDir.pack(cBlocks[e->block]);
}

CodBuilder::Usage &CodBuilder::usage(uint16_t high)
{
    Usage &u = cUsage[high];
    if (u.empty())
        u.assign(WORDS_PER_REGION, 0);
    return u;
}

bool CodBuilder::isUsed(uint32_t address) const
{
    auto it = cUsage.find(uint16_t(address >> 16));
    if (it == cUsage.end() || it->second.empty())
        return false;
    uint32_t offset = address & 0xFFFF;
    return (it->second[offset / 64] >> (offset % 64)) & 1;
}

std::vector<MemoryMap> CodBuilder::usedRuns(const Usage &u)
{
    std::vector<MemoryMap> runs;
    auto used = [&](uint32_t offset) { return (u[offset / 64] >> (offset % 64)) & 1; };
    // Eight bytes of words at a time where the whole word is empty or full.
    uint32_t offset = 0;
    while (offset < REGION_SIZE) {
        if (offset % 64 == 0 && u[offset / 64] == 0) {
            offset += 64;
        } else if (!used(offset)) {
            ++offset;
        } else {
            uint32_t start = offset;
            while (offset < REGION_SIZE) {
                if (offset % 64 == 0 && u[offset / 64] == ~uint64_t(0))
                    offset += 64;
                else if (used(offset))
                    ++offset;
                else
                    break;
            }
            runs.emplace_back(uint16_t(start), uint16_t(offset - 1));
        }
    }
    return runs;
}

std::vector<MemoryMap> CodBuilder::memoryMap(uint16_t high) const
{
    std::vector<MemoryMap> entries;
    Directory stored;
    if (high != cDir.HighAddr) {
        const DirectoryEntry *e = entryOf(high);
        if (!e)
            return entries;
        stored.unpack(cBlocks[e->block]);
    }
    const Directory &dir = high == cDir.HighAddr ? cDir : stored;
    for (uint32_t block = dir.MemMapOfs; dir.MemMapOfs != 0 && block <= dir.MemMapEnd && block < cBlocks.size();
         ++block)
        for (unsigned i = 0; i < MAP_ENTRIES_PER_BLOCK; ++i) {
            MemoryMap entry;
            entry.unpack(cBlocks[block].bytes() + i * MemoryMap::SIZE);
            if (entry.Last == 0)
                break;
            entries.push_back(entry);
        }
    return entries;
}

// The used runs of the region in memory and the closing {0, 0}, in blocks
// of 128 entries: new blocks on the region's first visit, its blocks of
// then on a later one.
unsigned CodBuilder::writeMemoryMap()
{
    std::vector<MemoryMap> entries = usedRuns(cMapped);
    entries.emplace_back(0, 0);
    const size_t count = (entries.size() + MAP_ENTRIES_PER_BLOCK - 1) / MAP_ENTRIES_PER_BLOCK;
    const bool inPlace = cDir.MemMapOfs != 0;
    const uint32_t first = inPlace ? cDir.MemMapOfs : uint32_t(cBlocks.size());
    uint32_t last = first;
    unsigned events = STORED;
    for (size_t n = 0; n < count; ++n) {
        uint32_t block = first + uint32_t(n);
        if (inPlace && block > cDir.MemMapEnd) {
            events |= MAP_OUTGROWN;
            break;
        }
        if (!inPlace)
            allocate();
        Block image;
        for (size_t i = 0; i < MAP_ENTRIES_PER_BLOCK && n * MAP_ENTRIES_PER_BLOCK + i < entries.size(); ++i)
            entries[n * MAP_ENTRIES_PER_BLOCK + i].pack(image.bytes() + i * MemoryMap::SIZE);
        cBlocks[block] = image;
        last = block;
    }
    cDir.MemMapOfs = uint16_t(first);
    cDir.MemMapEnd = uint16_t(last);
    return events;
}

// Leaves the region in memory for `high`: a region seen before gets its
// directory back and the used bytes its map records; a new one a directory
// made from the one in memory, with no pages, no map and no successor.
unsigned CodBuilder::enterRegion(uint16_t high)
{
    unsigned events = writeMemoryMap();
    writeDirectory();
    cMapped.assign(WORDS_PER_REGION, 0);
    if (const DirectoryEntry *e = entryOf(high)) {
        readDirectory(e->block);
        for (const MemoryMap &r : memoryMap(high))
            for (uint32_t offset = r.Start; offset <= r.Last; ++offset)
                cMapped[offset / 64] |= uint64_t(1) << (offset % 64);
        return events;
    }
    usage(high).assign(WORDS_PER_REGION, 0);
    std::fill(std::begin(cDir.Index), std::end(cDir.Index), uint16_t(0));
    cDir.NextDir = cDir.MemMapOfs = cDir.MemMapEnd = 0;
    cDir.HighAddr = high;
    if (cDirectories.size() >= MAX_DIRECTORIES)
        return events | DIRECTORIES_FULL;
    DirectoryEntry e{high, uint16_t(allocate())};
    auto at = std::upper_bound(cDirectories.begin(), cDirectories.end(), e,
                               [](const DirectoryEntry &a, const DirectoryEntry &b) { return a.high < b.high; });
    cDirectories.insert(at, e);
    return events;
}

unsigned CodBuilder::store(uint32_t address, uint8_t value)
{
    assert(!cClosed);
    const uint16_t high = uint16_t(address >> 16);
    const unsigned page = (address >> 9) & (Directory::PAGES - 1);
    unsigned events = STORED;
    if (high != cDir.HighAddr)
        events |= enterRegion(high);
    if (cDir.Index[page] == 0)
        cDir.Index[page] = uint16_t(allocate());
    const uint32_t offset = address & 0xFFFF;
    const uint64_t bit = uint64_t(1) << (offset % 64);
    if (cMapped[offset / 64] & bit)
        events |= REUSED;
    cMapped[offset / 64] |= bit;
    usage(high)[offset / 64] |= bit;
    cBlocks[cDir.Index[page]].bytes()[address % Block::SIZE] = value;
    return events;
}

unsigned CodBuilder::closeProgram()
{
    assert(!cClosed);
    unsigned events = writeMemoryMap();
    writeDirectory();
    for (size_t i = 0; i < cDirectories.size(); ++i) {
        readDirectory(cDirectories[i].block);
        cDir.NextDir = i + 1 < cDirectories.size() ? cDirectories[i + 1].block : 0;
        writeDirectory();
    }
    readDirectory(0);
    cClosed = true;
    return events;
}

std::vector<uint16_t> CodBuilder::regions() const
{
    std::vector<uint16_t> highs;
    for (const DirectoryEntry &e : cDirectories)
        highs.push_back(e.high);
    return highs;
}

std::vector<CodBuilder::Run> CodBuilder::runs() const
{
    std::vector<Run> out;
    for (const DirectoryEntry &e : cDirectories) {
        // The region in memory has its pages in the directory in memory.
        Directory stored;
        if (e.high != cDir.HighAddr)
            stored.unpack(cBlocks[e.block]);
        const Directory &dir = e.high == cDir.HighAddr ? cDir : stored;
        auto used = cUsage.find(e.high);
        if (used == cUsage.end() || used->second.empty())
            continue;
        for (const MemoryMap &r : usedRuns(used->second)) {
            Run run{uint32_t(e.high) << 16 | r.Start, {}};
            for (uint32_t offset = r.Start; offset <= r.Last; ++offset)
                run.bytes.push_back(cBlocks[dir.Index[offset / Block::SIZE]].bytes()[offset % Block::SIZE]);
            out.push_back(std::move(run));
        }
    }
    return out;
}

void CodBuilder::addTables(const CodTables &tables)
{
    assert(cClosed);
    auto next = [this] { return allocate(); };
    std::vector<Block> table;
    Cod::makeLongSymbolBlockList(tables.longSymbols, table);
    placeTable(cBlocks, table, next, cDir.LSymTab, cDir.LSymEnd);
    makeBlockList(tables.symbols, table);
    placeTable(cBlocks, table, next, cDir.SymTab, cDir.SymEnd);
    Cod::makeDebugMsgBlockList(tables.debugMessages, table, MESSAGE_BYTES_PER_BLOCK);
    placeTable(cBlocks, table, next, cDir.MessTab, cDir.MessEnd);
    makeBlockList(tables.sourceNames, table);
    placeTable(cBlocks, table, next, cDir.NamTab, cDir.NamEnd);
    makeBlockList(tables.lines, table, LINES_PER_BLOCK);
    placeTable(cBlocks, table, next, cDir.LineTab, cDir.LineEnd);
    writeDirectory();
}

bool CodBuilder::write(FILE *out) const
{
    if (!fits())
        return false;
    for (const Block &b : cBlocks)
        if (std::fwrite(b.bytes(), 1, Block::SIZE, out) != Block::SIZE)
            return false;
    return true;
}
