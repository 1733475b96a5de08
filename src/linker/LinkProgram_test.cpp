// The link phases seen through the real _kvlink: messages, exit status and
// the error map file.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "ChildRun_test.h"
#include "LinkFixture_test.h"

namespace {

struct LinkRun {
    int status = -1;
    std::string out; // what follows the banner and notice lines
};

LinkRun kvlink(const std::string &dir, const std::string &args)
{
    ChildResult r = runTool(dir, "_kvlink", args);
    return {r.status, afterBanner(r.out)};
}

Coff object(const std::list<std::string> &defs, const std::list<std::string> &refs,
            uint32_t codeSize = 4)
{
    Coff c = newModule("", typeOf(KD_FAMILY_RUSK));
    addScn(c, ".code", STYP_TEXT, codeSize);
    for (const std::string &d : defs)
        addSym(c, d, 1);
    for (const std::string &r : refs)
        addSym(c, r, 0);
    return c;
}

// The command file of most links here, one code page and one data bank,
// and its writing as t.lkr of a scratch directory.
const std::string kPlainLinkProgramLkr = "CODEPAGE NAME=page START=0x0 END=0xFF\n"
                                         "DATABANK NAME=gpr START=0x0 END=0xFF\n";

void writePlainLinkProgramLkr(const ScratchDir &dir)
{
    writeFile(dir.path("t.lkr"),
              std::vector<uint8_t>(kPlainLinkProgramLkr.begin(), kPlainLinkProgramLkr.end()));
}

// Overwrites the first byte of the only inline name `name` in a file.
void blankName(const std::string &path, const std::string &name)
{
    std::vector<uint8_t> b = readFile(path);
    auto at = std::search(b.begin(), b.end(), name.begin(), name.end());
    ASSERT_NE(at, b.end());
    *at = 0;
    writeFile(path, b);
}

} // namespace

TEST(LinkProgramTest, MessagesAndStatus)
{
    ScratchDir dir;
    writePlainLinkProgramLkr(dir);
    ASSERT_TRUE(writeModule(object({"main"}, {"g"}), dir.path("main.o")));
    ASSERT_TRUE(writeModule(object({"f"}, {}), dir.path("a.o")));
    ASSERT_TRUE(writeModule(object({"f"}, {}), dir.path("b.o")));
    ASSERT_TRUE(writeModule(object({"big"}, {}, 0x200), dir.path("big.o")));
    Coff init = object({"main"}, {});
    addScn(init, ".idata", STYP_DATA, 2);
    ASSERT_TRUE(writeModule(init, dir.path("init.o")));
    Coff member = object({"g"}, {});
    member.cName = "g.o";
    ASSERT_TRUE(writeLibrary(dir.path("g.lib"), {member}));
    // Sections with contents whose inline name starts with a zero byte (an
    // empty name), in an object and in a library member.
    Coff noname = object({"main"}, {});
    addScn(noname, "zq", STYP_TEXT, 2);
    ASSERT_TRUE(writeModule(noname, dir.path("noname.o")));
    blankName(dir.path("noname.o"), "zq");
    Coff nonameMember = object({"g"}, {});
    addScn(nonameMember, "zq", STYP_DATA, 2);
    nonameMember.cName = "h.o";
    ASSERT_TRUE(writeLibrary(dir.path("h.lib"), {nonameMember}));
    blankName(dir.path("h.lib"), "zq");

    struct Case {
        std::string args, out;
        int status;
    } cases[] = {
        {"g.lib t.lkr", "Error - no input object files specified.\nErrors    : 1\n\n", 1},
        {"a.o b.o t.lkr", "Error - symbol 'f' has multiple definitions.\nErrors    : 1\n\n", 1},
        {"main.o t.lkr",
         "Error - could not find definition of symbol 'g' in file './main.o'.\nErrors    : "
         "1\n\n",
         1},
        {"nothere.o t.lkr", "Error - could not find file 'nothere.o'.\nErrors    : 1\n\n", 1},
        {"noname.o t.lkr",
         "Error - section number 2 in file './noname.o' has no name.\nErrors    : 1\n\n", 1},
        {"main.o h.lib /l . t.lkr",
         "Error - section number 2 in file 'h.o' has no name.\nErrors    : 1\n\n", 1},
        {"init.o -strip-section .cinit t.lkr",
         "Error - Section .cinit may not be stripped because it is not empty\nErrors    : "
         "1\n\n",
         1},
    };
    for (const Case &c : cases) {
        LinkRun r = kvlink(dir.dir(), c.args);
        EXPECT_EQ(c.status, r.status) << c.args;
        EXPECT_EQ(c.out, r.out) << c.args;
    }

    // The library member satisfies the reference, and placement succeeds.
    LinkRun r = kvlink(dir.dir(), "main.o g.lib /l . t.lkr");
    EXPECT_EQ(std::string::npos, r.out.find("could not find")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("can not fit")) << r.out;
}

