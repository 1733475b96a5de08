// Runs of kvasmwin on sources that exercise statements, the value
// directives, include files, the symbol table and the cross-reference file.
#include "AsmRun_test.h"

namespace {

// Passed to every assemble() run, since a source with no processor fails. ProcessorDirective calls
// run() directly instead, because this option reduces PROCESSOR to a check.
const std::string kProc = "/p9R6416";

// Each call of assemble() reuses t.asm and its output names, so a test must look at the listing
// and `status` of one run before it starts the next.
class StatementsTest : public AsmRunTest {
protected:
    // Assembles `source` as t.asm; returns the error file's lines with the
    // path prefix cut down to the number and line.
    std::vector<std::string> assemble(const std::string &source, std::vector<std::string> extra = {})
    {
        write("t.asm", source);
        std::vector<std::string> args{"t.asm", kProc};
        // Extra options follow the source name and the processor, in the order the test gives
        // them.
        args.insert(args.end(), extra.begin(), extra.end());
        status = run(args).status;
        return errorLines("t.ERR");
    }
    // No run returns -1 as its documented exit status, so a test that reads this before assemble()
    // cannot pass by accident.
    int status = -1;
};

TEST_F(StatementsTest, RadixDecidesHowDigitsAreRead)
{
    // The same digits are read under each radix. In HEX the b of 10b is a digit, giving 10B; in
    // DEC it is a binary suffix, giving 2. An unknown radix name does not keep the DEC before it
    // but selects HEX, so the last 10 is 10 hexadecimal and not 0A.
    assemble("        RADIX HEX\nX       EQU 10b\n        RADIX DEC\nY       EQU 10b\n"
             "        RADIX XYZ\nZ       EQU 10\n        END\n");
    auto lst = listing("t.LST");
    EXPECT_TRUE(contains(lst, "  0000010B            00002 X       EQU 10b"));
    EXPECT_TRUE(contains(lst, "  00000002            00004 Y       EQU 10b"));
    EXPECT_TRUE(contains(lst, "  00000010            00006 Z       EQU 10"));   // back to hexadecimal
    EXPECT_TRUE(contains(lst, "Warning[218]: Expected DEC, OCT, HEX.  Will use HEX"));
    // Given on the command line the radix stays; RADIX only warns.
    assemble("        RADIX HEX\nX       EQU 10\n        END\n", {"/rdec"});
    // Ten is listed as 0A, which shows that /rdec still governs after RADIX HEX.
    EXPECT_TRUE(contains(listing("t.LST"), "  0000000A            00002 X       EQU 10"));
    EXPECT_TRUE(contains(listing("t.LST"), "Warning[216]: Radix superseded by command line."));
}

TEST_F(StatementsTest, ConstantBlocks)
{
    auto err = assemble("        CBLOCK 0x20\n        a, b:2, c\n        ENDC\n        CBLOCK\n        d, e,\n"
                        "ENDC\n        CBLOCK\n        ENDC\n        ENDC\n        END\n");
    // The unmatched ENDC alone fails the run; the two warnings would leave the status at 0.
    EXPECT_EQ(status, 1);
    auto lst = listing("t.LST");
    // A line that defines several constants is listed with the value of its first one.
    EXPECT_TRUE(contains(lst, "  00000020            00002         a, b:2, c"));
    for (const char *line : {"a                                 00000020", "b                                 00000021",
                             "c                                 00000023", "d                                 00000024",
                             "e                                 00000025"})
        EXPECT_TRUE(contains(lst, line)) << line;
    EXPECT_EQ(err, (std::vector<std::string>{"Warning[210] 5 : Extra \",\"",
                                             "Warning[205] 6 : Found directive in column 1. (ENDC)",
                                             "Error[144] 9 : Unmatched ENDC"}));
    // The first block without a start value begins at 0.
    err = assemble("  CBLOCK\n  z\n  ENDC\n  END\n");
    EXPECT_EQ(err, (std::vector<std::string>{"Message[313] 1 : CBLOCK constants will start with a value of 0."}));
    EXPECT_TRUE(contains(listing("t.LST"), "z                                 00000000"));
    // END inside an open block.
    err = assemble("  CBLOCK 1\n  q\n");
    // The open block gets no error of its own; only the absent END is reported, at the last line
    // read.
    EXPECT_EQ(err, (std::vector<std::string>{"Error[129] 2 : Expected (END)"}));
}

TEST_F(StatementsTest, SymbolDefinitionsAndRedefinitions)
{
    // Repeating EQU with an equal value is accepted, a different value is not, and SET may change
    // its symbol freely. CONSTANT insists on a value for each name, while VARIABLE gives v the
    // value 0.
    auto err = assemble("X EQU 5\nX EQU 5\nX EQU 6\nY SET 1\nY SET 2\n  CONSTANT a=1, b\n  VARIABLE v, w=3\n"
                        "  CONSTANT c=2,\n  EQU 4\nlab\nlab2:\n  END\n");
    EXPECT_EQ(err, (std::vector<std::string>{
                       "Error[115] 3 : Duplicate label (\"X\" or redefining symbol that cannot be redefined)",
                       "Error[128] 6 : Missing argument(s) (value for \"b\")",
                       "Error[128] 8 : Missing argument(s)",
                       "Error[111] 9 : Missing symbol",
                   }));
    // Refused statements leave earlier work in place: X keeps 5, and a and c stay defined although
    // their lines have errors. The two plain labels are 0 because no code precedes them.
    auto lst = listing("t.LST");
    for (const char *line : {"X                                 00000005", "Y                                 00000002",
                             "a                                 00000001", "v                                 00000000",
                             "w                                 00000003", "c                                 00000002",
                             "lab                               00000000", "lab2                              00000000"})
        EXPECT_TRUE(contains(lst, line)) << line;
    // A constant without a value must stay out of the symbol table, not appear there as 0.
    EXPECT_FALSE(contains(lst, "b                                 00000000"));
    EXPECT_TRUE(contains(lst, "  0001                00006   CONSTANT a=1, b"));
}

TEST_F(StatementsTest, AssignmentOperators)
{
    // Numbers are hexadecimal here, so v starts at sixteen. Each line works on the result of the
    // one before: 10 + 6 is 16, less 2 is 14, times 3 is 3C, halved is 1E, and 1E modulo 4 is 2.
    // One wrong operator therefore upsets the later lines too.
    auto err = assemble("v = 10\nv += 6\nv -= 2\nv *= 3\nv /= 2\nv %= 4\nv <<= 4\nv >>= 1\nv |= 0f0\n"
                        "v &= 0c8\nv ^= 1\nv ++\nv --\nw /= 0\nu += 1\nv +=\n= 3\n  END\n");
    auto lst = listing("t.LST");
    // Entry i is the value listed for source line i + 1; an inserted assignment shifts all that
    // follow.
    const char *expected[] = {"00000010", "00000016", "00000014", "0000003C", "0000001E", "00000002",
                              "00000020", "00000010", "000000F0", "000000C0", "000000C1", "000000C2",
                              "000000C1"};
    for (int i = 0; i < 13; ++i) {
        std::string n = std::to_string(i + 1);
        std::string prefix = "  " + std::string(expected[i]) + "            " + std::string(5 - n.size(), '0') + n;
        bool found = false;
        for (const std::string &l : lst)
            found = found || l.compare(0, prefix.size(), prefix) == 0;
        EXPECT_TRUE(found) << prefix;
    }
    EXPECT_EQ(err, (std::vector<std::string>{
                       "Error[113] 14 : Symbol not previously defined (w)",
                       "Error[114] 14 : Divide by zero",
                       "Error[113] 15 : Symbol not previously defined (u)",
                       "Error[128] 16 : Missing argument(s)",
                       "Error[111] 17 : Missing symbol",
                   }));
}

TEST_F(StatementsTest, StatementFieldsAndColumns)
{
    auto err = assemble("END_ALL EQU 1\n   late EQU 2\nnop\n  foo bar\n  %x\nok %\n  END junk\n"
                        "  CBLOCK 5\n  ENDC 3\n  RADIX\n" + std::string(40, 'L') + " EQU 1\nEND\n");
    EXPECT_EQ(err, (std::vector<std::string>{
                       "Warning[207] 2 : Found label after column 1.",
                       "Warning[203] 3 : Found opcode in column 1. (nop)",
                       "Warning[207] 4 : Found label after column 1.",
                       "Error[122] 4 : Illegal opcode (bar)",
                       "Error[108] 5 : Illegal character (%)",
                       "Error[108] 6 : Illegal character (%)",
                       "Warning[211] 7 : Extraneous arguments on the line.",
                   }));
    EXPECT_EQ(status, 1);
    // END stops the pass: nothing after it is read.
    EXPECT_FALSE(contains(listing("t.LST"), "                      00008   CBLOCK 5"));
    // ENDC with an argument is an error but still closes the block, so RADIX on the next line is
    // handled as a directive and not as a constant's name.
    err = assemble("  CBLOCK 5\n  ENDC 3\n  RADIX\nlab RADIX dec\n" + std::string(40, 'L') + " EQU 1\nEND\n");
    EXPECT_EQ(err, (std::vector<std::string>{
                       "Error[127] 2 : Too many arguments (3)",
                       "Error[128] 3 : Missing argument(s)",
                       "Error[121] 4 : Illegal label (lab)",
                       "Warning[208] 5 : Label truncated at 32 characters.",
                       "Warning[205] 6 : Found directive in column 1. (END)",
                   }));
    // The symbol is entered under its first 32 characters.
    EXPECT_TRUE(contains(listing("t.LST"), std::string(32, 'L') + "  00000001"));
}

TEST_F(StatementsTest, CaseFoldingAndComments)
{
    // A semicolon inside quotes does not start a comment, so y gets 3B, the code of the semicolon.
    // Folding by /c- spares quoted text and comments: 'a' stays 61 and does not become 41.
    auto err = assemble("x equ 'a' ; comment ; 'quoted'\ny equ \";\"\n  end\n", {"/c-"});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, std::vector<std::string>{});
    auto lst = listing("t.LST");
    EXPECT_TRUE(contains(lst, "X                                 00000061"));
    EXPECT_TRUE(contains(lst, "Y                                 0000003B"));
    EXPECT_TRUE(contains(lst, "  00000061            00001 X EQU 'a' ; comment ; 'quoted'"));
    // Tabs expand to the next stop of /t.
    assemble("\tEND\n", {"/t4"});
    // With stops every four columns the leading tab becomes four blanks, after the one blank that
    // follows the line number.
    EXPECT_TRUE(contains(listing("t.LST"), std::string(22, ' ') + "00001     END"));
}

