/*
 * Tests the reading, writing, layout and printing of COD files, which are built from 512-byte
 * blocks. The record tests print, compare and pack single records, and the block tests run the
 * static maker functions over hand-filled blocks. The layout tests call preWrite on models in
 * memory and check the block numbers it puts into the directories. The file tests take a model
 * through preWrite, write and Cod::make in a temporary directory, then compare dumps and raw bytes
 * or check the exact error text. Because write takes its output path from the first directory's
 * source name, a model needs that directory before anything else.
 */
#include "Cod.h"

#include "UtError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace {

std::string dump(const Cod &cod)
{
    std::ostringstream os;
    cod.print(os);
    return os.str();
}

// Works for any record type with a print(std::ostream &) member, so the expected strings below pin
// the exact spacing and line ends of each record.
template <class R> std::string dumpOf(const R &r)
{
    std::ostringstream os;
    r.print(os);
    return os.str();
}

// A file that cannot be opened gives an empty vector, not an error, so callers notice it through
// their size or content checks.
std::vector<uint8_t> readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

bool fileExists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// Sets the fields directly, with no length check, so a test can build a name that the writer must
// refuse. NameLen is one byte wide: 128 still fits, but a name of 256 characters would store 0.
LongSymbol longSymbol(const std::string &name, uint16_t type, uint32_t value)
{
    LongSymbol s;
    s.NameLen = uint8_t(name.size());
    s.Name = name;
    s.Type = type;
    s.Value = value;
    return s;
}

// Gives each test its own directory, so files from one test cannot affect another and tests may
// run in parallel.
class CodFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kvcod_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // The error_code overload reports failure without throwing, so a failed cleanup does not
        // fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string path(const std::string &name) const { return dir + "/" + name; }

    // A model with the header fields set and one directory.
    static Cod model(const std::string &file)
    {
        Cod cod;
        // The directory must exist before cDirectory[0] is touched; the file name, version and
        // processor are all stored in it.
        cod.addDirectory();
        Directory &d = cod.cDirectory[0];
        d.setSource(file);
        d.setVersion("KV2COD 4.1");
        d.setNotice("Notice line");
        d.setProcessor("RK18F452");
        d.IsExtended = 1;
        return cod;
    }

    // Writes, reads back and checks the dumps agree; returns the file bytes.
    std::vector<uint8_t> roundTrip(Cod &cod)
    {
        // preWrite assigns the block numbers that write and blockCount depend on, so it comes
        // first. It also changes the caller's model, which lets tests read the final table
        // positions from cod afterwards.
        cod.preWrite();
        EXPECT_TRUE(cod.write());
        std::string file = cod.cDirectory[0].source();
        // make returns an object the caller owns, or null on failure, hence the unique_ptr and the
        // guard before the dump comparison.
        std::unique_ptr<Cod> back(Cod::make(file.c_str()));
        EXPECT_TRUE(back != nullptr);
        if (back) {
            // Only what print shows is compared here. An error made the same way in writing and
            // reading would cancel out, which is why the full round trip also checks raw bytes.
            EXPECT_EQ(dump(cod), dump(*back));
        }
        std::vector<uint8_t> bytes = readFile(file);
        // The file is whole blocks with nothing after them, so a model of 4 blocks must give
        // exactly 2048 bytes.
        EXPECT_EQ(bytes.size(), size_t(cod.blockCount()) * 512);
        return bytes;
    }

    // Runs Cod::make on bytes and returns what it printed (expects failure).
    std::string readFails(const std::vector<uint8_t> &bytes)
    {
        std::string file = path("bad.cod");
        writeFile(file, bytes);
        // Capture starts just before the call and ends just after it, so the returned text is the
        // reader's output alone. gtest allows one stdout capture at a time, so callers must not
        // already be capturing.
        testing::internal::CaptureStdout();
        Cod *cod = Cod::make(file.c_str());
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(cod, nullptr);
        // The pointer is null when the test passes; the delete only matters when make wrongly
        // succeeds.
        delete cod;
        return out;
    }

    std::string dir;
};

// Returns a pointer into the vector, valid only while the vector lives and is not resized. Block n
// must exist: block 4 starts at byte 2048.
const uint8_t *block(const std::vector<uint8_t> &bytes, unsigned n) { return &bytes[n * 512]; }
// Low byte first: the bytes 0x34, 0x12 give 0x1234.
uint16_t u16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }

} // namespace