// Inputs that are broken in ways the format's checks do not see end the
// link with a message naming the file, status 1 and no output file (found
// by fuzzing the linker).
TEST(LinkProgramTest, BrokenInputsAreRefusedByName)
{
    ScratchDir dir;
    {
        std::string lkr = "CODEPAGE NAME=page START=0x0 END=0xFF\n"
                          "CODEPAGE NAME=config START=0x300000 END=0x30000D PROTECTED\n"
                          "DATABANK NAME=gpr START=0x0 END=0xFF\n";
        writeFile(dir.path("t.lkr"), std::vector<uint8_t>(lkr.begin(), lkr.end()));
        lkr = "CODEPAGE NAME=page START=0x0 END=0xFF FILL=0x1234\n"
              "DATABANK NAME=gpr START=0x0 END=0xFF\nSTACK SIZE=0x10\n";
        writeFile(dir.path("made.lkr"), std::vector<uint8_t>(lkr.begin(), lkr.end()));
    }
    // A ".bf" renamed ".bg": its two auxiliary entries look like plain
    // symbols to the reader's kinds, while their count makes them
    // auxiliary entries to whoever steps over them.
    Coff renamed = object({"main"}, {});
    renamed.cSymTab.push_back(makeSym(renamed, ".bg", 1, C_FCN, 0, 2));
    renamed.cSymKind.push_back(AUX_NONE);
    for (const char *name : {"ab", "zz"}) {
        renamed.cSymTab.push_back(makeSym(renamed, name, 0, 0, 0, 0));
        renamed.cSymKind.push_back(AUX_NONE);
    }
    ASSERT_TRUE(writeModule(renamed, dir.path("bf.o")));
    // Configuration sections whose flags make them activation records
    // that no function owns, absolute and not.
    for (uint32_t abs : {0u, STYP_ABS}) {
        Coff config = object({"main"}, {});
        addScn(config, ".config_300006_c.o", STYP_ACTREC | abs, 1, 0x300006);
        ASSERT_TRUE(writeModule(config, dir.path(abs ? "cfgabs.o" : "cfg.o")));
    }
    // A function whose activation record is its code section.
    Coff code = object({}, {});
    addScn(code, "ar_main", STYP_ACTREC, 2);
    code.cSymTab.push_back(makeSym(code, "main", 1, C_EXT, DT_FCN << 5, 1));
    code.cSymKind.push_back(AUX_NONE);
    aux_fcn fcn;
    fcn.x_actscnum = 1;
    code.cSymTab.push_back(makeAux(fcn));
    code.cSymKind.push_back(AUX_FCN);
    ASSERT_TRUE(writeModule(code, dir.path("code.o")));
    // Sections named like those the linker makes: the initialised-data
    // table, the stack, the image of an initialised-data section, a fill.
    for (const char *name : {".cinit", ".stack", ".fill_1", "d_i"}) {
        Coff made = object({"main"}, {});
        addScn(made, "d", STYP_DATA, 2);
        addScn(made, name, STYP_TEXT, 2);
        ASSERT_TRUE(writeModule(made, dir.path(std::string("made") + name + ".o")));
    }

    // A function in a code section of size 0, as an object and as a library
    // member: it has no code and, its section not being placed, no address.
    Coff nocode = object({}, {}, 0);
    nocode.cSymTab.push_back(makeSym(nocode, "main", 1, C_EXT, DT_FCN << 5, 1));
    nocode.cSymKind.push_back(AUX_NONE);
    nocode.cSymTab.push_back(makeAux(aux_fcn()));
    nocode.cSymKind.push_back(AUX_FCN);
    ASSERT_TRUE(writeModule(nocode, dir.path("nocode.o")));
    nocode.cName = "nocode.o";
    ASSERT_TRUE(writeLibrary(dir.path("nocode.lib"), {nocode}));
    ASSERT_TRUE(writeModule(object({"f"}, {"main"}), dir.path("callsmain.o")));
    // A library two of whose members define one name: its reader reports it
    // and reads on, and the link fails (it used to end with status 0).
    Coff g1 = object({"g"}, {}), g2 = object({"g"}, {});
    g1.cName = "g1.o";
    g2.cName = "g2.o";
    ASSERT_TRUE(writeLibrary(dir.path("twice.lib"), {g1, g2}));
    ASSERT_TRUE(writeModule(object({"main"}, {"g"}), dir.path("needsg.o")));
    // A member whose symbol names a section it does not have: the module
    // check refuses it as a member as it does as an object (members were
    // not checked, and its symbol went into the link).
    Coff noscn = object({"g"}, {});
    noscn.cSymTab.push_back(makeSym(noscn, "h", 7, C_EXT, 0, 0));
    noscn.cSymKind.push_back(AUX_NONE);
    noscn.cName = "noscn.o";
    ASSERT_TRUE(writeLibrary(dir.path("noscn.lib"), {noscn}));

    const struct {
        std::string file, message, lkr = "t.lkr";
    } cases[] = {
        {"nocode.o", "function 'main' in file './nocode.o' is defined in section '.code', "
                     "which is empty."},
        {"callsmain.o nocode.lib /l .", "function 'main' in file 'nocode.o' is defined in "
                                        "section '.code', which is empty."},
        {"needsg.o twice.lib /l .", "Symbol 'g' has multiple external definitions."},
        {"needsg.o noscn.lib /l .", "Coff file 'noscn.o' symbol[1] has an invalid n_scnum."},
        {"bf.o", "Coff file './bf.o' does not appear to be a valid COFF file."},
        {"cfg.o", "activation-record section '.config_300006_c.o' in file './cfg.o' belongs to "
                  "no function."},
        {"cfgabs.o", "unknown section type for section '.config_300006_c.o'."},
        {"code.o", "file './code.o', function 'main', names section '.code' as its activation "
                   "record, which is no activation-record section."},
        {"made.cinit.o",
         "section '.cinit' in file './made.cinit.o' has the name of a section that the linker "
         "makes.", "made.lkr"},
        {"made.stack.o",
         "section '.stack' in file './made.stack.o' has the name of a section that the linker "
         "makes.", "made.lkr"},
        {"made.fill_1.o",
         "section '.fill_1' in file './made.fill_1.o' has the name of a section that the "
         "linker makes.", "made.lkr"},
        {"maded_i.o",
         "section 'd_i' in file './maded_i.o' has the name of a section that the linker makes.",
         "made.lkr"},
    };
    for (const auto &c : cases) {
        LinkRun r = kvlink(dir.dir(), c.file + " " + c.lkr + " /o out.cof");
        EXPECT_EQ(1, r.status) << c.file;
        EXPECT_EQ("Error - " + c.message + "\nErrors    : 1\n\n", r.out) << c.file;
        EXPECT_FALSE(std::ifstream(dir.path("out.cof"))) << c.file;
    }
}

