// Runs of kvasmwin on sources with macros, LOCAL names, #define texts with
// parameters, WHILE loops and conditional assembly, including the nesting
// limits and unbalanced blocks, which must end as errors and never hang.
#include "AsmRun_test.h"

namespace {

class MacroTest : public AsmRunTest {
protected:
    // Assembles `source` as t.asm for `processor`; returns the error lines.
    std::vector<std::string> assemble(const std::string &source, std::vector<std::string> extra = {},
                                      const std::string &processor = "9M02B")
    {
        write("t.asm", source);
        std::vector<std::string> args{"t.asm", "/p" + processor};
        args.insert(args.end(), extra.begin(), extra.end());
        status = run(args).status;
        return errorLines("t.ERR");
    }
    // The listing without its page headers (the first six lines).
    std::vector<std::string> body()
    {
        auto lst = listing("t.LST");
        return std::vector<std::string>(lst.begin() + std::min<size_t>(6, lst.size()), lst.end());
    }
    int status = -1;
};

TEST_F(MacroTest, NestedMacrosWithLocalLabelsAndExitm)
{
    auto err = assemble("inner   MACRO x\n"
                        "        LOCAL L\n"
                        "        GOTO L\n"
                        "L       DW x\n"
                        "        ENDM\n"
                        "outer   MACRO y\n"
                        "        LOCAL M\n"
                        "M       inner M\n"
                        "        IF y > 1\n"
                        "        EXITM\n"
                        "        ENDIF\n"
                        "        DW 0x77\n"
                        "        ENDM\n"
                        "        outer 1\n"
                        "        outer 2\n"
                        "        DW 0x55\n"
                        "        END\n",
                        {"/x+"});
    EXPECT_EQ(err, std::vector<std::string>{});
    EXPECT_EQ(status, 0);
    auto lst = body();
    // The call from the source lists with its number, its expansion with M;
    // a call inside an expansion is an expansion line. The second outer
    // stops at EXITM inside its IF, and the IF level ends with it.
    std::vector<std::string> expected = {
        "                      00014         outer 1",
        "                          M         LOCAL M",
        "0000                      M M       inner M",
        "                          M         LOCAL L",
        "0000   2801               M         GOTO L",
        "0001   0000               M L       DW _1M",
        "                          M         IF 1 > 1",
        "                          M         EXITM",
        "                          M         ENDIF",
        "0002   0077               M         DW 0x77",
        "                      00015         outer 2",
        "                          M         LOCAL M",
        "0003                      M M       inner M",
        "                          M         LOCAL L",
        "0003   2804               M         GOTO L",
        "0004   0003               M L       DW _3M",
        "                          M         IF 2 > 1",
        "                          M         EXITM",
        "0005   0055           00016         DW 0x55",
    };
    auto first = std::find(lst.begin(), lst.end(), expected[0]);
    ASSERT_NE(first, lst.end());
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(std::min<size_t>(
                                                          expected.size(), static_cast<size_t>(lst.end() - first)))),
              expected);
    // The expansions' LOCAL names are in the cross-reference file only.
    std::string xrf = read("t.XRF");
    for (const char *name : {"_1M ", "_2L ", "_3M ", "_4L "})
        EXPECT_NE(xrf.find(std::string("\n") + name), std::string::npos) << name;
    for (const std::string &l : lst)
        for (const char *name : {"_1M", "_2L", "_3M", "_4L"})
            EXPECT_NE(l.rfind(name, 0), 0u) << l;
}

