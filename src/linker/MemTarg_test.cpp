/*
 * Checks how Range and Memory hand out target memory: a Range starts as a free hole, allocate
 * turns it into a section and returns what is left over as new holes, and load then places file
 * parts inside that section. The Memory tests drive the same steps through a region that keeps a
 * list of holes and looks sections up by name. Helper functions reduce holes to start and size
 * pairs, so expected layouts can be written as literals. Addresses count locations while section
 * lengths count bytes, a difference that shows wherever the width is above 8 bits.
 */
#include "MemTarg.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// Size is in locations. It is computed as end - start + 1 because getEnd is the last location
// inside the range.
struct Piece {
    uint32_t start, size;
};

// Takes over the ranges that allocate put on the list: each is deleted and the list is emptied, so
// the same list can serve the next allocate. No range may be empty, since getEnd stops the program
// on a size of zero.
std::vector<Piece> takePieces(std::list<Range *> &pieces)
{
    std::vector<Piece> out;
    for (Range *r : pieces) {
        out.push_back({r->getStart(), r->getEnd() - r->getStart() + 1});
        delete r;
    }
    pieces.clear();
    return out;
}

// Keeps the order of the hole list, because several tests check that order and not just which
// holes exist.
std::vector<Piece> holesOf(const Memory &m)
{
    std::vector<Piece> out;
    for (const Range &r : m.holes())
        out.push_back({r.getStart(), r.getEnd() - r.getStart() + 1});
    return out;
}

// Must stay in the same namespace as Piece: comparing two vectors finds it by argument-dependent
// lookup, as GoogleTest does with PrintTo.
bool operator==(const Piece &a, const Piece &b)
{
    return a.start == b.start && a.size == b.size;
}

void PrintTo(const Piece &p, std::ostream *os)
{
    *os << std::hex << "[0x" << p.start << " +0x" << p.size << "]";
}

Memory region(uint32_t start, uint32_t end, uint16_t width = 8, MemType type = ram,
              bool hasFill = false, const std::string &fill = "")
{
    Memory m("mem", start, end, type, false, hasFill, fill);
    // The widths must be set before sizes are asked for, because a range with a width of 0 bits
    // stops in size().
    m.setRangeWidths(width);
    return m;
}

} // namespace

TEST(RangeTest, UnitsFollowTheLocationWidth)
{
    // A 12-bit or 14-bit location takes two whole bytes, and a part-filled location counts as one:
    // 5 bytes at 2 per location give 3 locations.
    struct Case {
        uint16_t width;
        uint16_t bpl;
        uint32_t bytes, locs;
    } cases[] = {{8, 1, 5, 5}, {12, 2, 5, 3}, {14, 2, 4, 2}, {16, 2, 5, 3}, {16, 2, 0, 0}};
    for (const Case &c : cases) {
        Range r(0, 4, rom, c.width);
        EXPECT_EQ(c.bpl, r.bytesPerLocation()) << c.width;
        EXPECT_EQ(c.locs, r.locs(c.bytes)) << c.width;
        // The constructor's second argument counts locations but size() answers in bytes, so 4
        // locations of 16 bits give 8.
        EXPECT_EQ(4u * c.bpl, r.size()) << c.width;
    }
}

TEST(RangeTest, SplitLeavesLeadingThenTrailingPiece)
{
    // The hole is 0x100 to 0x1FF. Placing 0x10 at 0x180 leaves 0x80 in front and 0x190 to 0x1FF,
    // which is 0x70, behind. A side with nothing left yields no piece, so filling the whole hole
    // yields none.
    struct Case {
        uint32_t start, length;
        std::vector<Piece> pieces;
    } cases[] = {
        {0x100, 0x10, {{0x110, 0xF0}}},
        {0x180, 0x10, {{0x100, 0x80}, {0x190, 0x70}}},
        {0x100, 0x100, {}},
        {0x1F0, 0x10, {{0x100, 0xF0}}},
    };
    for (const Case &c : cases) {
        Range r(0x100, 0x100, ram, 8);
        std::list<Range *> pieces;
        r.allocate(".s", c.start, c.length, pieces, false);
        EXPECT_TRUE(r.isAllocated());
        // The range itself becomes the section: its start and size shrink to what was placed.
        EXPECT_EQ(c.start, r.getStart());
        EXPECT_EQ(c.length, r.size());
        EXPECT_EQ(c.pieces, takePieces(pieces)) << std::hex << c.start;
    }
}