TEST_F(StatementsTest, IncludeFiles)
{
    mkdir((dir + "/inc").c_str(), 0755);
    // The chain runs i1 to i6, one file deeper each time. Five levels are allowed, so the include
    // of i6 inside i5 is the one refused.
    write("inc/i1.asm", "  include \"i2.asm\"\n");   // found beside the main source
    write("i2.asm", "  include <i3>\n");
    write("i3.ASM", "  include i4\nI3 EQU 3\n");
    write("i4.asm", "  include i5\n");
    write("i5.asm", "  include i6\nI5 EQU 5\n");
    write("i6.asm", "I6 EQU 6\n");
    auto err = assemble("  include \"inc/i1.asm\"\n  include \"inc/i2.asm\"\n  include \"nofile\"\n  END\n");
    // The first error carries its line in i5.asm, the other two their lines in t.asm. A name
    // without an extension is reported with .ASM added.
    EXPECT_EQ(err, (std::vector<std::string>{
                       "Error[138] 1 : Include files nested too deep",
                       "Error[105] 2 : Cannot open file (Include File \"inc/i2.asm\" not found)",
                       "Error[105] 3 : Cannot open file (Include File \"nofile.ASM\" not found)",
                   }));
    // errorLines() drops the path, so the raw file is searched to see which source the error is
    // charged to.
    EXPECT_NE(read("t.ERR").find(upper(dir) + "/I5.ASM 1 : Include files nested too deep"), std::string::npos);
    auto lst = listing("t.LST");
    EXPECT_TRUE(contains(lst, "I3                                00000003"));
    // I5 is defined after the refused include, which shows that the rest of that file is still
    // assembled.
    EXPECT_TRUE(contains(lst, "I5                                00000005"));
    EXPECT_FALSE(contains(lst, "I6                                00000006"));
}

