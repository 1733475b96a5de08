#include "CodBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

namespace CodBuilder_tests {

namespace {

std::vector<uint8_t> readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> imageOf(const CodBuilder &cod)
{
    std::vector<uint8_t> bytes;
    for (const Block &b : cod.blocks())
        bytes.insert(bytes.end(), b.bytes(), b.bytes() + Block::SIZE);
    return bytes;
}

LongSymbol longSymbol(const std::string &name, uint16_t type, uint32_t value)
{
    LongSymbol s;
    s.NameLen = uint8_t(name.size());
    s.Name = name;
    s.Type = type;
    s.Value = value;
    return s;
}

// The header fields the assembler gives its directory before it stores code.
void assemblerHeader(Directory &d, const std::string &source, const std::string &processor)
{
    d.setSource(source);
    d.setDate("14Nov23");
    d.Time = 2213;
    d.setVersion(" 5.1");
    d.setCompiler("KVASM");
    d.AddrSize = 4;
    d.CodType = 0;
    d.setProcessor(processor);
}

} // namespace

// testdata/regions.cod is what the assembler wrote for testdata/regions.asm:
// code in region 0 on pages 0 and 3, then a configuration word in region
// 0x30, then back in region 0 (whose memory map is then rewritten in
// place), two source files, symbols and a debug message. Given the same
// header, the bytes in the order the assembler stored them and the same
// tables, the builder lays out the same file, block for block.
TEST(CodBuilder, ReproducesAnAssemblerFile)
{
    const std::vector<uint8_t> expected = readFile("testdata/regions.cod");
    ASSERT_EQ(expected.size(), 12 * Block::SIZE);
    // The listing's line records, as the file holds them.
    std::unique_ptr<Cod> file(Cod::make("testdata/regions.cod"));
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->cLineInfoTable.size(), 2u);

    CodBuilder cod;
    assemblerHeader(cod.directory(), "/tmp/f/regions.asm", "9R6416");
    struct Store {
        uint32_t address;
        uint8_t value;
    };
    const Store program[] = {{0x000000, 0x00}, {0x000001, 0x00}, {0x000600, 0xFF}, {0x000601, 0xD4},
                             {0x300000, 0xFF}, {0x300001, 0xFF}, {0x000020, 0x34}, {0x000021, 0x12}};
    for (const Store &s : program)
        EXPECT_EQ(cod.store(s.address, s.value), unsigned(CodBuilder::STORED));
    EXPECT_EQ(cod.closeProgram(), unsigned(CodBuilder::STORED));

    CodTables tables;
    tables.longSymbols = {longSymbol("__9R6416", SYM_varlabel, 1), longSymbol("a_long_label_name", SYM_address, 0x600),
                          longSymbol("one", SYM_constant, 0x1234), longSymbol("start", SYM_address, 0)};
    tables.symbols = {Symbol("__9R6416", SYM_varlabel, 1), Symbol("a_long_label", SYM_address, 0x600),
                      Symbol("one", SYM_constant, 0x1234), Symbol("start", SYM_address, 0)};
    tables.debugMessages = {DebugMsg(1, 'a', 4, "note")};
    tables.sourceNames = {SourceName("/TMP/F/REGIONS.ASM"), SourceName("/TMP/F/REGIONS.INC")};
    tables.lines = file->cLineInfoTable[0];
    EXPECT_EQ(tables.lines.size(), 44u);
    cod.addTables(tables);

    const std::vector<uint8_t> built = imageOf(cod);
    ASSERT_EQ(built.size(), expected.size());
    for (size_t b = 0; b < built.size() / Block::SIZE; ++b)
        EXPECT_TRUE(std::equal(built.begin() + b * Block::SIZE, built.begin() + (b + 1) * Block::SIZE,
                               expected.begin() + b * Block::SIZE))
            << "block " << b;

    // What the HEX writer takes: the used runs of both regions.
    EXPECT_EQ(cod.regions(), (std::vector<uint16_t>{0, 0x30}));
    const std::vector<CodBuilder::Run> runs = cod.runs();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].start, 0x20u);
    EXPECT_EQ(runs[1].bytes, (std::vector<uint8_t>{0x34, 0x12}));
    EXPECT_EQ(runs[3].start, 0x300000u);

    FILE *out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(cod.write(out));
    EXPECT_EQ(std::ftell(out), long(expected.size()));
    std::fclose(out);
}