TEST(CodRecords, DumpsShowFieldsAsLaidOut)
{
    EXPECT_EQ("Symbol:    NameLen=  4,  Name=         main,  SymbolType= 46,  "
              "SymbolValue=4660, <address>\n\n",
              dumpOf(Symbol("main", SYM_address, 0x1234)));
    // The last name checked below is at index 151, so 152 is a type without a name and must print
    // as bad instead of reading past the table.
    Symbol bad("x", SymbolTypes(152), 0);
    EXPECT_NE(dumpOf(bad).find(", <bad type>"), std::string::npos);
    EXPECT_EQ("LineInfo:    FileNum=  1,  Flags=0x80,  Line=   12,  CodeAddress=0x01f0\n",
              dumpOf(LineInfo(1, 0x80, 12, 0x1f0)));
    EXPECT_EQ("MemoryMap:    Start=0x0000,  Last=0x00ff\n", dumpOf(MemoryMap(0, 0xff)));
    EXPECT_EQ("DebugMsg:    Address=0x00001234,  Type=  a,  MsgLen=  2,  Msg= hi\n",
              dumpOf(DebugMsg(0x1234, 'a', 2, "hi")));
    EXPECT_EQ("LongSymbol:    NameLen=  4,  Type= 47,  Value=0x00010000,  Name= data, "
              "<constant>\n\n",
              dumpOf(longSymbol("data", SYM_constant, 0x10000)));
    // Spot checks on both ends and the middle of the table catch an entry that was dropped or
    // added, since that would shift the names after it.
    EXPECT_EQ(std::string("a_reg"), SymbolNames[0]);
    EXPECT_EQ(std::string("address"), SymbolNames[46]);
    EXPECT_EQ(std::string("func_void_none"), SymbolNames[16]);
    EXPECT_EQ(std::string("PtrF_void_none"), SymbolNames[94]);
    EXPECT_EQ(std::string("bit_7"), SymbolNames[151]);
}

TEST(CodRecords, OrderAndEquality)
{
    // Equality is looser than a field-by-field match. Memory maps compare by Start, so a different
    // Last is still equal; line records ignore flags and address; symbols ignore type and value.
    // Debug messages do compare their text.
    EXPECT_EQ(MemoryMap(0x10, 0x20), MemoryMap(0x10, 0x30));
    EXPECT_TRUE(MemoryMap(0x10, 0x20) < MemoryMap(0x11, 0));
    EXPECT_EQ(LineInfo(1, 0x80, 5, 0x10), LineInfo(1, 0x00, 5, 0x20));
    EXPECT_TRUE(LineInfo(0, 0, 9, 0) < LineInfo(1, 0, 1, 0));
    EXPECT_FALSE(DebugMsg(1, 'a', 1, "x") == DebugMsg(1, 'a', 1, "y"));
    EXPECT_TRUE(Symbol("abc", SYM_address, 9) == Symbol("abc", SYM_constant, 1));
}

TEST(CodRecords, CopiesClearStaleNameCharacters)
{
    Symbol a("abcdefghijkl", SYM_address, 1);
    Symbol b("xy", SYM_address, 2);
    a = b;
    // The long name filled 12 characters and the new one has 2, so positions 2 to 11 must be
    // cleared or the old letters would remain behind the shorter name.
    for (unsigned i = 2; i < Symbol::MAX_LENGTH; ++i)
        EXPECT_EQ(a.Name[i], 0);
    SourceName s(std::string(62, 'f'));
    s = SourceName("a.c");
    EXPECT_EQ(s.name(), "a.c");
    EXPECT_EQ(s.FileName[3], 0);
}

// These limits are assertions, not reported errors. Together with the longest names used elsewhere
// they fix the bounds: 12 characters pass and 13 abort for a symbol, 62 pass and 63 abort for a
// source name.
TEST(CodRecordsDeath, OverlongNamesAreBrokenInvariants)
{
    EXPECT_DEATH(Symbol(std::string(13, 'a'), SYM_address, 0), "len <= MAX_LENGTH");
    EXPECT_DEATH(SourceName(std::string(63, 'a')), "len < MAX_LENGTH");
}