// A symbol defined in a section that is dropped for being empty has no
// address: a reference to it, from another module or by a relocation of its
// own, is refused (it used to take the symbol's unrelocated value, so that a
// GOTO went to 0). Symbols there that nothing refers to (the assembler's
// section symbols, say) are no error, nor is a label in an empty part of a
// section that other modules fill.
TEST(LinkProgramTest, SymbolsOfEmptySectionsHaveNoAddress)
{
    ScratchDir dir;
    writePlainLinkProgramLkr(dir);
    // main in .code, lab and a section symbol in the empty section "empty".
    auto withEmpty = [](const std::list<std::string> &refs) {
        Coff c = object({"main"}, refs);
        addScn(c, "empty", STYP_TEXT, 0);
        addSym(c, "empty", 2, C_SECTION);
        addSym(c, "lab", 2);
        return c;
    };
    ASSERT_TRUE(writeModule(withEmpty({}), dir.path("lab.o")));
    ASSERT_TRUE(writeModule(object({"f"}, {"lab"}), dir.path("uses.o")));
    Coff self = withEmpty({});
    reloc gotoLab;
    gotoLab.r_vaddr = 0;
    gotoLab.r_symndx = static_cast<uint32_t>(self.cSymTab.size() - 1);
    gotoLab.r_type = 2;
    self.cRelocs[".code"].push_back(gotoLab);
    ASSERT_TRUE(writeModule(self, dir.path("self.o")));
    ASSERT_TRUE(writeModule(object({"lab"}, {}, 0), dir.path("atend.o")));
    ASSERT_TRUE(writeModule(object({"main"}, {"lab"}), dir.path("main.o")));

    const struct {
        std::string files, message;
    } cases[] = {
        {"lab.o uses.o", "symbol 'lab' in file './lab.o' is defined in section 'empty', which is "
                         "empty and has no address; file './uses.o' refers to it."},
        {"self.o", "symbol 'lab' in file './self.o' is defined in section 'empty', which is "
                   "empty and has no address; file './self.o' refers to it."},
        {"lab.o", ""},
        {"atend.o main.o", ""},
    };
    for (const auto &c : cases) {
        LinkRun r = kvlink(dir.dir(), c.files + " t.lkr /o out.cof");
        EXPECT_EQ(c.message.empty() ? 0 : 1, r.status) << c.files;
        EXPECT_EQ((c.message.empty() ? "" : "Error - " + c.message + "\n") + "Errors    : " +
                      (c.message.empty() ? "0" : "1") + "\n\n",
                  r.out)
            << c.files;
        EXPECT_EQ(c.message.empty(), bool(std::ifstream(dir.path("out.cof")))) << c.files;
        unlink(dir.path("out.cof").c_str());
    }
}

