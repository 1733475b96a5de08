// Runs of kvasmwin in object mode: the object file read back and verified
// with the toolchain's COFF reader.
#include <ctime>
#include <memory>

#include "AsmRun_test.h"
#include "Coff.h"

namespace {

class ObjectTest : public AsmRunTest {
protected:
    std::unique_ptr<Coff> assemble(const std::string &processor, const std::string &source)
    {
        write("t.asm", source);
        status = run({"t.asm", "/p" + processor, "/o"}).status;
        if (!exists("t.O"))
            return nullptr;
        std::unique_ptr<Coff> c(Coff::make(dir + "/t.O"));
        if (c) {
            EXPECT_TRUE(c->verify());
        }
        return c;
    }
    // The symbol-table index of a primary entry of that name, or -1.
    static int symbol(const Coff &c, const std::string &name)
    {
        for (size_t i = 0; i < c.cSymTab.size(); ++i)
            if (c.cSymKind[i] == AUX_NONE && Coff::getName(c.cSymTab[i], c.cStrTab) == name)
                return static_cast<int>(i);
        return -1;
    }
    int status = -1;
};

TEST_F(ObjectTest, RuskSectionsSymbolsAndRelocations)
{
    auto c = assemble("9R6416", "        EXTERN ext\n"
                                "        UDATA\n"
                                "var     RES 2\n"
                                "LONGCODE CODE\n"
                                "start   CALL ext\n"
                                "        ADDWF var, F\n"
                                "        MOVLW LOW (start + 2)\n"
                                "        GOTO start\n"
                                "        GLOBAL start\n"
                                "        END\n");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(c->cFileHdr.f_magic, 0x1240);
    EXPECT_EQ(c->cOptHdr.magic, 0x5678);
    EXPECT_EQ(c->cOptHdr.vstamp, 50100u);
    EXPECT_EQ(c->cOptHdr.rom_width_bits, 8u);
    // Seven characters stay in the header, eight go to the string table.
    ASSERT_EQ(c->cScnNum.size(), 2u);
    EXPECT_EQ(c->cScnNum[1], ".udata");
    EXPECT_NE(c->cScnHdr[".udata"].s_zeroes, 0u);
    EXPECT_EQ(c->cScnNum[2], "LONGCODE");
    EXPECT_EQ(c->cScnHdr["LONGCODE"].s_zeroes, 0u);
    EXPECT_EQ(c->cScnHdr[".udata"].s_size, 2u);
    EXPECT_EQ(c->cScnHdr[".udata"].s_flags, 0x80u);
    EXPECT_EQ(c->cScnHdr[".udata"].s_scnptr, 0u);
    EXPECT_EQ(c->cScnHdr["LONGCODE"].s_flags, 0x20u);
    const Data &code = c->cRawData["LONGCODE"];
    ASSERT_EQ(code.size(), 12u);
    EXPECT_EQ(code.bytes()[4], 0x00);
    EXPECT_EQ(code.bytes()[5], 0x26);   // ADDWF with the register left to the linker
    int ext = symbol(*c, "ext"), var = symbol(*c, "var"), start = symbol(*c, "start");
    ASSERT_GE(ext, 0);
    ASSERT_GE(var, 0);
    ASSERT_GE(start, 0);
    EXPECT_EQ(c->cSymTab[static_cast<size_t>(ext)].n_scnum, 0);
    EXPECT_EQ(c->cSymTab[static_cast<size_t>(ext)].n_sclass, 2);
    EXPECT_EQ(c->cSymTab[static_cast<size_t>(start)].n_sclass, 2);   // GLOBAL
    EXPECT_EQ(c->cSymTab[static_cast<size_t>(var)].n_sclass, 3);
    struct Expected {
        uint32_t vaddr;
        int symbol;
        int16_t offset;
        uint16_t type;
    };
    const Expected expected[] = {{0, ext, 0, 1},   {2, ext, 0, 14},   {4, var, 0, 10}, {4, var, 0, 22},
                                 {6, start, 2, 4}, {8, start, 0, 2}, {10, start, 0, 14}};
    const auto &relocs = c->cRelocs["LONGCODE"];
    ASSERT_EQ(relocs.size(), 7u);
    size_t i = 0;
    for (const reloc &r : relocs) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.r_vaddr, expected[i].vaddr);
        EXPECT_EQ(static_cast<int>(r.r_symndx), expected[i].symbol);
        EXPECT_EQ(r.r_offset, expected[i].offset);
        EXPECT_EQ(r.r_type, expected[i].type);
        ++i;
    }
    // One line record per word, with the source line.
    const auto &lines = c->cLines["LONGCODE"];
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines.front().l_lnno, 5);
    EXPECT_EQ(lines.back().l_lnno, 8);
    EXPECT_EQ(lines.back().l_paddr, 10u);
    EXPECT_GE(symbol(*c, ".file"), 0);
    EXPECT_GE(symbol(*c, ".eof"), 0);
}

