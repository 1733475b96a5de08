// The COD model: hooks, dump, block layout and the sequential writer.
#include "Cod.h"

#include "UtError.h"
#include "UtMisc.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <sstream>

Cod::Cod() {}

// Grows the directory list and the three per-directory vectors together, so that one index names a
// directory and its line info, memory map and code pages. The new directory's HighAddr is its own
// index: 0 for the first, 1 for the second.
void Cod::addDirectory()
{
    // Made in place: a copy of a directory goes through its block image.
    const uint16_t high = uint16_t(cDirectory.size());
    cDirectory.emplace_back();
    cDirectory.back().HighAddr = high;
    cLineInfoTable.emplace_back();
    cMemoryMapList.emplace_back();
    cRawDataMap.emplace_back();
}

// ---------------------------------------------------------------- hooks

void Cod::makeSymbolHook(void *context, Symbol &record)
{
    // The context arrives untyped and the cast is not checked, so the caller must pass exactly
    // what the hook expects: a Cod here and in the source name, long symbol, local group and debug
    // message hooks. The record is copied into the list.
    static_cast<Cod *>(context)->cSymbol.push_back(record);
}
void Cod::makeSourceNameHook(void *context, SourceName &record)
{
    static_cast<Cod *>(context)->cSourceName.push_back(record);
}
void Cod::makeLineInfoHook(void *context, LineInfo &record)
{
    // Here the context is the list itself, not the Cod, because line info is kept per directory
    // and the caller picks the list. The memory map hook works the same way.
    static_cast<std::list<LineInfo> *>(context)->push_back(record);
}
void Cod::makeMemoryMapHook(void *context, MemoryMap &record)
{
    static_cast<std::list<MemoryMap> *>(context)->push_back(record);
}
void Cod::makeLongSymbolHook(void *context, LongSymbol &record)
{
    static_cast<Cod *>(context)->cLongSymbol.push_back(record);
}
void Cod::makeLocalGroupHook(void *context, LocalGroup &record)
{
    static_cast<Cod *>(context)->cLocalGroup.push_back(record);
}
void Cod::makeDebugMsgHook(void *context, DebugMsg &record)
{
    static_cast<Cod *>(context)->cDebugMsg.push_back(record);
}

// ---------------------------------------------------------------- dump

void Cod::print(std::ostream &os) const
{
    for (size_t i = 0; i < cDirectory.size(); ++i) {
        os << "Directory[" << i << "]=\n";
        cDirectory[i].print(os);
    }
    for (const Symbol &s : cSymbol)
        s.print(os);
    for (const SourceName &s : cSourceName)
        s.print(os);
    for (size_t i = 0; i < cLineInfoTable.size(); ++i) {
        os << "LineInfoTable[" << i << "]=\n";
        for (const LineInfo &l : cLineInfoTable[i])
            l.print(os);
    }
    for (size_t i = 0; i < cMemoryMapList.size(); ++i) {
        os << "MemoryMapList[" << i << "]=\n";
        for (const MemoryMap &m : cMemoryMapList[i])
            m.print(os);
    }
    for (const LongSymbol &s : cLongSymbol)
        s.print(os);
    for (const LocalGroup &g : cLocalGroup)
        g.print(os);
    for (const DebugMsg &m : cDebugMsg)
        m.print(os);
    for (size_t i = 0; i < cRawDataMap.size(); ++i) {
        os << "RawDataMap[" << i << "]=\n";
        for (const auto &page : cRawDataMap[i]) {
            os << "Code Index=" << page.first << "\n";
            page.second.print(os);
        }
    }
}

// ---------------------------------------------------------------- block counts

