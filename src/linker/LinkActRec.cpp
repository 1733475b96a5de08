// Placement of static activation records into the data banks: records of
// functions that can never be active together may share bytes. Records
// placed into one hole form one block that the memory reserves as a whole.
#include "Linker.h"

#include "UtDebug.h"
#include "UtMisc.h"

#include <iostream>
#include <iterator>

namespace {

// One entry per usable memory, ordered by its largest hole, so the largest is at the end. Sizes
// may repeat, hence a multiset.
typedef std::multiset<std::pair<Memory *, uint32_t>, decltype(&memsize_less)> HoleList;

// True when `callee` is in the interference set of `caller`.
bool reaches(const std::map<const syment *, std::set<const syment *>> &graph,
             const syment *caller, const syment *callee)
{
    auto node = graph.find(caller);
    return node != graph.end() && node->second.count(callee) != 0;
}

std::string cannotFit(const std::string &name, uint32_t size)
{
    return "section '" + name + "' can not fit the section. Section '" + name +
           "' length=" + hexPrint(size, 4);
}

} // namespace

// Fills the largest hole with the largest records first, then returns what is left of that memory
// to the list. Placed records leave `records`, so it is empty on success; after a failure the
// earlier placements stay.
bool Linker::allocateActUnassigned(ActRecSet &records, std::list<Memory> &memories,
                                   std::string &error)
{
    Debug("Linker::allocateActUnassigned", 0);
    const bool trace = Debug("Linker::allocateActUnassigned");

    HoleList holes(&memsize_less);
    for (Memory &m : memories)
        if (!m.isProtected() && m.largestHole() != 0)
            holes.insert(std::make_pair(&m, m.largestHole()));

    // Both lookups use find() so that asking about an unknown name adds no entry to the linker's
    // maps.
    auto functionOf = [this](const std::string &name) -> const syment * {
        auto f = cScnFunction.find(name);
        return f == cScnFunction.end() ? nullptr : f->second;
    };
    auto sizeOf = [this](const std::string &name) -> uint32_t {
        auto s = cScnSize.find(name);
        return s == cScnSize.end() ? 0 : s->second;
    };

    while (!records.empty() && !holes.empty()) {
        auto hole = std::prev(holes.end());
        Memory *mem = hole->first;
        const uint32_t holeSize = hole->second;
        ActRecSet placed;
        uint32_t blockLength = 0;
        if (trace)
            std::cout << "hole of " << hexPrint(holeSize, 4) << " in " << mem->getName() << "\n";

        while (!records.empty()) {
            auto rec = std::prev(records.end());
            // A copy, because the record is erased below while its name is still needed.
            const std::string name = rec->first;
            const uint32_t size = rec->second;
            const syment *fn = functionOf(name);
            // Lowest offset that overlaps no placed record of an interfering
            // function; the scan restarts after every conflict.
            uint64_t offset = 0;
            // `placed` holds offsets, not sizes, so the scan runs from the lowest offset up.
            for (auto p = placed.begin(); p != placed.end();) {
                const uint64_t q = p->second;
                const uint64_t r = sizeOf(p->first);
                // Testing only the two ends of the new record is enough: records come largest
                // first, so it cannot enclose a placed one. The zero checks keep the "- 1" from
                // wrapping.
                const bool overlap =
                    r != 0 && size != 0 &&
                    ((q <= offset && offset <= q + r - 1) ||
                     (q <= offset + size - 1 && offset + size - 1 <= q + r - 1));
                const syment *other = functionOf(p->first);
                if (overlap && (reaches(cInterferenceGraph, other, fn) ||
                                reaches(cInterferenceGraph, fn, other))) {
                    // The offset only grows, so the restarts come to an end. With 6 bytes at
                    // offset 0, an interfering record moves to 6.
                    offset = q + r;
                    p = placed.begin();
                } else {
                    ++p;
                }
            }
            if (offset + size <= holeSize) {
                // The block is as long as its furthest end, not the sum: unrelated records of 6
                // and 4 bytes need 6.
                if (offset + size > blockLength)
                    blockLength = static_cast<uint32_t>(offset + size);
                placed.insert(std::make_pair(name, static_cast<uint32_t>(offset)));
                records.erase(rec);
                cScnMem[name] = mem;
                if (trace)
                    std::cout << "  " << name << " at " << hexPrint(static_cast<uint32_t>(offset), 4)
                              << "\n";
                continue;
            }
            // Once something occupies the block, a misfit closes the hole and the record is tried
            // in the next one. With an empty block the largest hole itself is too small, so no
            // other can help.
            if (blockLength != 0)
                break;
            error = cannotFit(name, size);
            return false;
        }

        mem->allocateActRecs(placed, blockLength);
        // The entry's size is out of date now, and a set element cannot be changed in place. A
        // memory that is full drops out.
        holes.erase(hole);
        if (mem->largestHole() != 0)
            holes.insert(std::make_pair(mem, mem->largestHole()));
    }

    if (records.empty())
        return true;
    // The holes ran out first; this names the smallest record left, whereas the error inside the
    // loop names the largest.
    error = cannotFit(records.begin()->first, records.begin()->second);
    return false;
}