namespace {
// Receives what the maker functions find. They take a plain function pointer and a void pointer,
// so the callbacks below cast that pointer back to this type; passing anything else would be
// undefined behaviour. Each callback stores a copy, so nothing refers to the maker's record after
// it returns.
struct Collected {
    std::vector<Symbol> symbols;
    std::vector<LineInfo> lines;
    std::vector<LongSymbol> longs;
    std::vector<DebugMsg> msgs;
    std::vector<LocalGroup> groups;
};
void onSymbol(void *c, Symbol &s) { static_cast<Collected *>(c)->symbols.push_back(s); }
void onLine(void *c, LineInfo &l) { static_cast<Collected *>(c)->lines.push_back(l); }
void onLong(void *c, LongSymbol &l) { static_cast<Collected *>(c)->longs.push_back(l); }
void onMsg(void *c, DebugMsg &m) { static_cast<Collected *>(c)->msgs.push_back(m); }
void onGroup(void *c, LocalGroup &g) { static_cast<Collected *>(c)->groups.push_back(g); }
} // namespace

TEST(CodBlockReaders, FixedSlotsSkipEmptyOnes)
{
    Block b;
    Symbol("first", SYM_address, 1).pack(b.bytes());
    // Symbol slots are 16 bytes, so offset 32 is the third slot and the second stays zero. The
    // reader must step over the gap rather than stop at it.
    Symbol("third", SYM_address, 3).pack(b.bytes() + 32);
    Collected c;
    Symbol::maker(b, onSymbol, &c);
    ASSERT_EQ(c.symbols.size(), 2u);
    EXPECT_EQ(c.symbols[1].name(), "third");

    Block lines;
    LineInfo(0, 0x02, 0, 0).pack(lines.bytes());      // empty whatever its flags
    LineInfo(0, 0x02, 1, 0).pack(lines.bytes() + 6);  // banner record
    // Line records take 6 bytes, so slot 84 covers bytes 504 to 509. It is the last of the 85 that
    // fit, and reading it shows that the loop reaches the end of the block.
    LineInfo(2, 0x80, 7, 0x40).pack(lines.bytes() + 84 * 6);
    LineInfo::maker(lines, onLine, &c);
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(c.lines[0].Line, 1);
    EXPECT_EQ(c.lines[1].CodeAddress, 0x40);
}

TEST(CodBlockReaders, VariableRecordsStopAtBadLengths)
{
    Collected c;
    Block empty;
    // In a zero block the first length byte is 0, which ends the reading at once with no record.
    LongSymbol::maker(empty, onLong, &c);
    EXPECT_TRUE(c.longs.empty());

    Block b;
    uint8_t *p = b.bytes();
    // The record takes 1 length byte, 3 name bytes, 2 type bytes and 4 value bytes, 10 in total,
    // so the next length byte is at offset 10. Type and value use opposite byte orders.
    p[0] = 3;
    std::memcpy(p + 1, "abc", 3);
    p[4] = 46;                                   // Type, little-endian
    p[6] = 0x00, p[7] = 0x00, p[8] = 0x12, p[9] = 0x34; // Value, big-endian
    p[10] = 0x80;                                // a negative count ends the block
    p[11] = 'z';
    LongSymbol::maker(b, onLong, &c);
    ASSERT_EQ(c.longs.size(), 1u);
    EXPECT_EQ(c.longs[0].Name, "abc");
    EXPECT_EQ(c.longs[0].Type, 46);
    EXPECT_EQ(c.longs[0].Value, 0x1234u);

    // A debug message that ends exactly with byte 511 is read.
    Block m;
    uint8_t *q = m.bytes();
    unsigned n = 120;
    unsigned at = 0;
    // Each filler record takes 126 bytes, and the bound of 505 keeps 7 bytes free for one more
    // header and at least one character. The loop runs four times and leaves at at 504.
    while (at + 6 + n <= 512 - 6 - 1) {
        q[at + 5] = uint8_t(n);
        q[at + 4] = 'x';
        std::memset(q + at + 6, 'm', n);
        at += 6 + n;
    }
    // With at at 504, the 6-byte header ends at byte 509 and 2 characters remain, in bytes 510 and
    // 511. A reader whose bound is off by one would lose this record.
    unsigned last = 512 - at - 6;
    // The address is big-endian in bytes 0 to 3 of the record, so setting its last byte gives
    // 0x99.
    q[at + 3] = 0x99;
    q[at + 4] = 'e';
    q[at + 5] = uint8_t(last);
    std::memset(q + at + 6, 'e', last);
    DebugMsg::maker(m, onMsg, &c);
    ASSERT_FALSE(c.msgs.empty());
    EXPECT_EQ(c.msgs.back().Address, 0x99u);
    EXPECT_EQ(c.msgs.back().Msg, std::string(last, 'e'));
}