// Runs are maximal within a region and end at its edge; a region whose first
// run is the single byte at offset 0 (the form of the map's closing entry)
// still gives all its bytes.
TEST(CodBuilder, UsedRunsAndBytes)
{
    CodBuilder cod;
    const uint32_t bytes[] = {0x10000, 0x10002, 0x103FF, 0x10400, 0x1FFFF, 0x20000, 0x20001};
    for (uint32_t a : bytes)
        cod.store(a, uint8_t(a));
    EXPECT_TRUE(cod.isUsed(0x103FF));
    EXPECT_FALSE(cod.isUsed(0x10001));
    EXPECT_FALSE(cod.isUsed(0x50000));
    cod.closeProgram();
    EXPECT_EQ(cod.regions(), (std::vector<uint16_t>{0, 1, 2}));
    struct Expected {
        uint32_t start;
        std::vector<uint8_t> bytes;
    };
    const Expected expected[] = {{0x10000, {0x00}}, {0x10002, {0x02}}, {0x103FF, {0xFF, 0x00}},
                                 {0x1FFFF, {0xFF}}, {0x20000, {0x00, 0x01}}};
    const std::vector<CodBuilder::Run> runs = cod.runs();
    ASSERT_EQ(runs.size(), std::size(expected));
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].start, expected[i].start) << i;
        EXPECT_EQ(runs[i].bytes, expected[i].bytes) << i;
    }
    // Region 1's memory map: its runs and the closing entry.
    std::vector<uint8_t> image = imageOf(cod);
    Directory region1;
    Block block;
    std::copy(image.begin() + 2 * Block::SIZE, image.begin() + 3 * Block::SIZE, block.bytes());
    region1.unpack(block);
    ASSERT_EQ(region1.HighAddr, 1);
    EXPECT_EQ(region1.MemMapOfs, region1.MemMapEnd);
    const uint8_t *map = image.data() + region1.MemMapOfs * Block::SIZE;
    const uint8_t first[] = {0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0xFF, 0x03, 0x00, 0x04,
                             0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};
    EXPECT_TRUE(std::equal(std::begin(first), std::end(first), map));
}

// What the producer reports: a byte stored twice, a 65th region, and a map
// that outgrows the blocks it got when its region was first left.
TEST(CodBuilder, Events)
{
    CodBuilder reused;
    EXPECT_EQ(reused.store(0x40, 1), unsigned(CodBuilder::STORED));
    EXPECT_EQ(reused.store(0x40, 2), unsigned(CodBuilder::REUSED));

    CodBuilder full;
    for (uint32_t region = 1; region < CodBuilder::MAX_DIRECTORIES; ++region)
        EXPECT_EQ(full.store(region << 16, 1), unsigned(CodBuilder::STORED));
    EXPECT_EQ(full.store(0x7F0000, 1), unsigned(CodBuilder::DIRECTORIES_FULL));
    full.closeProgram();
    EXPECT_EQ(full.regions().size(), size_t(CodBuilder::MAX_DIRECTORIES));
    EXPECT_EQ(full.regions().back(), CodBuilder::MAX_DIRECTORIES - 1);

    // One run on the first visit (one map block); 128 runs and the closing
    // entry need a second block on the next.
    CodBuilder fragmented;
    fragmented.store(1, 1);
    fragmented.store(0x10000, 1);
    for (uint32_t run = 1; run < 128; ++run)
        EXPECT_EQ(fragmented.store(run * 4, 1), unsigned(CodBuilder::STORED));
    EXPECT_EQ(fragmented.store(0x10002, 1), unsigned(CodBuilder::MAP_OUTGROWN));
    EXPECT_EQ(fragmented.store(0x201, 1), unsigned(CodBuilder::STORED));
    EXPECT_EQ(fragmented.closeProgram(), unsigned(CodBuilder::MAP_OUTGROWN));
}

