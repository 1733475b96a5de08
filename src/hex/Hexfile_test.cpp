#include "HexFixture_test.h"
#include "Hexfile.h"
#include "UtError.h"

#include <gtest/gtest.h>

namespace {

const char *const EOF_RECORD = ":00000001FF";

Data bytesFrom(uint8_t first, uint32_t count)
{
    Data d(count);
    for (uint32_t i = 0; i < count; ++i)
        d.bytes()[i] = static_cast<uint8_t>(first + i);
    return d;
}

Data bytesOf(const std::vector<uint8_t> &b) { return Data(uint32_t(b.size()), b.data()); }

struct WriterCase {
    const char *what;
    Hex::HexFormat format;
    std::vector<HexRange> ranges;
    std::vector<std::string> low;   // the .hex file, or the .hxl file of INHX8S
    std::vector<std::string> high;  // the .hxh file of INHX8S
};

class HexWriterTest : public ::testing::Test {
protected:
    ScratchDir dir;
};

} // namespace

TEST_F(HexWriterTest, RecordsOfEachFormat)
{
    const WriterCase cases[] = {
        {"no ranges", Hex::INHX8M, {}, {EOF_RECORD}, {}},
        {"empty ranges only", Hex::INHX32, {HexRange(0x100, Data())}, {EOF_RECORD}, {}},
        {"no ranges, split", Hex::INHX8S, {}, {EOF_RECORD}, {EOF_RECORD}},
        {"cut at 16-byte boundaries", Hex::INHX8M, {HexRange(5, bytesFrom(0x40, 20))},
         {":0B000500404142434445464748494AF9", ":090010004B4C4D4E4F5051525320", EOF_RECORD},
         {}},
        {"low page still gets its address record", Hex::INHX32,
         {HexRange(0x10, bytesOf({0x12, 0x34}))},
         {":020000040000FA", ":020010001234A8", EOF_RECORD},
         {}},
        {"crossing 64 K", Hex::INHX32, {HexRange(0xFFF8, bytesFrom(0xA0, 16))},
         {":020000040000FA", ":08FFF800A0A1A2A3A4A5A6A7E5", ":020000040001F9",
          ":08000000A8A9AAABACADAEAF9C", EOF_RECORD},
         {}},
        {"meeting ranges are not joined", Hex::INHX8M,
         {HexRange(0, bytesFrom(1, 8)), HexRange(8, bytesFrom(9, 8))},
         {":080000000102030405060708D4", ":08000800090A0B0C0D0E0F108C", EOF_RECORD},
         {}},
        {"ranges sorted by address", Hex::INHX8M,
         {HexRange(0x30, bytesOf({0xBB, 0xCC})), HexRange(0x20, bytesOf({0xAA}))},
         {":01002000AA35", ":02003000BBCC47", EOF_RECORD},
         {}},
        {"split at word addresses", Hex::INHX8S, {HexRange(0x10, bytesOf({0x12, 0x34}))},
         {":0100080012E5", EOF_RECORD},
         {":0100080034C3", EOF_RECORD}},
        {"split, lone last byte gets a zero high byte", Hex::INHX8S,
         {HexRange(0, bytesOf({0x11, 0x22, 0x33}))},
         {":020000001133BA", EOF_RECORD},
         {":020000002200DC", EOF_RECORD}},
        {"split, highest word address", Hex::INHX8S,
         {HexRange(0x1FFFE, bytesOf({0x5A, 0xA5}))},
         {":01FFFF005AA7", EOF_RECORD},
         {":01FFFF00A55C", EOF_RECORD}},
    };
    for (const WriterCase &c : cases) {
        SCOPED_TRACE(c.what);
        Hex hex;
        hex.cFileBaseName = dir.path("out");
        hex.cRanges = c.ranges;
        ASSERT_TRUE(hex.write(c.format));
        // The outside checker refuses a file without data, which is the
        // plain end record checked above.
        bool hasData = c.low.size() > 1;
        if (c.format == Hex::INHX8S) {
            EXPECT_EQ(fileText(dir.path("out.hxl")), records(c.low));
            EXPECT_EQ(fileText(dir.path("out.hxh")), records(c.high));
            EXPECT_FALSE(fileExists(dir.path("out.hex")));
            if (hasData) {
                expectHexAccepted(dir.path("out.hxl"));
                expectHexAccepted(dir.path("out.hxh"));
            }
        } else {
            EXPECT_EQ(fileText(dir.path("out.hex")), records(c.low));
            EXPECT_FALSE(fileExists(dir.path("out.hxl")));
            if (hasData)
                expectHexAccepted(dir.path("out.hex"));
        }
        unlink(dir.path("out.hex").c_str());
        unlink(dir.path("out.hxl").c_str());
        unlink(dir.path("out.hxh").c_str());
    }
}

