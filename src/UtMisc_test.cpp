/*
 * Checks the text helpers, byte-field access, Data buffers, path splitting, address ordering and
 * output files against fixed results. The table tests keep input and expectation side by side and
 * walk them in one loop, streaming the input into the failure message so that the failing row can
 * be told. Tests that need real files make a fresh directory under /tmp and remove the file before
 * the directory, which rmdir needs to be empty.
 */
#include "Data.h"
#include "DirInfo.h"
#include "FileInfo.h"
#include "UtMisc.h"
#include "scnaddr.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

TEST(Str2ul, Table)
{
    // "9x10" is hexadecimal because only the second character decides, so the 9 is skipped and 10
    // gives 16. "012" stays decimal 12, not octal. "0x" is too short for the hexadecimal rule and
    // reads as decimal 0. In "0x 1a" the blank after the prefix is skipped, and in "0x0x5" a
    // second prefix is accepted, giving 5.
    struct {
        const char *text;
        uint32_t value;
    } cases[] = {
        {"0x1F", 31}, {"0X1f", 31}, {"12", 12}, {"012", 12}, {"0x", 0}, {"x", 0},
        {"9x10", 16}, {"", 0}, {"abc", 0}, {"  42z", 42}, {"+7", 7}, {"-1", 0xFFFFFFFFu},
        {"-2", 0xFFFFFFFEu}, {"4294967295", 0xFFFFFFFFu}, {"4294967296", 0xFFFFFFFFu},
        {"99999999999999999999999", 0xFFFFFFFFu}, {"0x100000000", 0xFFFFFFFFu},
        {"0xFFFFFFFF", 0xFFFFFFFFu}, {"0x 1a", 26}, {"0x0x5", 5}, {"0xg", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(str2ul(c.text), c.value) << c.text;
}

TEST(Split, Table)
{
    using L = std::list<std::string>;
    // An empty piece before a separator is kept, one after the last separator is not: ",a" gives
    // two pieces, "a," one, and "," a single empty one.
    struct {
        const char *text;
        L pieces;
    } cases[] = {
        {"a,,b", L{"a", "", "b"}}, {",a", L{"", "a"}}, {"a,", L{"a"}}, {"", L{}},
        {",", L{""}}, {",,", L{"", ""}}, {"abc", L{"abc"}}, {"a,b,c", L{"a", "b", "c"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(split(c.text, ','), c.pieces) << c.text;
}

TEST(ExtractToken, Table)
{
    // Each row is one stream read by successive calls, so the results also show where a call stops
    // reading. An unclosed quote returns false although "abc" was stored; an empty quoted pair
    // returns false because nothing was stored.
    struct {
        const char *input;
        std::vector<std::pair<std::string, bool>> results;
    } cases[] = {
        {"  abc def", {{"abc", true}, {"def", true}, {"", false}}},
        {"\"a b\"c", {{"a bc", true}}},
        {"\"abc", {{"abc", false}}},
        {"", {{"", false}}},
        {"  \t\n ", {{"", false}}},
        {"\"\"", {{"", false}}},
        {"x\r\ny", {{"x", true}, {"y", true}}},
    };
    for (const auto &c : cases) {
        std::istringstream in(c.input);
        for (const auto &r : c.results) {
            // The junk value shows that a call replaces the old content even when it finds no
            // token.
            std::string tok = "junk";
            EXPECT_EQ(extractToken(in, tok), r.second) << c.input;
            EXPECT_EQ(tok, r.first) << c.input;
        }
    }
}

TEST(HexPrint, Table)
{
    struct {
        uint32_t value;
        int bytes;
        const char *text;
    } cases[] = {
        {0x1234, 1, "0x34"}, {0x1234, 2, "0x1234"}, {0x1234, 4, "0x00001234"},
        {0xFFFFFFFF, 3, "0xffffff"}, {0xABCDEF12, 4, "0xabcdef12"}, {5, 0, "<NaN>"},
        {5, 5, "<NaN>"}, {5, -1, "<NaN>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hexPrint(c.value, c.bytes), c.text) << c.value << "/" << c.bytes;
}

TEST(TextHelpers, SwapQuoteUnquote)
{
    EXPECT_EQ(swapBytes(0x12345678u), 0x78563412u);
    EXPECT_EQ(swapBytes(0x000000FFu), 0xFF000000u);
    EXPECT_EQ(quote("a b"), "\"a b\"");
    EXPECT_EQ(unquote("\"a\"b\""), "ab");
}

TEST(LittleEndian, Fields)
{
    uint8_t b[4];
    putLE32(b, 0x11223344u);
    EXPECT_EQ(b[0], 0x44);
    EXPECT_EQ(b[3], 0x11);
    EXPECT_EQ(getLE32(b), 0x11223344u);
    putLE16(b, 0xBEEF);
    EXPECT_EQ(b[0], 0xEF);
    EXPECT_EQ(getLE16(b), 0xBEEF);
}

TEST(DataBuffer, CopyAppendAndPrint)
{
    Data empty;
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.bytes(), nullptr);
    EXPECT_EQ(Data(0, "abc").bytes(), nullptr);

    Data zeros(3);
    EXPECT_EQ(zeros.size(), 3u);
    EXPECT_EQ(zeros.bytes()[2], 0);

    Data a(2, "\x01\x02");
    Data b = a;
    b.bytes()[0] = 9;
    EXPECT_EQ(a.bytes()[0], 1);  // deep copy
    // Assignment through a second name for the same object must keep its two bytes, so freeing the
    // storage before copying would fail here.
    const Data &self = a;
    a = self;
    EXPECT_EQ(a.size(), 2u);
    a.append(Data());
    EXPECT_EQ(a.size(), 2u);
    a.append(b);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a.bytes()[2], 9);

    std::ostringstream e;
    empty.print(e);
    EXPECT_EQ(e.str(), "\n");

    // 33 is one more than a full line of 32 bytes, so the last byte gets a line of its own. In the
    // expected text a blank follows the last group of the full line too.
    std::vector<uint8_t> bytes(33);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    std::ostringstream o;
    Data(33, bytes.data()).print(o);
    EXPECT_EQ(o.str(), "00010203 04050607 08090a0b 0c0d0e0f 10111213 14151617 18191a1b 1c1d1e1f \n20\n");
    std::ostringstream five;
    Data(5, "\xab\xcd\xef\x01\x02").print(five);
    EXPECT_EQ(five.str(), "abcdef01 02\n");
}

// Resident memory of this process, in kilobytes.
long residentKb()
{
    long pages = 0, resident = 0;
    // The first two fields of statm are the total and the resident size in pages; a 4096-byte page
    // counts as 4 KB.
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Zeros made by their size (a section of uninitialised data) cost no
// storage until their bytes are asked for, and read, compare, append and
// print as the zeros they stand for.
TEST(DataBuffer, ZerosByTheirSizeTakeNoStorage)
{
    // The 1 GiB object, its copy grown by 1 MiB and the 1 GiB operand of the comparison may
    // together add less than 64 MiB, so copying, appending and comparing must not create the
    // storage either.
    const long before = residentKb();
    Data big(1u << 30);
    Data copy = big;
    copy.append(Data(1u << 20));
    EXPECT_EQ(copy.size(), (1u << 30) + (1u << 20));
    EXPECT_TRUE(big == Data(1u << 30));
    EXPECT_LT(residentKb() - before, 64 * 1024);

    Data zeros(3);
    EXPECT_TRUE(zeros == Data(3, "\0\0\0"));
    EXPECT_TRUE(Data(3, "\0\0\0") == zeros);
    EXPECT_TRUE(zeros != Data(3, "\0\1\0"));
    EXPECT_TRUE(zeros != Data(2));
    std::ostringstream printed;
    zeros.print(printed);
    EXPECT_EQ(printed.str(), "000000\n");
    const Data &view = zeros;
    ASSERT_NE(view.bytes(), nullptr);
    EXPECT_EQ(view.bytes()[2], 0);
    zeros.bytes()[1] = 7;
    EXPECT_TRUE(zeros == Data(3, "\0\7\0"));

    Data stored(2, "\x01\x02");
    stored.append(Data(2));
    EXPECT_TRUE(stored == Data(4, "\x01\x02\0\0"));
    Data unstored(2);
    unstored.append(Data(1, "\x05"));
    EXPECT_TRUE(unstored == Data(3, "\0\0\x05"));
}

TEST(FileInfoSplit, Table)
{
    // The last slash or backslash ends the path and becomes a slash in the full name, while
    // earlier backslashes stay: dir\sub\a.o gives dir\sub/a.o. The extension starts at the last
    // dot after that separator, so dir.x/file has none. A root path gets no second slash.
    struct {
        const char *name;
        const char *path, *base, *ext, *full;
    } cases[] = {
        {"dir\\file.o", "dir", "file", ".o", "dir/file.o"},
        {"dir/file.o", "dir", "file", ".o", "dir/file.o"},
        {"dir\\sub\\a.o", "dir\\sub", "a", ".o", "dir\\sub/a.o"},
        {"obj/sub\\a.o", "obj/sub", "a", ".o", "obj/sub/a.o"},
        {"a.b.c", "", "a.b", ".c", "a.b.c"},
        {".o", "", "", ".o", ".o"},
        {"name.", "", "name", ".", "name."},
        {"dir\\", "dir", "", "", "dir/"},
        {"dir.x\\file", "dir.x", "file", "", "dir.x/file"},
        {"dir.x/file", "dir.x", "file", "", "dir.x/file"},
        {"file.o", "", "file", ".o", "file.o"},
        {"/file.o", "/", "file", ".o", "/file.o"},
        {"\\file.o", "/", "file", ".o", "/file.o"},
        {"c:file.o", "", "c:file", ".o", "c:file.o"},
        {"", "", "", "", ""},
    };
    for (const auto &c : cases) {
        FileInfo f(c.name);
        EXPECT_EQ(f.path(), c.path) << c.name;
        EXPECT_EQ(f.basename(), c.base) << c.name;
        EXPECT_EQ(f.ext(), c.ext) << c.name;
        EXPECT_EQ(f.name(), std::string(c.base) + c.ext) << c.name;
        EXPECT_EQ(f.fullName(), c.full) << c.name;
        // The first character is zero exactly when the expected text is empty. hasName() follows
        // the base name alone, so it is false for ".o" although name() returns ".o".
        EXPECT_EQ(f.hasPath(), *c.path != 0) << c.name;
        EXPECT_EQ(f.hasName(), *c.base != 0) << c.name;
    }
}

TEST(FileInfoSplit, ExistenceTests)
{
    // mkdtemp fills in the X's in place, so the template must be a writable array, not a literal.
    char dirTemplate[] = "/tmp/kvcoff_fi_XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string dir = dirTemplate;
    std::string file = dir + "/a.o";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the checks.
    std::ofstream(file) << "x";

    EXPECT_TRUE(FileInfo(file).fileExists());
    EXPECT_TRUE(FileInfo(file).pathExists());
    std::string backslashed = dir + "\\a.o";
    EXPECT_TRUE(FileInfo(backslashed).fileExists());
    EXPECT_FALSE(FileInfo(dir + "/b.o").fileExists());
    EXPECT_FALSE(FileInfo(dir + "/.o").fileExists());  // empty base name
    EXPECT_FALSE(FileInfo("a.o").pathExists());
    EXPECT_FALSE(FileInfo(dir + "/nodir/a.o").pathExists());
    EXPECT_TRUE(DirInfo(dir).dirExists());
    EXPECT_FALSE(DirInfo(file).dirExists());

    std::ostringstream o;
    FileInfo(file).print(o);
    EXPECT_EQ(o.str(), "path()='" + dir + "' \nname()='a.o' \next()='.o' \nfullName()='" + file +
                           "' \nhasName()=1\nhasPath()=1\npathExists()=1\nfileExists()=1\n");
    std::ostringstream d;
    DirInfo(dir).print(d);
    EXPECT_EQ(d.str(), "name()='" + dir + "' \ndirExists()=1\n");

    unlink(file.c_str());
    rmdir(dir.c_str());
}

TEST(ScnAddrOrder, SortsByAddressOnly)
{
    // 0xFFFFFFF0 must come last; compared as a signed number it would be negative and sort before
    // 0.
    std::vector<ScnAddr> v = {{"c", 0x300}, {"a", 0x100}, {"b", 0xFFFFFFF0u}, {"z", 0}};
    std::sort(v.begin(), v.end(), scnaddr_less);
    EXPECT_EQ(v[0].name, "z");
    EXPECT_EQ(v[1].name, "a");
    EXPECT_EQ(v[3].name, "b");
    // Equal addresses are not less, whatever the names, as the strict ordering of std::sort
    // requires.
    EXPECT_FALSE(scnaddr_less(ScnAddr("x", 5), ScnAddr("y", 5)));
    EXPECT_TRUE(scnaddr_greater(ScnAddr("x", 6), ScnAddr("y", 5)));
    ScnAddr blank;
    EXPECT_EQ(blank.address, 0u);
    EXPECT_TRUE(blank.name.empty());
}

TEST(OutputFileAtomic, CommitReplacesDiscardKeeps)
{
    char dirTemplate[] = "/tmp/kvcoff_of_XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string target = std::string(dirTemplate) + "/out.bin";
    std::ofstream(target) << "old";
    {
        OutputFile f;
        FILE *fp = f.open(target);
        ASSERT_NE(fp, nullptr);
        std::fputs("new", fp);
        // destroyed without commit: the old contents stay
    }
    std::string s;
    std::ifstream(target) >> s;
    EXPECT_EQ(s, "old");
    {
        OutputFile f;
        FILE *fp = f.open(target);
        ASSERT_NE(fp, nullptr);
        std::fputs("new", fp);
        EXPECT_TRUE(f.commit());
    }
    std::ifstream(target) >> s;
    EXPECT_EQ(s, "new");
    OutputFile bad;
    EXPECT_EQ(bad.open(std::string(dirTemplate) + "/missing/out.bin"), nullptr);
    EXPECT_EQ(bad.open(""), nullptr);
    unlink(target.c_str());
    EXPECT_EQ(rmdir(dirTemplate), 0);  // no temporary left behind
}

} // namespace
