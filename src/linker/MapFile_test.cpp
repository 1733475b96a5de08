/*
 * Checks the text that MapFile::write produces, along with the word and ordering helpers behind
 * it. The helpers build a Coff module in memory: sections are added first, then symbols and
 * source-file records are appended in the order the map writer is to meet them. The module is
 * written to a scratch directory, read back, and compared with text assembled from the row
 * formatters. Only the fixed start of the heading is compared, because its second line carries the
 * creation date.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>

#include "LinkFixture_test.h"
#include "MapFile.h"
#include "ChildRun_test.h"

namespace {

// One section to create. The size is in bytes even where a location holds more than one byte, and
// the names within a module must differ because the headers are looked up by name.
struct Scn {
    const char *name;
    uint32_t flags, paddr, size;
};

// An output module of a device of `family` with the given sections.
Coff outputModule(InstSet family, const std::vector<Scn> &scns)
{
    Coff c = newModule("p.cof", typeOf(family));
    int n = 0;
    for (const Scn &s : scns) {
        // A COFF name field holds 8 characters, so a longer name has to be in the string table
        // before the section is added.
        if (std::string(s.name).size() > 8)
            addString(c, s.name);
        // Sections are numbered from 1 in list order, which is what the scnum argument of sym
        // refers to. They get no raw data, so address and size are set in the header directly
        // afterwards.
        addSection(c, ++n, s.name, s.flags, Data());
        c.cScnHdr[s.name].s_paddr = s.paddr;
        c.cScnHdr[s.name].s_size = s.size;
    }
    return c;
}

// Appends one symbol without auxiliary records. cSymTab and cSymKind run in parallel, so each push
// to one needs a push to the other.
void sym(Coff &c, const std::string &name, int16_t scnum, int sclass, uint32_t value,
         uint32_t type = 0)
{
    if (name.size() > 8)
        addString(c, name);
    c.cSymTab.push_back(makeSym(c, name, scnum, sclass, type, 0, value));
    c.cSymKind.push_back(AUX_NONE);
}

// Opens a source file: a .file symbol announcing one auxiliary record, then that record, which
// refers to the name by its string table offset. Symbols appended later belong to this file until
// an .eof symbol or another .file.
void file(Coff &c, const std::string &name)
{
    addString(c, name);
    c.cSymTab.push_back(makeSym(c, ".file", N_DEBUG, C_FILE, 0, 1));
    c.cSymKind.push_back(AUX_NONE);
    aux_file f;
    for (const auto &e : c.cStrTab)
        if (e.second == name)
            f.x_offset = static_cast<uint32_t>(e.first);
    c.cSymTab.push_back(makeAux(f));
    c.cSymKind.push_back(AUX_FILE);
}

// The map file written for `c`, without its first two lines (banner, date).
std::string mapOf(Coff &c, uint32_t progMemSize, std::string *heading = nullptr)
{
    ScratchDir dir;
    EXPECT_TRUE(MapFile::write(dir.path("p.map"), c, progMemSize));
    std::vector<uint8_t> b = readFile(dir.path("p.map"));
    std::string text(b.begin(), b.end());
    // With no newline at all, npos + 1 wraps to 0 and the outer search fails too, so the result is
    // empty instead of an out-of-range substr.
    size_t second = text.find('\n', text.find('\n') + 1);
    if (heading)
        *heading = text.substr(0, second + 1);
    return second == std::string::npos ? "" : text.substr(second + 1);
}

// Formats into a fixed buffer, so a row longer than 511 characters would be cut.
std::string row(const char *fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

std::string scnRow(const char *a, const char *b, const char *c, const char *d, const char *e)
{
    return row("%25s %10s %10s %10s %10s\n", a, b, c, d, e);
}

// The last column is left-aligned and padded, so a symbol without a file still ends in 25 blanks.
std::string symRow(const char *a, const char *b, const char *c, const char *d, const char *e)
{
    return row("%25s %10s %10s %10s %-25s\n", a, b, c, d, e);
}

std::string rangeRow(const char *s, const char *e)
{
    return row("                          %10s  %10s      \n", s, e);
}

// The usage part of a map: range rows and the usage line.
std::string usageOf(Coff &c, uint32_t progMemSize)
{
    std::string map = mapOf(c, progMemSize);
    // The columns here leave three blanks between the dashes, while the section table leaves two,
    // so this search skips the section table and finds the usage header.
    size_t from = map.find("---------   ---------      \n");
    size_t to = map.find("\n\n\n", from);
    from += std::string("---------   ---------      \n").size();
    // The + 1 keeps the newline that ends the usage line and drops the blank lines after it.
    return map.substr(from, to + 1 - from);
}

} // namespace

// Program sections come before data sections, each group by address. Names lose their path prefix,
// and 0x1234567 is shown with its low six digits only.
TEST(MapFileTest, WholeMap)
{
    Coff c = outputModule(KD_FAMILY_RUSK,
                          {{".code", STYP_TEXT, 0x0, 4},
                           {".udata", STYP_BSS, 0x10, 2},
                           {"dir\\sub/x.o\\_f_ar", STYP_ACTREC, 0x08, 1},
                           {".b", STYP_TEXT, 0x4, 2},
                           {".zero", STYP_TEXT, 0x100, 0},
                           {".far", STYP_DATA_ROM, 0x1234567, 3},
                           {".idata", STYP_DATA, 0x30, 1}});
    // Precedes every .file record, so its File column stays empty.
    sym(c, "main", 1, C_EXT, 0, DT_FCN << 5);
    file(c, "a.c");
    sym(c, "Zed", 4, C_LABEL, 4);
    file(c, "inc.h");
    sym(c, "var_with_a_very_long_name_x", 2, C_STAT, 0x10);
    // Closes inc.h, so the next symbol is attributed to a.c again.
    sym(c, ".eof", N_DEBUG, C_EOF, 0);
    sym(c, "after", 7, C_EXT, 0x30);
    sym(c, ".eof", N_DEBUG, C_EOF, 0);
    // This symbol has section number 0, the next is absolute and the last is automatic. None of
    // the three may appear in the expected tables.
    sym(c, "ref", 0, C_EXT, 0x99);
    sym(c, "abs", N_ABS, C_EXT, 3);
    sym(c, "auto", 1, C_AUTO, 2);

    std::string heading;
    const std::string map = mapOf(c, 32768, &heading);
    EXPECT_EQ(0u, heading.find("KVLINK 4.1, Linker\nLinker Map File - Created "));

    const std::string dashes5 = scnRow("---------", "---------", "---------", "---------",
                                       "---------");
    // .code covers 0 to 3 and .b covers 4 to 5, so they merge into one usage row. The empty .zero
    // adds no row, and the total is 4 + 2 + 3 = 9.
    std::string expected =
        "\n                                 Section Info\n"
        "                  Section       Type    Address   Location Size(Bytes)\n" +
        dashes5 + scnRow(".code", "code", "0x000000", "program", "0x000004") +
        scnRow(".b", "code", "0x000004", "program", "0x000002") +
        scnRow(".zero", "code", "0x000100", "program", "0x000000") +
        scnRow(".far", "romdata", "0x234567", "program", "0x000003") +
        scnRow("_f_ar", "actrec", "0x000008", "data", "0x000001") +
        scnRow(".udata", "udata", "0x000010", "data", "0x000002") +
        scnRow(".idata", "idata", "0x000030", "data", "0x000001") +
        "\n\n"
        "\n                              Program Memory Usage \n" +
        rangeRow("Start", "End") + rangeRow("---------", "---------") +
        rangeRow("0x000000", "0x000005") + rangeRow("0x234567", "0x234569") +
        "            9 out of 32768 program addresses used, program memory utilization is "
        "0%\n\n\n";
    const std::string symHead = symRow("Name", "Address", "Location", "Storage", "File") +
                                symRow("---------", "---------", "---------", "---------",
                                       "---------");
    expected += "\n                              Symbols - Sorted by Name\n" + symHead +
                symRow("Zed", "0x000004", "program", "static", "a.c") +
                symRow("main", "0x000000", "program", "extern", "") +
                symRow("after", "0x000030", "data", "extern", "a.c") +
                symRow("var_with_a_very_long_name_x", "0x000010", "data", "static", "inc.h") +
                "\n\n";
    expected += "\n                              Symbols - Sorted by Address\n" + symHead +
                symRow("main", "0x000000", "program", "extern", "") +
                symRow("Zed", "0x000004", "program", "static", "a.c") +
                symRow("var_with_a_very_long_name_x", "0x000010", "data", "static", "inc.h") +
                symRow("after", "0x000030", "data", "extern", "a.c") + "\n\n";
    EXPECT_EQ(expected, map);
}

// Data sections do not count as usage, and a program memory size of 0 reports 100% instead of
// dividing by zero. Ranges merge only when one starts right after the other ends.
TEST(MapFileTest, ProgramMemoryUsage)
{
    struct Case {
        InstSet family;
        std::vector<Scn> scns;
        uint32_t progMemSize;
        std::string expected;
    } cases[] = {
        {KD_FAMILY_RUSK, {{".d", STYP_BSS, 0, 4}}, 100,
         "            0 out of 100 program addresses used, program memory utilization is 0%\n"},
        {KD_FAMILY_RUSK, {{".z", STYP_TEXT, 0, 0}}, 0,
         "            0 out of 0 program addresses used, program memory utilization is 100%\n"},
        // A gap of one location, then two sections at the same address.
        {KD_FAMILY_RUSK,
         {{".a", STYP_TEXT, 0, 2}, {".b", STYP_TEXT, 3, 1}, {".c", STYP_TEXT, 3, 1}},
         4,
         rangeRow("0x000000", "0x000001") + rangeRow("0x000003", "0x000003") +
             rangeRow("0x000003", "0x000003") +
             "            4 out of 4 program addresses used, program memory utilization is "
             "100%\n"},
        // 5 bytes of 14-bit words are 3 locations.
        {KD_FAMILY_MELL, {{".a", STYP_TEXT, 0x10, 5}}, 2048,
         rangeRow("0x000010", "0x000012") +
             "            3 out of 2048 program addresses used, program memory utilization is "
             "0%\n"},
        {KD_FAMILY_RUSK, {{".a", STYP_TEXT, 0x10, 5}}, 10,
         rangeRow("0x000010", "0x000014") +
             "            5 out of 10 program addresses used, program memory utilization is "
             "50%\n"},
    };
    for (Case &c : cases) {
        Coff out = outputModule(c.family, c.scns);
        EXPECT_EQ(c.expected, usageOf(out, c.progMemSize));
    }
}

// Values outside the enums give an empty word, whereas Coff::none has a word of its own.
TEST(MapFileTest, WordsAndOrders)
{
    EXPECT_EQ("unknown", MapFile::strType(Coff::none));
    EXPECT_EQ("actrec", MapFile::strType(Coff::actrec));
    EXPECT_EQ("", MapFile::strType(static_cast<Coff::ScnType>(9)));
    EXPECT_EQ("extern", MapFile::strStorageClass(SymbolInfo::ext));
    EXPECT_EQ("", MapFile::strStorageClass(static_cast<SymbolInfo::StorageClass>(2)));
    EXPECT_EQ("function", MapFile::strKind(SymbolInfo::function));
    EXPECT_EQ("variable", MapFile::strKind(SymbolInfo::variable));
    EXPECT_EQ("", MapFile::strKind(static_cast<SymbolInfo::Kind>(2)));
    auto s = [](const char *name) {
        return SymbolInfo(name, 0, SectionInfo::progMem, SymbolInfo::ext, SymbolInfo::variable,
                          "");
    };
    // Names compare by unsigned byte value: 'Z' (0x5A) sorts before 'a' (0x61), and 0xE9 sorts
    // after 'z'. A prefix sorts before the longer name, and equal names are not less.
    EXPECT_TRUE(symbolinfo_name_less(s("Z"), s("a")));
    EXPECT_TRUE(symbolinfo_name_less(s("ab"), s("abc")));
    EXPECT_TRUE(symbolinfo_name_less(s("z"), s("\xE9")));
    EXPECT_FALSE(symbolinfo_name_less(s("abc"), s("abc")));
}

TEST(MapFileTest, UnwritableMapFails)
{
    Coff c = outputModule(KD_FAMILY_RUSK, {});
    // Runs in a child process so that the printed error can be captured. Status 3 stands for a
    // false return, which keeps it apart from a normal exit with 0.
    ChildResult r = runChild([&] {
        std::exit(MapFile::write("/nonexistent-dir/p.map", c, 0) ? 0 : 3);
    });
    EXPECT_EQ(3, r.status);
    EXPECT_EQ("Error - Could not open map file '/nonexistent-dir/p.map' for writing.\n", r.out);
}
