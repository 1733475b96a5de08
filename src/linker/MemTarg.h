// Memory model of the linker: address ranges (holes and allocations) and the
// named memory regions of a linker command file that hold them.
#ifndef LINKER_MEMTARG_H
#define LINKER_MEMTARG_H

#include <cstdint>
#include <list>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>

// Kind of a region and of its ranges.
enum MemType { rom = 0, ram = 1 };

// Strict order of (name, number) pairs by their number alone (unsigned);
// pairs with equal numbers are equivalent.
struct pair_less {
    bool operator()(const std::pair<std::string, uint32_t> &a,
                    const std::pair<std::string, uint32_t> &b) const
    {
        return a.second < b.second;
    }
};

// A set of activation records: (record name, offset in locations), or, for
// the placement phases, (record name, size in bytes), ordered by number.
typedef std::multiset<std::pair<std::string, uint32_t>, pair_less> ActRecSet;

// Bytes held by one location of the given width in bits: (width + 7) / 8.
uint16_t bytes_per_location_helper(uint16_t widthBits);

// One contiguous run of locations of a region: a hole, an allocated section
// or a block of activation records, with the parts loaded into it.
class Range {
public:
    Range(uint32_t start, uint32_t size, MemType type, uint16_t widthBits);
    Range();

    uint32_t getStart() const;
    uint32_t getEnd() const;
    uint16_t getWidth() const;
    uint16_t bytesPerLocation() const;
    uint32_t size() const;
    uint32_t locs(uint32_t bytes) const;
    bool isAllocated() const;
    uint32_t getStart(const std::string &name) const;
    uint32_t getStart(const std::string &file, const std::string &name) const;
    uint32_t size(const std::string &file) const;
    bool isLoaded(const std::string &file) const;
    bool loadComplete() const;
    bool canFit(uint32_t length, uint16_t alignment) const;
    bool canFit(uint32_t start, uint32_t length) const;

    void setWidth(uint16_t width);
    void allocate(const std::string &secName, uint32_t start, uint32_t length,
                  std::list<Range *> &remainder, bool isOverlay);
    void allocateActRecs(ActRecSet records, uint32_t start, uint32_t length,
                         std::list<Range *> &remainder);
    bool load(const std::string &file, uint32_t length);
    bool load(const std::string &file, uint32_t start, uint32_t length);

private:
    uint64_t bytes() const;
    void split(uint32_t start, uint32_t length, std::list<Range *> &remainder);

    std::string cAllocName;
    std::map<std::string, uint32_t> cActRecs;
    uint32_t cStart;
    uint32_t cSize;
    uint32_t cPc;
    MemType cType;
    uint16_t cWidthBits;
    bool cIsOverlay;
    bool cLoadComplete;
    std::map<std::string, uint32_t> cLoadStart;
    std::map<std::string, uint32_t> cLoadSize;
};

// One named memory region (CODEPAGE, DATABANK, SHAREBANK or ACCESSBANK): its
// free holes and the sections placed into it.
class Memory {
public:
    // Receives one hole of a region with a fill pattern: user data, region
    // name, first and last location (inclusive), fill text.
    typedef void (*FillCallback)(void *userData, const std::string &name, uint32_t first,
                                 uint32_t last, const std::string &fill);

    Memory(const std::string &name, uint32_t start, uint32_t end, MemType type,
           bool isProtected, bool hasFill, const std::string &fill);
    Memory();

    std::string getName() const;
    uint32_t getPhysicalStart() const;
    uint32_t getPhysicalEnd() const;
    uint32_t size() const;
    MemType type() const;
    bool isProtected() const;
    bool hasFill() const;
    const std::string &getFill() const;
    bool overlap(const Memory &other) const;
    bool isAllocated(const std::string &secName) const;
    bool isLoaded(const std::string &file, const std::string &secName) const;
    bool canFit(uint32_t length, uint16_t alignment) const;
    bool canFit(uint32_t start, uint32_t length) const;
    uint32_t largestHole() const;
    bool loadComplete() const;
    uint32_t getAllocatedStart(const std::string &secName) const;
    uint32_t getAllocatedSize(const std::string &secName) const;
    uint32_t getLoadedStart(const std::string &file, const std::string &secName) const;
    uint32_t getLoadedSize(const std::string &file, const std::string &secName) const;

    void setRangeWidths(uint16_t width);
    void sortHoles();
    void allocateSection(const std::string &secName, uint32_t length, bool isOverlay,
                         uint16_t alignment);
    void allocateAbsSection(const std::string &secName, uint32_t start, uint32_t length,
                            bool isOverlay);
    void allocateActRecs(ActRecSet records, uint32_t length);
    void loadSection(const std::string &file, const std::string &secName, uint32_t length);
    void loadAbsSection(const std::string &file, const std::string &secName, uint32_t start,
                        uint32_t length);
    void fillHoles(FillCallback callback, void *userData) const;
    void display(std::ostream &os, bool withHeader) const;

    // The free holes in their current order (for inspection).
    const std::list<Range> &holes() const { return cHoles; }

private:
    void takeHole(std::list<Range>::iterator hole, std::list<Range *> &pieces);
    void place(const std::string &secName, bool absolute, uint32_t start, uint32_t length,
               bool isOverlay, uint16_t alignment);
    const Range &allocated(const std::string &secName) const;

    std::string cName;
    MemType cType;
    bool cIsProtected;
    bool cHasFill;
    std::string cFill;
    uint32_t cPhysicalStart;
    uint32_t cPhysicalEnd;
    std::list<Range> cHoles;
    std::map<std::string, Range> cAllocated;
    // Width set by setRangeWidths; lends a width to a zero-length section
    // placed into a region that has no hole left.
    uint16_t cWidthBits = 0;
};

// Order of (region, largest hole) pairs by the hole size (unsigned).
bool memsize_less(const std::pair<Memory *, uint32_t> &a, const std::pair<Memory *, uint32_t> &b);

#endif