TEST_F(StatementsTest, CrossReferenceFile)
{
    mkdir((dir + "/d").c_str(), 0755);
    write("d/defs.inc", "K EQU 1\n");
    assemble("  include \"d/defs.inc\"\nA EQU K\nlab\nB EQU lab + A + lab\n  END\n", {"/x"});
    ASSERT_EQ(status, 0);
    std::vector<std::string> x;
    std::stringstream ss(read("t.XRF"));
    std::string line;
    while (std::getline(ss, line))
        x.push_back(line);
    ASSERT_GT(x.size(), 7u);
    EXPECT_EQ(x[0].substr(0, 11), "KVASM 5.1  ");
    EXPECT_NE(x[0].find("PAGE  1"), std::string::npos);
    EXPECT_EQ(x[2], std::string(26, ' ') + "KVASM Cross Reference File");
    EXPECT_EQ(x[4], "LABEL" + std::string(27, ' ') + " TYPE FILE NAME                  SOURCE FILE REFERENCES");
    EXPECT_EQ(x[5], "-----" + std::string(27, ' ') + " ---- ---------                  ----------------------");
    // The name is padded to 33 characters; a blank, the type and three blanks bring the file name
    // to column 38, counted from 0. A symbol's further files leave those 38 columns blank, as for
    // K below.
    auto row = [](std::string name, char type) {
        name.resize(33, ' ');
        return name + " " + type + "   ";
    };
    std::string file = "T.ASM" + std::string(28, ' ');
    // Files in number order, each reference right-aligned in six columns.
    EXPECT_EQ(x[7], row("A", 'C') + file + "    2*    4.");
    EXPECT_EQ(x[8], row("B", 'C') + file + "    4*");
    EXPECT_EQ(x[9], row("K", 'C') + file + "    2.");
    EXPECT_EQ(x[10], std::string(38, ' ') + "DEFS.INC" + std::string(25, ' ') + "    1*");
    EXPECT_EQ(x[11], row("__9R6416", 'V') + file + "    0*");
    EXPECT_EQ(x[12], row("lab", 'A') + file + "    3*    4.");
    std::vector<std::string> legend(x.end() - 12, x.end());
    EXPECT_EQ(legend, (std::vector<std::string>{"", "", "LABEL TYPES", "-----------", "A  Address ", "C  Constant",
                                                "E  External", "M  Macro   ", "S  Segment ", "U  Unknown ",
                                                "V  Variable", "X  Other   "}));
}

}  // namespace

