// Single-bit tests and enumeration labels compiled from C: a byte ANDed
// with a constant of one set bit, under a truth test or a logical not, is
// one bit-test branch of the `if`; nothing else is emitted for it.
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"

namespace bitmask_tests {

namespace {

const char kDecls[] = "extern near unsigned char x, y; extern unsigned char b; extern near signed char sc;\n";

TEST(BitMaskRules, OneBitConditionsBranchOnTheBit)
{
    // The `if` skips its statement to its label when the condition fails.
    rulestest::check_bodies(kDecls, {
        {"access RAM, 0x80: bit 7", "if (x & 0x80) y = 1;",
         "btfbc x+0,7 ___if_lbl00001; movlw 1; movwf y, 0; ___if_lbl00001:"},
        {"the not of 0x08: branch while bit 3 is set", "if (!(x & 0x08)) y = 1;",
         "btfbs x+0,3 ___if_lbl00001; movlw 1; movwf y, 0; ___if_lbl00001:"},
        {"a double not and a comparison with 0 keep the sense", "if (!!(x & 0x20)) y = 1; if ((x & 4) != 0) y = 2;",
         "btfbc x+0,5 ___if_lbl00001; movlw 1; movwf y, 0; ___if_lbl00001:; "
         "btfbc x+0,2 ___if_lbl00002; movlw 2; movwf y, 0; ___if_lbl00002:"},
        {"banked RAM: BANKSEL first", "if (b & 1) y = 1; if (!(b & 2)) y = 2;",
         "movlb high( b ); btfbc b+0,0 ___if_lbl00001; movlw 1; movwf y, 0; ___if_lbl00001:; "
         "movlb high( b ); btfbs b+0,1 ___if_lbl00002; movlw 2; movwf y, 0; ___if_lbl00002:"},
        {"a frame slot", "unsigned char l; if (l & 4) y = 1; if (!(l & 0x10)) y = 2;",
         "btfbc [1],2 ___if_lbl00001; movlw 1; movwf y, 0; ___if_lbl00001:; "
         "btfbs [1],4 ___if_lbl00002; movlw 2; movwf y, 0; ___if_lbl00002:"},
        {"0x80 of a signed char counts by its low byte", "if (sc & 0x80) y = 1;",
         "btfbc sc+0,7 ___if_lbl00001; movlw 1; movwf y, 0; ___if_lbl00001:"},
        {"two bits set, and OR: not a single-bit test", "if (x & 6) y = 1; if (x | 8) y = 2;",
         "movlw 6; andwf x, 0, 0; bz ___if_lbl00001; movlw 1; movwf y, 0; ___if_lbl00001:; "
         "movlw 8; iorwf x, 0, 0; bz ___if_lbl00002; movlw 2; movwf y, 0; ___if_lbl00002:"},
    });
}

TEST(BitMaskRules, EnumerationLabelsWaitForTheirStatementsFirstInstruction)
{
    const std::string code = rulestest::generate(std::string(kDecls) +
                                                 "void f(void) {\n"
                                                 "__builtin_enum_label(\"at\", 7); y = 1;\n"
                                                 "__builtin_enum_label(\"none\", 8); ;\n"
                                                 "}\n");
    EXPECT_NE(code.find("enum label at7 at line 3"), std::string::npos) << code;
    EXPECT_EQ(code.find("none8"), std::string::npos) << "an empty statement records nothing:\n" << code;
}

} // namespace

} // namespace bitmask_tests
