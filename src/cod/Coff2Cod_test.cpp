/*
 * Checks the conversion from object file to COD model and the listing that goes with it. Each test
 * builds an object in memory with ObjBuilder, runs it through convert, and then looks at the
 * tables of the model, the captured messages and, where asked for, the listing read back from a
 * temporary directory. Failure cases check that the result is null and which message was printed.
 * The listing tests rely on the banner coming first, with seven lines in the file and eight
 * records in the line table.
 */
#include "Coff2Cod.h"
#include "Coff2Cod_test.h"

#include <sys/stat.h>
#include <unistd.h>

#include "UtError.h"
#include "Version.h"
#include "kdinst.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// A final newline adds no empty element, so the line counts in the tests are exact.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// Runs transform, puts the listing in place and captures what it printed.
struct Converted {
    Coff2Cod cod;
    // Points into the cod member above after a success, so it is good only as long as this struct.
    Cod *result = nullptr;
    std::string out;
};

// The default makes no listing, so tests that name their object plain prog.o leave nothing in the
// working directory.
void convert(Converted &c, Coff &coff, int pageLength = 0, bool noListing = true)
{
    testing::internal::CaptureStdout();
    c.result = c.cod.transform(coff, pageLength, noListing);
    if (c.result) {
        // This must not be an ASSERT: that would return before the capture is ended.
        EXPECT_TRUE(c.cod.commitListing());
    }
    c.out = testing::internal::GetCapturedStdout();
}

class Coff2CodTest : public ::testing::Test {
protected:
    void SetUp() override { dir = makeTempDir(); }
    void TearDown() override
    {
        removeTree(dir);
        // The setting is shared by the whole process, and a test that turned it on must not affect
        // the next one.
        Error::verbose(false);
    }
    std::string path(const std::string &name) const { return dir + "/" + name; }
    void writeSource(const std::string &name, const std::string &text) const
    {
        // Binary mode keeps CR LF line ends exactly as the test wrote them.
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string dir;
};

} // namespace

TEST_F(Coff2CodTest, DirectoryHeaderFields)
{
    struct Case {
        const char *object;
        const char *source;
    };
    // The last case has a dot in the directory and none in the file name, so it shows that the
    // directory's dot is not taken for an extension. It also shows a backslash being added after a
    // path written with slashes.
    const Case cases[] = {{"prog.o", "prog.cod"},
                          {"work\\prog.o", "work\\prog.cod"},
                          {"a/b.x/prog", "a/b.x\\prog.cod"}};
    for (const Case &c : cases) {
        ObjBuilder ob(ruskDevice(), true);
        ob.coff.cName = c.object;
        // Some program contents are needed in every case, or transform would refuse the object
        // before the header could be checked.
        ob.section(".code", STYP_TEXT, 0, {1, 2});
        Converted conv;
        convert(conv, ob.coff);
        ASSERT_NE(conv.result, nullptr) << conv.out;
        const Directory &d = conv.cod.cDirectory[0];
        EXPECT_EQ(d.source(), c.source);
        EXPECT_EQ(d.version(), "KV2COD 4.1");
        EXPECT_EQ(d.notice(), Version::notice());
        EXPECT_EQ(d.processor(), getQelProcName(ruskDevice()));
        EXPECT_EQ(d.IsExtended, 1);
        EXPECT_EQ(d.CodType, 1);
        EXPECT_EQ(d.CompilerLen, 0);
    }

    // A name too long for the field is cut there only.
    ObjBuilder ob(ruskDevice(), false);
    // With the .cod extension the name has 70 characters, of which the field keeps 63, while
    // codFileName still returns the whole.
    ob.coff.cName = std::string(66, 'n') + ".o";
    ob.section(".code", STYP_TEXT, 0, {1, 2});
    Converted conv;
    convert(conv, ob.coff);
    ASSERT_NE(conv.result, nullptr);
    EXPECT_EQ(conv.cod.cDirectory[0].SourceLen, 63);
    EXPECT_EQ(conv.cod.codFileName(), std::string(66, 'n') + ".cod");
    EXPECT_EQ(conv.cod.cDirectory[0].IsExtended, 0);
}

