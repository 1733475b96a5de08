/*
 * Checks the conversion in memory, without running the program: the conversion tests build a
 * module, place sections at program-memory addresses, and compare the image's ranges with literal
 * start addresses and bytes. The remaining tests cover the static helpers for ranges, widths and
 * output names. An image belongs to the converter that filled it, so that converter must outlive
 * the comparison.
 */
#include "HexFixture_test.h"
#include "coff2hex.h"

#include <gtest/gtest.h>

namespace {

// Consecutive values make a wrong offset in the image show up as a wrong byte; past 255 the cast
// wraps to 0.
std::vector<uint8_t> seq(uint8_t first, size_t count)
{
    std::vector<uint8_t> b(count);
    for (size_t i = 0; i < count; ++i)
        b[i] = static_cast<uint8_t>(first + i);
    return b;
}

struct Expected {
    uint32_t start;
    std::vector<uint8_t> bytes;
};

// The ASSERT lines leave only this function, so the calling test runs on after a failure. They
// come first because the loop dereferences the image and indexes its ranges by the expected count.
void expectRanges(const Hex *hex, const std::vector<Expected> &want)
{
    ASSERT_NE(hex, nullptr);
    ASSERT_EQ(hex->cRanges.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const HexRange &r = hex->cRanges[i];
        EXPECT_EQ(r.cStart, want[i].start);
        std::vector<uint8_t> got(r.cData.bytes(), r.cData.bytes() + r.cData.size());
        EXPECT_EQ(got, want[i].bytes);
    }
}

} // namespace

TEST(Coff2HexTest, AddressRanges)
{
    AddrRange r(0x10, 0x20);
    EXPECT_FALSE(r.contains(0xF));
    EXPECT_TRUE(r.contains(0x10));
    EXPECT_TRUE(r.contains(0x20));
    EXPECT_FALSE(r.contains(0x21));
    // An empty list contains no address, yet transform takes the same empty list as a request for
    // whole sections.
    EXPECT_FALSE(coff2hex::isValidAddr(0x10, {}));
    EXPECT_TRUE(coff2hex::isValidAddr(0x30, {r, AddrRange(0x30, 0x30)}));
}

// Whole sections: only code and program-memory data, by section name, at
// word address times bytes per word, odd sections of word-wide memory padded.
TEST(Coff2HexTest, WholeSections)
{
    // 14 bits take (14 + 7) / 8 = 2 bytes per word, so word 0x10 lands at byte 0x20 and word 0x40
    // at 0x80.
    Coff c = absoluteModule("prog.o", 14);
    addSectionAt(c, "zcode", STYP_TEXT, 0x10, seq(1, 7));
    addSectionAt(c, ".romdata", STYP_DATA_ROM | STYP_ABS, 0x40, {0xAA, 0xBB});
    addSectionAt(c, ".idata", STYP_DATA, 0x50, {1, 2});
    // Carrying the program-memory data flag is not enough: together with STYP_DATA the section is
    // left out.
    addSectionAt(c, ".both", STYP_DATA | STYP_DATA_ROM, 0x60, {1, 2});
    addSectionAt(c, ".udata", STYP_BSS, 0x70, {});
    addSectionAt(c, ".empty", STYP_TEXT, 0x80, {});
    coff2hex conv;
    expectRanges(conv.transform(c, {}),
                 {{0x80, {0xAA, 0xBB}}, {0x20, {1, 2, 3, 4, 5, 6, 7, 0}}});
    // The module itself keeps its odd size.
    EXPECT_EQ(c.cRawData["zcode"].size(), 7u);
}

TEST(Coff2HexTest, ByteWideMemoryIsNotPadded)
{
    Coff c = absoluteModule("prog.o", 8);
    addSectionAt(c, ".code", STYP_TEXT, 0x11, {1, 2, 3});
    coff2hex conv;
    expectRanges(conv.transform(c, {}), {{0x11, {1, 2, 3}}});
    coff2hex none;
    Coff empty = absoluteModule("empty.o", 8);
    // Without ranges, a module with no sections still gives an image, an empty one; null is kept
    // for refusals and for ranges that select nothing.
    expectRanges(none.transform(empty, {}), {});
}

TEST(Coff2HexTest, SelectedRanges)
{
    // 10 words at 0, words 0-1 and 4-5 wanted.
    Coff c = absoluteModule("prog.o", 14);
    addSectionAt(c, ".code", STYP_TEXT, 0, seq(0, 20));
    coff2hex conv;
    expectRanges(conv.transform(c, {AddrRange(0, 1), AddrRange(4, 5)}),
                 {{0, {0, 1, 2, 3}}, {8, {8, 9, 10, 11}}});

    // A range over the end of an odd section takes the pad byte; adjacent
    // sections stay apart.
    Coff d = absoluteModule("prog.o", 16);
    // Three bytes fill word 0x10 and half of word 0x11, so the range starting at word 0x11 yields
    // byte 3 and the pad at 0x22.
    addSectionAt(d, ".a", STYP_TEXT, 0x10, {1, 2, 3});
    addSectionAt(d, ".b", STYP_TEXT, 0x12, {4, 5});
    coff2hex conv2;
    expectRanges(conv2.transform(d, {AddrRange(0x11, 0x12)}), {{0x22, {3, 0}}, {0x24, {4, 5}}});

    // Nothing of the program memory in the ranges.
    coff2hex conv3;
    EXPECT_EQ(conv3.transform(d, {AddrRange(0x100, 0x200)}), nullptr);
}

TEST(Coff2HexTest, UnsupportedWidthGivesNoImage)
{
    // Width 9 would round up to 2 bytes per word, so bytesPerWord alone cannot tell a supported
    // width.
    for (uint32_t bits : {0u, 1u, 9u, 24u, 32u}) {
        SCOPED_TRACE(bits);
        EXPECT_FALSE(coff2hex::isSupportedRomWidth(bits));
        Coff c = absoluteModule("prog.o", bits);
        addSectionAt(c, ".code", STYP_TEXT, 0, {1});
        coff2hex conv;
        EXPECT_EQ(conv.transform(c, {}), nullptr);
        EXPECT_EQ(conv.transform(c, {AddrRange(0, 10)}), nullptr);
    }
    for (uint32_t bits : {8u, 12u, 14u, 16u})
        EXPECT_TRUE(coff2hex::isSupportedRomWidth(bits));
}

TEST(Coff2HexTest, OutputBaseName)
{
    // Only a full stop after the last separator starts an extension, and only the last one counts.
    const struct {
        const char *object;
        const char *base;
    } cases[] = {
        {"prog.cof", "prog"},
        {"prog", "prog"},
        {"prog.v2.o", "prog.v2"},
        {"dir/prog.o", "dir/prog"},
        {"D:\\work\\prog.cof", "D:\\work\\prog"},
        {"my.dir/prog", "my.dir/prog"},
        {"a.b\\c", "a.b\\c"},
        {"/prog.o", "/prog"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(coff2hex::outputBaseName(c.object), c.base) << c.object;
}
