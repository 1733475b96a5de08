// Command-line text splitting, processor selection and word truncation.
#include "AsmInit.h"

#include "AsmState_test.h"
#include "Assembly.h"
#include "Emit.h"
#include "SymTab.h"
#include "ToolBox.h"

using namespace kvasm;

namespace {

// Checks the start of a run against a whole assembler state, reached through a(). Two of the tests
// select real parts, because the address unit and the word width follow from the family.
// ClearFamily has to come before a part of another family, since an earlier selection makes
// SelectProcessor return -1. Clearing the diagnostics after such a change leaves only the reports
// of the step under test.
class AsmInitTest : public AsmStateTest {};

TEST_F(AsmInitTest, CommandLineTextSplitsAtBlanksOutsideQuotes)
{
    // A quote in the middle of a token protects its blank, and a closing quote ends the token, so
    // the x right after it stands alone.
    EXPECT_EQ(SplitCommandLine("  prog\tt.asm  /e\"my errs.err\" \"a b.asm\"x /q "),
              (std::vector<std::string>{"prog", "t.asm", "/e\"my errs.err\"", "\"a b.asm\"", "x", "/q"}));
    EXPECT_EQ(SplitCommandLine(""), std::vector<std::string>{});
    // A command line longer than 255 characters is read whole.
    std::string longName(300, 'n');
    EXPECT_EQ(SplitCommandLine("prog " + longName).back(), longName);
}

TEST_F(AsmInitTest, ProcessorSelection)
{
    EXPECT_EQ(a().SelectProcessor("tavo9r6416", 32), 1);
    EXPECT_EQ(a().ctx.device.ProcessorName, "9R6416");
    EXPECT_EQ(a().ctx.device.Family, KD_FAMILY_RUSK);
    EXPECT_EQ(a().ctx.device.AddressUnit, 2);
    EXPECT_EQ(a().ctx.device.AccessSplit, 0x7F);
    EXPECT_EQ(a().ctx.device.AccessRamTop, 0xF80);   // its registers start at 0xF80
    EXPECT_EQ(a().ctx.device.EepromBase, 0xF00000);
    EXPECT_TRUE(a().ctx.device.ExtendedAvailable);
    EXPECT_EQ(a().symbols.SymbolKind("__9R6416"), SYM_VARIABLE);
    // The second selection succeeds with a warning, and the fields of the new device replace the
    // old ones.
    EXPECT_EQ(a().SelectProcessor("9R123", 32), 1);   // same family: accepted
    EXPECT_NE(onlyDiagnostic().find("Redefining processor."), std::string::npos);
    EXPECT_TRUE(a().ctx.device.LfsrErrata);
    EXPECT_EQ(a().SelectProcessor("9L025", 32), -1);   // another family: nothing changes
    EXPECT_EQ(a().ctx.device.Family, KD_FAMILY_RUSK);
    EXPECT_EQ(a().SelectProcessor("NOPART", 32), 0);
    a().ctx.device.ClearFamily();
    diagnostics.clear();
    // The trailing x marks the part as generic; the lower-case name shows that the case is folded
    // first.
    EXPECT_EQ(a().SelectProcessor("9lxx", 32), 1);
    EXPECT_TRUE(a().ctx.device.Generic);
    EXPECT_EQ(a().ctx.device.AddressUnit, 1);
    EXPECT_EQ(a().ctx.device.EepromBase, 0x2100);
    a().ctx.device.ClearFamily();
    EXPECT_EQ(a().SelectProcessor("Rusk", 32), 1);
    EXPECT_TRUE(a().ctx.device.GenericRusk);
}

TEST_F(AsmInitTest, RadixAndHexFormatNames)
{
    struct Case {
        const char *name;
        bool ok;
        // The code expected after the call, accepted or not. A refused name must leave the radix
        // alone, so the last two rows expect the 2 set by "octal"; the order of the rows matters.
        uint8_t radix;
    } radixes[] = {{"d", true, 0}, {"Decimal", true, 0}, {"HEX", true, 1}, {"o", true, 2},
                   {"octal", true, 2}, {"=hex", false, 2}, {"bin", false, 2}};
    for (const Case &c : radixes) {
        EXPECT_EQ(a().ctx.options.SelectRadix(c.name), c.ok) << c.name;
        EXPECT_EQ(a().ctx.options.Radix, c.radix) << c.name;
    }
    struct Format {
        const char *name;
        uint8_t code;
    } formats[] = {{"INHX8M", 2}, {"intel", 2}, {"INHX8S", 3}, {"INHX16", 5}, {"INHX32", 1}, {"ASCII", 9}, {"S1", 6}};
    for (const Format &f : formats) {
        EXPECT_TRUE(a().ctx.options.SelectHexFormat(f.name)) << f.name;
        EXPECT_EQ(a().ctx.options.HexFormat, f.code) << f.name;
    }
    EXPECT_FALSE(a().ctx.options.SelectHexFormat("INHX99"));
}

TEST_F(AsmInitTest, WordsAreTruncatedToTheFamilysWidth)
{
    // The widths are 12, 14 and 16 bits. 0x1000 needs 13 bits, so a 12-bit part keeps 0 and
    // reports it. Negative values lose their upper bits silently down to a limit: -2047 becomes
    // 0x801, while -2048 becomes 0x800 with a report.
    struct Case {
        const char *part;
        int32_t value;
        uint32_t word;
        const char *report;
    } cases[] = {
        {"9L025", 0x1000, 0x000, "Program word too large.  Truncated to core size. (1000)"},
        {"9L025", -2047, 0x801, ""},
        {"9L025", -2048, 0x800, "(F800)"},
        {"9M02B", 0x3FFF, 0x3FFF, ""},
        {"9M02B", 0x4000, 0x0000, "(4000)"},
        {"9R6416", 0x10000, 0x0000, "(00010000)"},
        {"9R6416", -0x7FFF, 0x8001, ""},
    };
    for (const Case &c : cases) {
        a().ctx.device.ClearFamily();
        // Stops the test on failure, as the expected words mean nothing for another width.
        ASSERT_EQ(a().SelectProcessor(c.part, 32), 1);
        diagnostics.clear();
        EXPECT_EQ(a().emitter.TruncateToWordSize(c.value), c.word) << c.part << " " << c.value;
        std::string d = onlyDiagnostic();
        // A row without a report text expects that no diagnostic was made at all.
        if (*c.report)
            EXPECT_NE(d.find(c.report), std::string::npos) << d;
        else
            EXPECT_EQ(d, "");
    }
    a().ctx.device.ClearFamily();
    EXPECT_EQ(a().emitter.TruncateToWordSize(0x123456), 0x123456u);   // no processor: unchanged
}

}  // namespace