TEST_F(Coff2CodTest, RegionsPagesAndMemoryMap)
{
    // A Rusk section across the first region boundary.
    ObjBuilder ob(ruskDevice(), false);
    // The values count from 1 so that each byte tells its position: 1 to 16 belong at the end of
    // region 0 and 17 to 32 at the start of region 1.
    std::vector<uint8_t> bytes(0x20);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i + 1);
    ob.section(".code", STYP_TEXT, 0xFFF0, bytes);
    // A data section must leave no trace; the single map range expected for region 0 depends on
    // that.
    ob.section(".idata", STYP_DATA, 0, {9, 9});
    Converted conv;
    convert(conv, ob.coff);
    ASSERT_NE(conv.result, nullptr);
    Coff2Cod &cod = conv.cod;
    ASSERT_EQ(cod.cDirectory.size(), 2u);
    EXPECT_EQ(cod.cDirectory[1].HighAddr, 1);
    ASSERT_EQ(cod.cMemoryMapList[0].size(), 1u);
    EXPECT_EQ(cod.cMemoryMapList[0].front().Start, 0xFFF0);
    EXPECT_EQ(cod.cMemoryMapList[0].front().Last, 0xFFFF);
    EXPECT_EQ(cod.cMemoryMapList[1].front().Start, 0);
    EXPECT_EQ(cod.cMemoryMapList[1].front().Last, 0x0F);
    // Page 127 starts at 0xFE00, so address 0xFFF0 is its byte 496. The byte before it was never
    // written and has to be 0.
    ASSERT_EQ(cod.cRawDataMap[0].count(127), 1u);
    EXPECT_EQ(cod.cRawDataMap[0][127].bytes()[496], 1);
    EXPECT_EQ(cod.cRawDataMap[0][127].bytes()[511], 16);
    EXPECT_EQ(cod.cRawDataMap[0][127].bytes()[495], 0);
    EXPECT_EQ(cod.cRawDataMap[1][0].bytes()[0], 17);
    EXPECT_EQ(cod.cRawDataMap[1][0].bytes()[15], 32);
    EXPECT_EQ(cod.cRawDataMap[1][0].bytes()[16], 0);

    // Word-addressed program memory: addresses count two bytes, the map
    // ends on the odd byte of the last word.
    ObjBuilder mell(mellDevice(), false);
    // Address 0x10 is byte 0x20, so the five bytes end at 0x24, and the map is rounded up to 0x25.
    mell.section(".code", STYP_TEXT, 0x10, {1, 2, 3, 4, 5});
    Converted m;
    convert(m, mell.coff);
    ASSERT_NE(m.result, nullptr);
    EXPECT_EQ(m.cod.cMemoryMapList[0].front().Start, 0x20);
    EXPECT_EQ(m.cod.cMemoryMapList[0].front().Last, 0x25);
    EXPECT_EQ(m.cod.cRawDataMap[0][0].bytes()[0x24], 5);

    // Contents only in region 48: 49 directories, the first without pages.
    ObjBuilder far(ruskDevice(), false);
    far.section(".romdata", STYP_DATA_ROM, 48u << 16, {7});
    Converted f;
    convert(f, far.coff);
    ASSERT_NE(f.result, nullptr);
    EXPECT_EQ(f.cod.cDirectory.size(), 49u);
    EXPECT_EQ(f.cod.cDirectory[47].HighAddr, 47);
    EXPECT_TRUE(f.cod.cRawDataMap[0].empty());
    EXPECT_TRUE(f.cod.cMemoryMapList[0].empty());
    // The line tables must grow together with the directories, since the listing indexes them by
    // region.
    EXPECT_EQ(f.cod.cLineInfoTable.size(), 49u);
}

TEST_F(Coff2CodTest, NoProgramMemoryContentsFails)
{
    ObjBuilder ob(ruskDevice(), false);
    ob.coff.cName = "data.o";
    ob.section(".idata", STYP_DATA, 0, {1, 2});
    ob.section(".code", STYP_TEXT, 0, {}); // a code section of size 0 does not count
    Converted conv;
    convert(conv, ob.coff);
    EXPECT_EQ(conv.result, nullptr);
    EXPECT_EQ(conv.out, "Error - Coff file 'data.o' must contain at least one 'code' or "
                        "'romdata' section.\n");
}

