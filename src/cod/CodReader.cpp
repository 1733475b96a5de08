// Reads a COD file back into the model: follows the directory chain and the
// table fields and hands every table block to its record reader.
#include "Cod.h"

#include "UtError.h"
#include "platform.h"

#include <cstdio>
#include <memory>
#include <set>

namespace {

// An open COD file read block by block.
class CodInput {
public:
    // A failed open leaves cFile null, so isOpen() has to be checked before read(), which hands
    // the pointer straight to fseeko and fread.
    explicit CodInput(const std::string &path)
        : cFile(std::fopen(plat_native_path(path).c_str(), "rb"))
    {
    }
    ~CodInput()
    {
        if (cFile)
            std::fclose(cFile);
    }
    // The object owns its stream; a copy would close it a second time.
    CodInput(const CodInput &) = delete;
    CodInput &operator=(const CodInput &) = delete;

    bool isOpen() const { return cFile != nullptr; }

    // Block numbers are signed 16-bit in the directory fields: a negative
    // number names no block, and reading it fails.
    bool read(int number, Block &block)
    {
        if (number < 0)
            return false;
        if (fseeko(cFile, off_t(number) * Block::SIZE, SEEK_SET) != 0)
            return false;
        // Seeking past the end of a file can succeed, so a number beyond the last block, or a last
        // block cut short, shows up here as a short read.
        return std::fread(block.bytes(), 1, Block::SIZE, cFile) == Block::SIZE;
    }

private:
    FILE *cFile;
};

// Turns a raw field into its signed block number: 0xFFFF becomes -1, which CodInput::read refuses.
int blockNumber(uint16_t field) { return int16_t(field); }

// Whether a table is read at all: start not 0 and start not above end.
bool hasTable(uint16_t start, uint16_t end)
{
    // Block 0 holds the first directory, so a start of 0 can stand for no table. A negative start
    // not above its end does count as a table and then fails in readTable: with start -1 and end
    // 2, the first read asks for block -1.
    return blockNumber(start) != 0 && blockNumber(start) <= blockNumber(end);
}

// Reads the blocks start..end of a table through `each`; false at the first
// block that cannot be read whole.
template <class Each> bool readTable(CodInput &in, uint16_t start, uint16_t end, Each each)
{
    if (!hasTable(start, end))
        return true;
    Block block;
    // An int counter can step past an end of 32767, where a 16-bit one would wrap and never leave
    // the loop.
    for (int n = blockNumber(start); n <= blockNumber(end); ++n) {
        if (!in.read(n, block))
            return false;
        // The next round overwrites this block, so the callback must copy what it wants to keep.
        each(block);
    }
    return true;
}

void fail(const std::string &path, const char *ending)
{
    // The ending has to bring the quote that closes the path.
    Error::report(Error::error, "Cod::make()", "Cod file '" + path + ending, false);
}

} // namespace

Cod *Cod::make(const char *path)
{
    const std::string name = path ? path : "";
    CodInput in(name);
    if (!in.isOpen()) {
        Error::report(Error::error, "Cod::make()",
                      "Could not open Cod file '" + name + "' for reading.", false);
        return nullptr;
    }
    // Owns the half-built model, so that every early return below frees it.
    std::unique_ptr<Cod> cod(new Cod);

    Block block;
    if (!in.read(0, block)) {
        fail(name, "' does not have a properly formed first directory.");
        return nullptr;
    }
    cod->cDirectory.emplace_back();
    cod->cDirectory.back().unpack(block);

    // A chain that leads back to a directory already read is malformed.
    std::set<int> seen{0};
    for (int next = blockNumber(cod->cDirectory.back().NextDir); next != 0;
         next = blockNumber(cod->cDirectory.back().NextDir)) {
        // The insert fails for a number met before: with the chain 0, 2, 5 and a NextDir of 2 in
        // block 5, the second visit to 2 is refused and the loop stays finite.
        if (!seen.insert(next).second || !in.read(next, block)) {
            fail(name, "' does not have a properly formed linked directory.");
            return nullptr;
        }
        cod->cDirectory.emplace_back();
        cod->cDirectory.back().unpack(block);
    }

    // Symbols, source names, long symbols, local groups and debug messages come from the first
    // directory alone; line records, memory maps and code pages are read for each directory in the
    // chain.
    const Directory first = cod->cDirectory[0];
    Cod *c = cod.get();

    if (!readTable(in, first.SymTab, first.SymEnd,
                   [c](const Block &b) { Symbol::maker(b, makeSymbolHook, c); })) {
        fail(name, "' does not have a proper symbol table.");
        return nullptr;
    }
    if (!readTable(in, first.NamTab, first.NamEnd,
                   [c](const Block &b) { SourceName::maker(b, makeSourceNameHook, c); })) {
        fail(name, "' does not have a proper name table.");
        return nullptr;
    }
    for (const Directory &dir : cod->cDirectory) {
        // A list is added even when the directory has no line table, so entry i belongs to
        // cDirectory[i]. The memory maps and page maps below keep the same rule.
        cod->cLineInfoTable.emplace_back();
        std::list<LineInfo> *lines = &cod->cLineInfoTable.back();
        if (!readTable(in, dir.LineTab, dir.LineEnd, [lines](const Block &b) {
                LineInfo::maker(b, makeLineInfoHook, lines);
            })) {
            fail(name, "' does not have a proper line info table.");
            return nullptr;
        }
    }
    for (const Directory &dir : cod->cDirectory) {
        cod->cMemoryMapList.emplace_back();
        std::list<MemoryMap> *map = &cod->cMemoryMapList.back();
        if (!readTable(in, dir.MemMapOfs, dir.MemMapEnd, [map](const Block &b) {
                MemoryMap::maker(b, makeMemoryMapHook, map);
            })) {
            fail(name, "' does not have a proper memory map table.");
            return nullptr;
        }
    }
    if (!readTable(in, first.LSymTab, first.LSymEnd,
                   [c](const Block &b) { LongSymbol::maker(b, makeLongSymbolHook, c); })) {
        fail(name, "' does not have a proper long symbol table.");
        return nullptr;
    }
    // Lives outside the block callback because a group may run on from one block into the next.
    LocalGroup::ReadState groups;
    if (!readTable(in, first.LocalVars, first.LocalEnd, [c, &groups](const Block &b) {
            LocalGroup::maker(b, makeLocalGroupHook, c, groups);
        })) {
        fail(name, "' does not have a proper local vars table.");
        return nullptr;
    }
    // No header follows the last group to close it, so it is handed over here, after the whole
    // table has been read.
    LocalGroup::finish(makeLocalGroupHook, c, groups);
    if (!readTable(in, first.MessTab, first.MessEnd,
                   [c](const Block &b) { DebugMsg::maker(b, makeDebugMsgHook, c); })) {
        fail(name, "' does not have a proper debug message table.");
        return nullptr;
    }
    for (const Directory &dir : cod->cDirectory) {
        cod->cRawDataMap.emplace_back();
        PageMap &pages = cod->cRawDataMap.back();
        for (unsigned k = 0; k < Directory::PAGES; ++k) {
            int n = blockNumber(dir.Index[k]);
            // An entry of 0 or below gives the page no block and is skipped, whereas a negative
            // table start fails the load.
            if (n <= 0)
                continue;
            if (!in.read(n, block)) {
                fail(name, "' does not have a proper Index.");
                return nullptr;
            }
            pages[int(k)] = block;
        }
    }
    // Ownership passes to the caller, who must delete the model.
    return cod.release();
}