TEST(CodBlockReaders, LocalGroupContinuesIntoNextBlock)
{
    // Header in the last slot of the first block, symbols in the next.
    std::list<LocalGroup> groups;
    std::list<Symbol> syms30;
    for (int i = 0; i < 30; ++i)
        syms30.push_back(Symbol("a" + std::to_string(i), SYM_local, uint16_t(i)));
    std::list<Symbol> syms3 = {Symbol("x", SYM_local, 1), Symbol("y", SYM_local, 2),
                               Symbol("z", SYM_local, 3)};
    // A group takes one header slot plus one slot per symbol. The first fills slots 0 to 30, which
    // leaves slot 31, the last of the 32, for the second header.
    groups.emplace_back(0x100, 0x1ff, syms30);
    groups.emplace_back(0x200, 0x2ff, syms3);
    std::vector<Block> blocks;
    Cod::makeLocalGroupBlockList(groups, blocks);
    ASSERT_EQ(blocks.size(), 2u);
    // Slot 31 begins with the name length, so the header's marker name starts one byte later.
    EXPECT_EQ(0, std::memcmp(blocks[0].bytes() + 31 * 16 + 1, "__LOCAL", 7));

    Collected c;
    // Carries the unfinished group from one block to the next, so the same object must go to each
    // maker call, in block order.
    LocalGroup::ReadState state;
    for (const Block &b : blocks)
        LocalGroup::maker(b, onGroup, &c, state);
    // Must follow the last block: no later header arrives to close the final group, so finish
    // hands it over.
    LocalGroup::finish(onGroup, &c, state);
    ASSERT_EQ(c.groups.size(), 2u);
    EXPECT_EQ(c.groups[0].Symbols.size(), 30u);
    EXPECT_EQ(c.groups[1].StartAddr, 0x200u);
    EXPECT_EQ(c.groups[1].EndAddr, 0x2ffu);
    ASSERT_EQ(c.groups[1].Symbols.size(), 3u);
    EXPECT_EQ(c.groups[1].Symbols.back().name(), "z");
}

TEST(CodLayout, DateAndTime)
{
    Directory d;
    // std::tm counts months from 0 and years from 1900, so 2 is March and 107 is 2007.
    std::tm t = {};
    t.tm_mday = 5;
    t.tm_mon = 2;
    t.tm_year = 107;
    t.tm_hour = 0;
    t.tm_min = 5;
    Cod::setDateTime(d, t);
    EXPECT_EQ(d.date(), "05Mar07");
    EXPECT_EQ(d.DateLen, 7);
    // Time is stored as hours * 100 + minutes: 00:05 gives 5 and 14:37 gives 1437.
    EXPECT_EQ(d.Time, 5);
    t.tm_hour = 14;
    t.tm_min = 37;
    Cod::setDateTime(d, t);
    EXPECT_EQ(d.Time, 1437);
}