TEST(RangeTest, FitWithAlignmentAndAtFixedStart)
{
    // Covers 0x101 to 0x10A. Alignment 2 moves the start to 0x102 and leaves 9 locations, so 10
    // fit only with alignment 1.
    Range odd(0x101, 10, rom, 8);
    // The cast picks the overload taking length and alignment; two plain unsigned arguments pick
    // the one taking start and length.
    EXPECT_TRUE(odd.canFit(9u, (uint16_t)2));
    EXPECT_FALSE(odd.canFit(10u, (uint16_t)2));
    EXPECT_TRUE(odd.canFit(10u, (uint16_t)1));
    EXPECT_TRUE(odd.canFit(0u, (uint16_t)2));

    Range r(0x100, 0x10, ram, 8);
    EXPECT_TRUE(r.canFit(0x5000u, 0u)) << "zero length fits anywhere";
    EXPECT_FALSE(r.canFit(0xFFu, 1u));
    EXPECT_FALSE(r.canFit(0x110u, 1u));
    EXPECT_TRUE(r.canFit(0x10Fu, 1u));
    EXPECT_FALSE(r.canFit(0x10Fu, 2u));
    EXPECT_TRUE(r.canFit(0x100u, 0x10u));

    // A range ending at the top of the address space does not wrap.
    Range top(0xFFFFFFF0u, 0x10, ram, 8);
    // In 32 bits start + length would be 0 here and 1 in the next check, so the end test cannot
    // rest on that sum.
    EXPECT_TRUE(top.canFit(0xFFFFFFFFu, 1u));
    EXPECT_FALSE(top.canFit(0xFFFFFFFFu, 2u));

    Range wide(0, 4, rom, 16);
    EXPECT_TRUE(wide.canFit(2u, 4u));
    EXPECT_FALSE(wide.canFit(2u, 5u)) << "5 bytes need 3 locations";
}

TEST(RangeTest, ZeroLengthAllocationKeepsTheHoleWhole)
{
    Range r(0x40, 0x20, ram, 8);
    std::list<Range *> pieces;
    // Address 0x48 lies inside the hole, yet nothing is cut: one piece of 0x20 comes back instead
    // of 8 and 0x18.
    r.allocate(".z", 0x48, 0, pieces, false);
    EXPECT_EQ((std::vector<Piece>{{0x40, 0x20}}), takePieces(pieces));
    EXPECT_TRUE(r.isAllocated());
    EXPECT_EQ(0x48u, r.getStart());
    EXPECT_EQ(0u, r.size());
    // Even an empty section has to be loaded once, with 0 bytes, before it counts as complete.
    EXPECT_FALSE(r.loadComplete());
    r.load("a.o", 0);
    EXPECT_TRUE(r.loadComplete());
}

TEST(RangeTest, LoadingRelocatableAndOverlayParts)
{
    Range r(0x20, 10, ram, 8);
    std::list<Range *> pieces;
    r.allocate(".d", 0x20, 10, pieces, false);
    // Parts follow one another in load order: a.o at 0x20, b.o at 0x20 + 4 = 0x24, and the empty
    // c.o at 0x2A, one past the last location. A full section still accepts an empty part but not
    // one more byte.
    r.load("a.o", 4);
    EXPECT_FALSE(r.loadComplete());
    r.load("b.o", 6);
    EXPECT_TRUE(r.loadComplete());
    r.load("c.o", 0);
    EXPECT_EQ(0x20u, r.getStart("a.o", ".d"));
    EXPECT_EQ(0x24u, r.getStart("b.o", ".d"));
    EXPECT_EQ(0x2Au, r.getStart("c.o", ".d"));
    EXPECT_EQ(6u, r.size("b.o"));
    EXPECT_DEATH(r.load("d.o", 1), "!loadComplete \\(\\)");

    Range ov(0x20, 10, ram, 8);
    // With the overlay flag set each part starts at the section's start. The list can be reused
    // because the allocation above took its whole range and left no pieces.
    ov.allocate(".ov", 0x20, 10, pieces, true);
    ov.load("a.o", 10);
    ov.load("b.o", 4);
    EXPECT_EQ(0x20u, ov.getStart("a.o", ".ov"));
    EXPECT_EQ(0x20u, ov.getStart("b.o", ".ov"));
    EXPECT_FALSE(ov.loadComplete());

    // Parts of two-byte locations are rounded up to whole locations.
    Range w(0, 4, rom, 16);
    // The 8 bytes fill all 4 locations. The 3 bytes of a.o take locations 0 and 1, so b.o starts
    // at 2 and fills the rest.
    w.allocate(".c", 0, 8, pieces, false);
    w.load("a.o", 3);
    w.load("b.o", 4);
    EXPECT_EQ(2u, w.getStart("b.o", ".c"));
    // The pattern accepts either condition, whichever stops the load first.
    EXPECT_DEATH(w.load("c.o", 2), "newPc <= \\(getEnd \\(\\) \\+ 1\\)|!loadComplete");
}