namespace {

TEST_F(StatementsTest, ProcessorDirective)
{
    // Without /p the first directive sets the processor, and the second replaces it with only a
    // warning. The third is refused with error 130, and the last names no known device.
    write("p.asm", "  PROCESSOR 9R6416\n  PROCESSOR Tavo9R123\n  PROCESSOR 9L025\n  PROCESSOR NOPART\n  END\n");
    EXPECT_EQ(run({"p.asm"}).status, 1);
    auto lst = listing("p.LST");
    EXPECT_TRUE(contains(lst, "Warning[223]: Redefining processor."));
    EXPECT_TRUE(contains(lst, "Error[130]  : Processor type previously defined"));
    EXPECT_TRUE(contains(lst, "Error[132]  : Unknown processor (NOPART)"));
    EXPECT_TRUE(contains(lst, "__9R123                           00000001"));
    // With /p the directive only checks.
    write("q.asm", "  PROCESSOR tavo9r6416\n  PROCESSOR 9R123\n  END\n");
    // Naming another device than /p is only a warning, so the run succeeds and that device's
    // symbol is not defined.
    EXPECT_EQ(run({"q.asm", "/p9R6416"}).status, 0);
    auto q = listing("q.LST");
    EXPECT_TRUE(contains(q, "Warning[215]: Processor superseded by command line.  Verify processor symbol."));
    EXPECT_FALSE(contains(q, "__9R123                           00000001"));
}

}  // namespace