namespace {

// Rounds up, with 0 for an empty table: 33 records at 32 per block give (33 + 31) / 32 = 2.
uint32_t ceilDiv(size_t n, unsigned per) { return uint32_t((n + per - 1) / per); }

// Page keys are used as subscripts of Directory::Index, so keys outside it are left out. Counting,
// numbering and packing share this test; if they differed, block numbers would not match the file.
bool validPage(int page) { return page >= 0 && page < int(Directory::PAGES); }

uint32_t pageCount(const Cod::PageMap &pages)
{
    uint32_t n = 0;
    for (const auto &page : pages)
        if (validPage(page.first))
            ++n;
    return n;
}

// Blocks of a table of variable-size records, filled greedily in order.
template <class Record> uint32_t variableBlockCount(const std::list<Record> &records)
{
    uint32_t count = 0;
    // Starting as if a block were full makes the first record open block one, while an empty list
    // counts 0. A record is never split, so three records of two thirds of a block each need three
    // blocks. packVariable() must break at the same places.
    size_t used = Block::SIZE;
    for (const Record &r : records) {
        if (used + r.size() > Block::SIZE) {
            ++count;
            used = 0;
        }
        used += r.size();
    }
    return count;
}

uint32_t localGroupSlots(const std::list<LocalGroup> &groups)
{
    // A group header takes one slot of the size of a Symbol, so a group with three symbols fills
    // four.
    size_t slots = 0;
    for (const LocalGroup &g : groups)
        slots += 1 + g.Symbols.size();
    return uint32_t(slots);
}

// Stores `count` blocks from `next` into a table's start and end fields.
void placeTable(uint32_t &next, uint32_t count, uint16_t &start, uint16_t &end)
{
    // An empty table takes no block number and leaves start and end untouched. Otherwise the end
    // is inclusive: with next at 5 and a count of 3 the fields become 5 and 7, and next becomes 8.
    if (count == 0)
        return;
    start = uint16_t(next);
    end = uint16_t(next + count - 1);
    next += count;
}

const std::list<LineInfo> &lineList(const Cod &cod, size_t i)
{
    // Static because a reference to it is returned. It serves a directory that has no entry in the
    // vector; the two functions below do the same.
    static const std::list<LineInfo> none;
    return i < cod.cLineInfoTable.size() ? cod.cLineInfoTable[i] : none;
}

const std::list<MemoryMap> &memoryMapList(const Cod &cod, size_t i)
{
    static const std::list<MemoryMap> none;
    return i < cod.cMemoryMapList.size() ? cod.cMemoryMapList[i] : none;
}

const Cod::PageMap &pageMap(const Cod &cod, size_t i)
{
    static const Cod::PageMap none;
    return i < cod.cRawDataMap.size() ? cod.cRawDataMap[i] : none;
}

} // namespace

// Totals the blocks that write() puts out. Each table is rounded up on its own because it starts
// at a new block. preWrite() must use the same counts, or checkWritable() would test a different
// size from the one laid out.
uint32_t Cod::blockCount() const
{
    uint32_t total = uint32_t(cDirectory.size());
    for (size_t i = 0; i < cDirectory.size(); ++i) {
        total += pageCount(pageMap(*this, i));
        total += ceilDiv(lineList(*this, i).size(), Block::SIZE / LineInfo::SIZE);
        total += ceilDiv(memoryMapList(*this, i).size(), Block::SIZE / MemoryMap::SIZE);
    }
    total += ceilDiv(cSymbol.size(), Block::SIZE / Symbol::SIZE);
    total += ceilDiv(cSourceName.size(), Block::SIZE / SourceName::SIZE);
    total += ceilDiv(localGroupSlots(cLocalGroup), Block::SIZE / Symbol::SIZE);
    total += variableBlockCount(cLongSymbol);
    total += variableBlockCount(cDebugMsg);
    return total;
}

// ---------------------------------------------------------------- layout

void Cod::setDateTime(Directory &dir, const std::tm &when)
{
    static const char *const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char date[32];
    int mon = when.tm_mon >= 0 && when.tm_mon < 12 ? when.tm_mon : 0;
    // tm_year counts from 1900, so 106 becomes 06. The added 100 keeps a negative remainder in
    // range: -1 becomes 99.
    std::snprintf(date, sizeof date, "%02d%s%02d", when.tm_mday, months[mon],
                  ((when.tm_year % 100) + 100) % 100);
    dir.setDate(date);
    // Hours and minutes form one decimal number: 14:35 is stored as 1435.
    dir.Time = uint16_t(when.tm_hour * 100 + when.tm_min);
}