TEST(RangeTest, AbsoluteLoadAndActivationRecords)
{
    std::list<Range *> pieces;
    Range a(0x100, 0x100, ram, 8);
    a.allocate(".abs", 0x180, 0x10, pieces, false);
    takePieces(pieces);
    // An absolute load must name the section's exact start and its full size. The failing calls
    // run in a child process, so the range is still unloaded for the good call below.
    EXPECT_DEATH(a.load("a.o", 0x181, 0x10), "start == cStart");
    EXPECT_DEATH(a.load("a.o", 0x180, 0x8), "locs \\(length\\) == cSize");
    a.load("a.o", 0x180, 0x10);
    EXPECT_TRUE(a.loadComplete());
    EXPECT_EQ(0x180u, a.getStart("a.o", ".abs"));

    Range b(0x60, 0x20, ram, 8);
    // The records share one block of 8 at 0x60, and each number is an offset into it, so b lies at
    // 0x64. A name that is not in the set gets the start of the block.
    ActRecSet recs = {{"b", 4}, {"a", 0}};
    b.allocateActRecs(recs, 0x60, 8, pieces);
    EXPECT_EQ((std::vector<Piece>{{0x68, 0x18}}), takePieces(pieces));
    EXPECT_TRUE(b.isAllocated());
    EXPECT_EQ(0x60u, b.getStart("a"));
    EXPECT_EQ(0x64u, b.getStart("b"));
    EXPECT_EQ(0x60u, b.getStart(".other"));
}

TEST(RangeTest, PreconditionsStopWithTheirCondition)
{
    Range hole(0, 0, ram, 8);
    // The patterns match the text of the failed condition, spacing included, so rewording a
    // condition in the tested code means changing them too.
    EXPECT_DEATH(hole.getEnd(), "cSize > 0.*MemTarg");
    Range noWidth(0, 4, ram, 0);
    EXPECT_DEATH(noWidth.size(), "cWidthBits");
    Range r(0, 4, ram, 8);
    EXPECT_DEATH(r.load("a.o", 1), "isAllocated \\(\\)");
    EXPECT_DEATH(r.getStart("a.o", ".x"), "isLoaded \\(file\\)");
    std::list<Range *> pieces;
    EXPECT_DEATH(r.allocate(".x", 2, 4, pieces, false), "canFit \\(start, length\\)");
}

TEST(MemoryTest, HolesSortStablyAndBestFitChoosesTheSmallest)
{
    // Carve holes of 0x40, 0x10, 0x10 and 0x80 bytes; every placement sorts
    // the holes first, so equal ones stay in list order.
    Memory m = region(0, 0x1FF);
    m.allocateAbsSection("x0", 0x40, 0x10, false);  // holes: 0-3F, 50-1FF
    m.allocateAbsSection("x1", 0x60, 0x10, false);  // holes: 0-3F, 50-5F, 70-1FF
    m.allocateAbsSection("x2", 0x80, 0x10, false);  // 0-3F, 50-5F, 70-7F, 90-1FF
    m.allocateAbsSection("x3", 0x110, 0xF0, false); // ..., 90-10F
    EXPECT_EQ((std::vector<Piece>{{0x50, 0x10}, {0x70, 0x10}, {0x0, 0x40}, {0x90, 0x80}}),
              holesOf(m));
    Memory sorted = m;
    sorted.sortHoles();
    EXPECT_EQ((std::vector<Piece>{{0x50, 0x10}, {0x70, 0x10}, {0x0, 0x40}, {0x90, 0x80}}),
              holesOf(sorted));

    // Each placement works on its own copy, so both start from the same four holes. A request of
    // 0x10 takes the first of the two equal holes, while 0x11 is too big for them and goes to the
    // 0x40 hole at 0.
    Memory a = m;
    a.allocateSection(".a", 0x10, false, 1);
    EXPECT_EQ(0x50u, a.getAllocatedStart(".a"));
    Memory b = m;
    b.allocateSection(".b", 0x11, false, 1);
    EXPECT_EQ(0x0u, b.getAllocatedStart(".b"));
    EXPECT_EQ(0x80u, m.largestHole());
    EXPECT_TRUE(m.canFit(0x80u, (uint16_t)1));
    EXPECT_FALSE(m.canFit(0x81u, (uint16_t)1));
}