TEST_F(ObjectTest, ErrorsOfObjectMode)
{
    auto c = assemble("9M02B", "        NOP\nlab     EQU 1\nhere\n        CODE\n        CODE\nx       CODE\n"
                               "y       NOP\n        MOVLW y * 2\n        END\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(c, nullptr);   // a failed run leaves no object file
    EXPECT_EQ(errorLines("t.ERR"), (std::vector<std::string>{
                                      "Error[152] 1 : Executable code and data must be defined in an appropriate section",
                                      "Error[150] 3 : Labels must be defined in a code or data section when making an object file",
                                      "Error[154] 5 : Each object file section must be contiguous (section .code)",
                                      "Error[151] 8 : Operand contains unresolvable labels or is too complex",
                                  }));
    // Sections at addresses, overlays of one name and ORG's own sections.
    c = assemble("9M02B", "        UDATA_OVR 0x20\nv1      RES 4\n        UDATA_OVR 0x20\nv2      RES 10\n"
                          "        ORG 0x100\n        NOP\n        CODE 0x180\n        GOTO $\n        END\n");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(c->cScnHdr[".udata_ovr"].s_size, 0x10u);   // the larger use
    EXPECT_EQ(c->cScnHdr[".udata_ovr"].s_flags, 0x5080u);
    EXPECT_EQ(c->cScnHdr[".org_0"].s_paddr, 0x100u);
    EXPECT_EQ(c->cScnHdr[".org_0"].s_flags, 0x1020u);
    EXPECT_EQ(c->cScnHdr[".code"].s_paddr, 0x180u);
}

// A reservation in a data section is refused beyond the addresses of data
// memory (16 banks of 256 bytes on this device), as in code sections; what
// fits costs no memory and is only a size in the object.
TEST_F(ObjectTest, ReservationsInDataSectionsStayInDataMemory)
{
    struct Case {
        const char *section;
        const char *count;
        uint32_t size;   // 0: refused with Error [126]
    };
    const Case cases[] = {
        {"UDATA", "0x40000000", 0},      {"UDATA_ACS", "0x40000000", 0},
        {"UDATA_OVR", "0x40000000", 0},  {"UDATA", "0x1001", 0},
        {"UDATA 0x0F00", "0x101", 0},    {"UDATA", "0x1000", 0x1000},
        {"UDATA 0x0F00", "0x100", 0x100},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.section) + " " + k.count);
        auto c = assemble("9R6416", std::string("        ") + k.section + "\nv       RES " + k.count +
                                        "\n        END\n");
        if (k.size == 0) {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(c, nullptr);
            EXPECT_EQ(errorLines("t.ERR"),
                      (std::vector<std::string>{std::string("Error[126] 2 : Argument out of range (") +
                                                k.count + ")"}));
            continue;
        }
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(status, 0);
        std::string name = c->cScnNum[1];
        EXPECT_EQ(c->cScnHdr[name].s_size, k.size);
        EXPECT_EQ(c->cScnHdr[name].s_scnptr, 0u);
    }
}

