// 8-bit shifts and complement of every width compiled from C: the code of
// each statement against the rule tables. Locals start at frame slot 1 (slot 0 holds the
// caller's FSR2L). Shifts by 8 or more give 0 and a count of 0 leaves the
// value, for constant and run-time counts alike.
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"
#include "shift8_cases_testutil.h"

namespace shift8_tests {

namespace {

// Access-RAM x, y, n, s (signed); banked B, C; pointers p and r.
const char kDecls[] = "extern near unsigned char x, y, n; extern near signed char s;\n"
                      "extern unsigned char B, C; extern unsigned char *p; extern rom unsigned char *r;\n";

const rulestest::Bodies check{kDecls};

// The rows both builds select by the same rule lines.
TEST(Shift8Rules, BothBuilds)
{
    shift8cases::check_this_build();
}

// The extended build's frame slots (locals from slot 1).
TEST(Shift8Rules, FrameSlots)
{
    check({
        {"right 1 of a slot", "unsigned char l; y = l >> 1;", "rrncf 1, 0, 0; andlw 127; movwf y, 0"},
        {"right 2 of a slot", "unsigned char l; y = l >> 2;", "rrncf 1, 0, 0; rrncf WREG, 1, 0; andlw 63; movwf y, 0"},
        {"right 6 of a slot in place", "unsigned char l; l >>= 6;",
         "rlncf 1, 0, 0; rlncf WREG, 1, 0; andlw 3; movwf 1, 0"},
        {"frame slot by a count in W", "unsigned char l; y = l << (n + 1);",
         "incf n, 0, 0; movwf PRODL, 0; movf 1, 0, 0; movf PRODL, 1, 0; bz 5; bcf STATUS, 0, 0; "
         "rlcf WREG, 1, 0; decf PRODL, 1, 0; bnz -3; movwf y, 0"},
        {"complement of a slot", "unsigned char l; y = ~l;", "comf 1, 0, 0; movwf y, 0"},
    });
}

TEST(ComplementRules, SixteenToThirtyTwoBits)
{
    const char decls[] = "extern near unsigned int i, j; extern unsigned int I, J;\n"
                              "extern near unsigned long A, A2; extern unsigned long L, L2;\n"
                              "extern near unsigned short long T, T2; extern rom unsigned long *rl;\n";
    rulestest::check_bodies(decls, {
        {"16 bits in place at the destination", "i = ~j;",
         "movff j; word2 i; movff j + 1; word2 i + 1; comf i, 1, 0; comf i + 1, 1, 0"},
        {"banked, one bank selection", "I = ~J;",
         "movff J; word2 I; movff J + 1; word2 I + 1; movlb high( I ); comf I, 1, 1; comf I + 1, 1, 1"},
        {"a slot into another", "unsigned int l, m; m = ~l;", "comf 1, 0, 0; movwf 3, 0; comf 2, 0, 0; movwf 4, 0"},
        {"a slot into itself", "unsigned int l; l = ~l;", "comf 1, 1, 0; comf 2, 1, 0"},
        {"a slot into access RAM", "unsigned int l; i = ~l;", "comf 1, 0, 0; movwf i, 0; comf 2, 0, 0; movwf i + 1, 0"},
        {"only the low byte wanted", "extern near unsigned char y; y = ~i;", "comf i, 0, 0; movwf y, 0"},
        {"24 bits in place", "T = ~T2;",
         "movff T2; word2 T; movff T2 + 1; word2 T + 1; movff T2 + 2; word2 T + 2; comf T, 1, 0; comf T + 1, 1, 0; "
         "comf T + 2, 1, 0"},
        {"32 bits byte by byte", "A = ~A2;",
         "comf A2, 0, 0; movwf A, 0; comf A2 + 1, 0, 0; movwf A + 1, 0; comf A2 + 2, 0, 0; movwf A + 2, 0; "
         "comf A2 + 3, 0, 0; movwf A + 3, 0"},
        {"32 bits into banked RAM: a bank selection before every store", "L = ~A2;",
         "comf A2, 0, 0; movlb high( L ); movwf L, 1; comf A2 + 1, 0, 0; movlb high( L + 1 ); movwf L + 1, 1; "
         "comf A2 + 2, 0, 0; movlb high( L + 2 ); movwf L + 2, 1; comf A2 + 3, 0, 0; movlb high( L + 3 ); "
         "movwf L + 3, 1"},
        {"32 bits from program memory, ascending", "A = ~*rl;",
         "movff rl; word2 TBLPTRL; movff rl + 1; word2 TBLPTRL + 1; tblrdpostinc; comf TABLAT, 0, 0; movwf A, 0; "
         "tblrdpostinc; comf TABLAT, 0, 0; movwf A + 1, 0; tblrdpostinc; comf TABLAT, 0, 0; movwf A + 2, 0; tblrd; "
         "comf TABLAT, 0, 0; movwf A + 3, 0"},
    });
}

// A one-bit field shifted in place by a constant: 0 keeps it, any other
// count clears it, except that a signed field shifted right keeps its sign.
TEST(Shift8Rules, OneBitFieldByConstant)
{
    const char decls[] = "extern struct { unsigned char u : 1; int s : 1; } F;\n";
    rulestest::check_bodies(decls, {
        {"left by 0 keeps it", "F.u <<= 0;", ""},
        {"left by 2 clears it", "F.u <<= 2;", "movlb high( F ); bcf F, 0, 1"},
        {"right by 1 clears an unsigned field", "F.u >>= 1;", "movlb high( F ); bcf F, 0, 1"},
        {"right by 1 keeps a signed field", "F.s >>= 1;", ""},
        {"left by 1 clears a signed field", "F.s <<= 1;", "movlb high( F ); bcf F, 1, 1"},
    });
}

} // namespace

} // namespace shift8_tests