TEST_F(Coff2CodTest, UnknownDeviceIsAnErrorNotACrash)
{
    ObjBuilder ob(ruskDevice(), false);
    ob.coff.cName = "odd.o";
    ob.coff.cOptHdr.proc_type = 0xFFFF;
    // Guards the premise of the test: if the database ever knew this number, the failure would
    // show up here and not as a puzzling result below.
    ASSERT_FALSE(isQelProcTypeSupported(0xFFFF));
    ob.section(".code", STYP_TEXT, 0, {1, 2});
    Converted conv;
    convert(conv, ob.coff);
    EXPECT_EQ(conv.result, nullptr);
    EXPECT_NE(conv.out.find("Error - Coff file 'odd.o' has an unknown processor type 0xffff."),
              std::string::npos)
        << conv.out;
}

TEST_F(Coff2CodTest, Symbols)
{
    // Four of the seven symbols survive. The undefined and absolute ones go because of their
    // section number, and func because of its storage class.
    ObjBuilder ob(ruskDevice(), false);
    ob.section(".code", STYP_TEXT, 0, {1, 2});   // section 1
    ob.section(".udata", STYP_BSS, 0x80, {0, 0}); // section 2
    ob.symbol("main", 0x10, 1, C_EXT);
    ob.symbol("counter", 0x85, 2, C_STAT);
    // One character over the short name limit and a value wider than 16 bits, so one symbol covers
    // both cuts.
    ob.symbol("abcdefghijklm", 0x12345, 1, C_LABEL);
    ob.symbol("undef", 0, 0, C_EXT);
    ob.symbol("absolute", 5, -1, C_EXT);
    // No section has the number 9, so this symbol is kept as a constant instead of an address.
    ob.symbol("nosection", 5, 9, C_EXT);
    ob.symbol("func", 0, 1, C_FCN);
    Converted conv;
    convert(conv, ob.coff);
    ASSERT_NE(conv.result, nullptr);
    std::vector<Symbol> s(conv.cod.cSymbol.begin(), conv.cod.cSymbol.end());
    std::vector<LongSymbol> l(conv.cod.cLongSymbol.begin(), conv.cod.cLongSymbol.end());
    ASSERT_EQ(s.size(), 4u);
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(s[0].name(), "main");
    EXPECT_EQ(s[0].SymbolType, SYM_address);
    EXPECT_EQ(s[1].SymbolType, SYM_constant);
    EXPECT_EQ(s[1].SymbolValue, 0x85);
    EXPECT_EQ(s[2].name(), "abcdefghijkl");
    EXPECT_EQ(s[2].SymbolValue, 0x2345);
    EXPECT_EQ(l[2].Name, "abcdefghijklm");
    EXPECT_EQ(l[2].NameLen, 13);
    EXPECT_EQ(l[2].Value, 0x12345u);
    EXPECT_EQ(s[3].name(), "nosection");
    EXPECT_EQ(s[3].SymbolType, SYM_constant);

    ObjBuilder big(ruskDevice(), false);
    big.section(".code", STYP_TEXT, 0, {1, 2});
    // One character more than a long symbol may have; the whole conversion fails instead of
    // cutting the name.
    big.symbol(std::string(128, 'x'), 0, 1, C_EXT);
    Converted b;
    convert(b, big.coff);
    EXPECT_EQ(b.result, nullptr);
    EXPECT_NE(b.out.find("exceeds file format maximum of 127 characters."), std::string::npos);
}

TEST_F(Coff2CodTest, SourceNames)
{
    ObjBuilder ob(ruskDevice(), false);
    ob.section(".code", STYP_TEXT, 0, {1, 2});
    ob.file("main.c", 0, 0);
    // The flag of 1 keeps this file out, which leaves two names of the three.
    ob.file("hidden.c", 0, 1);
    // Exactly the longest name allowed; the object after this one tries 63 characters.
    size_t inc = ob.file(std::string(62, 'i'), 3, 0);
    Converted conv;
    convert(conv, ob.coff);
    ASSERT_NE(conv.result, nullptr);
    ASSERT_EQ(conv.cod.cSourceName.size(), 2u);
    EXPECT_EQ(conv.cod.cSourceName.front().name(), "main.c");
    EXPECT_EQ(conv.cod.cSourceName.back().FileNameLen, 62);
    EXPECT_GT(inc, 0u);

    ObjBuilder longer(ruskDevice(), false);
    longer.section(".code", STYP_TEXT, 0, {1, 2});
    longer.file(std::string(63, 'f'), 0, 0);
    Converted l;
    convert(l, longer.coff);
    EXPECT_EQ(l.result, nullptr);
    EXPECT_EQ(l.out, "Error - Source file '" + std::string(63, 'f') +
                         "' name exceeds file format maximum of 62 characters.\n");

    ObjBuilder many(ruskDevice(), false);
    many.section(".code", STYP_TEXT, 0, {1, 2});
    // The first 256 files take the numbers 0 to 255, all that one byte can hold, and the last one
    // is refused.
    for (int i = 0; i < 257; ++i)
        many.file("f" + std::to_string(i) + ".c", 0, 0);
    Converted m;
    convert(m, many.coff);
    EXPECT_EQ(m.result, nullptr);
    EXPECT_NE(m.out.find("more than 256 source files"), std::string::npos) << m.out;
}