// A section opened again after an absolute data or code section is refused
// once, at its line, and the run ends there as without the absolute one.
TEST_F(ObjectTest, SectionOpenedAgainAfterAnAbsoluteOne)
{
    for (const char *between : {"UDATA 0x250", "UDATA_ACS 0x20", "CODE_PACK 0x300", ""}) {
        SCOPED_TRACE(between);
        auto c = assemble("9R6416", std::string("c1      CODE\n        ") + between +
                                        "\nc1      CODE\n        END\n");
        EXPECT_EQ(status, 1);
        EXPECT_EQ(c, nullptr);
        EXPECT_EQ(errorLines("t.ERR"),
                  (std::vector<std::string>{
                      "Error[154] 3 : Each object file section must be contiguous (section c1)"}));
    }
}

// An overlay opened again at another address goes on at its own start: its
// size never runs back below it (found by fuzzing: a 4 GiB section that the
// writer tried to hold in memory).
TEST_F(ObjectTest, OverlayOpenedAgainElsewhereKeepsItsStart)
{
    for (const char *processor : {"9M02B", "9R6416"}) {
        SCOPED_TRACE(processor);
        auto c = assemble(processor, "        UDATA_OVR 0x20\nv1      RES 4\n        UDATA_OVR 0x2\n"
                                     "v2      RES 10\n        END\n");
        EXPECT_EQ(status, 1);
        EXPECT_EQ(c, nullptr);
        EXPECT_EQ(errorLines("t.ERR"),
                  (std::vector<std::string>{"Error[155] 3 : All overlayed sections of the same name must "
                                            "have the same starting address"}));
    }
}

// ID locations out of order after the section of the ID words was closed:
// each word of the gap is reported once (found by fuzzing: the filler loop
// never ended and wrote gigabytes of diagnostics).
TEST_F(ObjectTest, IdLocationsOutOfOrderEndAtOnce)
{
    auto c = assemble("9R6416", "        __IDLOCS 0x200004, 7\n        __IDLOCS 0x200000, 4\n"
                                "        __IDLOCS 0x200004, 7\n        END\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(errorLines("t.ERR"),
              (std::vector<std::string>{
                  "Error[175] 2 : __IDLOCS directives must be listed in ascending order",
                  "Error[152] 3 : Executable code and data must be defined in an appropriate section",
                  "Error[152] 3 : Executable code and data must be defined in an appropriate section"}));
}

// The object's time stamp is the time of the run in seconds since 1970 UTC,
// whatever the time zone, as the other tools write and read it.
TEST_F(ObjectTest, TimeStampIsUniversalTime)
{
    for (const char *zone : {"", "EST5EDT", "UTC-9"}) {
        SCOPED_TRACE(zone);
        if (*zone)
            setenv("TZ", zone, 1);
        else
            unsetenv("TZ");
        uint32_t before = static_cast<uint32_t>(std::time(nullptr));
        auto c = assemble("9R6416", "        CODE\n        NOP\n        END\n");
        uint32_t after = static_cast<uint32_t>(std::time(nullptr));
        ASSERT_NE(c, nullptr);
        EXPECT_GE(c->cFileHdr.f_timdat, before);
        EXPECT_LE(c->cFileHdr.f_timdat, after);
    }
    unsetenv("TZ");
}

}  // namespace

namespace {

// Selections of a relocatable address leave placeholder words and one
// relocation at the first; of an absolute address they are encoded here.
TEST_F(ObjectTest, SelectionsOfRelocatableAddresses)
{
    auto c = assemble("9M84A", "        UDATA\nvar     RES 1\n        CODE\ngo\n        BANKSEL var\n        PAGESEL go\n"
                               "        PAGESELW go\n        BANKSEL 0x1A0\n        BANKISEL var\n        END\n");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(status, 0);
    const Data &code = c->cRawData[".code"];
    const std::vector<uint8_t> words = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x83, 0x16, 0x03, 0x17, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(code.bytes(), code.bytes() + code.size()), words);
    std::vector<std::pair<uint32_t, uint16_t>> relocs;
    for (const reloc &r : c->cRelocs[".code"])
        relocs.push_back({r.r_vaddr, r.r_type});
    EXPECT_EQ(relocs, (std::vector<std::pair<uint32_t, uint16_t>>{{0, 6}, {4, 24}, {8, 23}, {16, 9}}));
}

}  // namespace