TEST_F(MacroTest, ArgumentsCountsAndDefinitionErrors)
{
    auto err = assemble("two     MACRO a, b\n"
                        "        DW a\n"
                        "        ENDM\n"
                        "        two 1\n"          // 128, parameters stay unreplaced
                        "        two 1, 2, 3\n"    // 127
                        "        two \"x,y\", 2\n"  // a comma inside quotes splits nothing
                        "lab     MACRO\n"
                        "x       ENDM\n"            // not the end: a label stands before it
                        "        ENDM\n"
                        "two     MACRO\n"           // 136
                        "        ENDM\n"
                        "        MACRO\n"           // 135
                        "        ENDM\n"            // 145
                        "        EXITM\n"           // 146
                        "        two MACRO\n"       // 136: redefinition through a call
                        "        END\n");
    EXPECT_EQ(err, (std::vector<std::string>{
                       "Error[128] 4 : Missing argument(s)",
                       "Error[113] 2 : Symbol not previously defined (a)",
                       "Error[127] 5 : Too many arguments",
                       "Error[113] 2 : Symbol not previously defined (a)",
                       "Message[303] 2 : Program word too large.  Truncated to core size. (782C)",
                       "Message[303] 2 : Program word too large.  Truncated to core size. (7900)",
                       "Warning[206] 10 : Found call to macro in column 1. (two)",
                       "Error[136] 10 : Duplicate macro name (two)",
                       "Error[145] 11 : Unmatched ENDM",
                       "Error[135] 12 : Macro name missing",
                       "Error[145] 13 : Unmatched ENDM",
                       "Error[146] 14 : Unmatched EXITM",
                       "Error[136] 15 : Duplicate macro name (two)",
                   }));
}

TEST_F(MacroTest, RecursionStopsAtSixteenLevels)
{
    auto err = assemble("rec     MACRO n\n"
                        "        DW n\n"
                        "        rec n+1\n"
                        "        ENDM\n"
                        "        rec 1\n"
                        "        DW 0x99\n"
                        "        END\n");
    EXPECT_EQ(err, (std::vector<std::string>{"Error[137] 3 : Macros nested too deep"}));
    // Each level's argument replaces the outer one's values: sixteen words.
    int words = 0;
    for (const std::string &l : body())
        if (l.find("   M         DW ") != std::string::npos)
            ++words;
    EXPECT_EQ(words, 16);
    EXPECT_TRUE(contains(body(), "0010   0099           00006         DW 0x99"));
    // A macro that calls itself twice: the expansions under way end at the
    // limit, which is reported once, not 2 to the power of 16 times (found
    // by fuzzing).
    err = assemble("rec     MACRO n\n"
                   "        rec n+1\n"
                   "        rec n+1\n"
                   "        ENDM\n"
                   "        rec 1\n"
                   "        DW 0x99\n"
                   "        END\n");
    EXPECT_EQ(err, (std::vector<std::string>{"Error[137] 2 : Macros nested too deep"}));
    EXPECT_TRUE(contains(body(), "0000   0099           00006         DW 0x99"));
}

TEST_F(MacroTest, NoexpandHidesExpansionLines)
{
    assemble("m       MACRO\n        DW 1\n        ENDM\n        NOEXPAND\n        m\n        EXPAND\n"
             "        m\n        END\n");
    auto lst = body();
    EXPECT_TRUE(contains(lst, "                      00005         m"));
    EXPECT_FALSE(contains(lst, "0000   0001               M         DW 1"));
    EXPECT_TRUE(contains(lst, "0001   0001               M         DW 1"));
    // On the command line the setting wins; the directive only reports.
    auto err = assemble("        NOEXPAND\n        END\n", {"/m+"});
    EXPECT_EQ(err, (std::vector<std::string>{"Message[309] 1 : Macro expansion superseded by command line."}));
}

