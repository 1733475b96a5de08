// 16-bit equality, tests and conditional values compiled from C: the code
// of each condition against the rule tables. Locals start at frame slot 1
// (slot 0 holds the caller's FSR2L).
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"

namespace {

struct Case {
    const char *what;
    const char *body; // statements of f
    const char *code; // their code
};

// Access-RAM x, y (16 bits), b, z (8 bits); banked X, Y; pointers p, rp.
const char kDecls[] = "extern near unsigned int x, y; extern near unsigned char b, z;\n"
                      "extern unsigned int X, Y; extern unsigned int *p; extern rom unsigned int *rp;\n";

void check(std::initializer_list<Case> cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(rulestest::body(std::string(kDecls) + "void f(void) { " + c.body + " }"), c.code)
            << c.what << ": " << c.body;
}

TEST(Compare16Rules, EqualityOfTwoOperands)
{
    check({
        {"access RAM: a difference in byte 0 skips past byte 1", "if (x == y) z = 1;",
         "movf y, 0, 0; xorwf x, 0, 0; bnz 3; movf y + 1, 0, 0; xorwf x + 1, 0, 0; bnz ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"not equal branches the other way", "if (x != y) z = 1;",
         "movf y, 0, 0; xorwf x, 0, 0; bnz 3; movf y + 1, 0, 0; xorwf x + 1, 0, 0; bz ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"two banked operands: a BANKSEL before each access", "if (X == Y) z = 1;",
         "movlb high( Y ); movf Y, 0, 1; movlb high( X ); xorwf X, 0, 1; bnz 5; movlb high( Y + 1 ); "
         "movf Y + 1, 0, 1; movlb high( X + 1 ); xorwf X + 1, 0, 1; bnz ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"banked right operand", "if (x == Y) z = 1;",
         "movlb high( Y ); movf Y, 0, 1; xorwf x, 0, 0; bnz 3; movf Y + 1, 0, 1; xorwf x + 1, 0, 0; "
         "bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"banked left operand", "if (X == y) z = 1;",
         "movf y, 0, 0; movlb high( X ); xorwf X, 0, 1; bnz 3; movf y + 1, 0, 0; xorwf X + 1, 0, 1; "
         "bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"two frame slots", "unsigned int l, m; if (l == m) z = 1;",
         "movf 3, 0, 0; xorwf 1, 0, 0; bnz 3; movf 4, 0, 0; xorwf 2, 0, 0; bnz ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"slot and access RAM", "unsigned int l; if (l == x) z = 1;",
         "movf x, 0, 0; xorwf 1, 0, 0; bnz 3; movf x + 1, 0, 0; xorwf 2, 0, 0; bnz ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"access RAM and slot", "unsigned int l; if (x == l) z = 1;",
         "movf 1, 0, 0; xorwf x, 0, 0; bnz 3; movf 2, 0, 0; xorwf x + 1, 0, 0; bnz ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"slot and banked RAM", "unsigned int l; if (l == X) z = 1;",
         "movlb high( X ); movf X, 0, 1; xorwf 1, 0, 0; bnz 3; movf X + 1, 0, 1; xorwf 2, 0, 0; "
         "bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot and FSR0: FSR0 steps back", "unsigned int l; if (l == *p) z = 1;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movf POSTINC0, 0, 0; xorwf 1, 0, 0; bnz 3; "
         "movf POSTDEC0, 0, 0; xorwf 2, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot and program memory: TBLRD*+ then TBLRD*-", "unsigned int l; if (l == *rp) z = 1;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; tblrdpostinc; movf TABLAT, 0, 0; "
         "xorwf 1, 0, 0; bnz 4; tblrdpostdec; movf TABLAT, 0, 0; xorwf 2, 0, 0; bnz ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"zero-extended byte: byte 1 must be 0", "unsigned int l; unsigned char c; if (l == c) z = 1;",
         "movf 3, 0, 0; xorwf 1, 0, 0; bnz 2; movf 2, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"sign-extended byte: 0 or 255 by bit 7", "int l; signed char c; if (l == c) z = 1;",
         "movf 3, 0, 0; xorwf 1, 0, 0; bnz 5; movlw 0; btfbc [slot]+0,7,2; movlw 255; xorwf 2, 0, 0; "
         "bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"sign-extended W", "int l; if (l == (signed char)(b + 1)) z = 1;",
         "incf b, 0, 0; xorwf 1, 0, 0; bnz 5; movlw 0; btfbc [slot]+0,7,2; movlw 255; xorwf 2, 0, 0; "
         "bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"zero-extended W", "unsigned int l; if (l == (unsigned char)(b + 1)) z = 1;",
         "incf b, 0, 0; xorwf 1, 0, 0; bnz 2; movf 2, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
    });
}

TEST(Compare16Rules, EqualityWithConstants)
{
    check({
        {"0x1200: a zero low byte is a MOVF", "if (x == 0x1200) z = 1;",
         "movf x, 0, 0; bnz 3; movlw 18; xorwf x + 1, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"0x0034: a zero high byte is a MOVF", "if (x == 0x0034) z = 1;",
         "movlw 52; xorwf x, 0, 0; bnz 2; movf x + 1, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"0xFFFF in access RAM goes through the banked COMF rule", "if (x == 0xFFFF) z = 1;",
         "movlb high( x ); comf x, 0, 0; bnz 2; comf x + 1, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"0xFFFF banked", "if (X == 0xFFFF) z = 1;",
         "movlb high( X ); comf X, 0, 1; bnz 2; comf X + 1, 0, 1; bnz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"banked against a constant: the general constant rule comes first", "if (X == 0x1234) z = 1;",
         "movlw 52; movlb high( X ); xorwf X, 0, 1; bnz 3; movlw 18; xorwf X + 1, 0, 1; bnz ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"through FSR0", "if (*p == 0x1234) z = 1;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movlw 52; xorwf POSTINC0, 0, 0; bnz 3; "
         "movlw 18; xorwf POSTDEC0, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"0xFFFF in a frame slot", "unsigned int l; if (l == 0xFFFF) z = 1;",
         "comf 1, 0, 0; bnz 2; comf 2, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"frame slot against 0x0500", "unsigned int l; if (l == 0x0500) z = 1;",
         "movf 1, 0, 0; bnz 3; movlw 5; xorwf 2, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
    });
}

TEST(Compare16Rules, TestsAndMasks)
{
    check({
        {"test of access RAM", "if (x) z = 1;",
         "movf x, 0, 0; iorwf x + 1, 0, 0; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"test of banked RAM", "if (X) z = 1;",
         "movlb high( X ); movf X, 0, 1; iorwf X + 1, 0, 1; bz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"test through FSR0", "if (*p) z = 1;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movf POSTINC0, 0, 0; iorwf POSTDEC0, 0, 0; "
         "bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"test of a frame slot", "unsigned int l; if (l) z = 1;",
         "movf 1, 0, 0; iorwf 2, 0, 0; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"a high-byte mask reads byte 1 only", "unsigned int l; if (l & 0x0400) z = 1;",
         "movf 2, 0, 0; andlw 4; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"a low-byte mask reads byte 0 only", "unsigned int l; if (l & 0x0004) z = 1;",
         "movf 1, 0, 0; andlw 4; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"a mask over both bytes takes the general rules", "unsigned int l; if (l & 0x0401) z = 1;",
         "movlb high( __tmp_0 ); movlw 1; andwf 1, 0, 0; movwf __tmp_0, 1; movlw 4; andwf 2, 0, 0; "
         "movwf __tmp_0 + 1, 1; movlb high( __tmp_0 ); movf __tmp_0, 0, 1; iorwf __tmp_0 + 1, 0, 1; "
         "bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"access RAM low mask", "if (x & 0x80) z = 1;",
         "movf x, 0, 0; andlw 128; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"constant on the left, banked", "if (0x8000 & X) z = 1;",
         "movlb high( X ); movf X + 1, 0, 1; andlw 128; bz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"program memory high mask: TBLRD+*", "if (*rp & 0x8000) z = 1;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; tblrdpreinc; movf TABLAT, 0, 0; "
         "andlw 128; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"program memory low mask: TBLRD*", "if (*rp & 0x0080) z = 1;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; tblrd; movf TABLAT, 0, 0; andlw 128; "
         "bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    });
}

TEST(Compare16Rules, ConditionalValues)
{
    check({
        {"into access RAM", "x = b ? y : x;",
         "movf b, 0, 0; bz __tmplbl_1; movff y; word2 x; movff y + 1; word2 x + 1; bra __tmplbl_0; "
         "__tmplbl_1:; movff x; word2 x; movff x + 1; word2 x + 1; __tmplbl_0:"},
        {"into banked RAM", "X = b ? y : 7;",
         "movf b, 0, 0; bz __tmplbl_1; movff y; word2 X; movff y + 1; word2 X + 1; bra __tmplbl_0; "
         "__tmplbl_1:; movlb high( X ); movlw 7; movwf X, 1; clrf X + 1, 1; __tmplbl_0:"},
        {"equality as a value", "x = (x == y);",
         "movf y, 0, 0; xorwf x, 0, 0; bnz 3; movf y + 1, 0, 0; xorwf x + 1, 0, 0; bz __tmplbl_0; "
         "__tmplbl_1:; movlw 0; bra 2; __tmplbl_0:; movlw 1; movwf x, 0; clrf x + 1, 0; btfbc x+0,7,2; "
         "setf x + 1, 0"},
        {"equality in a short-circuit and", "x = (x == y) && (b != 0);",
         "movf y, 0, 0; xorwf x, 0, 0; bnz 3; movf y + 1, 0, 0; xorwf x + 1, 0, 0; bnz __tmplbl_2; "
         "__tmplbl_3:; movf b, 0, 0; bnz __tmplbl_1; __tmplbl_2:; movlw 0; bra 2; __tmplbl_1:; movlw 1; "
         "movwf x, 0; clrf x + 1, 0; btfbc x+0,7,2; setf x + 1, 0"},
    });
}

} // namespace