// Table sizes at and just past a full block.
TEST(CodLayout, FullBlocks)
{
    struct Case {
        const char *what;
        size_t records;
        uint32_t blocks;
    };
    // The pairs follow from the slot sizes: 32 symbols of 16 bytes, 8 names of 64 and 128 map
    // entries of 4 fill 512 bytes exactly, while 85 lines of 6 use 510. A group holds only 31
    // symbols per block because its header takes a slot.
    const Case cases[] = {{"symbol", 32, 1},  {"symbol", 33, 2}, {"name", 8, 1},
                          {"name", 9, 2},     {"line", 85, 1},   {"line", 86, 2},
                          {"map", 128, 1},    {"map", 129, 2},   {"group", 31, 1},
                          {"group", 32, 2}};
    for (const Case &c : cases) {
        Cod cod;
        cod.addDirectory();
        std::list<Symbol> locals;
        for (size_t i = 0; i < c.records; ++i) {
            std::string w = c.what;
            if (w == "symbol")
                cod.cSymbol.push_back(Symbol("s" + std::to_string(i), SYM_address, 1));
            else if (w == "name")
                cod.cSourceName.push_back(SourceName("f" + std::to_string(i) + ".c"));
            else if (w == "line")
                cod.cLineInfoTable[0].push_back(LineInfo(0, 0x80, uint16_t(i + 1), 0));
            else if (w == "map")
                cod.cMemoryMapList[0].push_back(MemoryMap(uint16_t(2 * i), uint16_t(2 * i + 1)));
            else
                locals.push_back(Symbol("l" + std::to_string(i), SYM_local, 1));
        }
        // The collected locals become a single group, so exactly one header slot is added to the
        // count.
        if (!locals.empty())
            cod.cLocalGroup.emplace_back(0, 0, locals);
        cod.preWrite();
        const Directory &d = cod.cDirectory[0];
        std::string w = c.what;
        uint16_t start = w == "symbol" ? d.SymTab
                       : w == "name"   ? d.NamTab
                       : w == "line"   ? d.LineTab
                       : w == "map"    ? d.MemMapOfs
                                       : d.LocalVars;
        uint16_t end = w == "symbol" ? d.SymEnd
                     : w == "name"   ? d.NamEnd
                     : w == "line"   ? d.LineEnd
                     : w == "map"    ? d.MemMapEnd
                                     : d.LocalEnd;
        // The single directory takes block 0, so the only table starts at block 1. End numbers are
        // inclusive, hence the + 1 in the next check: blocks 1 to 2 count as 2.
        EXPECT_EQ(start, 1) << c.what << " " << c.records;
        EXPECT_EQ(end - start + 1, int(c.blocks)) << c.what << " " << c.records;
        EXPECT_EQ(cod.blockCount(), 1 + c.blocks) << c.what << " " << c.records;
    }
}

TEST(CodLayout, LongSymbolsFillExactly512Bytes)
{
    Cod cod;
    cod.addDirectory();
    for (int i = 0; i < 4; ++i) // 4 records of 7 + 121 bytes
        cod.cLongSymbol.push_back(longSymbol(std::string(121, char('a' + i)), 46, 0));
    cod.preWrite();
    EXPECT_EQ(cod.cDirectory[0].LSymTab, 1);
    EXPECT_EQ(cod.cDirectory[0].LSymEnd, 1);

    // The total is now 513 bytes, one too many. Records are not split, so the whole fourth one
    // goes to a second block. NameLen still says 121 here, yet 122 is expected in the block, so
    // the written length has to follow Name.
    cod.cLongSymbol.back().Name += "x";
    Cod again = cod;
    // The copy already holds block numbers from the first preWrite; a second call must replace
    // them, moving the end from 1 to 2.
    again.preWrite();
    EXPECT_EQ(again.cDirectory[0].LSymEnd, 2);
    std::vector<Block> blocks;
    Cod::makeLongSymbolBlockList(again.cLongSymbol, blocks);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].bytes()[0], 122); // the last record moved on
}

TEST(CodLayout, EmptyTablesStayZero)
{
    Cod cod;
    cod.addDirectory();
    cod.addDirectory();
    cod.cLineInfoTable[1].push_back(LineInfo(0, 0x80, 1, 0));
    cod.preWrite();
    const Directory &d0 = cod.cDirectory[0];
    // NextDir holds the block number of the next directory, and 0 ends the chain.
    EXPECT_EQ(d0.NextDir, 1);
    EXPECT_EQ(cod.cDirectory[1].NextDir, 0);
    EXPECT_EQ(cod.cDirectory[1].HighAddr, 1);
    EXPECT_EQ(d0.LineTab, 0);
    EXPECT_EQ(d0.LineEnd, 0);
    // The two directories take blocks 0 and 1, so the first table block is 2. A start of 0 can
    // mean that a table is absent, because block 0 is always a directory.
    EXPECT_EQ(cod.cDirectory[1].LineTab, 2);
    for (uint16_t f : {d0.SymTab, d0.SymEnd, d0.NamTab, d0.LSymTab, d0.LSymEnd, d0.MessTab,
                       d0.LocalVars, d0.MemMapOfs})
        EXPECT_EQ(f, 0);
}

