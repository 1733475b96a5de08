// Number texts, scanning, number parsing and range checks.
#include "ToolBox.h"

#include "AsmState_test.h"
#include "RunContext_test.h"

using namespace kvasm;

namespace {

// The utilities with a run record; the names a label may not take with a
// whole run's tables.
class ToolBoxTest : public RunContextTest {};
class ToolBoxInRunTest : public AsmStateTest {};

// Each helper has its own width rule. Hex texts keep only the low digits that fit, so 0x1AB as a
// byte is AB and 0x12345 as a word is 2345.
TEST_F(ToolBoxTest, NumberTexts)
{
    EXPECT_EQ(HexByte(0x1AB), "AB");
    EXPECT_EQ(HexWord(0x12345), "2345");
    EXPECT_EQ(HexLong(0xFFFFFFF8u), "FFFFFFF8");
    EXPECT_EQ(DecimalText(-12), "-12");
    EXPECT_EQ(OctalText(8), "00010");
    // Octal is padded to five digits for 8 but to ten for 0x10000, which needs 17 bits: octal
    // 200000 with four zeros in front.
    EXPECT_EQ(OctalText(0x10000), "0000200000");
    // The second argument is the radix code: 0 decimal, 1 hex, 2 octal. Decimal is not padded,
    // while 300 in hex is 12C padded to four digits.
    EXPECT_EQ(RadixText(300, 0), "300");
    EXPECT_EQ(RadixText(300, 1), "012C");
    EXPECT_EQ(RadixText(8, 2), "00010");
    EXPECT_EQ(FillText('x', 3), "xxx");
    // A negative count gives an empty text, so a caller may pass a computed width that went below
    // zero.
    EXPECT_EQ(FillText('x', -1), "");
}

TEST_F(ToolBoxTest, Scanning)
{
    // The result is the index of the closing quote. The escaped quote at index 3 is passed over
    // and the one at index 5 closes.
    EXPECT_EQ(MatchQuote("'a\\'b'", 0), 5u);
    EXPECT_EQ(MatchQuote("'a\\\\'b", 0), 4u);   // two backslashes: the quote closes
    // With no closing quote the result is the length of the text, here 5, which a caller has to
    // tell from a real index.
    EXPECT_EQ(MatchQuote("'ab\\'", 0), 5u);     // escaped quote at the end: not closed
    // The parenthesis inside double quotes at index 6 does not count, so the outer pair closes at
    // index 8.
    EXPECT_EQ(MatchParen("(a(b)\")\")x", 0), 8u);
    // An open pair also gives the text length, 4.
    EXPECT_EQ(MatchParen("((a)", 0), 4u);
    std::string s = "  a , b";
    size_t pos = 0;
    EXPECT_EQ(NextField(s, pos, ","), "a");
    // The position ends just after the comma at index 4, so the next call starts at the blank
    // before b.
    EXPECT_EQ(pos, 5u);
    EXPECT_EQ(NextField(s, pos, ","), "b");
    pos = 0;
    // FIELD_PARENS keeps a comma inside parentheses from ending the field; without it the field
    // would stop after "f(a".
    EXPECT_EQ(NextField("f(a,b), c", pos, ",", FIELD_PARENS), "f(a,b)");
    std::string first, rest;
    SplitOperands(" x , y, z", first, 32, rest, 200);
    EXPECT_EQ(first, "x");
    // Only the first comma splits; later ones stay in the rest for a further split.
    EXPECT_EQ(rest, "y, z");
    EXPECT_EQ(UpperCaseOutsideQuotes("mov 'a;b' \"c\" d", 15), "MOV 'a;b' \"c\" D");
    EXPECT_EQ(TrimBlanks(" \t a b\t "), "a b");
}

TEST_F(ToolBoxInRunTest, SymbolNames)
{
    // The mode decides about some reserved words: "low" is a valid name in mode 0 but not in mode
    // 1. "Page" is refused whatever its case, and "END" passes because directive names are refused
    // only when a label is defined.
    struct Case {
        const char *name;
        int mode;
        bool valid;
    } cases[] = {
        {"abc", 0, true},   {"_x1", 1, true},   {"?a@b", 0, true}, {"1abc", 0, false}, {"high", 0, false},
        {"Page", 0, false}, {"low", 0, true},   {"low", 1, false}, {"END", 0, true},  {"a-b", 0, false},
        {"", 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsValidSymbolName(c.name, c.mode), c.valid) << c.name << " mode " << c.mode;
    // A label may not take the name of a directive or of a mnemonic of the
    // selected family; a #define name may.
    ASSERT_EQ(a().SelectProcessor("9R6416", 32), 1);
    diagnostics.clear();
    for (const char *name : {"END", "cblock", "movlw"}) {
        // The mnemonic movlw is refused only because a processor of its family was selected above.
        a().symbols.DefineSymbol(name, SYM_LABEL, 0);
        EXPECT_NE(onlyDiagnostic().find("Illegal label (" + std::string(name) + ")"), std::string::npos) << name;
    }
    a().symbols.DefineSymbol("END", SYM_DEFINE, 1);
    EXPECT_EQ(onlyDiagnostic(), "");
    EXPECT_TRUE(IsAssignmentOp("<<="));
    EXPECT_FALSE(IsAssignmentOp("=="));
    // A larger number binds tighter, and 0 is a real precedence, so -1 marks a text that has none.
    EXPECT_EQ(OperatorPrecedence("%"), 7);
    EXPECT_EQ(OperatorPrecedence("!="), 4);
    EXPECT_EQ(OperatorPrecedence("||"), 0);
    EXPECT_EQ(OperatorPrecedence("="), -1);
}

TEST_F(ToolBoxTest, DigitStringsReportBadDigits)
{
    // A bad digit is reported and skipped, not counted as zero: 1021 reads as 101, which is 5,
    // where a zero in its place would give 9.
    EXPECT_EQ(BinaryValue(ctx.diag, "1021"), 5);
    EXPECT_NE(onlyDiagnostic().find("Illegal digit (2 in binary)"), std::string::npos);
    EXPECT_EQ(HexValue(ctx.diag, "1g"), 1);
    EXPECT_NE(onlyDiagnostic().find("(g in hexidecimal)"), std::string::npos);
    EXPECT_EQ(OctalValue(ctx.diag, "777"), 511);
    EXPECT_EQ(DecimalValue(ctx.diag, "4294967297"), 1);   // wraps at 32 bits
    EXPECT_EQ(onlyDiagnostic(), "");
    EXPECT_EQ(EscapeChar(ctx.diag, 'n'), 10);
    EXPECT_EQ(EscapeChar(ctx.diag, '\\'), '\\');
    // An unknown escape gives 0 together with its report.
    EXPECT_EQ(EscapeChar(ctx.diag, 'q'), 0);
    EXPECT_NE(onlyDiagnostic().find("Illegal digit (q)"), std::string::npos);
}

TEST_F(ToolBoxTest, RangeChecksMaskAndReportAtThreeLevels)
{
    // Radix 0 is decimal, which the limits in the expected report text rely on.
    ctx.options.Radix = 0;
    int32_t v = 300;
    ctx.diag.CheckRange(v, 0, 255);
    // An out-of-range value is masked, not clamped: 300 is 0x12C, and its low eight bits are 0x2C,
    // or 44.
    EXPECT_EQ(v, 44);
    EXPECT_NE(onlyDiagnostic().find("Argument out of range (300 not between 0 and 255)"), std::string::npos);
    v = -1;
    ctx.diag.CheckRangeWarning(v, 0, 7);
    EXPECT_EQ(v, 7);
    EXPECT_NE(onlyDiagnostic().find("Warning[202]"), std::string::npos);
    v = 0x1FF;
    ctx.diag.CheckRangeMessage(v, 0, 0x7F);
    EXPECT_EQ(v, 0xFF & 0x7F);
    EXPECT_NE(onlyDiagnostic().find("Message[302]"), std::string::npos);
    v = 5;
    EXPECT_TRUE(InRangeOrMask(v, 0, 7));
    EXPECT_EQ(NextPowerOfTwo(0), 1);
    // The result is a run of one bits that covers the argument: 256 needs nine bits, so 511. Zero
    // still gives one bit.
    EXPECT_EQ(NextPowerOfTwo(256), 511);
    EXPECT_TRUE(ParseOnOff(ctx.diag, "on"));
    EXPECT_FALSE(ParseOnOff(ctx.diag, "OFF"));
    // An unknown word is reported and then counts as ON.
    EXPECT_TRUE(ParseOnOff(ctx.diag, "maybe"));
    EXPECT_NE(onlyDiagnostic().find("Expected (\"ON\" or \"OFF\", got \"maybe\")"), std::string::npos);
}

TEST_F(ToolBoxTest, FileNames)
{
    // Both slashes end a directory, only the last dot starts the extension, and a dot inside a
    // directory name does not count.
    struct Case {
        const char *path, *dir, *base, *ext;
    } cases[] = {
        {"a.v2.asm", "", "a.v2", ".asm"},
        {"/tmp/x/y.asm", "/tmp/x/", "y", ".asm"},
        {"c:\\src\\t.ASM", "c:\\src\\", "t", ".ASM"},
        {"sub/noext", "sub/", "noext", ""},
        {"d.dir/file", "d.dir/", "file", ""},
    };
    for (const Case &c : cases) {
        std::string d, b, e;
        SplitFileName(c.path, d, b, e);
        EXPECT_EQ(d, c.dir) << c.path;
        EXPECT_EQ(b, c.base) << c.path;
        EXPECT_EQ(e, c.ext) << c.path;
    }
    EXPECT_TRUE(HasNoExtension("x"));
    // A trailing dot alone already counts as an extension.
    EXPECT_FALSE(HasNoExtension("x."));
    EXPECT_EQ(FileNamePart("a/b\\c.asm"), "c.asm");
    EXPECT_EQ(DateText(ctx.run.Start).size(), 7u);
}

}  // namespace