TEST(MemoryTest, EqualHolesKeepListOrderNotAddressOrder)
{
    Memory m = region(0, 0x7F);
    m.allocateAbsSection(".a", 0x40, 0x30, false); // holes 0-3F, 70-7F
    m.allocateAbsSection(".b", 0x10, 0x20, false); // 70-7F, then the pieces 0-F, 30-3F
    EXPECT_EQ((std::vector<Piece>{{0x70, 0x10}, {0x0, 0x10}, {0x30, 0x10}}), holesOf(m));
    m.sortHoles();
    EXPECT_EQ((std::vector<Piece>{{0x70, 0x10}, {0x0, 0x10}, {0x30, 0x10}}), holesOf(m));
    // Three holes of 0x10 are equally good; the first in the list wins, not the one with the
    // lowest address.
    m.allocateSection(".c", 0x10, false, 1);
    EXPECT_EQ(0x70u, m.getAllocatedStart(".c"));
}

TEST(MemoryTest, AlignedCodeLeavesLeadingAndTrailingHoles)
{
    Memory m = region(0, 0x7FFF, 8, rom);
    m.allocateSection(".big", 0x101, false, 1);
    EXPECT_EQ((std::vector<Piece>{{0x101, 0x7EFF}}), holesOf(m));
    // The free space starts at the odd address 0x101, so alignment 2 moves the section to 0x102.
    // The skipped location stays usable as a hole of size 1.
    m.allocateSection(".code", 4, false, 2);
    EXPECT_EQ(0x102u, m.getAllocatedStart(".code"));
    EXPECT_EQ((std::vector<Piece>{{0x101, 1}, {0x106, 0x7EFA}}), holesOf(m));
}

TEST(MemoryTest, AbsoluteActivationRecordsAndLoadedParts)
{
    Memory m = region(0, 0xFFF);
    m.allocateAbsSection(".abs", 0x200, 0x10, false);
    EXPECT_EQ((std::vector<Piece>{{0x0, 0x200}, {0x210, 0xDF0}}), holesOf(m));
    EXPECT_TRUE(m.isAllocated(".abs"));
    EXPECT_FALSE(m.isAllocated(".none"));

    Memory d = region(0x60, 0xFF);
    d.allocateActRecs(ActRecSet{{"a", 0}, {"b", 4}}, 8);
    EXPECT_EQ(0x60u, d.getAllocatedStart("a"));
    EXPECT_EQ(0x64u, d.getAllocatedStart("b"));
    // Both names report the size of the whole block, although b starts 4 into it.
    EXPECT_EQ(8u, d.getAllocatedSize("a"));
    EXPECT_EQ(8u, d.getAllocatedSize("b"));

    // Loading marks only the pair of file and section name. The other record of the block stays
    // unloaded, and loading the same pair again stops.
    d.loadSection("m.o", "b", 8);
    EXPECT_TRUE(d.isLoaded("m.o", "b"));
    EXPECT_FALSE(d.isLoaded("m.o", "a"));
    EXPECT_EQ(0x64u, d.getLoadedStart("m.o", "b"));
    EXPECT_EQ(8u, d.getLoadedSize("m.o", "b"));
    EXPECT_FALSE(d.loadComplete());
    EXPECT_DEATH(d.getLoadedStart("x.o", "b"), "isLoaded \\(file, secName\\)");
    EXPECT_DEATH(d.getAllocatedStart("c"), "isAllocated \\(secName\\)");
    EXPECT_DEATH(d.loadSection("m.o", "b", 8), "!isLoaded \\(file, secName\\)");
}

TEST(MemoryTest, FullRegionAndZeroLengthRequests)
{
    Memory m = region(0x10, 0x1F);
    EXPECT_TRUE(m.canFit(0u, (uint16_t)1));
    m.allocateSection(".all", 0x10, false, 1);
    EXPECT_EQ(0u, m.largestHole());
    EXPECT_TRUE(m.canFit(0u, (uint16_t)1));
    // A zero length passes the fit test even at an address outside the region.
    EXPECT_TRUE(m.canFit(0x3000u, 0u));
    EXPECT_FALSE(m.canFit(1u, (uint16_t)1));
    EXPECT_DEATH(m.allocateSection(".more", 1, false, 1), "canFit \\(length, alignment\\)");
    // A section name can be allocated once only, even when the second request has no length.
    EXPECT_DEATH(m.allocateSection(".all", 0, false, 1), "!isAllocated \\(secName\\)");
    // A zero-length section still gets an address when no hole is left.
    m.allocateSection(".empty", 0, false, 1);
    EXPECT_TRUE(m.isAllocated(".empty"));
    EXPECT_EQ(0u, m.getAllocatedSize(".empty"));
    EXPECT_TRUE(m.holes().empty());
}

