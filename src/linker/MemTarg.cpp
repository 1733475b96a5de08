/*
 * Models target memory while sections are placed and then loaded. A Memory starts as one hole;
 * each placement picks the smallest hole that fits, turns a copy of it into an allocated Range and
 * returns the unused ends to the hole list. Loading then records, for each input file, where its
 * part of the section lies. The order matters: setRangeWidths comes before any non-empty
 * placement, because byte counts need a width, and a section must be allocated before files are
 * loaded into it. Addresses and range extents count locations, while requested lengths and
 * reported sizes count bytes.
 */
#include "MemTarg.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "kdassert.h"
#include "UtMisc.h"
#include "scnaddr.h"

// A broken precondition of the memory model is an internal error: the
// callers test first, so user input never reaches these.
#define MT_FILE "MemTarg.cpp"
#define MT_ASSERT(cond) KD_ASSERT(MT_FILE, cond)
// Reports the given text instead of the condition, for conditions written with local variables.
#define MT_ASSERT_TEXT(cond, text) ((cond) ? (void)0 : kd_assert_fail(text, MT_FILE, __LINE__))

// Rounds up to whole bytes: 14 bits give 21 >> 3 = 2, and 8 bits give 15 >> 3 = 1. Width 0 gives
// 0, which is why the callers in Range assert a non-zero width before dividing by the result.
uint16_t bytes_per_location_helper(uint16_t widthBits)
{
    return (uint16_t)(((uint32_t)widthBits + 7) >> 3);
}

// ---------------------------------------------------------------- Range

Range::Range(uint32_t start, uint32_t size, MemType type, uint16_t widthBits)
    : cStart(start), cSize(size), cPc(start), cType(type), cWidthBits(widthBits),
      cIsOverlay(false), cLoadComplete(false)
{
}

// An empty, unallocated range. The map of allocations needs it, since its operator[]
// default-constructs an entry before assigning.
Range::Range()
    : cStart(0), cSize(0), cPc(0), cType(ram), cWidthBits(8), cIsOverlay(false),
      cLoadComplete(false)
{
}

uint32_t Range::getStart() const
{
    return cStart;
}

uint32_t Range::getEnd() const
{
    // The end is inclusive, so an empty range has none, and cStart - 1 could wrap. Code that may
    // hold an empty range tests cSize first.
    MT_ASSERT(cSize > 0);
    return cStart + cSize - 1;
}

uint16_t Range::getWidth() const
{
    MT_ASSERT(cWidthBits);
    return cWidthBits;
}

uint16_t Range::bytesPerLocation() const
{
    MT_ASSERT(cWidthBits);
    return bytes_per_location_helper(cWidthBits);
}

// Computed in 64 bits because locations times bytes can exceed 32 bits: 0x80000000 locations of 2
// bytes are already 2^32 bytes.
uint64_t Range::bytes() const
{
    return (uint64_t)bytesPerLocation() * cSize;
}

// The size in bytes, capped at 0xFFFFFFFF where the true value does not fit.
uint32_t Range::size() const
{
    uint64_t b = bytes();
    return b > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)b;
}

// Rounds up to whole locations: 5 bytes at 2 bytes per location give (5 + 1) / 2 = 3. The 64-bit
// sum keeps lengths near the 32-bit limit from wrapping.
uint32_t Range::locs(uint32_t bytes) const
{
    uint64_t per = bytesPerLocation();
    return (uint32_t)(((uint64_t)bytes + per - 1) / per);
}

// A range counts as allocated through its section name or its records, so an empty name or an
// empty record set would leave it looking like a hole.
bool Range::isAllocated() const
{
    return !cAllocName.empty() || !cActRecs.empty();
}

// Adds the offset of an activation record within its block. A name that is no record yields the
// plain start, so the same call serves ordinary sections.
uint32_t Range::getStart(const std::string &name) const
{
    auto it = cActRecs.find(name);
    return cStart + (it == cActRecs.end() ? 0 : it->second);
}

// As above, but relative to where this file's part was loaded, not to the start of the range.
uint32_t Range::getStart(const std::string &file, const std::string &name) const
{
    MT_ASSERT(isLoaded (file));
    auto it = cActRecs.find(name);
    return cLoadStart.at(file) + (it == cActRecs.end() ? 0 : it->second);
}

uint32_t Range::size(const std::string &file) const
{
    MT_ASSERT(isLoaded (file));
    return cLoadSize.at(file);
}

bool Range::isLoaded(const std::string &file) const
{
    return cLoadSize.count(file) != 0;  // set with every load
}