// A directory named as the object or the map file is refused by name and
// stays. The map's is found when the partial map is written after
// placement: the link then fails before it writes the object (the error was
// once counted and the object written all the same).
TEST(LinkProgramTest, DirectoryNamedAsAnOutputStays)
{
    ScratchDir dir;
    writePlainLinkProgramLkr(dir);
    ASSERT_TRUE(writeModule(object({"main"}, {}), dir.path("main.o")));
    for (const char *d : {"out", "map"})
        ASSERT_EQ(mkdir(dir.path(d).c_str(), 0755), 0);
    const struct {
        std::string args, message;
    } cases[] = {
        {"/o out", "Could not open Coff file 'out' for writing: it is a directory."},
        {"/m map", "Could not open map file 'map' for writing: it is a directory."},
    };
    for (const auto &c : cases) {
        LinkRun r = kvlink(dir.dir(), "main.o t.lkr " + c.args);
        EXPECT_EQ(1, r.status) << c.args;
        EXPECT_EQ("Error - " + c.message + "\nErrors    : 1\n\n", r.out) << c.args;
        EXPECT_FALSE(std::ifstream(dir.path("a.out"))) << c.args;
    }
    struct stat st;
    for (const char *d : {"out", "map"}) {
        EXPECT_TRUE(stat(dir.path(d).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << d;
        EXPECT_EQ(rmdir(dir.path(d).c_str()), 0);
    }
}

// A map file that cannot be written once the object is (here past a file-size
// limit that the object and the partial map stay under) fails the link, and
// the object goes: the partial map is what is left.
TEST(LinkProgramTest, MapThatFailsAfterTheObjectTakesTheObject)
{
    ScratchDir dir;
    writePlainLinkProgramLkr(dir);
    ASSERT_TRUE(writeModule(object({"main"}, {}), dir.path("main.o")));
    const std::string program = toolPath("_kvlink");
    ChildResult r = runChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl = {1024, 1024};
        setrlimit(RLIMIT_FSIZE, &rl);
        execInDir(program, {"main.o", "t.lkr", "/o", "p.cof", "/m", "p.map"}, dir.dir());
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\nError - Could not open map file 'p.map' for writing.\nErrors    : 1\n"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(std::ifstream(dir.path("p.cof")));
    std::vector<uint8_t> b = readFile(dir.path("p.map"));
    EXPECT_NE(std::string(b.begin(), b.end()).find("Linker Error Map File"), std::string::npos);
}

// A link that fails leaves no object or map of an earlier run under its
// names (they used to stay and look current), wherever it stops: while the
// inputs are read, when a reference has no definition (the partial map is
// this run's and stays), or at a fatal report while an object is read. An
// input named as an output stays.
TEST(LinkProgramTest, FailedLinkLeavesNoEarlierOutput)
{
    ScratchDir dir;
    writePlainLinkProgramLkr(dir);
    ASSERT_TRUE(writeModule(object({"main"}, {"g"}), dir.path("needsg.o")));
    ASSERT_TRUE(writeModule(object({"main"}, {}), dir.path("far.o")));
    {
        // The first section header's name: offset 999 of a string table
        // that has no such string.
        std::vector<uint8_t> b = readFile(dir.path("far.o"));
        const uint8_t farName[8] = {0, 0, 0, 0, 0xE7, 0x03, 0, 0};
        std::copy(farName, farName + 8, b.begin() + 38);
        writeFile(dir.path("far.o"), b);
    }
    const std::string earlier = "earlier";
    const struct {
        std::string args, message;
        bool mapStays;
    } cases[] = {
        {"nothere.o", "could not find file 'nothere.o'.", false},
        {"needsg.o", "could not find definition of symbol 'g' in file './needsg.o'.", true},
        {"far.o", "Unable to find section name in string table.", false},
    };
    for (const auto &c : cases) {
        for (const char *name : {"out.cof", "out.map"})
            writeFile(dir.path(name), std::vector<uint8_t>(earlier.begin(), earlier.end()));
        LinkRun r = kvlink(dir.dir(), c.args + " t.lkr /o out.cof /m out.map");
        EXPECT_EQ(1, r.status) << c.args;
        EXPECT_EQ("Error - " + c.message + "\nErrors    : 1\n\n", r.out) << c.args;
        EXPECT_FALSE(std::ifstream(dir.path("out.cof"))) << c.args;
        const std::vector<uint8_t> map = readFile(dir.path("out.map"));
        EXPECT_EQ(c.mapStays, std::string(map.begin(), map.end())
                                      .find("\nLinker Error Map File") != std::string::npos)
            << c.args;
        if (!c.mapStays) {
            EXPECT_FALSE(std::ifstream(dir.path("out.map"))) << c.args;
        }
    }
    // Inputs named as the outputs: an object, a command file.
    const std::vector<uint8_t> before = readFile(dir.path("needsg.o"));
    EXPECT_EQ(1, kvlink(dir.dir(), "needsg.o t.lkr /o needsg.o").status);
    EXPECT_EQ(before, readFile(dir.path("needsg.o")));
    EXPECT_EQ(1, kvlink(dir.dir(), "nothere.o t.lkr /o t.lkr").status);
    EXPECT_EQ(std::vector<uint8_t>(kPlainLinkProgramLkr.begin(), kPlainLinkProgramLkr.end()),
              readFile(dir.path("t.lkr")));
}

// Command-file values that do not fit their field or the device end the link
// with a message; a fill pattern of several words is one that fits.
TEST(LinkProgramTest, ValuesMustFitTheirFieldAndTheDevice)
{
    ScratchDir dir;
    ASSERT_TRUE(writeModule(object({"f"}, {}), dir.path("a.o")));
    const std::string data = "DATABANK NAME=gpr START=0x0 END=0xFF\n";
    struct Case {
        std::string lkr, out;
    } cases[] = {
        {"CODEPAGE NAME=page START=0x0 END=0xFF FILL=0x\n" + data,
         "Error - Invalid attributes for CODEPAGE in './t.lkr:1'\n"},
        {"CODEPAGE NAME=page START=0x0 END=0xFF FILL=0x12G4\n" + data,
         "Error - Invalid attributes for CODEPAGE in './t.lkr:1'\n"},
        {"CODEPAGE NAME=page START=0x0 END=0xFF FILL=65536\n" + data,
         "Error - Invalid attributes for CODEPAGE in './t.lkr:1'\n"},
        {"CODEPAGE NAME=page START=0x0 END=0xFF FILL=12a\n" + data,
         "Error - Invalid attributes for CODEPAGE in './t.lkr:1'\n"},
        {"CODEPAGE NAME=page START=0x0 END=0xFF\n"
         "CODEPAGE NAME=high START=0xFFFFFF00 END=0xFFFFFFFE\n" + data,
         "Error - region 'high' lies beyond the address space of the device.\n"},
        {"CODEPAGE NAME=page START=0x0 END=0xFF\n" + data +
             "DATABANK NAME=far START=0x1000 END=0x10FF\n",
         "Error - region 'far' lies beyond the address space of the device.\n"},
        {"CODEPAGE NAME=page START=0x0 END=0xFF\n" + data + "HEAP MINSIZE=0xFFFFFFFF\n",
         "Error - heap size 4294967295 is larger than the data memory of the device.\n"},
        {"CODEPAGE NAME=page START=0x0 END=0xFF FILL=0xFFFFFFFFFFFF\n"
         "CODEPAGE NAME=config START=0x300000 END=0x30000D PROTECTED\n" + data +
             "HEAP MINSIZE=0x1000\n",
         ""},
    };
    for (const Case &c : cases) {
        writeFile(dir.path("t.lkr"), std::vector<uint8_t>(c.lkr.begin(), c.lkr.end()));
        LinkRun r = kvlink(dir.dir(), "a.o t.lkr");
        EXPECT_EQ(c.out.empty() ? 0 : 1, r.status) << c.lkr;
        EXPECT_EQ(c.out + "Errors    : " + (c.out.empty() ? "0" : "1") + "\n\n", r.out) << c.lkr;
    }
}

TEST(LinkProgramTest, SectionThatDoesNotFitLeavesTheErrorMap)
{
    ScratchDir dir;
    writePlainLinkProgramLkr(dir);
    Coff big = object({"main"}, {}, 0x200);
    addScn(big, ".vec", STYP_TEXT | STYP_ABS, 4, 0x80);
    ASSERT_TRUE(writeModule(big, dir.path("big.o")));

    LinkRun r = kvlink(dir.dir(), "big.o t.lkr /m big.map");
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("Error - section '.code' can not fit the section. Section '.code' "
              "length=0x00000200\nErrors    : 1\n\n",
              r.out);
    std::vector<uint8_t> b = readFile(dir.path("big.map"));
    std::string map(b.begin(), b.end());
    EXPECT_EQ(0u, map.find("KVLINK 4.1, Linker\nLinker Error Map File - Created ")) << map;
    EXPECT_NE(std::string::npos, map.find("      page     0x0000     0x00ff                 .vec "
                                          "    0x0080     0x0004\n"))
        << map;

    // Quiet: no message, same status.
    LinkRun quiet = kvlink(dir.dir(), "big.o t.lkr /q");
    EXPECT_EQ(1, quiet.status);
    EXPECT_EQ("", quiet.out);
}
