/*
 * Checks the partial map by failing a link on purpose and comparing the written text as a whole.
 * Rows are rebuilt with the map's own column widths, and the creation time is cut off first
 * because it differs from run to run. The second test covers the paths without a normal map: no
 * file name, a file that cannot be opened, and a linker with no memories.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "LinkFixture_test.h"

namespace {

std::string fileText(const std::string &path)
{
    std::vector<uint8_t> b = readFile(path);
    return std::string(b.begin(), b.end());
}

// Starts with a newline because ctime() ends its text with one and the writer adds another;
// afterStamp() cuts after the first.
const std::string kHead = "\n*Warning* - This is only a partial map file due to a link time "
                          "error.\n   Only sections which were allocated prior to the error are "
                          "shown below.\n\n";

// The text after the creation line.
std::string afterStamp(const std::string &text)
{
    const std::string first = "KVLINK 4.1, Linker\nLinker Error Map File - Created ";
    if (text.compare(0, first.size(), first) != 0)
        return "no heading: " + text;
    // The search starts behind the fixed heading, which holds a newline of its own.
    size_t eol = text.find('\n', first.size());
    return eol == std::string::npos ? text : text.substr(eol + 1);
}

// Widths are minimums: six columns, five blanks and the newline make 76 characters unless a field
// is longer.
std::string row(const char *a, const char *b, const char *c, const char *d, const char *e,
                const char *f)
{
    char buf[200];
    std::snprintf(buf, sizeof buf, "%10s %10s %10s %20s %10s %10s\n", a, b, c, d, e, f);
    return buf;
}

} // namespace

TEST(ErrorMapTest, SectionsPlacedBeforeTheFailure)
{
    ScratchDir dir;
    LinkSetup s(KD_FAMILY_NEDD);
    s.code("page", 0, 0x1F);
    s.data("gpr0", 0x20, 0x7F);
    s.data("gpr1", 0x12345, 0x12350);
    Coff &m = s.module("a.o");
    addScn(m, ".abs", STYP_BSS | STYP_ABS, 2, 0x12346);
    addScn(m, ".vec", STYP_TEXT | STYP_ABS, 4, 0x10);
    addScn(m, ".code", STYP_TEXT, 0x10); // would be placed after .toolarge
    addScn(m, ".toolarge", STYP_TEXT, 0x100);
    // The absolute sections and the table are placed before .toolarge, which needs more than the
    // page's 0x20 locations.
    EXPECT_FALSE(s.place());
    s.l.cMapFile = dir.path("out.map");
    s.l.writeErrorMapFile();

    const std::string heading = row("Memory", "Start", "End", "Section", "Address", "Size(Bytes)") +
                                row("---------", "---------", "---------", "---------",
                                    "---------", "---------");
    // .vec's 4 bytes take locations 0x10 and 0x11, so .cinit lands at 0x12, in the smaller of the
    // two holes left. The column heading appears once per list, before its first memory.
    const std::string expected =
        kHead + "CODEPAGES:\n" + heading +
        row("page", "0x0000", "0x001f", ".vec", "0x0010", "0x0004") +
        row("", "", "", ".cinit", "0x0012", "0x0002") + "\n\n" + "SHAREBANKS:\n\n" +
        "DATABANKS:\n" + heading + row("gpr0", "0x0020", "0x007f", "", "", "") + "\n" +
        // Only the low 16 bits of an address show.
        row("gpr1", "0x2345", "0x2350", ".abs", "0x2346", "0x0002") + "\n\n" +
        "ACCESSBANKS:\n\n";
    EXPECT_EQ(expected, afterStamp(fileText(dir.path("out.map"))));
}

TEST(ErrorMapTest, NoNameAndUnwritableFile)
{
    ScratchDir dir;
    LinkSetup s(KD_FAMILY_NEDD);
    s.l.writeErrorMapFile(); // no map file named: nothing at all
    // The error count is process-wide, so the test compares the difference and restores it
    // afterwards.
    int before = Error::errors();
    // The directory "missing" is never created, which makes the open fail.
    s.l.cMapFile = dir.path("missing/out.map");
    testing::internal::CaptureStdout();
    s.l.writeErrorMapFile();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(before + 1, Error::errors());
    EXPECT_EQ("Error - Could not open map file '" + s.l.cMapFile + "' for writing.\n", out);
    Error::cErrors = before;

    // A map of memories without sections: every list, the empty ones too.
    s.l.cMapFile = dir.path("e.map");
    s.l.writeErrorMapFile();
    EXPECT_EQ(kHead + "CODEPAGES:\n\nSHAREBANKS:\n\nDATABANKS:\n\nACCESSBANKS:\n\n",
              afterStamp(fileText(dir.path("e.map"))));
}