TEST_F(MacroTest, DefinesWithParameters)
{
    auto err = assemble("#define SUM(a, b) a+b+ab\n"
                        "ab      EQU 0x100\n"
                        "        DW SUM(1, 2)\n"     // ab inside the value is no parameter
                        "        DW SUM 3, 4\n"      // without parentheses: the rest of the line
                        "#define PAIR(x, y) x y\n"
                        "        DW PAIR(, 5)\n"     // an empty argument replaces by nothing
                        "        DW SUM(1)\n"        // 128, the value unchanged
                        "#define SUM 9\n"            // 115
                        "#define BAD(x)\n"           // 128: no value
                        "#undefine SUM\n"
                        "#undefine SUM\n"            // 201
                        "        IFDEF LATE\n"       // a #define made later: false in both passes
                        "        DW 0xBAD\n"
                        "        ENDIF\n"
                        "#define LATE 1\n"
                        "        END\n");
    EXPECT_EQ(err, (std::vector<std::string>{
                       "Error[128] 7 : Missing argument(s)",
                       "Error[113] 7 : Symbol not previously defined (a)",
                       "Error[113] 7 : Symbol not previously defined (b)",
                       "Error[115] 8 : Duplicate label (\"SUM\" or redefining symbol that cannot be redefined)",
                       "Error[128] 9 : Missing argument(s)",
                       "Warning[201] 11 : Symbol not previously defined (SUM)",
                   }));
    auto lst = body();
    EXPECT_TRUE(contains(lst, "0000   0103           00003         DW SUM(1, 2)"));
    EXPECT_TRUE(contains(lst, "0001   0107           00004         DW SUM 3, 4"));
    EXPECT_TRUE(contains(lst, "0002   0005           00006         DW PAIR(, 5)"));
    EXPECT_FALSE(contains(lst, "0004   0BAD           00013         DW 0xBAD"));
}

TEST_F(MacroTest, WhileLoops)
{
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += "        NOP\n";
    auto err = assemble("v SET 0\n"
                        "        WHILE v < 3\n"
                        "        DW v\n"
                        "v SET v + 1\n"
                        "        ENDW\n"
                        "        WHILE 0\n"      // never runs: the body is listed once
                        "        DW 0x11\n"
                        "        ENDW\n"
                        "        WHILE 1\n"      // 140 after 256 iterations
                        "        ENDW\n"
                        "        WHILE 0\n" + hundred + "        ENDW\n"
                        "        WHILE 0\n" + hundred + "        NOP\n        ENDW\n"
                        "        DW 0x22\n"
                        "        END\n");
    EXPECT_EQ(err, (std::vector<std::string>{"Error[140] 9 : WHILE must terminate within 256 iterations",
                                             "Error[139] 214 : Maximum of 100 lines inside WHILE-ENDW"}));
    auto lst = body();
    for (const char *line : {"0000   0000           00003         DW v", "0001   0001           00003         DW v",
                             "0002   0002           00003         DW v",
                             "  00000003            00004 v SET v + 1",
                             "                      00007         DW 0x11",
                             "0003   0022           00216         DW 0x22"})
        EXPECT_TRUE(contains(lst, line)) << line;
    // The three iterations list the body lines under their own numbers.
    EXPECT_EQ(std::count(lst.begin(), lst.end(), "                      00005         ENDW"), 1);
}

TEST_F(MacroTest, NestedWhileLoopsAndTheirLimit)
{
    auto err = assemble("i SET 0\n"
                        "        WHILE i < 2\n"
                        "j SET 0\n"
                        "        WHILE j < 2\n"
                        "        DW i * 0x10 + j\n"
                        "j SET j + 1\n"
                        "        ENDW\n"
                        "i SET i + 1\n"
                        "        ENDW\n"
                        "        END\n");
    EXPECT_EQ(err, std::vector<std::string>{});
    auto lst = body();
    int n = 0;
    for (const char *w : {"0000   0000 ", "0001   0001 ", "0002   0010 ", "0003   0011 "})
        for (const std::string &l : lst)
            n += l.rfind(w, 0) == 0;
    EXPECT_EQ(n, 4);
    // Nine loops that run once each: the ninth WHILE is refused.
    std::string deep, ends;
    for (int i = 1; i <= 9; ++i) {
        std::string v = "a" + std::to_string(i);
        deep += v + " SET 0\n        WHILE " + v + " == 0\n" + v + " SET 1\n";
        ends += "        ENDW\n";
    }
    err = assemble(deep + ends + "        END\n");
    EXPECT_EQ(err, (std::vector<std::string>{"Error[141] 26 : WHILEs nested too deep"}));
    EXPECT_EQ(status, 1);
    err = assemble("        WHILE 1\n        NOP\n");
    EXPECT_EQ(err, (std::vector<std::string>{"Error[129] 2 : Expected (ENDW)", "Error[129] 1 : Expected (END)"}));
    // Three loops that never end: the innermost reaches the limit once and
    // the loops around it end with that round, rather than running it
    // 256 times 256 times (found by fuzzing).
    err = assemble("        WHILE 1\n        WHILE 1\n        WHILE 1\n        NOP\n"
                   "        ENDW\n        ENDW\n        ENDW\n        END\n");
    EXPECT_EQ(err, (std::vector<std::string>{"Error[140] 3 : WHILE must terminate within 256 iterations"}));
    EXPECT_EQ(status, 1);
}

