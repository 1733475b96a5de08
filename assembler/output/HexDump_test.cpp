// Runs of kvasmwin in absolute mode: the program-memory store in the COD
// file, read back with the COD reader of the toolchain, the hex file in
// every format, and the listing's memory map.
#include "AsmRun_test.h"
#include "Cod.h"
#include "hex/HexFixture_test.h"

namespace {

class AbsoluteOutputTest : public AsmRunTest {
protected:
    int assemble(const std::string &processor, const std::string &source, std::vector<std::string> extra = {})
    {
        write("t.asm", source);
        std::vector<std::string> args{"t.asm", "/p" + processor};
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args).status;
    }
};

// Mell: code, a configuration word and the four ID words.
const char *const kMellProgram = "        NOP\n        DW 0x1234, 0x3678\n        __CONFIG 0x3FF1\n"
                                 "        __IDLOCS 0x1234\n        END\n";

TEST_F(AbsoluteOutputTest, IntelFormatsOfOneProgram)
{
    struct Case {
        const char *format;
        const char *file;
        const char *checkAs;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {"inhx32", "t.HEX", "-Intel",
         {":020000040000FA", ":0600000000003412783606", ":084000000100020003000400AE", ":02400E00F13F80",
          ":00000001FF"}},
        {"inhx8m", "t.HEX", "-Intel",
         {":0600000000003412783606", ":084000000100020003000400AE", ":02400E00F13F80", ":00000001FF"}},
        // Word records: word counts and addresses, each word high byte first.
        {"inhx16", "t.HEX", "-Intel_HeXadecimal_16",
         {":0300000000001234367809", ":042000000001000200030004D2", ":012007003FF1A8", ":00000001FF"}},
        {"inhx8s", "t.HXL", "-Intel", {":0300000000347851", ":0420000001020304D2", ":01200700F1E7", ":00000001FF"}},
        {"inhx8s", "t.HXH", "-Intel", {":03000000001236B5", ":0420000000000000DC", ":012007003F99", ":00000001FF"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.file);
        EXPECT_EQ(assemble("9M02B", kMellProgram, {std::string("/a=") + c.format}), 0);
        EXPECT_EQ(listing(c.file), c.records);
        expectHexAccepted(dir + "/" + c.file, c.checkAs);
    }
}

TEST_F(AbsoluteOutputTest, RuskConfigurationAboveTheCode)
{
    const std::string source = "        NOP\n        __CONFIG 0x300001,0x22\n        __CONFIG 0x300000,0xFF\n        END\n";
    EXPECT_EQ(assemble("9R6416", source), 0);
    EXPECT_EQ(listing("t.HEX"), (std::vector<std::string>{":020000040000FA", ":020000000000FE", ":020000040030CA",
                                                        ":02000000FF22DD", ":00000001FF"}));
    expectHexAccepted(dir + "/t.HEX");
    EXPECT_EQ(errorLines("t.ERR").size(), 2u);   // Warning[230] twice
    // The listing's map shows the configuration word under 0000 and counts it.
    auto lst = listing("t.LST");
    EXPECT_EQ(std::count(lst.begin(), lst.end(),
                         "0000 : XX-------------- ---------------- ---------------- ----------------"),
              2);
    EXPECT_TRUE(contains(lst, "Program Memory Bytes Used:     4"));
    // A format of 16-bit addresses cannot carry it: refused, no byte lands
    // over the code at 0.
    EXPECT_EQ(assemble("9R6416", source, {"/a=inhx8m"}), 1);
    EXPECT_TRUE(contains(errorLines("t.ERR"), "Error[133] 3 : Hex file format INHX32 required"));
}

// A byte the hex format cannot address is refused with error 133, never
// written at a wrapped address over the code: the CONFIG directive's
// registers at 0x300000 (one error for the directive), a word whose second
// byte passes the format's limit. INHX32 takes both.
TEST_F(AbsoluteOutputTest, BytesBeyondTheFormatAreRefused)
{
    struct Case {
        const char *processor, *source, *format;
        std::vector<std::string> records;   // none: refused
    };
    const char *const config = "        CONFIG OSC = HS\n        NOP\n        END\n";
    const char *const across = "        ORG 0xFFFF\n        DW 0x1234\n        END\n";
    const Case cases[] = {
        {"9R6416", config, "inhx8m", {}},
        {"9R6416", config, "inhx8s", {}},
        {"9R6416", config, "inhx16", {}},
        {"9R6416", config, "s1", {}},
        {"9D16", across, "s1", {}},
        {"9D16", across, "inhx8m", {}},
        {"9D16", across, "inhx32", {":020000040000FA", ":01FFFF0012EF", ":020000040001F9", ":0100000034CB", ":00000001FF"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.processor) + " " + c.format + "\n" + c.source);
        std::remove((dir + "/t.HEX").c_str());
        const int status = assemble(c.processor, c.source, {std::string("/a=") + c.format});
        if (c.records.empty()) {
            EXPECT_EQ(status, 1);
            auto errors = errorLines("t.ERR");
            EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                    [](const std::string &l) { return l.rfind("Error[133]", 0) == 0; }),
                      1);
            EXPECT_FALSE(exists("t.HEX") || exists("t.HXL"));
        } else {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(listing("t.HEX"), c.records);
        }
    }
    // With INHX32 the registers are written at their addresses.
    EXPECT_EQ(assemble("9R6416", config), 0);
    auto hex = listing("t.HEX");
    EXPECT_TRUE(contains(hex, ":020000040030CA"));
}