TEST_F(Coff2CodTest, ListingOfNoSourceIsTheFirstBanner)
{
    ObjBuilder ob(ruskDevice(), false);
    // The listing is written beside the object, so the object is placed in the temporary directory
    // although it is never itself a file there.
    ob.coff.cName = path("prog.o");
    ob.section(".code", STYP_TEXT, 0, {1, 2});
    Converted conv;
    convert(conv, ob.coff, 0, false);
    ASSERT_NE(conv.result, nullptr) << conv.out;
    std::vector<std::string> l = lines(readText(path("prog.lst")));
    // The seven lines are the program line, the notice, the date, the blank line that follows the
    // date, another blank line, the column titles and the rule.
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[0], Version::coff2cod());
    EXPECT_EQ(l[1], Version::notice());
    EXPECT_EQ(l[2].rfind("Listing File Generated: ", 0), 0u);
    EXPECT_EQ(l[3], "");
    EXPECT_EQ(l[4], "");
    EXPECT_EQ(l[5].substr(0, 8), "Address ");
    // These columns must agree with the field widths that the row tests below format with.
    EXPECT_EQ(l[5].find("Disassembly"), 18u);
    EXPECT_EQ(l[5].find("Source"), 43u);
    EXPECT_EQ(l[5].find("File"), 124u);
    EXPECT_EQ(l[6].find("-----", 120), 124u);
    ASSERT_EQ(conv.cod.cLineInfoTable[0].size(), 8u);
    for (const LineInfo &r : conv.cod.cLineInfoTable[0]) {
        EXPECT_EQ(r.Flags, 0x02);
        EXPECT_EQ(r.Line, 1);
    }
}

