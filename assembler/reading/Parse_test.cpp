// Expression evaluator: notations, radixes, operators, grouping, wrap-around
// arithmetic and the errors of each.
#include "Parse.h"

#include <climits>

#include "AsmState_test.h"
#include "SymTab.h"

using namespace kvasm;

namespace {

// Feeds expression texts to the evaluator and checks both the value and the report each one
// leaves. A table drives most checks, with a radix for each row; two further tests first set up
// symbols, the location counter or pass one. The evaluations of one test share the state behind
// a(), so a radix, symbol or device setting stays until it is changed. eval() empties the
// diagnostics before each run, so a report belongs to the text just evaluated.
class ParseTest : public AsmStateTest {
protected:
    // Value of `text`; `diagnostic` receives the only report, if any.
    int32_t eval(const std::string &text, std::string &diagnostic)
    {
        diagnostics.clear();
        // The length limit of 200 is longer than each text used here, so it plays no part in the
        // results.
        int32_t v = a().eval.EvaluateExpression(text, 200, false);
        diagnostic = onlyDiagnostic();
        return v;
    }
};

// The value is unsigned so that wrapped results such as 0x80000000 can be written plainly. It is
// checked in rows with a report too, since some errors still give a value: "1F" in decimal is 1.
struct Case {
    const char *name;
    uint8_t radix;   // 0 decimal, 1 hexadecimal, 2 octal
    const char *text;
    uint32_t value;
    const char *report;   // part of the only diagnostic; "" for none
};

// The radix decides how a suffix reads: "10b" is 0x10B in hexadecimal but binary 2 in decimal.
// Shift counts are taken modulo 32, so 1 << 33 is 1 << 1, and a negative count turns the shift
// round: 1 >> -4 is 1 << 4, or 16. "1 || 0 && 1 == 2" gives 1 only because == binds first and ||
// last; strictly left to right it would be 0. In hexadecimal, 10000 * 10000 is 0x100000000, which
// wraps to 0.
const Case kCases[] = {
    {"suffix_b_in_hex_is_a_digit", 1, "10b", 0x10B, ""},
    {"suffix_b_in_decimal_is_binary", 0, "10b", 2, ""},
    {"suffix_d_in_octal_is_decimal", 2, "19d", 19, ""},
    {"suffix_h_in_every_radix", 0, "10h", 16, ""},
    {"dot_decimal_in_hex", 1, ".10", 10, ""},
    {"zero_x", 0, "0x1f", 31, ""},
    {"quoted_hex", 0, "H'1F'", 31, ""},
    {"quoted_binary", 1, "b'101'", 5, ""},
    {"quoted_octal", 1, "Q'17'", 15, ""},
    {"octal_suffix", 0, "17o", 15, ""},
    {"backslash_octal", 0, "\\17", 15, ""},
    {"plain_radix_octal", 2, "17", 15, ""},
    {"bad_decimal_digit", 0, "1F", 1, "Illegal digit (F in decimal)"},
    {"char_single_quotes", 0, "'A'", 65, ""},
    {"char_A_prefix", 0, "A'A'", 65, ""},
    {"char_double_quotes", 0, "\"a\"", 97, ""},
    {"char_escape_n", 0, "'\\n'", 10, ""},
    {"char_octal_escape", 0, "'\\101'", 65, ""},
    {"char_hex_escape", 0, "'\\x41'", 65, ""},
    {"char_two_characters", 0, "'AB'", 0, "Illegal argument (expected single character)"},
    {"char_bad_escape", 0, "'\\12'", 0, "Illegal character (\\)"},
    {"char_missing_quote", 0, "'A", 65, "Missing quote"},
    {"shift_count_modulo_32", 0, "1 << 33", 2, ""},
    {"shift_right_is_logical", 0, "-16 >> 1", 0x7FFFFFF8, ""},
    {"negative_shift_reverses", 0, "1 << -1", 0, ""},
    {"negative_right_shift", 0, "1 >> -4", 16, ""},
    {"precedence_mul_over_add", 0, "2 + 3 * 4", 14, ""},
    {"precedence_left_group", 0, "2 * 3 + 4", 10, ""},
    {"root_precedence_grouping", 0, "1 || 0 && 1 == 2", 1, ""},
    {"parentheses", 0, "(2 + 3) * 4", 20, ""},
    {"nested_parentheses", 0, "((1+2)*(3+4))", 21, ""},
    {"unary_minus", 0, "-5", static_cast<uint32_t>(-5), ""},
    {"unary_after_paren", 0, "(-5) + 1", static_cast<uint32_t>(-4), ""},
    {"minus_blank_at_start", 0, "- 5", 0, "Missing argument(s)"},
    {"complement_and_not", 0, "~0 + !0", 0, ""},
    {"comparisons_signed", 0, "-1 < 1", 1, ""},
    {"logical_and_skips_division", 0, "0 && (1/0)", 0, ""},
    {"logical_or_skips_division", 0, "1 || (1/0)", 1, ""},
    {"division_by_zero", 0, "5 / 0", 0, "Divide by zero"},
    {"modulo_by_zero", 0, "5 % 0", 0, "Divide by zero"},
    {"signed_division_truncates", 0, "-7 / 2", static_cast<uint32_t>(-3), ""},
    {"signed_modulo", 0, "-7 % 2", static_cast<uint32_t>(-1), ""},
    {"int_min_divided_by_minus_one", 1, "80000000 / -1", 0x80000000u, ""},
    {"int_min_modulo_minus_one", 1, "80000000 % -1", 0, ""},
    {"addition_wraps", 1, "7FFFFFFF + 1", 0x80000000u, ""},
    {"multiplication_wraps", 1, "10000 * 10000", 0, ""},
    {"subtraction_wraps", 1, "80000000 - 1", 0x7FFFFFFF, ""},
    {"shift_out_the_top", 1, "0FFFFFFFF << .31", 0x80000000u, ""},
    {"high_byte", 1, "HIGH 1234", 0x12, ""},
    {"high_of_large_value", 1, "high 123456", 0x34, "Operand of HIGH operator was larger than H'FFFF'."},
    {"upper_byte", 1, "UPPER 123456", 0x12, ""},
    {"low_byte", 1, "LOW 1234", 0x34, ""},
    {"bitwise", 1, "0F0 & 3C | 1 ^ 3", 0x32, ""},
    {"missing_operator", 0, "1 2", 0, "Missing operator"},
    {"trailing_operator", 0, "1 +", 0, "Missing argument(s)"},
    {"unmatched_open", 0, "(1 + 2", 0, "Unmatched ("},
    {"unmatched_close", 0, "1 + 2)", 0, "Unmatched )"},
    {"empty_group", 0, "()", 0, "Illegal argument"},
    {"illegal_character", 0, "1 = 2", 0, "Illegal character (=)"},
    {"undefined_symbol", 0, "NOWHERE + 1", 1, "Symbol not previously defined (NOWHERE)"},
    {"section_operator_needs_object_mode", 0, "SCNSZ_LOW x", 0, "Illegal argument"},
    {"dot_without_digit", 0, ".x", 0, "Illegal digit"},
};

TEST_F(ParseTest, ValuesAndReports)
{
    for (const Case &c : kCases) {
        // Set for each row, since the previous row's radix would otherwise still hold.
        a().ctx.options.Radix = c.radix;
        std::string report;
        EXPECT_EQ(static_cast<uint32_t>(eval(c.text, report)), c.value) << c.name;
        // A row with an empty report demands silence, not just the right value. The name is
        // printed because all rows run in one test and a failure does not stop the loop.
        if (*c.report)
            EXPECT_NE(report.find(c.report), std::string::npos) << c.name << ": " << report;
        else
            EXPECT_EQ(report, "") << c.name;
    }
}

TEST_F(ParseTest, SymbolsAndLocation)
{
    a().ctx.options.Radix = 0;
    a().symbols.DefineSymbol("COUNT", SYM_CONSTANT, 7);
    a().symbols.DefineSymbol("V", SYM_VARIABLE, 3);
    // The bare name L finds this symbol outside any macro expansion, so the 0 in the prefix
    // matters.
    a().symbols.DefineSymbol("_0L", SYM_LABEL, 9);
    std::string report;
    EXPECT_EQ(eval("COUNT * V + 1", report), 22);
    EXPECT_EQ(report, "");
    EXPECT_EQ(eval("L", report), 9);   // a LOCAL name made outside any expansion
    a().ctx.device.AddressUnit = 1;
    a().ctx.run.LocationCounter = 0x20;
    // With an address unit of 1 the counter 0x20 reads as 0x10, and adding 1 gives 0x11; with a
    // unit of 2 it reads unchanged.
    EXPECT_EQ(eval("$ + 1", report), 0x11);
    a().ctx.device.AddressUnit = 2;
    EXPECT_EQ(eval("$", report), 0x20);
    a().symbols.DefineSymbol("MAC", SYM_MACRO, 1);
    // A macro name is reported as an operand, yet its value still comes back.
    EXPECT_EQ(eval("MAC", report), 1);
    EXPECT_NE(report.find("Invalid label in operand"), std::string::npos);
}

TEST_F(ParseTest, PassOneCountsForwardReferencesAsZero)
{
    // The flag makes the difference: the table's "NOWHERE + 1" is reported without it, while here
    // the unknown name silently counts as 0 and leaves 0 + 2.
    a().ctx.run.Pass1 = true;
    std::string report;
    EXPECT_EQ(eval("LATER + 2", report), 2);
    EXPECT_EQ(report, "");
    EXPECT_EQ(a().ctx.diag.ErrorCount, 0);
}

}  // namespace
