// 8-bit shifts and complement of every width compiled from C: the code of
// each statement against the rule tables. Locals start at frame slot 1 (slot 0 holds the
// caller's FSR2L). Shifts by 8 or more give 0 and a count of 0 leaves the
// value, for constant and run-time counts alike.
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"

namespace {

// Access-RAM x, y, n, s (signed); banked B, C; pointers p and r.
const char kDecls[] = "extern near unsigned char x, y, n; extern near signed char s;\n"
                      "extern unsigned char B, C; extern unsigned char *p; extern rom unsigned char *r;\n";

const rulestest::Bodies check{kDecls};

TEST(Shift8Rules, ByConstantIntoW)
{
    check({
        {"left 1 of a byte: W doubled, numbered first at the same cost", "y = x << 1;", "movf x, 0, 0; addwf WREG, 0, 0; movwf y, 0"},
        {"left 4 of a banked byte", "y = B << 4;", "movlb high( B ); swapf B, 0, 1; andlw 240; movwf y, 0"},
        {"right 1 of a slot", "unsigned char l; y = l >> 1;", "rrncf 1, 0, 0; andlw 127; movwf y, 0"},
        {"right 4", "y = x >> 4;", "swapf x, 0, 0; andlw 15; movwf y, 0"},
        {"right 5 of a banked byte", "y = B >> 5;",
         "movlb high( B ); movf B, 0, 1; andlw 224; swapf WREG, 0, 0; rrncf WREG, 0, 0; movwf y, 0"},
        {"right 7", "y = x >> 7;", "rlncf x, 0, 0; andlw 1; movwf y, 0"},
        {"signed right shifts are logical", "s = s >> 1;", "rrncf s, 0, 0; andlw 127; movwf s, 0"},
        {"right 2 of a slot", "unsigned char l; y = l >> 2;", "rrncf 1, 0, 0; rrncf WREG, 1, 0; andlw 63; movwf y, 0"},
        {"left 3 multiplies into PRODL", "y = x << 3;", "movf x, 0, 0; mullw 8; movf PRODL, 0, 0; movwf y, 0"},
        {"left 9 gives 0", "y = x << 9;", "movf x, 0, 0; mullw 0; movf PRODL, 0, 0; movwf y, 0"},
        {"right 1 of a byte through FSR0", "y = *p >> 1;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; rrncf INDF0, 0, 0; andlw 127; movwf y, 0"},
    });
}

TEST(Shift8Rules, AssignmentByConstantInPlace)
{
    check({
        {"left 1", "x <<= 1;", "bcf x, 7, 0; rlncf x, 1, 0"},
        {"left 2 multiplies", "x <<= 2;", "movlw 4; mulwf x, 0; movff PRODL; word2 x"},
        {"left 7 through the carry", "x <<= 7;", "rrcf x, 1, 0; clrf x, 0; rrcf x, 1, 0"},
        {"right 2 of a banked byte", "B >>= 2;",
         "movlb high( B ); bcf STATUS, 0, 0; rrcf B, 1, 1; bcf STATUS, 0, 0; rrcf B, 1, 1"},
        {"right 6 of a slot", "unsigned char l; l >>= 6;", "rlncf 1, 0, 0; rlncf WREG, 1, 0; andlw 3; movwf 1, 0"},
        {"left 8 clears", "x <<= 8;", "clrf x, 0"},
        {"right 8 clears", "x >>= 8;", "clrf x, 0"},
        {"banked left 9 clears after its bank", "B <<= 9;", "movlb high( B ); clrf B, 1"},
        {"a count of 0 leaves the byte", "x <<= 0;", ""},
        {"program memory: read, shift, write", "*r <<= 4;",
         "movff r; word2 TBLPTRL; movff r + 1; word2 TBLPTRL + 1; tblrd; swapf TABLAT, 0, 0; andlw 240; "
         "movwf TABLAT, 0; tblwt"},
    });
}

TEST(Shift8Rules, ByRunTimeCount)
{
    // Every loop tests its counter and runs it down to 0: a count of 0
    // skips it, 8 or more leaves 0.
    check({
        {"byte in place by W", "x <<= n;",
         "movf n, 0, 0; movf WREG, 0, 0; bz 5; rlncf x, 1, 0; bcf x, 0, 0; decf WREG, 1, 0; bnz -3"},
        {"banked byte in place by W", "B >>= n;",
         "movf n, 0, 0; movlb high( B ); movf WREG, 0, 0; bz 5; rrncf B, 1, 1; bcf B, 7, 1; decf WREG, 1, 0; bnz -3"},
        {"count and value in W: the count in a temporary", "y = (x + 1) << (n + 1);",
         "incf n, 0, 0; movlb high( __tmp_0 ); movwf __tmp_0, 1; incf x, 0, 0; movlb high( __tmp_0 ); "
         "movf __tmp_0, 1, 1; bz 5; rlncf WREG, 1, 0; andlw 254; decf __tmp_0, 1, 1; bnz -3; movwf y, 0"},
        {"value in W, count copied to the stack top", "y = (x + 1) << n;",
         "incf x, 0, 0; movff n; word2 INDF1; movf INDF1, 1, 0; bz 5; rlncf WREG, 1, 0; andlw 254; "
         "decf INDF1, 1, 0; bnz -3; movwf y, 0"},
        {"banked value by a count in W: MOVFF needs no bank", "y = B >> (n + 1);",
         "incf n, 0, 0; movff B; word2 INDF1; movf WREG, 0, 0; bz 5; rrncf INDF1, 1, 0; "
         "bcf INDF1, 7, 0; decf WREG, 1, 0; bnz -3; movf INDF1, 0, 0; movwf y, 0"},
        {"frame slot by a count in W", "unsigned char l; y = l << (n + 1);",
         "incf n, 0, 0; movwf PRODL, 0; movf 1, 0, 0; movf PRODL, 1, 0; bz 5; bcf STATUS, 0, 0; "
         "rlcf WREG, 1, 0; decf PRODL, 1, 0; bnz -3; movwf y, 0"},
        {"through FSR0 by a byte", "*p >>= n;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movf n, 0, 0; movf WREG, 0, 0; bz 5; rrncf INDF0, 1, 0; "
         "bcf INDF0, 7, 0; decf WREG, 1, 0; bnz -3"},
    });
}

TEST(Shift8Rules, Complement)
{
    check({
        {"a byte into W", "y = ~x;", "comf x, 0, 0; movwf y, 0"},
        {"a banked byte", "y = ~B;", "movlb high( B ); comf B, 0, 1; movwf y, 0"},
        {"a slot", "unsigned char l; y = ~l;", "comf 1, 0, 0; movwf y, 0"},
        {"through FSR0", "y = ~*p;", "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; comf INDF0, 0, 0; movwf y, 0"},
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