// Gives each block its number in the file and enters it in the directories. It has to run after
// the last record is added and before write(), which is const and packs the directories as they
// stand. The numbers hold only while this follows the order of the sections in write().
void Cod::preWrite()
{
    if (cDirectory.empty())
        return;
    const size_t d = cDirectory.size();
    // Directories take blocks 0 to d-1, so with two of them the first code page gets block 2.
    uint32_t next = uint32_t(d);

    for (size_t i = 0; i < d; ++i)
        for (const auto &page : pageMap(*this, i))
            if (validPage(page.first))
                cDirectory[i].Index[page.first] = uint16_t(next++);
    // Directory i is block i, so the link is simply the next index. The last directory's NextDir
    // is not touched.
    for (size_t i = 0; i + 1 < d; ++i)
        cDirectory[i].NextDir = uint16_t(i + 1);

    // Tables shared by the whole file are entered in the first directory only; line info and
    // memory maps get a range in each directory.
    Directory &first = cDirectory[0];
    placeTable(next, ceilDiv(cSymbol.size(), Block::SIZE / Symbol::SIZE), first.SymTab,
               first.SymEnd);
    placeTable(next, ceilDiv(cSourceName.size(), Block::SIZE / SourceName::SIZE),
               first.NamTab, first.NamEnd);
    for (size_t i = 0; i < d; ++i) {
        Directory &dir = cDirectory[i];
        // placeTable() leaves both fields alone for an empty table, so they are cleared first to
        // drop a range from an earlier layout.
        dir.LineTab = dir.LineEnd = 0;
        placeTable(next, ceilDiv(lineList(*this, i).size(), Block::SIZE / LineInfo::SIZE),
                   dir.LineTab, dir.LineEnd);
    }
    placeTable(next, ceilDiv(localGroupSlots(cLocalGroup), Block::SIZE / Symbol::SIZE),
               first.LocalVars, first.LocalEnd);
    for (size_t i = 0; i < d; ++i) {
        Directory &dir = cDirectory[i];
        dir.MemMapOfs = dir.MemMapEnd = 0;
        placeTable(next,
                   ceilDiv(memoryMapList(*this, i).size(), Block::SIZE / MemoryMap::SIZE),
                   dir.MemMapOfs, dir.MemMapEnd);
    }
    placeTable(next, variableBlockCount(cLongSymbol), first.LSymTab, first.LSymEnd);
    placeTable(next, variableBlockCount(cDebugMsg), first.MessTab, first.MessEnd);

    std::time_t now = std::time(nullptr);
    std::tm local;
    if (localtime_r(&now, &local))
        setDateTime(first, local);
}

// ---------------------------------------------------------------- packers

template <class Record>
void makeBlockList(const std::list<Record> &records, std::vector<Block> &blocks, unsigned perBlock)
{
    blocks.clear();
    // The byte offset at which a block is closed. perBlock is held between 1 and what fits, so 0
    // still packs one record per block and a large value cannot run past the end.
    const unsigned full = std::max(1u, std::min(perBlock, Block::SIZE / Record::SIZE)) * Record::SIZE;
    Block block;
    unsigned offset = 0;
    bool any = false;
    for (const Record &r : records) {
        // A full block is stored here only when another record follows, so a table that ends
        // exactly at a block's end gets no empty block after it. The clear keeps old records out
        // of the next block's unused tail.
        if (offset == full) {
            blocks.push_back(block);
            block.clear();
            offset = 0;
        }
        r.pack(block.bytes() + offset);
        offset += Record::SIZE;
        any = true;
    }
    if (any)
        blocks.push_back(block);
}

// The template's body is in this source file, so other sources can link only to the versions
// instantiated here; a further record type needs its own line.
template void makeBlockList<Symbol>(const std::list<Symbol> &, std::vector<Block> &, unsigned);
template void makeBlockList<SourceName>(const std::list<SourceName> &, std::vector<Block> &, unsigned);
template void makeBlockList<LineInfo>(const std::list<LineInfo> &, std::vector<Block> &, unsigned);
template void makeBlockList<MemoryMap>(const std::list<MemoryMap> &, std::vector<Block> &, unsigned);

