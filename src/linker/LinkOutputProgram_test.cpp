// A whole link through the real programs: objects and a library built
// through the object library, _kvlink with a command file, then kv2hex and
// kv2cod on its absolute object.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>

#include "LinkFixture_test.h"

namespace LinkOutputProgram_tests {

namespace {

// Returns the tool's status and leaves its output in `out`, which the callers print when an
// expectation fails.
int run(const std::string &dir, const std::string &program, const std::string &args,
        std::string &out)
{
    ChildResult r = runTool(dir, program, args);
    out = r.out;
    return r.status;
}

// An empty file counts as absent, so a tool that only creates its output does not pass.
bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// Sets the header size together with the bytes, because the sections here are first added with
// size 0 and the two must agree.
void setBytes(Coff &c, const std::string &scn, std::vector<uint8_t> bytes)
{
    c.cRawData[scn] = Data(static_cast<uint32_t>(bytes.size()), bytes.data());
    c.cScnHdr[scn].s_size = static_cast<uint32_t>(bytes.size());
}

} // namespace

// Writes the inputs to disk, links them with the real program, then reads the absolute object back
// and checks it against values worked out from the command file below.
TEST(LinkOutputProgramTest, ObjectsAndLibraryLinkIntoAnAbsoluteObject)
{
    ScratchDir dir;
    const uint16_t type = getQelProcType(290);
    // The protected page has 9 locations, 0x8000 to 0x8008. The 6 bytes of .fillme are bound to
    // it, which leaves 3 for the fill pattern, while .xcode is bound to the ordinary page.
    const std::string lkr = "CODEPAGE NAME=page START=0x0 END=0x7FFF\n"
                            "CODEPAGE NAME=fill START=0x8000 END=0x8008 PROTECTED FILL=0x3FFF\n"
                            "DATABANK NAME=gpr START=0x0 END=0xFF\n"
                            "SECTION NAME=.fillme ROM=fill\n"
                            "SECTION NAME=.xcode ROM=page\n";
    writeFile(dir.path("dev.lkr"), std::vector<uint8_t>(lkr.begin(), lkr.end()));

    Coff a = newModule("", type);
    addScn(a, ".code", STYP_TEXT, 0);
    setBytes(a, ".code", {0x12, 0x00, 0x34, 0x00});
    addScn(a, ".idata", STYP_DATA, 0);
    setBytes(a, ".idata", {0xAA, 0xBB});
    addScn(a, ".fillme", STYP_TEXT, 0);
    setBytes(a, ".fillme", {1, 2, 3, 4, 5, 6});
    a.cSymTab.push_back(makeSym(a, "main", 1, C_EXT, DT_FCN << 5, 0));
    a.cSymKind.push_back(AUX_NONE);
    addSym(a, "table", 2);
    ASSERT_TRUE(writeModule(a, dir.path("a.o")));

    Coff b = newModule("", type);
    addScn(b, ".code", STYP_TEXT, 0);
    setBytes(b, ".code", {0x56, 0x00});
    // Section number 0 leaves the symbol undefined, so the link succeeds only if a library member
    // defines it.
    addSym(b, "helper", 0); // from the library
    ASSERT_TRUE(writeModule(b, dir.path("b.o")));

    Coff x = newModule("x.o", type);
    addScn(x, ".xcode", STYP_TEXT, 0);
    setBytes(x, ".xcode", {0x78, 0x00});
    addSym(x, "helper", 1);
    // Nothing refers to this member, so .ycode must not turn up in the section list checked below.
    Coff unused = newModule("y.o", type);
    addScn(unused, ".ycode", STYP_TEXT, 2);
    addSym(unused, "unused", 1);
    ASSERT_TRUE(writeLibrary(dir.path("x.lib"), {x, unused}));

    std::string out;
    // The "/l ." is needed because libraries are looked for on the library path only, not in the
    // current directory by default.
    ASSERT_EQ(0, run(dir.dir(), "_kvlink", "a.o b.o x.lib /l . dev.lkr /o p.cof /m p.map", out))
        << out;

    Coff *linked = Coff::make(dir.path("p.cof"));
    ASSERT_NE(nullptr, linked);
    EXPECT_TRUE(linked->verify());
    EXPECT_EQ(F_EXEC, linked->cFileHdr.f_flags & F_EXEC);
    EXPECT_EQ(type, linked->cOptHdr.proc_type);
    // Names come out in numbering order: the sections of a.o with the image behind .idata, then
    // .xcode from the library member, then .cinit. The .code of b.o joins the first entry.
    std::vector<std::string> names;
    for (const auto &n : linked->cScnNum)
        names.push_back(n.second);
    EXPECT_EQ((std::vector<std::string>{".code", ".idata", ".idata_i", ".fillme", ".xcode",
                                        ".cinit"}),
              std::vector<std::string>(names.begin(), names.begin() + 6));
    ASSERT_EQ(7u, names.size()) << "one fill section for the free part of 'fill'";
    EXPECT_EQ(".fill_1", names[6]);
    EXPECT_EQ(0x8000u, linked->cScnHdr[".fillme"].s_paddr);
    // 0x8000 plus the 6 one-byte locations of .fillme.
    EXPECT_EQ(0x8006u, linked->cScnHdr[".fill_1"].s_paddr);
    // 0x3FFF is stored low byte first as FF 3F and repeated; the third location ends the page in
    // the middle of the pattern.
    const uint8_t fill[] = {0xFF, 0x3F, 0xFF}; // one byte per location: cut pattern
    EXPECT_EQ(Data(3, fill), linked->cRawData[".fill_1"]);
    // The 4 bytes of a.o come first, followed by the 2 of b.o, in command-line order.
    const uint8_t code[] = {0x12, 0x00, 0x34, 0x00, 0x56, 0x00};
    EXPECT_EQ(Data(6, code), linked->cRawData[".code"]);
    const uint8_t image[] = {0xAA, 0xBB};
    EXPECT_EQ(Data(2, image), linked->cRawData[".idata_i"]);
    // The reference carries its definition's value only once relocation
    // runs; the definition itself is in the library member's section.
    bool helperDefined = false;
    // Steps over auxiliary slots, which would otherwise be read as symbols. The name can occur
    // twice, as the reference in b.o and the definition in x.o, so only an entry with a real
    // section is considered.
    for (size_t i = 0; i < linked->cSymTab.size(); i += 1 + linked->cSymTab[i].n_numaux)
        if (Coff::getName(linked->cSymTab[i], linked->cStrTab) == "helper" &&
            linked->cSymTab[i].n_scnum > 0)
            helperDefined = linked->cScnNum[linked->cSymTab[i].n_scnum] == ".xcode";
    EXPECT_TRUE(helperDefined);
    delete linked;

    std::vector<uint8_t> m = readFile(dir.path("p.map"));
    std::string map(m.begin(), m.end());
    // Position 0 requires the map to begin with this heading, not just to contain it.
    EXPECT_EQ(0u, map.find("KVLINK 4.1, Linker\nLinker Map File - Created ")) << map;
    EXPECT_NE(std::string::npos, map.find("\n                    .code       code   0x0000"))
        << map;
    EXPECT_NE(std::string::npos, map.find("                  .fill_1       code   0x008006    "
                                          "program   0x000003\n"))
        << map;
    // 32777 is 0x8000 locations of the ordinary page plus the 9 protected ones. The few used
    // addresses round down to 0%.
    EXPECT_NE(std::string::npos, map.find(" out of 32777 program addresses used, program memory "
                                          "utilization is 0%\n"))
        << map;
    EXPECT_NE(std::string::npos, map.find("                     main   0x0000"))
        << map;

    // The converters run on the linked object, so they also check that other programs can read it.
    EXPECT_EQ(0, run(dir.dir(), "kv2hex", "p.cof", out)) << out;
    EXPECT_TRUE(exists(dir.path("p.hex")));
    EXPECT_EQ(0, run(dir.dir(), "kv2cod", "p.cof", out)) << out;
    EXPECT_TRUE(exists(dir.path("p.cod")));
}

// Every shipped command file links a program for its own device.
TEST(LinkOutputProgramTest, ShippedCommandFilesLink)
{
    // A Rusk device has a second file for programs without the extended
    // instruction set.
    const struct {
        // The device name is used for the processor lookup; the suffix only selects the command
        // file, so "9R6416" with "_trad" reads 9r6416_trad.lkr.
        const char *name;
        const char *suffix;
    } files[] = {{"9R6416", ""},  {"9R6416", "_trad"}, {"9R2M16D", ""}, {"9R2M16D", "_trad"},
                 {"HV9M22A", ""}, {"9M44A", ""},       {"HV9L101", ""}, {"9L038", ""},
                 {"9N021", ""},   {"9N042", ""}};
    for (const auto &file : files) {
        const char *name = file.name;
        int32_t id = 0;
        ASSERT_TRUE(convertQelProcName(name, &id)) << name;
        std::string lower(name);
        // The cast matters because tolower is undefined for negative char values other than EOF.
        for (char &ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        lower += file.suffix;
        // The path is relative, so the test has to run from a directory two levels below the one
        // that holds lkr.
        std::vector<uint8_t> lkr = readFile("../../lkr/" + lower + ".lkr");
        ASSERT_FALSE(lkr.empty()) << lower;
        ScratchDir dir;
        writeFile(dir.path("dev.lkr"), lkr);
        // One section each of code, initialized data and uninitialized data makes the command file
        // provide room for every kind, and for the ROM image and init table that .idata brings
        // with it.
        Coff a = newModule("", getQelProcType(id));
        addScn(a, ".code", STYP_TEXT, 4);
        addScn(a, ".idata", STYP_DATA, 0);
        setBytes(a, ".idata", {1, 2});
        addScn(a, ".udata", STYP_BSS, 2);
        addSym(a, "main", 1);
        ASSERT_TRUE(writeModule(a, dir.path("a.o")));
        std::string out;
        EXPECT_EQ(0, run(dir.dir(), "_kvlink", "a.o dev.lkr /o p.cof /m p.map", out))
            << name << "\n" << out;
        Coff *linked = Coff::make(dir.path("p.cof"));
        ASSERT_NE(nullptr, linked) << name;
        // The processor type must survive the trip from the input object through the linker into
        // the optional header.
        EXPECT_EQ(getQelProcType(id), linked->cOptHdr.proc_type) << name;
        delete linked;
    }
}

} // namespace LinkOutputProgram_tests