namespace {

// A file included twice has two register entries; in pass 2 both
// inclusions use the first, so their error lines name the same file.
TEST_F(StatementsTest, FileIncludedTwiceKeepsItsFirstRecord)
{
    write("x.inc", "Z EQU NOWHERE\n");
    auto err = assemble("  include x.inc\n  include x.inc\n  END\n");
    EXPECT_EQ(err, (std::vector<std::string>{"Error[113] 1 : Symbol not previously defined (NOWHERE)",
                                             "Error[113] 1 : Symbol not previously defined (NOWHERE)"}));
    std::string e = read("t.ERR");
    std::string xinc = upper(dir) + "/X.INC 1 :";
    EXPECT_NE(e.find(xinc), std::string::npos);
    // The search restarts one character past the first hit, so it succeeds only if the path is
    // there twice.
    EXPECT_NE(e.find(xinc, e.find(xinc) + 1), std::string::npos);
}

TEST_F(StatementsTest, ConsoleNamesWriteNoFile)
{
    assemble("  END\n", {"/eCON", "/lcon:"});
    EXPECT_EQ(status, 0);
    // Neither t.ERR nor t.LST appears: CON is recognised in either case and with or without the
    // colon.
    EXPECT_EQ(entries(), (std::vector<std::string>{"t.COD", "t.HEX", "t.asm", "tmp"}));
}

// User diagnostics: ERROR and MESSG texts, ERRORLEVEL masks and levels.
TEST_F(StatementsTest, UserDiagnosticsAndErrorLevel)
{
    auto err = assemble("        MESSG \"hello\"\n        ERRORLEVEL -302\n        MOVFF 0x1000,0x10\n"
                        "        ERRORLEVEL -113\n        ERRORLEVEL -399\n        ERRORLEVEL 3\n"
                        "        ERROR \"bad thing\"\n        ERRORLEVEL +302,\n        MOVFF 0x1000,0x10\n        END\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, (std::vector<std::string>{
                       "Message[301] 1 : MESSAGE: (hello)",
                       "Warning[222] 4 : Error messages cannot be disabled.",
                       "Warning[221] 5 : Invalid message number (399)",
                       "Error[124] 6 : Illegal argument (expected 0, 1, 2, or +|-<message number>)",
                       "Error[101] 7 : ERROR: (bad thing)",
                       "Warning[210] 8 : Extra \",\"",
                       "Message[302] 9 : Register in operand not in bank 0.  Ensure that bank bits are correct.",
                   }));
    // The suppressed message 302 counts in the summary.
    EXPECT_TRUE(contains(listing("t.LST"), "Messages :     2 reported,     1 suppressed"));
    // A level given on the command line wins.
    err = assemble("        ERRORLEVEL 1\n        END\n", {"/w0"});
    EXPECT_EQ(err, (std::vector<std::string>{"Message[308] 1 : Warning level superseded by command line value. (0)"}));
}

}  // namespace