// The extended address record follows the upper address bits from range to
// range, and a new write starts afresh.
TEST_F(HexWriterTest, LinearAddressRecordsPerPage)
{
    Hex hex;
    hex.cFileBaseName = dir.path("pages");
    hex.cRanges = {HexRange(0x20010, bytesOf({0x01})), HexRange(0x20000, bytesOf({0x02})),
                   HexRange(0x10000, bytesOf({0x03}))};
    ASSERT_TRUE(hex.write(Hex::INHX32));
    EXPECT_EQ(fileText(dir.path("pages.hex")),
              records({":020000040001F9", ":0100000003FC", ":020000040002F8", ":0100000002FD",
                       ":0100100001EE", EOF_RECORD}));
    expectHexAccepted(dir.path("pages.hex"));
    Hex again;
    again.cFileBaseName = dir.path("again");
    again.cRanges = {HexRange(0x20000, bytesOf({0x02}))};
    ASSERT_TRUE(again.write(Hex::INHX32));
    EXPECT_EQ(fileText(dir.path("again.hex")),
              records({":020000040002F8", ":0100000002FD", EOF_RECORD}));
}

TEST_F(HexWriterTest, UnknownFormatWritesNothing)
{
    Hex hex;
    hex.cFileBaseName = dir.path("none");
    hex.cRanges = {HexRange(0, bytesOf({1}))};
    ChildResult r = runChild([&] { std::exit(hex.write(static_cast<Hex::HexFormat>(3)) ? 0 : 5); });
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(dirEntries(dir.dir()).empty());
}

TEST_F(HexWriterTest, FileThatCannotBeCreated)
{
    for (Hex::HexFormat format : {Hex::INHX32, Hex::INHX8S}) {
        Hex hex;
        hex.cFileBaseName = dir.path("missing/out");
        ChildResult r = runChild([&] {
            bool ok = hex.write(format);
            std::exit(ok ? 0 : 5 + Error::errors());
        });
        EXPECT_EQ(r.status, 6);
        std::string name = format == Hex::INHX8S ? "out.hxl" : "out.hex";
        EXPECT_EQ(r.out, "Error - Could not open hex file '" + dir.path("missing/" + name) +
                             "' for writing.\n");
    }
}

// An address the format cannot hold ends the run, and nothing of the output
// is left behind, not even the records already written.
TEST_F(HexWriterTest, AddressBeyondFormatFailsTheWrite)
{
    struct Case {
        Hex::HexFormat format;
        uint32_t start;
    };
    const Case cases[] = {
        {Hex::INHX8M, 0x10000},
        {Hex::INHX8S, 0x20000},
    };
    for (const Case &c : cases) {
        Hex hex;
        hex.cFileBaseName = dir.path("big");
        hex.cRanges = {HexRange(0, bytesOf({1, 2})), HexRange(c.start, bytesOf({3, 4}))};
        ChildResult r = runChild([&] { std::exit(hex.write(c.format) ? 0 : 1); });
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "Error - Selected hex format does not support byte addresses above 64kb; "
                         "use INHX32 format!\n");
        EXPECT_TRUE(dirEntries(dir.dir()).empty());
    }
}

namespace {

// What writeHexRecords writes into a file of its own.
std::string recordsOf(const std::vector<HexRange> &ranges, HexRecords format, const HexForm &form,
                      const HexTitle &title, bool *ok = nullptr)
{
    FILE *f = std::tmpfile();
    bool written = writeHexRecords(f, ranges, format, form, title);
    if (ok)
        *ok = written;
    std::string text;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;)
        text += char(c);
    std::fclose(f);
    return text;
}

} // namespace