bool Range::loadComplete() const
{
    return cLoadComplete;
}

bool Range::canFit(uint32_t length, uint16_t alignment) const
{
    if (length == 0)
        return true;
    if (cSize == 0)
        return false;
    // Zero means no alignment demand, and it must not reach the modulo below.
    if (alignment == 0)
        alignment = 1;
    uint64_t usable = bytes();
    uint32_t rem = cStart % alignment;
    if (rem != 0) {
        uint64_t gap = alignment - rem;
        if (gap > usable)
            return false;
        usable -= gap;
    }
    return usable >= length;
}

// Tests a fixed start address. A zero length fits anywhere, even at an address outside this range.
bool Range::canFit(uint32_t start, uint32_t length) const
{
    if (length == 0)
        return true;
    if (cSize == 0)
        return false;
    if (start < cStart)
        return false;
    // The 64-bit sum cannot wrap at the top of the address space. For a hole 0x10 to 0x13 with
    // one-byte locations, 3 bytes at 0x12 end at 0x14 and are refused.
    uint64_t last = (uint64_t)start + locs(length) - 1;
    return last <= getEnd();
}

void Range::setWidth(uint16_t width)
{
    cWidthBits = width;
}

// Turns this hole into the allocated range [start, start + locs(length))
// and hands the unused pieces (leading, then trailing) to `remainder`.
void Range::split(uint32_t start, uint32_t length, std::list<Range *> &remainder)
{
    if (length > 0) {
        uint32_t n = locs(length);
        uint32_t e = start + n - 1;
        // The old bounds are saved before cStart and cSize change, because getEnd() derives from
        // both. For a hole 0 to 9 and 4 one-byte locations at 3, the range becomes 3 to 6 and the
        // pieces are 0 to 2 and 7 to 9. The pieces are heap objects that the caller must delete.
        uint32_t s0 = cStart;
        uint32_t e0 = getEnd();
        cStart = start;
        cSize = n;
        cPc = start;
        if (start != s0)
            remainder.push_back(new Range(s0, start - s0, cType, cWidthBits));
        if (e != e0)
            remainder.push_back(new Range(e + 1, e0 - e, cType, cWidthBits));
    } else {
        // Nothing is consumed: the whole hole goes back.
        remainder.push_back(new Range(cStart, cSize, cType, cWidthBits));
        cSize = 0;
        cStart = start;
        cPc = start;
    }
}

void Range::allocate(const std::string &secName, uint32_t start, uint32_t length,
                     std::list<Range *> &remainder, bool isOverlay)
{
    MT_ASSERT(!isAllocated ());
    // This also protects split: with start and end inside the hole, neither of its piece sizes can
    // go below zero and wrap.
    MT_ASSERT(canFit (start, length));
    cAllocName = secName;
    cIsOverlay = isOverlay;
    split(start, length, remainder);
}

void Range::allocateActRecs(ActRecSet records, uint32_t start, uint32_t length,
                            std::list<Range *> &remainder)
{
    MT_ASSERT(!isAllocated ());
    MT_ASSERT(canFit (start, length));
    // Offsets are stored by record name. The set is ordered by number, so if a name occurs twice,
    // its larger offset remains.
    for (const auto &rec : records)
        cActRecs[rec.first] = rec.second;
    cIsOverlay = false;
    split(start, length, remainder);
}

// Loads a relocatable part at the current position cPc and moves cPc past it. In an overlay cPc
// stays put, so the parts of all files share one start address.
bool Range::load(const std::string &file, uint32_t length)
{
    MT_ASSERT(isAllocated ());
    MT_ASSERT(!isLoaded (file));
    // Empty parts are still accepted after the range is full.
    if (length > 0)
        MT_ASSERT(!loadComplete ());
    cLoadStart[file] = cPc;
    cLoadSize[file] = length;
    // An empty range must return here, as getEnd() below would assert.
    if (cSize == 0) {
        if (!cIsOverlay)
            cLoadComplete = true;
        return true;
    }
    uint64_t newPc = (uint64_t)cPc + locs(length);
    uint64_t end = getEnd();
    MT_ASSERT_TEXT(newPc <= end + 1, "newPc <= (getEnd () + 1)");
    if (!cIsOverlay) {
        cPc = (uint32_t)newPc;
        // Passing the inclusive end means the last location is used. In a range 0x10 to 0x13 of
        // one-byte locations, loading 2 bytes moves cPc to 0x12; 2 more move it to 0x14 and
        // complete the range.
        if (newPc > end)
            cLoadComplete = true;
    }
    return true;
}