namespace {

// Two assembled objects link with the toolchain's linker: the call and the
// jump reach the addresses the linker chose.
TEST_F(ObjectTest, ObjectsLinkWithTheLinker)
{
    std::ifstream lkr(std::string(KVASM_SOURCE_ROOT) + "/lkr/9r6416.lkr");
    std::stringstream text;
    text << lkr.rdbuf();
    ASSERT_FALSE(text.str().empty());
    write("9r6416.lkr", text.str());
    write("e.asm", "        GLOBAL ext\n        CODE\next     RETURN\n        END\n");
    ASSERT_EQ(run({"e.asm", "/p9R6416", "/o"}).status, 0);
    ASSERT_NE(assemble("9R6416", "        EXTERN ext\n        CODE\nstart   CALL ext\n        GOTO start\n        END\n"),
              nullptr);
    const char *bin = std::getenv("KV_BIN_DIR");
    std::string tools = bin ? bin : ".";
    auto tool = [&](const std::string &name, const std::vector<std::string> &args) {
        return runProgram(tools + "/" + name, args, dir, true).status;
    };
    ASSERT_EQ(tool("_kvlink", {"t.O", "e.O", "9r6416.lkr", "/o", "t.cof"}), 0);
    ASSERT_EQ(tool("kv2hex", {"t.cof"}), 0);
    // CALL ext and GOTO start at the code's address, then RETURN at ext.
    std::string hex = read("t.hex");
    size_t at = hex.find(":0A");
    ASSERT_NE(at, std::string::npos) << hex;
    std::string data = hex.substr(at + 9, 20);
    uint32_t start = static_cast<uint32_t>(std::stoul(hex.substr(at + 3, 4), nullptr, 16));
    uint32_t ext = start + 8;
    char expect[32];
    std::snprintf(expect, sizeof expect, "%02XEC%02XF0%02XEF%02XF01200", (ext / 2) & 0xFF, ext >> 9, (start / 2) & 0xFF,
                  start >> 9);
    EXPECT_EQ(data, expect);

    // An object of absolute sections converts unlinked as long as nothing
    // in it waits for the linker; a jump to a label does.
    ASSERT_NE(assemble("9R6416", "        CODE 0x100\n        NOP\n        DW 0x1234\n        END\n"), nullptr);
    ASSERT_EQ(tool("kv2hex", {"t.O"}), 0);
    EXPECT_EQ(read("t.hex"), ":020000040000FA\r\n:0401000000003412B5\r\n:00000001FF\r\n");
    ASSERT_NE(assemble("9R6416", "        CODE 0x100\nhere    GOTO here\n        END\n"), nullptr);
    EXPECT_EQ(tool("kv2hex", {"t.O"}), 1);
    EXPECT_FALSE(exists("t.hex"));
}

}  // namespace

namespace {

// The listing shows the digits the linker fills as "?"; LIST and NOLIST
// leave marker symbols.
TEST_F(ObjectTest, ListingMasksAndListMarkers)
{
    auto c = assemble("9R6416", "        EXTERN ext\n        UDATA\nvar     RES 2\n        CODE\nstart   CALL ext\n"
                                "        ADDWF var, F\n        MOVLW HIGH start\n        NOLIST\n        LIST\n        END\n");
    ASSERT_NE(c, nullptr);
    auto lst = listing("t.LST");
    EXPECT_TRUE(contains(lst, "000000 EC?? F???      00005 start   CALL ext"));
    EXPECT_TRUE(contains(lst, "000004 26??           00006         ADDWF var, F"));
    EXPECT_TRUE(contains(lst, "000006 0E??           00007         MOVLW HIGH start"));
    int nolist = symbol(*c, ".nolist"), list = symbol(*c, ".list");
    ASSERT_GE(nolist, 0);
    ASSERT_GE(list, 0);
    EXPECT_EQ(c->cSymTab[static_cast<size_t>(nolist)].n_value, 8u);
    EXPECT_EQ(c->cSymTab[static_cast<size_t>(list)].n_sclass, 108);
}

}  // namespace