TEST_F(AbsoluteOutputTest, LornAndOtherFormats)
{
    const std::string source = "        ADDWF 0x5,1\n        CLRF 0x10\n        END\n";
    EXPECT_EQ(assemble("9L025", source), 0);
    EXPECT_EQ(listing("t.HEX"), (std::vector<std::string>{":020000040000FA", ":04000000E5017000A6", ":00000001FF"}));
    EXPECT_EQ(assemble("9L025", source, {"/a=s1"}), 0);
    auto s = listing("t.HEX");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].substr(0, 2), "S0");   // the source path as the header
    EXPECT_EQ(s[1], "S1070000E5017000A2");
    EXPECT_EQ(s[2], "S9030000FC");
    expectHexAccepted(dir + "/t.HEX", "-Motorola");
    EXPECT_EQ(assemble("9L025", source, {"/a=ascii"}), 0);
    auto a = listing("t.ASC");
    ASSERT_GE(a.size(), 10u);
    EXPECT_EQ(a[0], "");
    EXPECT_EQ(a[6], "Page Number : 1");
    // The same 32 bytes as digits and as characters (bit 7 cleared).
    EXPECT_EQ(a[8], "0000 0000  E5 01 70 00 00 00 00 00 00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00 00 00 00 00 "
                    "00 00 00 00   e p                             ");
    // An empty program: only the address and the end record.
    EXPECT_EQ(assemble("9L025", "        END\n"), 0);
    EXPECT_EQ(listing("t.HEX"), (std::vector<std::string>{":020000040000FA", ":00000001FF"}));
    // No hex file after errors.
    std::remove((dir + "/t.HEX").c_str());
    EXPECT_EQ(assemble("9L025", "        ADDWF\n        END\n"), 1);
    EXPECT_FALSE(exists("t.HEX"));
}