TEST_F(CodFileTest, RoundTripOfAFullModel)
{
    Cod cod = model(path("prog.cod"));
    cod.addDirectory();
    cod.addDirectory();
    Block page;
    page.bytes()[0] = 0x12;
    page.bytes()[511] = 0xef;
    // The first and last index slots of directory 0 and a slot of directory 2 are used, with
    // directory 1 left empty, so the page numbering has to cope with gaps.
    cod.cRawDataMap[0][0] = page;
    cod.cRawDataMap[0][127] = page;
    cod.cRawDataMap[2][3] = page;
    cod.cSymbol.push_back(Symbol("abcdefghijkl", SYM_address, 0x1234));
    cod.cSymbol.push_back(Symbol("k", SYM_constant, 7));
    cod.cSourceName.push_back(SourceName("main.c"));
    // 62 characters is the longest source name that the record accepts.
    cod.cSourceName.push_back(SourceName(std::string(62, 'n')));
    // 90 records are 85 plus 5, so this table spills into a second block.
    for (int i = 0; i < 90; ++i)
        cod.cLineInfoTable[0].push_back(LineInfo(1, 0x80, uint16_t(i + 1), uint16_t(2 * i)));
    cod.cLineInfoTable[2].push_back(LineInfo(0, 0x80, 3, 0x40));
    cod.cMemoryMapList[0].push_back(MemoryMap(0, 0xffff));
    cod.cMemoryMapList[2].push_back(MemoryMap(0x600, 0x7ff));
    // Neither part fits a short symbol: the name has 13 characters and the value needs more than
    // 16 bits.
    cod.cLongSymbol.push_back(longSymbol("abcdefghijklm", SYM_address, 0x21234));
    // 127 is the longest name the writer accepts; one more is refused in a later test.
    cod.cLongSymbol.push_back(longSymbol(std::string(127, 'q'), SYM_constant, 1));
    cod.cLocalGroup.emplace_back(0x10, 0x20, std::list<Symbol>{Symbol("i", SYM_local, 1)});
    cod.cDebugMsg.push_back(DebugMsg(0x1234, 'a', 5, "hello"));

    std::vector<uint8_t> bytes = roundTrip(cod);
    const Directory &d = cod.cDirectory[0];

    // Header fields at their offsets.
    const uint8_t *b0 = block(bytes, 0);
    EXPECT_EQ(b0[330], 10);
    EXPECT_EQ(0, std::memcmp(b0 + 331, "KV2COD 4.1", 10));
    EXPECT_EQ(u16(b0 + 451), 1);
    EXPECT_EQ(b0[453], 8);
    EXPECT_EQ(0, std::memcmp(b0 + 454, "RK18F452", 8));
    EXPECT_EQ(b0[470], 1);
    EXPECT_EQ(u16(b0 + 328), d.Time);
    // Offset 441 holds the chain link: block 0 points to block 1, and the last directory, in block
    // 2, has 0.
    EXPECT_EQ(u16(b0 + 441), 1);
    EXPECT_EQ(u16(block(bytes, 1) + 439), 1);
    EXPECT_EQ(u16(block(bytes, 2) + 441), 0);

    // Code pages follow the directories, directory by directory.
    EXPECT_EQ(d.Index[0], 3);
    EXPECT_EQ(d.Index[127], 4);
    EXPECT_EQ(cod.cDirectory[2].Index[3], 5);
    EXPECT_EQ(block(bytes, 4)[511], 0xef);

    // Short symbol: a 12-character name has no terminator, value little-endian.
    const uint8_t *sym = block(bytes, d.SymTab);
    EXPECT_EQ(sym[0], 12);
    EXPECT_EQ(0, std::memcmp(sym + 1, "abcdefghijkl", 12));
    EXPECT_EQ(sym[13], 46);
    EXPECT_EQ(sym[14], 0x34);
    EXPECT_EQ(sym[15], 0x12);

    // Long symbol value and debug-message address are big-endian.
    const uint8_t *ls = block(bytes, d.LSymTab);
    EXPECT_EQ(ls[0], 13);
    // The type follows the 13 name characters directly, at offset 14. The value starts at 16, so
    // 0x00021234 appears as 00 02 12 34.
    EXPECT_EQ(ls[14], 46);
    EXPECT_EQ(ls[16], 0x00);
    EXPECT_EQ(ls[17], 0x02);
    EXPECT_EQ(ls[18], 0x12);
    EXPECT_EQ(ls[19], 0x34);
    const uint8_t *dm = block(bytes, d.MessTab);
    EXPECT_EQ(dm[0], 0x00);
    EXPECT_EQ(dm[2], 0x12);
    EXPECT_EQ(dm[3], 0x34);
    EXPECT_EQ(dm[4], 'a');
    EXPECT_EQ(dm[5], 5);

    // Line table of 90 records takes two blocks; the last two bytes of a full
    // line block are 0.
    EXPECT_EQ(d.LineEnd - d.LineTab, 1);
    // 85 records of 6 bytes end at offset 509, so these two bytes belong to no record.
    EXPECT_EQ(block(bytes, d.LineTab)[510], 0);
    EXPECT_EQ(block(bytes, d.LineTab)[511], 0);
    EXPECT_EQ(cod.cDirectory[1].LineTab, 0);
    // Line tables are placed one directory after another. Directory 1 has none and uses no block,
    // so directory 2 starts right after directory 0.
    EXPECT_EQ(cod.cDirectory[2].LineTab, d.LineEnd + 1);
    // The last table ends the file.
    EXPECT_EQ(bytes.size(), size_t(d.MessEnd + 1) * 512);
}