namespace {

// "$" in a relocatable section is a label at that address, relocated with
// the section like any other.
TEST_F(ObjectTest, CurrentAddressIsRelocatable)
{
    auto c = assemble("9R6416", "        CODE\n        NOP\n        GOTO $\n        END\n");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(status, 0);
    int here = symbol(*c, "_.code_0002");
    ASSERT_GE(here, 0);
    EXPECT_EQ(c->cSymTab[static_cast<size_t>(here)].n_value, 2u);
    ASSERT_EQ(c->cRelocs[".code"].size(), 2u);
    EXPECT_EQ(static_cast<int>(c->cRelocs[".code"].front().r_symndx), here);
    EXPECT_EQ(c->cRelocs[".code"].front().r_type, 2);
    assemble("9R6416", "        GOTO $\n        END\n");
    EXPECT_TRUE(contains(errorLines("t.ERR"),
                         "Error[150] 1 : Labels must be defined in a code or data section when making an object file"));
}

}  // namespace

namespace {

std::vector<uint8_t> bytesOf(const Data &d) { return std::vector<uint8_t>(d.bytes(), d.bytes() + d.size()); }

std::vector<std::pair<uint32_t, uint16_t>> relocsOf(const std::vector<reloc> &list)
{
    std::vector<std::pair<uint32_t, uint16_t>> out;
    for (const reloc &r : list)
        out.push_back({r.r_vaddr, r.r_type});
    return out;
}

// Initialised data and packed code keep their bytes one by one; bytes
// packed into the words of an ordinary code section are relocated at their
// own byte.
TEST_F(ObjectTest, DataBytesOfInitialisedAndPackedSections)
{
    auto c = assemble("9R6416", "        EXTERN ext\n"
                                "        IDATA\n"
                                "tab     DB 1, 2, 3\n"
                                "wtab    DW 0x1234, ext\n"
                                "        DB LOW ext\n"
                                "packed  CODE_PACK\n"
                                "ptab    DB 4, 5, HIGH ext\n"
                                "        CODE\n"
                                "        DB 7, LOW ext, HIGH ext\n"
                                "        END\n");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(bytesOf(c->cRawData[".idata"]), (std::vector<uint8_t>{1, 2, 3, 0x34, 0x12, 0, 0, 0}));
    EXPECT_EQ(c->cScnHdr[".idata"].s_size, 8u);
    EXPECT_EQ(relocsOf(c->cRelocs[".idata"]), (std::vector<std::pair<uint32_t, uint16_t>>{{5, 8}, {7, 4}}));
    const std::string packed = "packed", code = ".code";
    EXPECT_EQ(bytesOf(c->cRawData[packed]), (std::vector<uint8_t>{4, 5, 0}));
    EXPECT_EQ(c->cScnHdr[packed].s_size, 3u);
    EXPECT_EQ(relocsOf(c->cRelocs[packed]), (std::vector<std::pair<uint32_t, uint16_t>>{{2, 3}}));
    EXPECT_EQ(bytesOf(c->cRawData[code]), (std::vector<uint8_t>{7, 0, 0, 0}));
    EXPECT_EQ(relocsOf(c->cRelocs[code]), (std::vector<std::pair<uint32_t, uint16_t>>{{1, 4}, {2, 3}}));
    auto lst = listing("t.LST");
    EXPECT_TRUE(contains(lst, "000000 01 02 03       00003 tab     DB 1, 2, 3"));
    EXPECT_TRUE(contains(lst, "000003 34 12 ?? ??    00004 wtab    DW 0x1234, ext"));
    EXPECT_TRUE(contains(lst, "000000 ??07 00??      00009         DB 7, LOW ext, HIGH ext"));

    // On Mell the first byte of a word is its high half, and an initialised
    // byte takes one address.
    c = assemble("9M84A", "        EXTERN ext\n        IDATA\nd       DB 9, LOW ext\n        CODE\n"
                          "        DB LOW ext, 8\n        END\n");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(bytesOf(c->cRawData[".idata"]), (std::vector<uint8_t>{9, 0}));
    EXPECT_EQ(c->cScnHdr[".idata"].s_size, 2u);
    EXPECT_EQ(relocsOf(c->cRelocs[".idata"]), (std::vector<std::pair<uint32_t, uint16_t>>{{1, 4}}));
    EXPECT_EQ(relocsOf(c->cRelocs[".code"]), (std::vector<std::pair<uint32_t, uint16_t>>{{1, 4}}));
    EXPECT_TRUE(contains(listing("t.LST"), "0000   ??08           00005         DB LOW ext, 8"));
}

// The configuration directives write sections of their own and leave none
// open.
TEST_F(ObjectTest, ConfigurationSections)
{
    auto c = assemble("9R6416", "        CONFIG OSC=HS, WDT=OFF\n"
                                "        __IDLOCS 0x200001, 5\n        __IDLOCS 0x200000, 4\n"
                                "        __IDLOCS 0x200004, 7\n"
                                "        CODE\n        NOP\n        END\n");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(status, 0);
    const std::string osc = ".config_300001_T.O", wdt = ".config_300003_T.O";
    ASSERT_EQ(c->cScnHdr.count(osc), 1u);
    ASSERT_EQ(c->cScnHdr.count(wdt), 1u);
    EXPECT_EQ(c->cScnHdr[osc].s_paddr, 0x300001u);
    EXPECT_EQ(c->cScnHdr[osc].s_flags, 0x1100u);
    EXPECT_EQ(c->cScnHdr[osc].s_size, 1u);
    ASSERT_EQ(c->cRawData[osc].size(), 1u);
    EXPECT_EQ(c->cRawData[osc].bytes()[0] & 0x0F, 0x02);   // HS
    EXPECT_EQ(c->cRawData[wdt].bytes()[0] & 0x01, 0x00);   // watchdog off
    EXPECT_EQ(c->cScnHdr[".idlocs"].s_paddr, 0x200000u);
    EXPECT_EQ(c->cScnHdr[".idlocs"].s_flags, 0x1020u);
    EXPECT_EQ(bytesOf(c->cRawData[".idlocs"]), (std::vector<uint8_t>{4, 5, 0xFF, 0xFF, 7, 0xFF}));

    c = assemble("9R6416", "        __CONFIG 0x300003, 1\n        __CONFIG 0x300001, 1\n        END\n");
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(contains(errorLines("t.ERR"), "Error[174] 2 : __CONFIG directives must be listed in ascending order"));

    c = assemble("9M84A", "        CODE\n        NOP\n        __CONFIG 0x3FF1\n        __IDLOCS 0x1234\n"
                          "        NOP\n        END\n");
    EXPECT_EQ(status, 1);   // no section is open after them
    EXPECT_TRUE(contains(errorLines("t.ERR"),
                         "Error[152] 5 : Executable code and data must be defined in an appropriate section"));
    c = assemble("9M84A", "        __CONFIG 0x3FF1\n        __IDLOCS 0x1234\n        END\n");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->cScnHdr[".config"].s_paddr, 0x2007u);
    EXPECT_EQ(c->cScnHdr[".config"].s_flags, 0x1020u);
    EXPECT_EQ(bytesOf(c->cRawData[".config"]), (std::vector<uint8_t>{0xF1, 0x3F}));
    EXPECT_EQ(c->cScnHdr[".idlocs"].s_paddr, 0x2000u);
    EXPECT_EQ(bytesOf(c->cRawData[".idlocs"]), (std::vector<uint8_t>{1, 0, 2, 0, 3, 0, 4, 0}));
}

}  // namespace