TEST_F(AbsoluteOutputTest, CodFileReadsBack)
{
    EXPECT_EQ(assemble("9R6416", "start   NOP\n        BCDIRECT a, \"note\"\n        __CONFIG 0x300000,0xFF\n"
                                 "        __CONFIG 0x300001,0x22\n        END\n"),
              0);
    std::unique_ptr<Cod> cod(Cod::make((dir + "/t.COD").c_str()));
    ASSERT_NE(cod, nullptr);
    // Two directories in address order, each with its code page and map.
    ASSERT_EQ(cod->cDirectory.size(), 2u);
    EXPECT_EQ(cod->cDirectory[0].HighAddr, 0);
    EXPECT_EQ(cod->cDirectory[1].HighAddr, 0x30);
    EXPECT_EQ(cod->cDirectory[0].processor(), "9R6416");
    ASSERT_EQ(cod->cRawDataMap.size(), 2u);
    ASSERT_EQ(cod->cRawDataMap[0].count(0), 1u);
    EXPECT_EQ(cod->cRawDataMap[0].at(0).bytes()[0], 0x00);
    ASSERT_EQ(cod->cRawDataMap[1].count(0), 1u);
    EXPECT_EQ(cod->cRawDataMap[1].at(0).bytes()[0], 0xFF);
    EXPECT_EQ(cod->cRawDataMap[1].at(0).bytes()[1], 0x22);
    ASSERT_EQ(cod->cMemoryMapList.size(), 2u);
    ASSERT_FALSE(cod->cMemoryMapList[0].empty());
    EXPECT_EQ(cod->cMemoryMapList[0].front().Start, 0);
    EXPECT_EQ(cod->cMemoryMapList[0].front().Last, 1);
    // The label, the source name, the line records and the debug message.
    bool label = false;
    for (const Symbol &s : cod->cSymbol)
        label = label || (s.name() == "start" && s.SymbolValue == 0);
    EXPECT_TRUE(label);
    ASSERT_FALSE(cod->cSourceName.empty());
    EXPECT_NE(cod->cSourceName.front().name().find("T.ASM"), std::string::npos);
    bool line1 = false;
    for (const auto &table : cod->cLineInfoTable)
        for (const LineInfo &l : table)
            line1 = line1 || (l.Line == 1 && (l.Flags & LineInfo::FIRST) && !(l.Flags & LineInfo::NO_CODE));
    EXPECT_TRUE(line1);
    ASSERT_EQ(cod->cDebugMsg.size(), 1u);
    EXPECT_EQ(cod->cDebugMsg.front().Address, 1u);
}

}  // namespace

namespace {

// Code pages through the two-page cache: a page left and entered again
// after two others is read back from its block, and a byte written twice
// reports error 118.
TEST_F(AbsoluteOutputTest, PagesRevisitedKeepTheirBytes)
{
    EXPECT_EQ(assemble("9R6416", "        ORG 0x10\n        DW 0x1111\n        ORG 0x410\n        DW 0x2222\n"
                                 "        ORG 0x810\n        DW 0x3333\n        ORG 0x12\n        DW 0x4444\n"
                                 "        END\n"),
              0);
    EXPECT_EQ(listing("t.HEX"), (std::vector<std::string>{":020000040000FA", ":040010001111444442", ":020410002222A6",
                                                          ":02081000333380", ":00000001FF"}));
    EXPECT_EQ(assemble("9R6416", "        ORG 0x10\n        DW 1\n        ORG 0x10\n        DW 2\n        END\n"), 1);
    EXPECT_TRUE(contains(errorLines("t.ERR"), "Error[118] 4 : Overwriting previous address contents (0010)"));
    // A run of odd length in a word format is written whole: the third byte
    // of the 8-bit data part is not lost.
    EXPECT_EQ(assemble("9D8", "        DB 1,2,3\n        END\n", {"/a=inhx16"}), 0);
    EXPECT_EQ(listing("t.HEX"), (std::vector<std::string>{":0200000002010003F8", ":00000001FF"}));
    expectHexAccepted(dir + "/t.HEX", "-Intel_HeXadecimal_16");
    EXPECT_EQ(assemble("9D8", "        DB 1,2,3\n        END\n", {"/a=inhx8s"}), 0);
    EXPECT_EQ(listing("t.HXL"), (std::vector<std::string>{":020000000103FA", ":00000001FF"}));
    EXPECT_EQ(listing("t.HXH"), (std::vector<std::string>{":020000000200FC", ":00000001FF"}));
}

// The hex file holds every byte stored, also a byte alone at the start of
// a 64 KB range, which ends the range's memory map in the COD format.
TEST_F(AbsoluteOutputTest, AByteAloneAtTheStartOfARangeIsWritten)
{
    EXPECT_EQ(assemble("9D8", "        DW 1\n        ORG 0x10\n        DW 2\n        END\n"), 0);
    EXPECT_EQ(listing("t.HEX"), (std::vector<std::string>{":020000040000FA", ":0100000001FE", ":0100100002ED",
                                                          ":00000001FF"}));
    expectHexAccepted(dir + "/t.HEX");
}

}  // namespace