TEST_F(CodFileTest, WriterRefusesWhatTheFormatCannotHold)
{
    // One bad model: fill breaks a valid one, and message is the part of the error text that must
    // appear. The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        const char *what;
        void (*fill)(Cod &);
        const char *message;
    };
    const Case cases[] = {
        {"long symbol name of 128",
         [](Cod &c) { c.cLongSymbol.push_back(longSymbol(std::string(128, 'a'), 46, 0)); },
         "name length must be 1 to 127 characters"},
        {"debug message of 128",
         [](Cod &c) { c.cDebugMsg.push_back(DebugMsg(0, 'a', 0, std::string(128, 'm'))); },
         "length must be 1 to 127 characters"},
        {"257 source files",
         [](Cod &c) {
             for (int i = 0; i < 257; ++i)
                 c.cSourceName.push_back(SourceName("f" + std::to_string(i)));
         },
         "more than the file format maximum of 256"},
        {"more than 65536 blocks", [](Cod &c) { c.cDirectory.resize(65537); },
         "more than the file format maximum of 65536"},
    };
    for (const Case &c : cases) {
        std::string file = path("refused.cod");
        Cod cod = model(file);
        c.fill(cod);
        cod.preWrite();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(cod.write()) << c.what;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Error - "), std::string::npos) << c.what;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
        // A refused write must leave no file behind. The cases share one path, so a leftover would
        // make the following ones fail too.
        EXPECT_FALSE(fileExists(file)) << c.what;
    }
}

TEST_F(CodFileTest, WriterReportsAMissingDirectory)
{
    std::string file = path("no/such/dir/x.cod");
    Cod cod = model(file);
    cod.preWrite();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(cod.write());
    EXPECT_EQ("Error - Could not open Cod file '" + file + "' for writing.\n",
              testing::internal::GetCapturedStdout());
}