// The files in testdata/ are what the assembler wrote for the sources beside
// them. Given the same image (the used runs of its program memory) and the
// assembler's form and title, the writer gives the same files byte for
// byte: an INHX32 file that opens with region 0 though its data lie in
// region 1, a hole, word records and the INHX8S pair above 64 KB, runs that
// start and end inside words, S-records and the dump over two pages.
TEST(HexRecordWriter, ReproducesAssemblerFiles)
{
    std::vector<HexRange> pages;
    for (uint8_t i = 1; i <= 50; ++i)
        pages.push_back(HexRange(i * 32u, bytesOf({i})));
    const std::vector<HexRange> far = {HexRange(0x10010, bytesOf({0x34, 0x12, 0x78, 0x56})),
                                       HexRange(0x10040, bytesOf({0x55, 0x00}))};
    const std::vector<HexRange> bytes = {HexRange(1, bytesOf({0x11})), HexRange(4, bytesOf({0x22, 0x33, 0x44}))};
    struct Case {
        const char *fixture;
        const char *source;
        const std::vector<HexRange> &image;
        HexRecords format;
    };
    const Case cases[] = {
        {"far_inhx32.hex", "far", far, HexRecords::INHX32},
        {"far_inhx8s.hxl", "far", far, HexRecords::INHX8S_LOW},
        {"far_inhx8s.hxh", "far", far, HexRecords::INHX8S_HIGH},
        {"far_inhx16.hex", "far", far, HexRecords::INHX16},
        {"far_ascii.asc", "far", far, HexRecords::DUMP},
        {"bytes_inhx32.hex", "bytes", bytes, HexRecords::INHX32},
        {"bytes_inhx8m.hex", "bytes", bytes, HexRecords::INHX8M},
        {"bytes_inhx8s.hxl", "bytes", bytes, HexRecords::INHX8S_LOW},
        {"bytes_inhx8s.hxh", "bytes", bytes, HexRecords::INHX8S_HIGH},
        {"bytes_inhx16.hex", "bytes", bytes, HexRecords::INHX16},
        {"bytes_s1.hex", "bytes", bytes, HexRecords::SRECORD},
        {"bytes_ascii.asc", "bytes", bytes, HexRecords::DUMP},
        {"pages_ascii.asc", "pages", pages, HexRecords::DUMP},
    };
    HexForm assembler;
    assembler.lineEnd = "\n";
    assembler.regionZeroFirst = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        HexTitle title;
        title.source = std::string("/tmp/f/") + c.source + ".asm";
        title.date = "14Nov23";
        title.time = 2213;
        title.version = " 5.1";
        const std::string expected = fileText(std::string("testdata/") + c.fixture);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(recordsOf(c.image, c.format, assembler, title), expected);
    }
}

// Each format's reach: 16-bit byte addresses (INHX8M, S-records), 16-bit
// word addresses (INHX8S, INHX16), everything (INHX32, the dump). The
// records before the first beyond it are written.
TEST(HexRecordWriter, AddressesBeyondTheFormat)
{
    struct Case {
        HexRecords format;
        uint32_t lastGood, firstBad;
    };
    const Case cases[] = {
        {HexRecords::INHX8M, 0xFFFF, 0x10000},     {HexRecords::SRECORD, 0xFFFF, 0x10000},
        {HexRecords::INHX8S_LOW, 0x1FFFF, 0x20000}, {HexRecords::INHX8S_HIGH, 0x1FFFF, 0x20000},
        {HexRecords::INHX16, 0x1FFFF, 0x20000},     {HexRecords::INHX32, 0xFFFFFFFE, 0},
        {HexRecords::DUMP, 0xFFFFFFFE, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.format));
        bool ok = false;
        recordsOf({HexRange(c.lastGood, bytesOf({1}))}, c.format, HexForm(), HexTitle(), &ok);
        EXPECT_TRUE(ok);
        if (c.firstBad == 0)
            continue;
        // The first range's file without its end record.
        const HexRange first(0, bytesOf({1, 2}));
        std::string alone = recordsOf({first}, c.format, HexForm(), HexTitle());
        alone.erase(alone.rfind('\n', alone.size() - 2) + 1);
        EXPECT_EQ(recordsOf({first, HexRange(c.firstBad, bytesOf({3}))}, c.format, HexForm(), HexTitle(), &ok),
                  alone);
        EXPECT_FALSE(ok);
    }
    // A range that runs past the top of the address space.
    bool ok = true;
    recordsOf({HexRange(0xFFFFFFF0, bytesFrom(0, 32))}, HexRecords::INHX8S_LOW, HexForm(), HexTitle(), &ok);
    EXPECT_FALSE(ok);
}