TEST(MemoryTest, OverlapIsInclusive)
{
    Memory a("a", 0x0, 0xFF, ram, false, false, "");
    // Both ends belong to a region, so sharing the single location 0xFF is an overlap, while
    // starting at 0x100 is merely next to it.
    EXPECT_TRUE(a.overlap(Memory("b", 0xFF, 0x1FF, ram, false, false, "")));
    EXPECT_FALSE(a.overlap(Memory("c", 0x100, 0x1FF, ram, false, false, "")));
    EXPECT_TRUE(Memory("d", 0x80, 0x90, ram, false, false, "").overlap(a));
    EXPECT_EQ(0x100u, a.size());
}

TEST(MemoryTest, FillHolesReportsEachHoleOnlyWithFill)
{
    struct Seen {
        std::vector<std::string> lines;
    } seen;
    // The lambda captures nothing; its results travel through the user pointer.
    auto cb = [](void *user, const std::string &name, uint32_t first, uint32_t last,
                 const std::string &fill) {
        std::ostringstream os;
        os << name << " " << std::hex << first << "-" << last << " " << fill;
        static_cast<Seen *>(user)->lines.push_back(os.str());
    };
    Memory plain = region(0, 0xFF, 16, rom);
    plain.allocateAbsSection(".c", 0x10, 4, false);
    plain.fillHoles(cb, &seen);
    EXPECT_TRUE(seen.lines.empty());

    Memory filled("page", 0, 0xFF, rom, false, true, "0x3fff");
    filled.setRangeWidths(16);
    // With 16-bit locations 4 bytes fill 0x10 and 0x11, so the second hole starts at 0x12.
    filled.allocateAbsSection(".c", 0x10, 4, false);
    filled.fillHoles(cb, &seen);
    EXPECT_EQ((std::vector<std::string>{"page 0-f 0x3fff", "page 12-ff 0x3fff"}), seen.lines);
}

TEST(MemoryTest, PartialMapTable)
{
    const std::string header =
        "    Memory      Start        End              Section    Address Size(Bytes)\n"
        " ---------  ---------  ---------            ---------  ---------  ---------\n";
    // The table shows the low 16 bits of an address: 0x10000 appears as 0x0000 and 0x1FFFF as
    // 0xffff. A region without sections still gets a row.
    Memory empty("gpr0", 0x10000, 0x1FFFF, ram, false, false, "");
    empty.setRangeWidths(8);
    std::ostringstream e;
    empty.display(e, true);
    EXPECT_EQ(header + "      gpr0     0x0000     0xffff                                           \n\n",
              e.str());

    Memory m("page", 0, 0x7FFF, rom, false, false, "");
    m.setRangeWidths(16);
    // Addresses advance in locations but the size column is in bytes: 4 bytes put .code at 2, and
    // its 0x20 bytes put the records at 0x12.
    m.allocateAbsSection(".reset", 0, 4, false);
    m.allocateSection(".code", 0x20, false, 1);
    m.allocateActRecs(ActRecSet{{"a_ar", 0}, {"b_ar", 2}}, 6);
    std::ostringstream os;
    m.display(os, false);
    // Sorted by start; an activation record shows its whole block.
    EXPECT_EQ("      page     0x0000     0x7fff               .reset     0x0000     0x0004\n"
              "                                                .code     0x0002     0x0020\n"
              "                                                 a_ar     0x0012     0x0006\n"
              "                                                 b_ar     0x0012     0x0006\n"
              "\n",
              os.str());
}

TEST(MemoryTest, MemsizeLessOrdersByHole)
{
    Memory a, b;
    EXPECT_TRUE(memsize_less({&a, 1}, {&b, 2}));
    EXPECT_FALSE(memsize_less({&a, 2}, {&b, 2}));
    // The number decides and the name does not. It is compared unsigned; as a signed value
    // 0xFFFFFFFF would be -1 and sort first.
    EXPECT_TRUE(pair_less()({"x", 1}, {"a", 0xFFFFFFFFu}));
}
