// Runs of kvasmwin on the data directives (DB, DW, DA, DE, DT, FILL,
// BCDIRECT) of every family and on the listing directives (LIST options,
// NOLIST, PAGE, SPACE, TITLE, SUBTITLE).
#include "AsmRun_test.h"

namespace {

struct DataCase {
    const char *processor;
    const char *line;
    const char *words;        // the words listed on the line
    uint32_t next;            // address of a NOP after it
    const char *diagnostics;  // the error-file lines' numbers, in order
};

class DirectiveTest : public AsmRunTest {
protected:
    // Assembles `source` for `processor`; the listed code by line number.
    std::map<int, ListedLine> assemble(const std::string &processor, const std::string &source,
                                       std::vector<std::string> extra = {})
    {
        write("t.asm", source);
        std::vector<std::string> args{"t.asm"};
        if (!processor.empty())
            args.push_back("/p" + processor);
        args.insert(args.end(), extra.begin(), extra.end());
        status = run(args).status;
        return listedCode("t.LST");
    }
    static std::string hex(const std::vector<uint16_t> &words)
    {
        std::string s;
        for (uint16_t w : words) {
            char b[8];
            std::snprintf(b, sizeof b, "%s%04X", s.empty() ? "" : " ", w);
            s += b;
        }
        return s;
    }
    // Assembles the case's line and a NOP after it.
    void check(const DataCase &c)
    {
        SCOPED_TRACE(std::string(c.processor) + ": " + c.line);
        auto code = assemble(c.processor, std::string("        ") + c.line + "\n        NOP\n        END\n");
        std::string diags;
        for (const std::string &l : errorLines("t.ERR"))
            diags += (diags.empty() ? "" : " ") + l.substr(0, l.find(' '));
        EXPECT_EQ(diags, c.diagnostics);
        EXPECT_EQ(hex(code[1].words), c.words);
        EXPECT_EQ(code[2].address, c.next);
    }
    int status = -1;
};

TEST_F(DirectiveTest, DataDirectivesPackPerFamily)
{
    const DataCase cases[] = {
        {"9M02B", "DB 1,2,3", "0102 0300", 2, ""},
        {"9R6416", "DB 1,2,3", "0201 0003", 4, ""},
        {"9N022", "DB \"AB\"", "4142", 1, ""},
        {"9N022", "DW \"ABC\"", "4142 4300", 2, ""},
        {"9N022", "DW \"AB\"", "4142", 1, ""},
        {"9M02B", "DB \"AB\"", "0142", 1, "Message[303]"},
        {"9M02B", "DA \"AB\"", "20C2", 1, ""},
        {"9M02B", "DT 1,\"A\"", "3401 3441", 2, ""},
        {"9R6416", "DT 1", "0C01", 2, ""},
        {"9R6416", "DB D'300'", "002C", 2, "Warning[202]"},
        {"9R6416", "DB -1", "00FF", 2, ""},
        {"9R6416", "DW D'40000'", "9C40", 2, ""},
        {"9R6416", "DB \"A\\x42\\101\"", "4241 0041", 4, ""},
        {"9R6416", "DB \"\\n\\\\\"", "5C0A", 2, ""},
        {"9R6416", "DE 1,2", "0201", 2, ""},
        {"9M02B", "DE 1,2", "0001 0002", 2, ""},
        {"9L025", "DW 1,", "0001", 1, "Warning[210]"},
        {"9N022", "DB \"AB", "4142", 1, "Warning[209]"},
        {"9M02B", "FILL 0x3FFF, 3", "3FFF", 3, ""},
        {"9R6416", "FILL (NOP), 4", "0000", 4, ""},
        {"9R6416", "FILL (GOTO 0x10), 8", "EF08 F000", 16, ""},   // four runs,
        {"9M02B", "FILL (NOP 1), 2", "", 0, "Error[127]"},
        {"9M02B", "FILL (FROB), 2", "", 0, "Error[122]"},
        {"9R6416", "FILL 0, 3", "", 0, "Error[159]"},
        {"9M02B", "FILL 1", "", 0, "Error[128]"},
        // A count beyond program memory is refused at once.
        {"9M02B", "FILL 1, 0x7FFFFFFF", "", 0, "Error[126]"},
    };
    for (const DataCase &c : cases)
        check(c);
}

TEST_F(DirectiveTest, DataNeedsAProcessorAndLabelsTakeTheAddressBefore)
{
    assemble("", "        DB 1\n        END\n");
    EXPECT_EQ(errorLines("t.ERR"), (std::vector<std::string>{"Error[131] 1 : Processor type is undefined",
                                                           "Error[131] 2 : Processor type is undefined"}));
    auto code = assemble("9M02B", "        NOP\ntab     DW 1, 2\nx       EQU tab\n        END\n");
    EXPECT_TRUE(contains(listing("t.LST"), "tab                               00000001"));
}

TEST_F(DirectiveTest, BcdirectChecksItsOperands)
{
    assemble("9M02B", "        BCDIRECT ab, \"x\"\n        BCDIRECT , \"x\"\n        BCDIRECT a\n"
                      "        BCDIRECT a, \"break here\"\n        END\n");
    EXPECT_EQ(errorLines("t.ERR"), (std::vector<std::string>{
                                      "Error[129] 1 : Expected (single character rather than ab)",
                                      "Error[129] 2 : Expected (single character)",
                                      "Error[129] 3 : Expected (string)",
                                  }));
    // The record reaches the COD file: type, length and text (of a run
    // without errors: a failed run leaves no COD file).
    assemble("9M02B", "        BCDIRECT a, \"break here\"\n        END\n");
    std::string cod = read("t.COD");
    EXPECT_NE(cod.find(std::string("a\x0A") + "break here"), std::string::npos);
}

TEST_F(DirectiveTest, ListOptions)
{
    assemble("", "        LIST P = 9M02B , R=DEC , N = 0\nX       EQU 10\n        LIST N=5\n        LIST C=300\n"
                 "        LIST XREF=ON, D=1\n        LIST Q=1\n        LIST B\n        LIST WRAP=1\n"
                 "        LIST MM=maybe\n        LIST FOO\n        END\n");
    EXPECT_EQ(errorLines("t.ERR"), (std::vector<std::string>{
                                      "Error[126] 3 : Argument out of range (5)",
                                      "Error[126] 4 : Argument out of range (300)",
                                      "Error[124] 6 : Illegal argument (Q=1)",
                                      "Error[128] 7 : Missing argument(s)",
                                      "Error[127] 8 : Too many arguments",
                                      "Error[129] 9 : Expected (\"ON\" or \"OFF\", got \"maybe\")",
                                      "Error[124] 10 : Illegal argument (FOO)",
                                  }));
    auto lst = listing("t.LST");
    EXPECT_TRUE(contains(lst, "  0000000A            00002 X       EQU 10"));
    // Paging off: the only page break is the symbol table's.
    int pages = 0;
    for (const std::string &l : lst)
        pages += l.find("PAGE ") != std::string::npos;
    EXPECT_EQ(pages, 2);
}

// LIST PE= selects the processor and asks for its extended instruction
// set; LIST P= only refuses a part without it while the set is asked for.
TEST_F(DirectiveTest, ListProcessorOptionsAndExtendedMode)
{
    struct Case {
        const char *name;
        std::vector<std::string> options;  // command line beyond the source
        const char *list;                  // the LIST operand of line 1
        const char *diagnostics;           // the error-file lines' numbers
        const char *words;                 // the code of MOVWF [1] on line 2
    };
    // Without the extended set the indexed operand is refused and the
    // MOVWF keeps only its opcode.
    const Case cases[] = {
        {"PE= without a processor on the command line", {}, "PE=9R6416", "", "6E01"},
        {"PE= after the command line refused the set", {"/y-"}, "PE=9R6416", "Warning[229] Error[108]", "6E00"},
        {"PE= on a part without the set", {}, "PE=9R2M15", "Error[165] Error[108]", "6E00"},
        {"P= while the command line asks for the set", {"/y"}, "P=9R2M15", "Error[165] Error[108]", "6E00"},
        {"P= alone leaves the set off", {}, "P=9R6416", "Error[108]", "6E00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto code = assemble("", std::string("        LIST ") + c.list + "\n        MOVWF [1]\n        END\n", c.options);
        std::string diags;
        for (const std::string &l : errorLines("t.ERR"))
            diags += (diags.empty() ? "" : " ") + l.substr(0, l.find(' '));
        EXPECT_EQ(diags, c.diagnostics);
        EXPECT_EQ(hex(code[2].words), c.words);
    }
    // An extended-only instruction is known after PE=.
    auto code = assemble("", "        LIST PE=9R6416\n        ADDULNK 2\n        END\n");
    EXPECT_EQ(errorLines("t.ERR"), std::vector<std::string>{});
    EXPECT_EQ(hex(code[2].words), "E8C2");
}

TEST_F(DirectiveTest, ListWidthWrapAndTabs)
{
    std::string longComment = "        NOP ; " + std::string(150, 'c') + "\n";
    assemble("9M02B", longComment + "        LIST T=ON\n" + longComment + "        LIST C=28, T=OFF\n" + longComment +
                          "        LIST C=132\n\tNOP\n        LIST B=4\n\tNOP\n        END\n");
    EXPECT_EQ(errorLines("t.ERR"), std::vector<std::string>{});
    auto lst = listing("t.LST");
    auto at = [&](const std::string &prefix) {
        for (size_t i = 0; i < lst.size(); ++i)
            if (lst[i].rfind(prefix, 0) == 0)
                return i;
        return lst.size();
    };
    // Wrapped at 132: a continuation of 28 blanks and the rest.
    size_t first = at("0000   0000           00001");
    ASSERT_LT(first + 1, lst.size());
    EXPECT_EQ(lst[first].size(), 132u);
    EXPECT_EQ(lst[first + 1], std::string(28, ' ') + std::string(192 - 132, 'c'));
    // Truncated: no continuation.
    size_t second = at("0001   0000           00003");
    ASSERT_LT(second + 1, lst.size());
    EXPECT_EQ(lst[second].size(), 132u);
    EXPECT_EQ(lst[second + 1].find(std::string(28, ' ')), std::string::npos);
    // At 28 columns with wrapping a continuation would hold nothing: cut.
    size_t third = at("0002   0000");
    ASSERT_LT(third + 1, lst.size());
    EXPECT_EQ(lst[third].size(), 28u);
    // The tab size changes only the lines after LIST B=, in both passes.
    EXPECT_TRUE(contains(lst, "0003   0000           00007         NOP"));
    EXPECT_TRUE(contains(lst, "0004   0000           00009     NOP"));
}

TEST_F(DirectiveTest, PagesSpacesAndTitles)
{
    assemble("9M02B", "        TITLE \"The title\"\n        SUBTITLE 'sub\n        PAGE\n        SPACE 2\n"
                      "        NOLIST\n        NOP\n        ERROR \"seen\"\n        LIST\n        SPACE -1\n"
                      "        LIST N=0\n        SPACE 3\n        END\n");
    EXPECT_EQ(errorLines("t.ERR"), (std::vector<std::string>{"Error[101] 7 : ERROR: (seen)",
                                                           "Error[126] 9 : Argument out of range (-1)"}));
    auto lst = listing("t.LST");
    size_t page2 = 0;
    for (size_t i = 0; i < lst.size(); ++i)
        if (lst[i].find("PAGE  2") != std::string::npos)
            page2 = i;
    ASSERT_GT(page2, 0u);
    EXPECT_EQ(lst[page2 + 1], "The title");
    EXPECT_EQ(lst[page2 + 2], "'sub");
    // SPACE 2 on a page writes two blank lines before its own line.
    size_t space = page2 + 7;   // after the PAGE line
    EXPECT_EQ(lst[space], "");
    EXPECT_EQ(lst[space + 1], "");
    EXPECT_EQ(lst[space + 2], "                      00004         SPACE 2");
    // NOLIST hides the source lines but not the error.
    EXPECT_FALSE(contains(lst, "0000   0000           00006         NOP"));
    EXPECT_TRUE(contains(lst, "Error[101]  : ERROR: (seen)"));
    // Paging off: SPACE writes nothing.
    size_t s3 = 0;
    for (size_t i = 0; i < lst.size(); ++i)
        if (lst[i] == "                      00011         SPACE 3")
            s3 = i;
    ASSERT_GT(s3, 0u);
    EXPECT_EQ(lst[s3 + 1], "                      00012         END");
}

// The location counter is a 32-bit byte address: data beyond the device's
// memory is warned about and stored where it belongs, and a counter that
// would pass the top of the range wraps with an error instead of silently.
TEST_F(DirectiveTest, AddressesNearTheTopOfTheRange)
{
    const std::string w220 = "Warning[220] 2 : Address exceeds maximum range for this processor.";
    struct Case {
        const char *processor, *place, *data;
        bool object;
        std::vector<std::string> diagnostics;
        int status;
    } cases[] = {
        {"9R6416", "ORG 0x7FFFFFFE", "DB 1,2,3,4", false, {w220, w220}, 0},
        {"9R6416", "CODE 0x7FFFFFFE", "DB 1,2,3,4", true, {w220, w220}, 0},
        {"9R6416", "ORG 0xFFFFFFFC", "DW 1,2", false, {w220, w220, "Error[117] 2 : Address wrapped around 0"}, 1},
        {"9R6416", "CODE 0xFFFFFFFE", "DW 1", true, {w220, "Error[117] 2 : Address wrapped around 0"}, 1},
        {"9M02B", "ORG 0x7FFFFFFF", "DW 1", false, {w220, "Error[117] 2 : Address wrapped around 0"}, 1},
        // A word address whose byte address does not fit in 32 bits.
        {"9M02B", "ORG 0x80000000", "DW 1", false, {"Error[117] 1 : Address wrapped around 0"}, 1},
        {"9M02B", "CODE 0x80000000", "DW 1", true, {"Error[117] 1 : Address wrapped around 0"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.processor) + " " + c.place);
        std::vector<std::string> extra;
        if (c.object)
            extra.push_back("/o");
        assemble(c.processor, std::string("        ") + c.place + "\nlab     " + c.data + "\n        END\n", extra);
        EXPECT_EQ(errorLines("t.ERR"), c.diagnostics);
        EXPECT_EQ(status, c.status);
    }
    // The bytes above 0x7FFFFFFF follow those below it.
    assemble("9R6416", "        ORG 0x7FFFFFFE\n        DB 1,2,3,4\n        END\n");
    EXPECT_EQ(read("t.HEX"), ":020000040000FA\n:020000047FFF7C\n:02FFFE000102FE\n"
                             ":0200000480007A\n:020000000304F7\n:00000001FF\n");
}

}  // namespace

namespace {

TEST_F(DirectiveTest, BankAndPageSelection)
{
    const DataCase cases[] = {
        {"9M84A", "BANKSEL 0x1A0", "1683 1703", 2, ""},
        {"9M02B", "BANKSEL 0x20", "1283", 1, ""},
        {"9M01A", "BANKSEL 0x20", "", 0, "Message[312]"},
        {"9R6416", "BANKSEL 0x2C5", "0102", 2, ""},
        {"9N021", "BANKSEL 0x345", "B803", 1, ""},
        {"9N022", "BANKSEL 0x345", "BA30", 1, ""},
        {"9N022", "BANKSEL 0x315", "B803", 1, ""},
        {"9M84A", "BANKISEL 0x1A0", "1783", 1, ""},
        {"9M02B", "BANKISEL 0x1A0", "", 0, "Message[312]"},
        {"9M84A", "PAGESEL 0x0900", "158A 120A", 2, ""},
        {"9M84A", "PAGESELW 0x0900", "3009 008A", 2, ""},
        {"9M02B", "PAGESEL 0x10", "", 0, "Message[312]"},
        {"9N021", "PAGESEL 0x700", "", 0, "Message[312]"},
        {"9N021", "PAGESELW 0x700", "B007 0103", 2, ""},
        {"HV9L101", "PAGESELW 0x100", "", 0, "Message[312]"},
    };
    for (const DataCase &c : cases)
        check(c);
}

TEST_F(DirectiveTest, OrgAndRes)
{
    auto code = assemble("9M02B", "        ORG 0x10\nhere    NOP\nbuf     RES 4\n        NOP\n        RES 0\n"
                                  "        RES -1\n        RES 0x7FFFFFFF\n        END\n");
    EXPECT_EQ(code[2].address, 0x10u);
    EXPECT_EQ(code[4].address, 0x15u);
    EXPECT_TRUE(contains(listing("t.LST"), "buf                               00000011"));
    EXPECT_EQ(errorLines("t.ERR"), (std::vector<std::string>{
                                      "Warning[231] 5 : No memory has been reserved by this instruction",
                                      "Error[161] 6 : Non-negative value required in this context (-1)",
                                      "Error[126] 7 : Argument out of range (0x7FFFFFFF)",
                                  }));
    code = assemble("9R6416", "        ORG 0x11\n        NOP\n        RES 3\n        NOP\n        ORG\n        END\n");
    EXPECT_EQ(code[2].address, 0x11u);
    EXPECT_EQ(code[4].address, 0x16u);
    EXPECT_EQ(errorLines("t.ERR"), (std::vector<std::string>{"Error[157] 1 : ORG at odd address",
                                                           "Error[128] 5 : Missing argument(s)"}));
    // Sections and linkage belong to object files.
    assemble("9M02B", "        CODE\n        EXTERN x\n        UDATA 0x20\n        END\n");
    EXPECT_EQ(errorLines("t.ERR"), (std::vector<std::string>{
                                      "Error[149] 1 : Directive only allowed when generating an object file",
                                      "Error[149] 2 : Directive only allowed when generating an object file",
                                      "Error[149] 3 : Directive only allowed when generating an object file",
                                  }));
}

}  // namespace