void Cod::makeRawDataBlockList(const PageMap &pages, std::vector<Block> &blocks)
{
    blocks.clear();
    for (const auto &page : pages)
        if (validPage(page.first))
            blocks.push_back(page.second);
}

void Cod::makeLocalGroupBlockList(const std::list<LocalGroup> &groups,
                                  std::vector<Block> &blocks)
{
    blocks.clear();
    Block block;
    unsigned offset = 0;
    // Hands out the next slot, storing the block first when it is full. The slot must be filled
    // before the next call, which may clear the block. A group can span blocks, with its header in
    // one and its symbols in the next.
    auto slot = [&]() {
        if (offset + Symbol::SIZE > Block::SIZE) {
            blocks.push_back(block);
            block.clear();
            offset = 0;
        }
        uint8_t *p = block.bytes() + offset;
        offset += Symbol::SIZE;
        return p;
    };
    for (const LocalGroup &g : groups) {
        g.packHeader(slot());
        for (const Symbol &s : g.Symbols)
            s.pack(slot());
    }
    if (!groups.empty())
        blocks.push_back(block);
}

namespace {

// Packs variable-size records; `put` writes one record at a position.
template <class Record, class Put>
void packVariable(const std::list<Record> &records, std::vector<Block> &blocks, Put put,
                  unsigned capacity = Block::SIZE)
{
    blocks.clear();
    Block block;
    size_t offset = 0;
    for (const Record &r : records) {
        // A record that does not fit in the rest moves whole to a new block, so each must fit in
        // the capacity by itself.
        if (offset + r.size() > capacity) {
            blocks.push_back(block);
            block.clear();
            offset = 0;
        }
        put(r, block.bytes() + offset);
        offset += r.size();
    }
    if (!records.empty())
        blocks.push_back(block);
}

} // namespace

void Cod::makeLongSymbolBlockList(const std::list<LongSymbol> &symbols,
                                  std::vector<Block> &blocks)
{
    packVariable(symbols, blocks, [](const LongSymbol &s, uint8_t *p) { s.pack(p); });
}

void Cod::makeDebugMsgBlockList(const std::list<DebugMsg> &messages,
                                std::vector<Block> &blocks, unsigned capacity)
{
    // preWrite() counts these blocks with the full Block::SIZE; a smaller capacity can give more
    // blocks than the directory's range covers.
    packVariable(messages, blocks, [](const DebugMsg &m, uint8_t *p) { m.pack(p); }, capacity);
}

// ---------------------------------------------------------------- writer

namespace {

void reportError(const std::string &where, const std::string &message)
{
    Error::report(Error::error, where, message, false);
}

// Checks what the format cannot carry before anything is written.
bool checkWritable(const Cod &cod, const std::string &name)
{
    for (const LongSymbol &s : cod.cLongSymbol)
        if (s.Name.empty() || s.Name.size() > LongSymbol::MAX_LENGTH) {
            std::ostringstream msg;
            msg << "Long symbol '" << s.Name << "' name length must be 1 to "
                << LongSymbol::MAX_LENGTH << " characters in Cod file '" << name << "'.";
            reportError("Cod::write()", msg.str());
            return false;
        }
    for (const DebugMsg &m : cod.cDebugMsg)
        if (m.Msg.empty() || m.Msg.size() > DebugMsg::MAX_LENGTH) {
            std::ostringstream msg;
            msg << "Debug message '" << m.Msg << "' length must be 1 to "
                << DebugMsg::MAX_LENGTH << " characters in Cod file '" << name << "'.";
            reportError("Cod::write()", msg.str());
            return false;
        }
    if (cod.cSourceName.size() > Cod::MAX_SOURCE_FILES) {
        std::ostringstream msg;
        msg << "Cod file '" << name << "' would have " << cod.cSourceName.size()
            << " source files, more than the file format maximum of "
            << Cod::MAX_SOURCE_FILES << ".";
        reportError("Cod::write()", msg.str());
        return false;
    }
    uint32_t blocks = cod.blockCount();
    if (blocks > Cod::MAX_BLOCKS) {
        std::ostringstream msg;
        msg << "Cod file '" << name << "' would need " << blocks
            << " blocks, more than the file format maximum of " << Cod::MAX_BLOCKS << ".";
        reportError("Cod::write()", msg.str());
        return false;
    }
    return true;
}

} // namespace