TEST_F(MacroTest, Conditionals)
{
    auto err = assemble("        IF 1\n"
                        "        IF 0\n"
                        "        DW 1\n"
                        "        ELSE\n"
                        "        DW 2\n"
                        "        ENDIF\n"
                        "        ELSE\n"
                        "        DW 3\n"
                        "        ENDIF\n"
                        "        IFDEF later\n"      // a label: true in pass 2
                        "v       SET 4\n"
                        "        ENDIF\n"
                        "        IFNDEF nothing\n"
                        "        DW 5\n"
                        "        ENDIF\n"
                        "        IF 0\n"
                        "        ELSE\n"
                        "        ELSE\n"             // 125
                        "        ENDIF\n"
                        "        ENDIF\n"            // 125
                        "        ELSE\n"             // 125
                        "        IFDEF 3x\n"         // 121
                        "later   DW 6\n"
                        "        IF 0\n"
                        "        END\n"              // ends the pass even in a false block
                        "        DW 7\n");
    EXPECT_EQ(err, (std::vector<std::string>{
                       "Error[125] 18 : Illegal condition",
                       "Error[125] 20 : Illegal condition (ENDIF)",
                       "Error[125] 21 : Illegal condition",
                       "Error[121] 22 : Illegal label (3x)",
                       "Warning[212] 25 : Expected (ENDIF)",
                   }));
    auto lst = body();
    for (const char *line : {"0000   0002           00005         DW 2", "  00000004            00011 v       SET 4",
                             "0001   0005           00014         DW 5", "0002   0006           00023 later   DW 6",
                             "                      00003         DW 1", "                      00008         DW 3"})
        EXPECT_TRUE(contains(lst, line)) << line;
    std::string deep, ends;
    for (int i = 0; i < 17; ++i) {
        deep += "        IF 0\n";
        ends += "        ENDIF\n";
    }
    err = assemble(deep + ends + "        END\n");
    EXPECT_TRUE(contains(err, "Error[142] 17 : IFs nested too deep"));
    EXPECT_TRUE(contains(err, "Error[125] 34 : Illegal condition (ENDIF)"));
}

TEST_F(MacroTest, UnbalancedBlocksEndAsErrors)
{
    // An IF left open in a macro ends with the expansion; an IF opened
    // before a loop and closed inside it ends the loop; an IF left open at
    // the end of a loop's body ends the loop instead of nesting deeper on
    // every iteration; an ELSE in the body that turns the level outside the
    // loop false makes it skip its ENDW, which ends the loop too (silently:
    // the rest of that level is skipped).
    auto err = assemble("m       MACRO\n"
                        "        IF 1\n"
                        "        ENDM\n"
                        "        m\n"
                        "        DW 1\n"
                        "        IF 1\n"
                        "        WHILE 1\n"
                        "        ENDIF\n"
                        "        ENDW\n"
                        "        WHILE 1\n"
                        "        IF 0\n"
                        "        ENDW\n"
                        "        DW 2\n"
                        "        IF 1\n"
                        "        WHILE 1\n"
                        "        ELSE\n"
                        "        ENDW\n"
                        "        ENDIF\n"
                        "        DW 3\n"
                        "        END\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, (std::vector<std::string>{
                       "Error[143] 2 : Illegal nesting (ENDM)",
                       "Error[143] 8 : Illegal nesting (ENDIF)",
                       "Error[143] 11 : Illegal nesting (ENDW)",
                   }));
    EXPECT_TRUE(contains(body(), "0001   0002           00013         DW 2"));
    EXPECT_TRUE(contains(body(), "0002   0003           00019         DW 3"));
}

}  // namespace