TEST_F(Coff2CodTest, ListingRowsAndLineRecords)
{
    const int rusk = ruskDevice();
    uint16_t one = 0, illegal = 0, two = 0, second = 0;
    // Supplies a valid one-word instruction, a word that does not decode, and both words of a
    // two-word instruction. Without them the test could not go on, hence the ASSERT.
    ASSERT_TRUE(findRuskWords(one, illegal, two, second));

    // main.c (CR LF ends): line 1 has three words (a two-word instruction),
    // line 2 has no code, line 3 an illegal word and a valid one.
    writeSource("main.c", "first line\r\nno code\r\nthird\r\n");
    ObjBuilder ob(rusk, false);
    ob.coff.cName = path("prog.o");
    std::vector<uint8_t> code;
    // The low byte goes first, which is the order in which the listing puts words together.
    for (uint16_t w : {two, second, illegal, one}) {
        code.push_back(uint8_t(w));
        code.push_back(uint8_t(w >> 8));
    }
    ob.section(".code", STYP_TEXT, 0x100, code);
    size_t f = ob.file(path("main.c"), 0, 0);
    ob.eof();
    ob.lines(".code", {{f, 1, 0x100}, {f, 1, 0x102}, {f, 3, 0x104}, {f, 3, 0x106}});

    Converted conv;
    convert(conv, ob.coff, 0, false);
    ASSERT_NE(conv.result, nullptr) << conv.out;
    std::vector<std::string> l = lines(readText(path("prog.lst")));
    ASSERT_EQ(l.size(), 7u + 5u);

    unsigned char count = 0;
    std::string twoText = disasm(0x100, two, second, &count, KD_FAMILY_RUSK, 0);
    // The count of 2 is what leaves the disassembly of the next row blank.
    ASSERT_EQ(count, 2);
    char row[512];
    std::snprintf(row, sizeof row, "%-6s   %-6s   %-24s %-80s %-s", "000100",
                  hexWord(two).c_str(), twoText.c_str(), "first line", path("main.c").c_str());
    EXPECT_EQ(l[7], row);
    // The second word of an instruction still shows its address and value, but the source text and
    // file name appear only on the first row of a line.
    std::snprintf(row, sizeof row, "%-6s   %-6s   %-24s %-80s %-s", "000102",
                  hexWord(second).c_str(), "", "", "");
    EXPECT_EQ(l[8], row);
    // The address, value and disassembly fields are blank up to column 43. The seven characters of
    // text are then padded with 73 spaces to 80, and one more space separates the file name.
    EXPECT_EQ(l[9], std::string(43, ' ') + "no code" + std::string(73, ' ') + " " +
                        path("main.c"));
    EXPECT_EQ(l[10].substr(18, 18), "??? Illegal Opcode");
    // The word after an illegal one is decoded normally, so an illegal word must not use up the
    // one behind it.
    std::string oneText = disasm(0x106, one, 0, &count, KD_FAMILY_RUSK, 0);
    EXPECT_EQ(l[11].substr(18, oneText.size()), oneText);

    std::vector<LineInfo> r(conv.cod.cLineInfoTable[0].begin(),
                            conv.cod.cLineInfoTable[0].end());
    ASSERT_EQ(r.size(), 8u + 5u);
    // Records 0 to 7 belong to the banner. From here on, 0x80 marks the first row of a line, and
    // 0x90 adds the mark for a line without code.
    EXPECT_EQ(r[8].Flags, 0x80);
    EXPECT_EQ(r[8].Line, 1);
    EXPECT_EQ(r[8].CodeAddress, 0x100);
    EXPECT_EQ(r[9].Flags, 0x00);
    EXPECT_EQ(r[9].CodeAddress, 0x102);
    EXPECT_EQ(r[10].Flags, 0x90);
    EXPECT_EQ(r[10].Line, 2);
    EXPECT_EQ(r[10].CodeAddress, 0);
    EXPECT_EQ(r[11].Flags, 0x80);
    EXPECT_EQ(r[12].Flags, 0x00);
    EXPECT_EQ(r[12].Line, 3);
}

TEST_F(Coff2CodTest, ListingPagesIncludesAndListSwitches)
{
    // main.c includes inc.h at line 2; inc.h hides its line 2 with .nolist
    // and shows line 3 again with .list.
    writeSource("main.c", "m1\nm2\nm3\nm4");
    writeSource("inc.h", "i1\ni2\ni3\n");
    ObjBuilder ob(ruskDevice(), false);
    ob.coff.cName = path("prog.o");
    ob.section(".code", STYP_TEXT, 0, {0, 0});
    ob.file(path("main.c"), 0, 0);
    ob.file(path("inc.h"), 2, 0);
    // The value of a switch is the source line it acts on. The section number is negative, so
    // these symbols do not reach the symbol tables.
    ob.symbol(".nolist", 2, -2, C_LABEL);
    ob.symbol(".list", 3, -2, C_LABEL);
    // The first .eof closes inc.h and the second closes main.c.
    ob.eof();
    ob.eof();
    ob.symbol("end", 0, 1, C_EXT); // the scans stop before the last slot

    Converted conv;
    convert(conv, ob.coff, 3, false);
    ASSERT_NE(conv.result, nullptr) << conv.out;
    std::vector<std::string> l = lines(readText(path("prog.lst")));
    std::vector<std::string> sources;
    int formFeeds = 0;
    // Starts after the first banner. Rows without code have 43 leading spaces, which the lines of
    // later banners do not, so the two can be told apart.
    for (size_t i = 7; i < l.size(); ++i) {
        if (l[i] == "\f")
            ++formFeeds;
        else if (l[i].size() > 43 && l[i].substr(0, 43) == std::string(43, ' '))
            sources.push_back(l[i].substr(43, 2));
    }
    // The text of inc.h follows the line that includes it. Its hidden line i2 is missing and does
    // not count towards the page length either.
    EXPECT_EQ(sources, (std::vector<std::string>{"m1", "m2", "i1", "i3", "m3", "m4"}));
    EXPECT_EQ(formFeeds, 2); // after the third and the sixth row
    // 8 records per banner (three banners) and one per row.
    EXPECT_EQ(conv.cod.cLineInfoTable[0].size(), 3u * 8u + 6u);
}