// A region entered again takes up the used bytes its memory map records, and
// no more: a map whose first run is a byte alone at offset 0 reads as empty,
// so that byte and the runs after it in the block count as unused (storing
// there again is no reuse) and drop out of the region's next map. Every byte
// stays in the runs.
TEST(CodBuilder, ARegionEnteredAgainTakesUpItsMap)
{
    struct Case {
        const char *what;
        std::vector<uint32_t> first;  // region 1's bytes on the first visit
        unsigned again;               // storing 0x10010 on the second
        std::vector<MemoryMap> map;   // region 1's map at the end
    };
    const Case cases[] = {
        {"a map that reads back whole", {0x10000, 0x10001, 0x10010}, CodBuilder::REUSED,
         {MemoryMap(0, 1), MemoryMap(0x10, 0x10)}},
        {"a byte alone at offset 0 ends the map", {0x10000, 0x10010}, CodBuilder::STORED, {MemoryMap(0x10, 0x10)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CodBuilder cod;
        for (uint32_t a : c.first)
            cod.store(a, 1);
        cod.store(0, 2);
        EXPECT_EQ(cod.store(0x10010, 3), c.again);
        EXPECT_EQ(cod.closeProgram(), unsigned(CodBuilder::STORED));
        const std::vector<MemoryMap> map = cod.memoryMap(1);
        ASSERT_EQ(map.size(), c.map.size());
        for (size_t i = 0; i < map.size(); ++i) {
            EXPECT_EQ(map[i].Start, c.map[i].Start) << i;
            EXPECT_EQ(map[i].Last, c.map[i].Last) << i;
        }
        std::vector<uint32_t> starts;
        for (const CodBuilder::Run &r : cod.runs())
            starts.push_back(r.start);
        EXPECT_EQ(starts.back(), 0x10010u);
        EXPECT_TRUE(cod.isUsed(0x10000));
    }
    EXPECT_TRUE(CodBuilder().memoryMap(5).empty());
}

// The assembler's tables: 84 line records to a block, debug messages within
// the first 511 bytes of a block.
TEST(CodBuilder, TableBlocks)
{
    struct Case {
        const char *what;
        size_t lines;
        std::vector<size_t> messageLengths;
        uint16_t lineBlocks, messageBlocks;
    };
    const Case cases[] = {
        {"84 line records fill a block", 84, {}, 1, 0},
        {"the 85th starts another", 85, {}, 2, 0},
        {"messages of 511 bytes share a block", 0, {121, 121, 121, 124}, 0, 1},
        {"one byte more starts another", 0, {121, 121, 121, 125}, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CodBuilder cod;
        cod.store(0, 0);
        cod.closeProgram();
        CodTables tables;
        for (size_t i = 0; i < c.lines; ++i)
            tables.lines.push_back(LineInfo(0, LineInfo::FIRST, uint16_t(i + 1), 0));
        for (size_t length : c.messageLengths)
            tables.debugMessages.push_back(DebugMsg(0, 'a', uint8_t(length), std::string(length, 'x')));
        cod.addTables(tables);
        const Directory &first = cod.directory();
        EXPECT_EQ(first.LineTab == 0 ? 0 : first.LineEnd - first.LineTab + 1, c.lineBlocks);
        EXPECT_EQ(first.MessTab == 0 ? 0 : first.MessEnd - first.MessTab + 1, c.messageBlocks);
        EXPECT_EQ(cod.blocks().size(), 3u + c.lineBlocks + c.messageBlocks);
    }
}

// The assembler's source names may take all 63 characters of the field,
// leaving no closing 0 before the next slot.
TEST(CodBuilder, SourceNamesFillTheirField)
{
    CodBuilder cod;
    cod.store(0, 0);
    cod.closeProgram();
    CodTables tables;
    const std::string full(70, 'N');
    tables.sourceNames.resize(2);
    tables.sourceNames.front().setName(full);
    tables.sourceNames.back().setName("B.INC");
    cod.addTables(tables);
    const Block &names = cod.blocks().at(cod.directory().NamTab);
    const uint8_t *b = names.bytes();
    EXPECT_EQ(b[0], 63);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(b + 1), 63), full.substr(0, 63));
    EXPECT_EQ(b[64], 5);
    EXPECT_EQ(tables.sourceNames.front().name(), full.substr(0, 63));
}

} // namespace CodBuilder_tests