// Loads an absolute part, which must start exactly at the range. Outside overlays it must also
// fill the range completely, so one load finishes it.
bool Range::load(const std::string &file, uint32_t start, uint32_t length)
{
    MT_ASSERT(isAllocated ());
    MT_ASSERT(!isLoaded (file));
    MT_ASSERT(!loadComplete ());
    MT_ASSERT(start == cStart);
    if (!cIsOverlay)
        MT_ASSERT(locs (length) == cSize);
    cLoadStart[file] = cStart;
    cLoadSize[file] = length;
    if (!cIsOverlay) {
        cLoadComplete = true;
        if (cSize != 0)
            cPc = getEnd() + 1;
    }
    return true;
}

// ---------------------------------------------------------------- Memory

Memory::Memory(const std::string &name, uint32_t start, uint32_t end, MemType type,
               bool isProtected, bool hasFill, const std::string &fill)
    : cName(name), cType(type), cIsProtected(isProtected), cHasFill(hasFill), cFill(fill),
      cPhysicalStart(start), cPhysicalEnd(end)
{
    // The command-file reader refuses regions that do not satisfy this.
    MT_ASSERT(start <= end && end - start != 0xFFFFFFFFu);
    // The check above keeps the inclusive size from wrapping to 0. Width 0 means not yet set, and
    // byte calculations on the hole assert until setRangeWidths has run.
    cHoles.push_back(Range(start, end - start + 1, type, 0));
}

Memory::Memory()
    : cType(ram), cIsProtected(false), cHasFill(false), cPhysicalStart(0), cPhysicalEnd(0)
{
    cHoles.push_back(Range(0, 1, ram, 0));
}

std::string Memory::getName() const { return cName; }
uint32_t Memory::getPhysicalStart() const { return cPhysicalStart; }
uint32_t Memory::getPhysicalEnd() const { return cPhysicalEnd; }
uint32_t Memory::size() const { return cPhysicalEnd - cPhysicalStart + 1; }
MemType Memory::type() const { return cType; }
bool Memory::isProtected() const { return cIsProtected; }
bool Memory::hasFill() const { return cHasFill; }
const std::string &Memory::getFill() const { return cFill; }

// Both bounds are inclusive, so 0x00-0x7F and 0x7F-0xFF overlap in one location, while 0x00-0x7F
// and 0x80-0xFF do not. The memory type plays no part.
bool Memory::overlap(const Memory &other) const
{
    uint32_t lo = std::max(cPhysicalStart, other.cPhysicalStart);
    uint32_t hi = std::min(cPhysicalEnd, other.cPhysicalEnd);
    return lo <= hi;
}

bool Memory::isAllocated(const std::string &secName) const
{
    auto it = cAllocated.find(secName);
    return it != cAllocated.end() && it->second.isAllocated();
}

bool Memory::isLoaded(const std::string &file, const std::string &secName) const
{
    auto it = cAllocated.find(secName);
    return it != cAllocated.end() && it->second.isLoaded(file);
}

// A section must fit into a single hole, since it is never spread over several. Zero length
// succeeds even when no hole is left, a case that place handles separately.
bool Memory::canFit(uint32_t length, uint16_t alignment) const
{
    if (length == 0)
        return true;
    for (const Range &hole : cHoles)
        if (hole.canFit(length, alignment))
            return true;
    return false;
}

bool Memory::canFit(uint32_t start, uint32_t length) const
{
    if (length == 0)
        return true;
    for (const Range &hole : cHoles)
        if (hole.canFit(start, length))
            return true;
    return false;
}

// In bytes and without regard to alignment; 0 when the region is full.
uint32_t Memory::largestHole() const
{
    uint32_t best = 0;
    for (const Range &hole : cHoles)
        best = std::max(best, hole.size());
    return best;
}

// True for a region without allocations. Sections of size zero also have to be loaded before they
// count as complete.
bool Memory::loadComplete() const
{
    for (const auto &entry : cAllocated)
        if (!entry.second.loadComplete())
            return false;
    return true;
}

const Range &Memory::allocated(const std::string &secName) const
{
    // at() throws for an unknown name instead of inserting an empty range; the callers assert
    // first.
    return cAllocated.at(secName);
}

uint32_t Memory::getAllocatedStart(const std::string &secName) const
{
    MT_ASSERT(isAllocated (secName));
    return allocated(secName).getStart(secName);
}