TEST_F(CodFileTest, ReaderReportsMalformedFiles)
{
    // The good file has a symbol table, a memory map and one code page. Its other tables are
    // absent, and the cases below rely on that.
    Cod cod = model(path("good.cod"));
    cod.cSymbol.push_back(Symbol("s", SYM_address, 1));
    cod.cMemoryMapList[0].push_back(MemoryMap(0, 1));
    cod.cRawDataMap[0][0] = Block();
    cod.preWrite();
    ASSERT_TRUE(cod.write());
    const std::vector<uint8_t> good = readFile(path("good.cod"));
    // The opening quote stays unclosed on purpose: each expected ending starts with the closing
    // one.
    const std::string bad = "Error - Cod file '" + path("bad.cod");

    struct Case {
        const char *what;
        unsigned offset; // a u16 field of block 0 to set (start and end of the
                         // tables that the file does not have)
        int value;
        const char *ending;
    };
    const Case cases[] = {
        {"chain into itself", 441, 0, "' does not have a properly formed linked directory."},
        {"chain past the end", 441, 40, "' does not have a properly formed linked directory."},
        {"negative chain", 441, 0x8001, "' does not have a properly formed linked directory."},
        {"symbols outside", 428, 60, "' does not have a proper symbol table."},
        {"names outside", 430, 70, "' does not have a proper name table."},
        {"memory map outside", 445, 80, "' does not have a proper memory map table."},
        {"long symbols outside", 462, 90, "' does not have a proper long symbol table."},
        {"locals outside", 447, 91, "' does not have a proper local vars table."},
        {"messages outside", 466, 92, "' does not have a proper debug message table."},
        {"page outside", 2, 93, "' does not have a proper Index."},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bytes = good;
        uint16_t v = uint16_t(c.value);
        if (std::string(c.what) == "chain into itself") {
            // Directory 0 -> block 1, whose chain points back at block 1.
            bytes.resize(bytes.size() + 512, 0);
            // The added block becomes the last one, and its index serves both as the link in block
            // 0 and as its own link. The link is inside the file, so a range check alone cannot
            // find the fault; the reader must notice the loop.
            unsigned extra = unsigned(bytes.size() / 512 - 1);
            v = uint16_t(extra);
            bytes[extra * 512 + 441] = uint8_t(extra);
            bytes[extra * 512 + 442] = uint8_t(extra >> 8);
        }
        bytes[c.offset] = uint8_t(v);
        bytes[c.offset + 1] = uint8_t(v >> 8);
        // These tables are absent from the good file, so their end is 0. With only the start
        // changed, start would be above end and the table would count as empty, so both get the
        // same outside block number. The symbol table and memory map exist, and one changed field
        // is enough for them.
        if (c.offset == 430 || c.offset == 462 || c.offset == 447 || c.offset == 466) {
            bytes[c.offset + 2] = uint8_t(v);
            bytes[c.offset + 3] = uint8_t(v >> 8);
        }
        EXPECT_EQ(bad + c.ending + "\n", readFails(bytes)) << c.what;
    }

    // Both the symbol table and the memory map damaged: the symbol table wins.
    std::vector<uint8_t> both = good;
    // Setting the low byte is enough, since block numbers in this small file leave the high byte
    // 0. The result fixes the order of the reader's checks, because only the first failure is
    // reported.
    both[428] = 60;
    both[445] = 61;
    EXPECT_EQ(bad + "' does not have a proper symbol table.\n", readFails(both));

    // One byte short of a block, so even the first directory cannot be read whole.
    EXPECT_EQ(bad + "' does not have a properly formed first directory.\n",
              readFails(std::vector<uint8_t>(good.begin(), good.begin() + 511)));

    testing::internal::CaptureStdout();
    EXPECT_EQ(Cod::make(path("missing.cod").c_str()), nullptr);
    EXPECT_EQ("Error - Could not open Cod file '" + path("missing.cod") + "' for reading.\n",
              testing::internal::GetCapturedStdout());
}

// A start above its end, or a start of 0, means an empty table and not a damaged file, even when
// the other number lies outside the file. Compare the malformed cases, where start and end are
// both set.
TEST_F(CodFileTest, ReaderSkipsTablesThatAreNotThere)
{
    Cod cod = model(path("t.cod"));
    cod.preWrite();
    ASSERT_TRUE(cod.write());
    std::vector<uint8_t> bytes = readFile(path("t.cod"));
    bytes[426] = 5; // SymTab 5, SymEnd 0: start above end
    bytes[428] = 4;
    bytes[430] = 0; // NamTab 0 with an end: empty
    bytes[432] = 9;
    writeFile(path("t.cod"), bytes);
    std::unique_ptr<Cod> back(Cod::make(path("t.cod").c_str()));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->cSymbol.empty());
    EXPECT_TRUE(back->cSourceName.empty());
    // The per-directory containers keep one entry for each directory even when it holds nothing,
    // so they can be indexed by directory number.
    EXPECT_EQ(back->cLineInfoTable.size(), 1u);
    EXPECT_EQ(back->cMemoryMapList.size(), 1u);
    EXPECT_EQ(back->cRawDataMap.size(), 1u);
    EXPECT_TRUE(back->cRawDataMap[0].empty());
}