TEST_F(Coff2CodTest, ListingSkipsWhatItCannotRead)
{
    // Turned on because this test looks for warnings in the output.
    Error::verbose(true);
    writeSource("main.c", "a\nb\n");
    ObjBuilder ob(ruskDevice(), false);
    ob.coff.cName = path("prog.o");
    ob.section(".code", STYP_TEXT, 0, {0, 0});
    size_t missing = ob.file(path("missing.c"), 0, 0);
    ob.eof();
    size_t f = ob.file(path("main.c"), 0, 0);
    ob.eof();
    // Address 0x40 is far beyond the two bytes of the section, so that entry is dropped. The entry
    // of the missing file is never reached, because its lines are not read.
    ob.lines(".code", {{f, 1, 0x40}, {missing, 1, 0}});
    Converted conv;
    convert(conv, ob.coff, 0, false);
    ASSERT_NE(conv.result, nullptr) << conv.out;
    EXPECT_NE(conv.out.find("Warning - Could not open source file '" + path("missing.c") +
                            "'.\nThis file will not be present in the list file.\n"),
              std::string::npos)
        << conv.out;
    EXPECT_NE(conv.out.find("Warning - Line number entry at address 0x00000040"),
              std::string::npos)
        << conv.out;
    std::vector<std::string> l = lines(readText(path("prog.lst")));
    // Seven banner lines and the two lines of main.c; the missing file adds no row.
    ASSERT_EQ(l.size(), 9u);
    // The entry outside the section leaves line 1 without code.
    EXPECT_EQ(l[7].substr(0, 44), std::string(43, ' ') + "a");
}

// A source name of the object may name anything: only regular files of a
// bounded size are listed, so that an endless device, a pipe without a
// writer or a huge file leaves its lines out instead of hanging the run.
TEST_F(Coff2CodTest, ListingReadsOnlyRegularFilesOfBoundedSize)
{
    Error::verbose(true);
    ASSERT_EQ(mkfifo(path("pipe.c").c_str(), 0644), 0);
    ASSERT_EQ(mkdir(path("dir.c").c_str(), 0755), 0);
    writeSource("huge.c", "");
    // One byte over the limit, set by length alone so that no 64 MB have to be written.
    ASSERT_EQ(truncate(path("huge.c").c_str(), (64 << 20) + 1), 0);
    writeSource("main.c", "a\nb\n");
    const std::string refused[] = {"/dev/zero", path("pipe.c"), path("dir.c"), path("huge.c")};
    ObjBuilder ob(ruskDevice(), false);
    ob.coff.cName = path("prog.o");
    ob.section(".code", STYP_TEXT, 0, {0, 0});
    for (const std::string &name : refused) {
        ob.file(name, 0, 0);
        ob.eof();
    }
    // A good file comes last to show that the walk goes on after every refusal.
    size_t f = ob.file(path("main.c"), 0, 0);
    ob.eof();
    ob.lines(".code", {{f, 1, 0}});
    Converted conv;
    convert(conv, ob.coff, 0, false);
    ASSERT_NE(conv.result, nullptr) << conv.out;
    for (const std::string &name : refused)
        EXPECT_NE(conv.out.find("Warning - Source file '" + name +
                                "' is not a regular file of at most 64 MB.\nThis file will not "
                                "be present in the list file.\n"),
                  std::string::npos)
            << name << conv.out;
    std::string listing = readText(path("prog.lst"));
    // A small bound is enough to prove that nothing of the endless or huge inputs got into the
    // listing.
    EXPECT_LT(listing.size(), 4096u);
    EXPECT_NE(listing.find(" a  "), std::string::npos) << listing;
}

TEST_F(Coff2CodTest, ListingThatCannotBeCreatedFailsTheConversion)
{
    ObjBuilder ob(ruskDevice(), false);
    // The directory none does not exist, so the listing cannot be opened. The model is complete by
    // then, but the result must still be null.
    ob.coff.cName = path("none/prog.o");
    ob.section(".code", STYP_TEXT, 0, {1, 2});
    Converted conv;
    convert(conv, ob.coff, 0, false);
    EXPECT_EQ(conv.result, nullptr);
    EXPECT_EQ(conv.out,
              "Error - Could not open list file '" + path("none") + "\\prog.lst' for writing.\n");
}