uint32_t Memory::getAllocatedSize(const std::string &secName) const
{
    MT_ASSERT(isAllocated (secName));
    // For an activation record this is the size of the whole shared block, not of the single
    // record.
    return allocated(secName).size();
}

uint32_t Memory::getLoadedStart(const std::string &file, const std::string &secName) const
{
    MT_ASSERT(isLoaded (file, secName));
    return allocated(secName).getStart(file, secName);
}

uint32_t Memory::getLoadedSize(const std::string &file, const std::string &secName) const
{
    MT_ASSERT(isLoaded (file, secName));
    return allocated(secName).size(file);
}

// Reaches only the holes. Ranges allocated earlier keep their width, and later pieces inherit it
// from the hole they are cut from, so this belongs before the first placement.
void Memory::setRangeWidths(uint16_t width)
{
    cWidthBits = width;
    for (Range &hole : cHoles)
        hole.setWidth(width);
}

void Memory::sortHoles()
{
    // Stable selection sort: among equal sizes the earliest hole comes first.
    std::list<Range> remaining = cHoles;
    std::list<Range> result;
    while (!remaining.empty()) {
        auto pick = remaining.begin();
        // The strict comparison keeps the earlier of two equal holes. The smallest-first result
        // lets place take the first hole that fits.
        for (auto it = std::next(pick); it != remaining.end(); ++it)
            if (it->size() < pick->size())
                pick = it;
        result.push_back(*pick);
        remaining.erase(pick);
    }
    cHoles.swap(result);
}

// Moves the pieces left over by a split to the end of the hole list.
void Memory::takeHole(std::list<Range>::iterator hole, std::list<Range *> &pieces)
{
    // Invalidates the iterator, so callers copy the range out of the hole beforehand. The pieces
    // are owned here: each is copied into the list and deleted.
    cHoles.erase(hole);
    for (Range *piece : pieces) {
        cHoles.push_back(*piece);
        delete piece;
    }
    pieces.clear();
}

// A zero-length request in a region without any hole left: the section gets
// the address `start` and occupies nothing.
static Range emptyAllocation(uint32_t start, MemType type, uint16_t width)
{
    // Falls back to 8 bits when no width was set, because later size queries assert a non-zero
    // width.
    return Range(start, 0, type, width ? width : 8);
}

void Memory::allocateSection(const std::string &secName, uint32_t length, bool isOverlay,
                             uint16_t alignment)
{
    MT_ASSERT(!isAllocated (secName));
    MT_ASSERT(canFit (length, alignment));
    place(secName, false, 0, length, isOverlay, alignment == 0 ? 1 : alignment);
}

void Memory::allocateAbsSection(const std::string &secName, uint32_t start, uint32_t length,
                                bool isOverlay)
{
    MT_ASSERT(!isAllocated (secName));
    MT_ASSERT(canFit (start, length));
    place(secName, true, start, length, isOverlay, 1);
}

// Best fit: the smallest hole that takes the section (relocatable, aligned)
// or holds it at `start` (absolute) is split.
void Memory::place(const std::string &secName, bool absolute, uint32_t start, uint32_t length,
                   bool isOverlay, uint16_t alignment)
{
    std::list<Range *> pieces;
    if (length == 0 && cHoles.empty()) {
        // A relocatable section has no address of its own, so it gets the last address of the
        // region.
        uint32_t at = absolute ? start : cPhysicalEnd;
        Range r = emptyAllocation(at, cType, cWidthBits);
        r.allocate(secName, at, 0, pieces, isOverlay);
        // Splitting an empty range returns an empty piece. It is discarded, since an empty hole in
        // the list would make getEnd() assert in fillHoles.
        for (Range *piece : pieces)
            delete piece;
        cAllocated[secName] = r;
        return;
    }
    sortHoles();
    auto hole = cHoles.begin();
    for (; hole != cHoles.end(); ++hole)
        if (absolute ? hole->canFit(start, length) : hole->canFit(length, alignment))
            break;
    bool found = hole != cHoles.end();
    MT_ASSERT(found);
    if (!absolute) {
        start = hole->getStart();
        // Rounds the start up to the alignment: start 5 with alignment 4 has remainder 1 and moves
        // to 5 + 3 = 8. The skipped locations go back as a leading piece.
        uint32_t rem = start % alignment;
        if (rem != 0)
            start += alignment - rem;
    }
    Range r = *hole;
    r.allocate(secName, start, length, pieces, isOverlay);
    takeHole(hole, pieces);
    cAllocated[secName] = r;
}