bool Cod::writeBlockList(OutputFile &file, const std::string &name,
                         const std::vector<Block> &blocks, const char *kind)
{
    // An empty list writes nothing and succeeds. On failure the message is given and the temporary
    // removed here, so write() need only return.
    for (const Block &b : blocks)
        if (std::fwrite(b.bytes(), 1, Block::SIZE, file.stream()) != Block::SIZE) {
            reportError("Cod::writeBlockList()", std::string("Could not write ") + kind +
                                                     " block in Cod file '" + name + "'.");
            file.discard();
            return false;
        }
    return true;
}

bool Cod::write() const
{
    return write(cDirectory.empty() ? std::string() : cDirectory[0].source());
}

bool Cod::write(const std::string &name) const
{
    if (cDirectory.empty() || name.empty()) {
        reportError("Cod::write()", cannotWrite("Cod", name));
        return false;
    }
    if (!checkWritable(*this, name))
        return false;

    // Written under a temporary name and renamed when complete, so a failed
    // write never leaves a partial file under the real name.
    OutputFile file;
    if (!file.open(name)) {
        reportError("Cod::write()", cannotWrite("Cod", name));
        return false;
    }

    bool ok = true;
    std::vector<Block> blocks;
    Block image;
    for (const Directory &dir : cDirectory) {
        dir.pack(image);
        if (std::fwrite(image.bytes(), 1, Block::SIZE, file.stream()) != Block::SIZE) {
            reportError("Cod::write()",
                        "Could not write directory in Cod file '" + name + "'.");
            file.discard();
            return false;
        }
    }
    const size_t d = cDirectory.size();
    // From here the sections must come in the order in which preWrite() numbered them, since the
    // directories already written refer to them by position. Each maker clears the vector first,
    // so one serves all sections; after a failure the remaining ones are skipped.
    for (size_t i = 0; ok && i < d; ++i) {
        makeRawDataBlockList(pageMap(*this, i), blocks);
        ok = writeBlockList(file, name, blocks, "code");
    }
    if (ok) {
        makeBlockList(cSymbol, blocks);
        ok = writeBlockList(file, name, blocks, "symbol");
    }
    if (ok) {
        makeBlockList(cSourceName, blocks);
        ok = writeBlockList(file, name, blocks, "source name");
    }
    for (size_t i = 0; ok && i < d; ++i) {
        makeBlockList(lineList(*this, i), blocks);
        ok = writeBlockList(file, name, blocks, "line info");
    }
    if (ok) {
        makeLocalGroupBlockList(cLocalGroup, blocks);
        ok = writeBlockList(file, name, blocks, "local group");
    }
    for (size_t i = 0; ok && i < d; ++i) {
        makeBlockList(memoryMapList(*this, i), blocks);
        ok = writeBlockList(file, name, blocks, "memory map");
    }
    if (ok) {
        makeLongSymbolBlockList(cLongSymbol, blocks);
        ok = writeBlockList(file, name, blocks, "long symbol");
    }
    if (ok) {
        makeDebugMsgBlockList(cDebugMsg, blocks);
        ok = writeBlockList(file, name, blocks, "debug msg");
    }
    // writeBlockList() has already reported the failure and removed the temporary.
    if (!ok)
        return false;
    // Buffered blocks reach the file only at close; a failure there (or in
    // the rename) is a failed write of the file.
    if (!file.commit()) {
        reportError("Cod::write()", "Could not write Cod file '" + name + "'.");
        return false;
    }
    return true;
}