void Memory::allocateActRecs(ActRecSet records, uint32_t length)
{
    // The cast selects the alignment overload of canFit; a plain 1 would be ambiguous between the
    // two.
    MT_ASSERT(canFit (length, (unsigned short)1));
    std::list<Range *> pieces;
    Range block;
    if (length == 0 && cHoles.empty()) {
        block = emptyAllocation(cPhysicalEnd, cType, cWidthBits);
        block.allocateActRecs(records, cPhysicalEnd, 0, pieces);
        for (Range *piece : pieces)
            delete piece;
    } else {
        sortHoles();
        auto hole = cHoles.begin();
        for (; hole != cHoles.end(); ++hole)
            if (hole->canFit(length, (uint16_t)1))
                break;
        bool found = hole != cHoles.end();
        MT_ASSERT(found);
        block = *hole;
        block.allocateActRecs(records, hole->getStart(), length, pieces);
        takeHole(hole, pieces);
    }
    // Every record name gets its own copy of the whole block. Load state is therefore kept per
    // name, and loading one record does not advance the others.
    for (const auto &rec : records)
        cAllocated[rec.first] = block;
}

void Memory::loadSection(const std::string &file, const std::string &secName, uint32_t length)
{
    MT_ASSERT(isAllocated (secName));
    MT_ASSERT(!isLoaded (file, secName));
    // The assertion above matters here: operator[] would silently create an entry for an unknown
    // section.
    cAllocated[secName].load(file, length);
}

void Memory::loadAbsSection(const std::string &file, const std::string &secName, uint32_t start,
                            uint32_t length)
{
    MT_ASSERT(isAllocated (secName));
    MT_ASSERT(!isLoaded (file, secName));
    cAllocated[secName].load(file, start, length);
}

// Reports holes in list order, which need not be address order. Does nothing for a region without
// a fill pattern.
void Memory::fillHoles(FillCallback callback, void *userData) const
{
    if (!cHasFill)
        return;
    for (const Range &hole : cHoles)
        callback(userData, cName, hole.getStart(), hole.getEnd(), cFill);
}

// One line of the partial-map table; no limit on its length.
static void displayLine(std::ostream &os, const std::string &a, const std::string &b,
                        const std::string &c, const std::string &d, const std::string &e,
                        const std::string &f)
{
    const char *fmt = "%10s %10s %10s %20s %10s %10s\n";
    // The first call only measures. The count excludes the terminating zero, hence one extra byte
    // in the buffer and only n bytes written.
    int n = std::snprintf(nullptr, 0, fmt, a.c_str(), b.c_str(), c.c_str(), d.c_str(),
                          e.c_str(), f.c_str());
    if (n < 0)
        return;
    std::vector<char> buf((size_t)n + 1);
    std::snprintf(buf.data(), buf.size(), fmt, a.c_str(), b.c_str(), c.c_str(), d.c_str(),
                  e.c_str(), f.c_str());
    os.write(buf.data(), n);
}

void Memory::display(std::ostream &os, bool withHeader) const
{
    std::vector<ScnAddr> pairs;
    // Uses the start of the range without record offsets, so all records of one block are listed
    // at the block's address.
    for (const auto &entry : cAllocated)
        pairs.push_back(ScnAddr(entry.first, entry.second.getStart()));
    std::stable_sort(pairs.begin(), pairs.end(), scnaddr_less);

    if (withHeader) {
        displayLine(os, "Memory", "Start", "End", "Section", "Address", "Size(Bytes)");
        displayLine(os, "---------", "---------", "---------", "---------", "---------",
                    "---------");
    }
    std::string start = hexPrint(cPhysicalStart, 2);
    std::string end = hexPrint(cPhysicalEnd, 2);
    if (pairs.empty()) {
        displayLine(os, cName, start, end, "", "", "");
    } else {
        bool first = true;
        for (const ScnAddr &p : pairs) {
            const Range &r = cAllocated.at(p.name);
            // Only the first row names the region and its bounds; the following rows leave those
            // columns blank.
            if (first)
                displayLine(os, cName, start, end, p.name, hexPrint(r.getStart(), 2),
                            hexPrint(r.size(), 2));
            else
                displayLine(os, "", "", "", p.name, hexPrint(r.getStart(), 2),
                            hexPrint(r.size(), 2));
            first = false;
        }
    }
    os << "\n";
    os.flush();
}

// Strict, as the standard sorts require: two regions with equal holes compare false both ways.
bool memsize_less(const std::pair<Memory *, uint32_t> &a, const std::pair<Memory *, uint32_t> &b)
{
    return a.second < b.second;
}
