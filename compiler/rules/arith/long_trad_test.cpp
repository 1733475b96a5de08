// 24- and 32-bit multiplication, division and modulo of the non-extended
// build, its 24-bit logic and subtraction on values in the math registers,
// and its 24- and 32-bit comparisons and accumulator tests, compiled from
// C: the code of each statement against the rule tables.
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"

namespace long_trad_tests {

namespace {

// Banked A, B, SA, SB (24 bits), X, Y, S, T (32 bits); access-RAM a, b,
// sa, sb, x, y, s, t and z; a pointer into program memory.
const char kDecls[] = "extern unsigned short long A, B; extern short long SA, SB; extern unsigned long X, Y;\n"
                      "extern long S, T; extern near unsigned short long a, b; extern near short long sa, sb;\n"
                      "extern near unsigned long x, y; extern near long s, t; extern near unsigned char z;\n"
                      "extern rom unsigned long *rp; extern char ca[4];\n";

// A case holds a label, a C statement that may use the names declared above, and the expected
// instructions joined by semicolons, so a changed operand, order or bank flag shows up as a
// different string. A last operand of 0 addresses access RAM and 1 the bank chosen by movlb; word2
// is the second word of a movff or call. Numeric branch distances count instructions from the
// branch itself: in bcf, three rlcf, decf, bnz -5 the branch returns to bcf, which must clear the
// carry before each pass, or a stray bit would be shifted in.
const rulestest::Bodies check{kDecls};

// One operand already in the math registers, the other copied in with
// MOVFF (a frame value by MOVLW and PLUSW2); a signed remainder saves the
// divisor's top byte in TABLAT and is negated when it is negative.
TEST(LongTradRules, TwoValuesThroughTheMathRegisters)
{
    // Where a result is read depends on the operation: a product from __AARGB5 or __AARGB7, a
    // quotient from __AARGB2 or __AARGB3, a remainder from __REMB2 or __REMB3. Signed and unsigned
    // products share FXM2424U because their low 24 bits agree: 0xFFFFFF * 3 keeps 0xFFFFFD, which
    // is -3. In the remainder's negation only a zero low byte makes negf set the carry, which comf
    // leaves alone and addwfc passes on with W at 0: 0x000100 becomes 00, then FE + 1 = FF, then
    // FF, that is 0xFFFF00 or -256. With a non-negative divisor, btfbc jumps past all of it.
    check({
        {"24-bit signed product of two banked values", "SA = SA * SB;",
         "movff SA; word2 __AARGB2; movff SA + 1; word2 __AARGB2 + 1; movff SA + 2; word2 __AARGB2 + 2; "
         "movff SB; word2 __BARGB2; movff SB + 1; word2 __BARGB2 + 1; movff SB + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; movff __AARGB5; word2 SA; movff __AARGB5 + 1; word2 SA + 1; "
         "movff __AARGB5 + 2; word2 SA + 2"},
        {"unsigned: the same code", "A = A * B;",
         "movff A; word2 __AARGB2; movff A + 1; word2 __AARGB2 + 1; movff A + 2; word2 __AARGB2 + 2; "
         "movff B; word2 __BARGB2; movff B + 1; word2 __BARGB2 + 1; movff B + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; movff __AARGB5; word2 A; movff __AARGB5 + 1; word2 A + 1; "
         "movff __AARGB5 + 2; word2 A + 2"},
        {"a frame value copied in by INDF2 and PLUSW2", "auto short long l = SA; SB = l * SA;",
         "movff SA; word2 INDF2; movlw 1; movff SA + 1; word2 PLUSW2; movlw 2; movff SA + 2; "
         "word2 PLUSW2; movff SA; word2 __AARGB2; movff SA + 1; word2 __AARGB2 + 1; movff SA + 2; "
         "word2 __AARGB2 + 2; movff INDF2; word2 __BARGB2; movlw 1; movff PLUSW2; word2 __BARGB2 + 1; "
         "movlw 2; movff PLUSW2; word2 __BARGB2 + 2; call FXM2424U, 0; word2 FXM2424U; movff __AARGB5; "
         "word2 SB; movff __AARGB5 + 1; word2 SB + 1; movff __AARGB5 + 2; word2 SB + 2"},
        {"signed remainder: divisor top byte in TABLAT, negation", "SA = SA % SB;",
         "movff SA; word2 __AARGB2; movff SA + 1; word2 __AARGB2 + 1; movff SA + 2; word2 __AARGB2 + 2; "
         "movff SB; word2 __BARGB2; movff SB + 1; word2 __BARGB2 + 1; movff SB + 2; word2 __BARGB2 + 2; "
         "movff __BARGB2 + 2; word2 TABLAT; call FXD2424S, 0; word2 FXD2424S; btfbc TABLAT+0,7,7; "
         "movlw 0; negf __REMB2, 0; comf __REMB2 + 1, 1, 0; addwfc __REMB2 + 1, 1, 0; "
         "comf __REMB2 + 2, 1, 0; addwfc __REMB2 + 2, 1, 0; movff __REMB2; word2 SA; movff __REMB2 + 1; "
         "word2 SA + 1; movff __REMB2 + 2; word2 SA + 2"},
        {"unsigned remainder: no sign work", "A = A % B;",
         "movff A; word2 __AARGB2; movff A + 1; word2 __AARGB2 + 1; movff A + 2; word2 __AARGB2 + 2; "
         "movff B; word2 __BARGB2; movff B + 1; word2 __BARGB2 + 1; movff B + 2; word2 __BARGB2 + 2; "
         "call FXD2424U, 0; word2 FXD2424U; movff __REMB2; word2 A; movff __REMB2 + 1; word2 A + 1; "
         "movff __REMB2 + 2; word2 A + 2"},
        {"signed quotient", "SA = SA / SB;",
         "movff SA; word2 __AARGB2; movff SA + 1; word2 __AARGB2 + 1; movff SA + 2; word2 __AARGB2 + 2; "
         "movff SB; word2 __BARGB2; movff SB + 1; word2 __BARGB2 + 1; movff SB + 2; word2 __BARGB2 + 2; "
         "call FXD2424S, 0; word2 FXD2424S; movff __AARGB2; word2 SA; movff __AARGB2 + 1; word2 SA + 1; "
         "movff __AARGB2 + 2; word2 SA + 2"},
        {"32-bit signed remainder of a frame value", "auto long l = S; T = l % S;",
         "movff S; word2 INDF2; movlw 1; movff S + 1; word2 PLUSW2; movlw 2; movff S + 2; word2 PLUSW2; "
         "movlw 3; movff S + 3; word2 PLUSW2; movff S; word2 __BARGB3; movff S + 1; word2 __BARGB3 + 1; "
         "movff S + 2; word2 __BARGB3 + 2; movff S + 3; word2 __BARGB3 + 3; movff INDF2; word2 __AARGB3; "
         "movlw 1; movff PLUSW2; word2 __AARGB3 + 1; movlw 2; movff PLUSW2; word2 __AARGB3 + 2; movlw 3; "
         "movff PLUSW2; word2 __AARGB3 + 3; movff __BARGB3 + 3; word2 TABLAT; call FXD3232S, 0; "
         "word2 FXD3232S; btfbc TABLAT+0,7,9; movlw 0; negf __REMB3, 0; comf __REMB3 + 1, 1, 0; "
         "addwfc __REMB3 + 1, 1, 0; comf __REMB3 + 2, 1, 0; addwfc __REMB3 + 2, 1, 0; "
         "comf __REMB3 + 3, 1, 0; addwfc __REMB3 + 3, 1, 0; movff __REMB3; word2 T; movff __REMB3 + 1; "
         "word2 T + 1; movff __REMB3 + 2; word2 T + 2; movff __REMB3 + 3; word2 T + 3"},
        {"32-bit unsigned quotient", "X = X / Y;",
         "movff X; word2 __AARGB3; movff X + 1; word2 __AARGB3 + 1; movff X + 2; word2 __AARGB3 + 2; "
         "movff X + 3; word2 __AARGB3 + 3; movff Y; word2 __BARGB3; movff Y + 1; word2 __BARGB3 + 1; "
         "movff Y + 2; word2 __BARGB3 + 2; movff Y + 3; word2 __BARGB3 + 3; call FXD3232U, 0; "
         "word2 FXD3232U; movff __AARGB3; word2 X; movff __AARGB3 + 1; word2 X + 1; movff __AARGB3 + 2; "
         "word2 X + 2; movff __AARGB3 + 3; word2 X + 3"},
        {"32-bit product", "X = X * Y;",
         "movff X; word2 __AARGB3; movff X + 1; word2 __AARGB3 + 1; movff X + 2; word2 __AARGB3 + 2; "
         "movff X + 3; word2 __AARGB3 + 3; movff Y; word2 __BARGB3; movff Y + 1; word2 __BARGB3 + 1; "
         "movff Y + 2; word2 __BARGB3 + 2; movff Y + 3; word2 __BARGB3 + 3; call FXM3232, 0; "
         "word2 FXM3232; movff __AARGB7; word2 X; movff __AARGB7 + 1; word2 X + 1; movff __AARGB7 + 2; "
         "word2 X + 2; movff __AARGB7 + 3; word2 X + 3"},
        {"unsigned by 16: shifted right by 4", "x = y / 16;",
         "movff y; word2 x; movff y + 1; word2 x + 1; movff y + 2; word2 x + 2; movff y + 3; "
         "word2 x + 3; movlw 4; bcf STATUS, 0, 0; rrcf x + 3, 1, 0; rrcf x + 2, 1, 0; rrcf x + 1, 1, 0; "
         "rrcf x, 1, 0; decf WREG, 1, 0; bnz -6"},
        {"signed by 1: nothing more", "sa = sb / 1;",
         "movff sb; word2 sa; movff sb + 1; word2 sa + 1; movff sb + 2; word2 sa + 2"},
    });
}

// The value computed into the destination, then multiplied, divided or
// reduced there: clearing, shifts, masks and negation where the constant
// allows, the library otherwise.
TEST(LongTradRules, InPlaceByConstants)
{
    // Shortcuts depend on signedness as well as on the constant. Unsigned division by 16 can
    // shift, but signed division calls the library, since truncation gives 0 for -1 / 16 while an
    // arithmetic shift gives -1. Likewise x % 0xFFFFFFFF must not be taken for a signed modulo by
    // -1, which clears: 5 % 0xFFFFFFFF is still 5. Modulo 128 keeps the low seven bits, so 200
    // (0xC8) becomes 0x48, or 72. For -5 the divisor's sign is known at compile time, so the
    // negation has no TABLAT test; there incf supplies the carry that the two addwfc pass upward.
    check({
        {"by 0: cleared", "sa = sb * 0;",
         "clrf sa, 0; clrf sa + 1, 0; clrf sa + 2, 0"},
        {"by 1: the value alone", "sa = sb * 1;",
         "movff sb; word2 sa; movff sb + 1; word2 sa + 1; movff sb + 2; word2 sa + 2"},
        {"by 8: shifted left by 3", "sa = sb * 8;",
         "movff sb; word2 sa; movff sb + 1; word2 sa + 1; movff sb + 2; word2 sa + 2; movlw 3; "
         "bcf STATUS, 0, 0; rlcf sa, 1, 0; rlcf sa + 1, 1, 0; rlcf sa + 2, 1, 0; decf WREG, 1, 0; "
         "bnz -5"},
        {"by -4: negated, shifted left by 2", "sa = sb * -4;",
         "movff sb; word2 sa; movff sb + 1; word2 sa + 1; movff sb + 2; word2 sa + 2; movlw 0; "
         "negf sa, 0; comf sa + 1, 1, 0; addwfc sa + 1, 1, 0; comf sa + 2, 1, 0; addwfc sa + 2, 1, 0; "
         "movlw 2; bcf STATUS, 0, 0; rlcf sa, 1, 0; rlcf sa + 1, 1, 0; rlcf sa + 2, 1, 0; "
         "decf WREG, 1, 0; bnz -5"},
        {"by 10: the library", "sa = sb * 10;",
         "movff sb; word2 sa; movff sb + 1; word2 sa + 1; movff sb + 2; word2 sa + 2; movlw 10; "
         "movwf __BARGB2, 0; clrf __BARGB2 + 1, 0; clrf __BARGB2 + 2, 0; movff sa; word2 __AARGB2; "
         "movff sa + 1; word2 __AARGB2 + 1; movff sa + 2; word2 __AARGB2 + 2; call FXM2424U, 0; "
         "word2 FXM2424U; movff __AARGB5; word2 sa; movff __AARGB5 + 1; word2 sa + 1; "
         "movff __AARGB5 + 2; word2 sa + 2"},
        {"constant on the left, banked", "A = 10 * B;",
         "movff B; word2 A; movff B + 1; word2 A + 1; movff B + 2; word2 A + 2; movlw 10; "
         "movwf __BARGB2, 0; clrf __BARGB2 + 1, 0; clrf __BARGB2 + 2, 0; movff A; word2 __AARGB2; "
         "movff A + 1; word2 __AARGB2 + 1; movff A + 2; word2 __AARGB2 + 2; call FXM2424U, 0; "
         "word2 FXM2424U; movff __AARGB5; word2 A; movff __AARGB5 + 1; word2 A + 1; movff __AARGB5 + 2; "
         "word2 A + 2"},
        {"0 on the left, banked", "A = 0 * B;",
         "movlb high( A ); clrf A, 1; clrf A + 1, 1; clrf A + 2, 1"},
        {"signed by 16: the library", "s = t / 16;",
         "movff t; word2 s; movff t + 1; word2 s + 1; movff t + 2; word2 s + 2; movff t + 3; "
         "word2 s + 3; movlw 16; movwf __BARGB3, 0; clrf __BARGB3 + 1, 0; clrf __BARGB3 + 2, 0; "
         "clrf __BARGB3 + 3, 0; movff s; word2 __AARGB3; movff s + 1; word2 __AARGB3 + 1; movff s + 2; "
         "word2 __AARGB3 + 2; movff s + 3; word2 __AARGB3 + 3; call FXD3232S, 0; word2 FXD3232S; "
         "movff __AARGB3; word2 s; movff __AARGB3 + 1; word2 s + 1; movff __AARGB3 + 2; word2 s + 2; "
         "movff __AARGB3 + 3; word2 s + 3"},
        {"by 0: nothing more", "sa = sb / 0;",
         "movff sb; word2 sa; movff sb + 1; word2 sa + 1; movff sb + 2; word2 sa + 2"},
        {"unsigned modulo 256: the upper bytes cleared", "a = b % 256;",
         "movff b; word2 a; movff b + 1; word2 a + 1; movff b + 2; word2 a + 2; clrf a + 1, 0; "
         "clrf a + 2, 0"},
        {"unsigned modulo 128: BCF and CLRF", "a = b % 128;",
         "movff b; word2 a; movff b + 1; word2 a + 1; movff b + 2; word2 a + 2; bcf a, 7, 0; "
         "clrf a + 1, 0; clrf a + 2, 0"},
        {"unsigned modulo 6: the library", "a = b % 6;",
         "movff b; word2 a; movff b + 1; word2 a + 1; movff b + 2; word2 a + 2; movlw 6; "
         "movwf __BARGB2, 0; clrf __BARGB2 + 1, 0; clrf __BARGB2 + 2, 0; movff a; word2 __AARGB2; "
         "movff a + 1; word2 __AARGB2 + 1; movff a + 2; word2 __AARGB2 + 2; call FXD2424U, 0; "
         "word2 FXD2424U; movff __REMB2; word2 a; movff __REMB2 + 1; word2 a + 1; movff __REMB2 + 2; "
         "word2 a + 2"},
        {"modulo 1: cleared", "x = y % 1;",
         "movff y; word2 x; movff y + 1; word2 x + 1; movff y + 2; word2 x + 2; movff y + 3; "
         "word2 x + 3; clrf x, 0; clrf x + 1, 0; clrf x + 2, 0; clrf x + 3, 0"},
        {"modulo the largest unsigned constant: the library", "x = y % 0xFFFFFFFF;",
         "movff y; word2 x; movff y + 1; word2 x + 1; movff y + 2; word2 x + 2; movff y + 3; "
         "word2 x + 3; setf __BARGB3, 0; setf __BARGB3 + 1, 0; setf __BARGB3 + 2, 0; "
         "setf __BARGB3 + 3, 0; movff x; word2 __AARGB3; movff x + 1; word2 __AARGB3 + 1; movff x + 2; "
         "word2 __AARGB3 + 2; movff x + 3; word2 __AARGB3 + 3; call FXD3232U, 0; word2 FXD3232U; "
         "movff __REMB3; word2 x; movff __REMB3 + 1; word2 x + 1; movff __REMB3 + 2; word2 x + 2; "
         "movff __REMB3 + 3; word2 x + 3"},
        {"signed modulo -1: cleared", "sa = sb % -1;",
         "movff sb; word2 sa; movff sb + 1; word2 sa + 1; movff sb + 2; word2 sa + 2; clrf sa, 0; "
         "clrf sa + 1, 0; clrf sa + 2, 0"},
        {"signed modulo -5: the remainder negated", "sa = sb % -5;",
         "movff sb; word2 sa; movff sb + 1; word2 sa + 1; movff sb + 2; word2 sa + 2; movlw 251; "
         "movwf __BARGB2, 0; setf __BARGB2 + 1, 0; setf __BARGB2 + 2, 0; movff sa; word2 __AARGB2; "
         "movff sa + 1; word2 __AARGB2 + 1; movff sa + 2; word2 __AARGB2 + 2; call FXD2424S, 0; "
         "word2 FXD2424S; comf __REMB2, 1, 0; comf __REMB2 + 1, 1, 0; comf __REMB2 + 2, 1, 0; "
         "incf __REMB2, 1, 0; movlw 0; addwfc __REMB2 + 1, 1, 0; addwfc __REMB2 + 2, 1, 0; "
         "movff __REMB2; word2 sa; movff __REMB2 + 1; word2 sa + 1; movff __REMB2 + 2; word2 sa + 2"},
        {"signed modulo 4: the library, no negation", "sa = sb % 4;",
         "movff sb; word2 sa; movff sb + 1; word2 sa + 1; movff sb + 2; word2 sa + 2; movlw 4; "
         "movwf __BARGB2, 0; clrf __BARGB2 + 1, 0; clrf __BARGB2 + 2, 0; movff sa; word2 __AARGB2; "
         "movff sa + 1; word2 __AARGB2 + 1; movff sa + 2; word2 __AARGB2 + 2; call FXD2424S, 0; "
         "word2 FXD2424S; movff __REMB2; word2 sa; movff __REMB2 + 1; word2 sa + 1; movff __REMB2 + 2; "
         "word2 sa + 2"},
    });
}

// 32-bit results left in the math registers: the constant stored into the
// B registers before the call; a remainder by a negative constant negated;
// a value moved between math registers that overlap copied without
// overwriting bytes it has still to read.
TEST(LongTradRules, ResultsInTheMathRegistersByConstants)
{
    // Constants are stored low byte first: 100000 is 0x000186A0, hence 160, 134, 1 and a clrf. A
    // product may take its constant in A or B, so 3 * X stays in B, but a dividend has to be in A,
    // so X / 3 is moved there and its quotient moved back before 0xFFFFFFFF fills A. The 24-bit
    // product at __AARGB5 reaches into the bytes from __AARGB3 on, so copying from byte 0 upward
    // would overwrite its top byte before that was read. In the signed comparisons, differing
    // signs skip the subtraction, and rlcf puts the sign of t into the carry: t negative means not
    // less.
    check({
        {"remainder by -7 in the math registers: eight negation instructions", "if ((s % -7) < t) z = 1;",
         "movff s; word2 __AARGB3; movff s + 1; word2 __AARGB3 + 1; movff s + 2; word2 __AARGB3 + 2; "
         "movff s + 3; word2 __AARGB3 + 3; movlw 249; movwf __BARGB3, 0; setf __BARGB3 + 1, 0; "
         "setf __BARGB3 + 2, 0; setf __BARGB3 + 3, 0; call FXD3232S, 0; word2 FXD3232S; negf __REMB3, 0; "
         "comf __REMB3 + 1, 1, 0; comf __REMB3 + 2, 1, 0; comf __REMB3 + 3, 1, 0; movlw 0; "
         "addwfc __REMB3 + 1, 1, 0; addwfc __REMB3 + 2, 1, 0; addwfc __REMB3 + 3, 1, 0; "
         "movf __REMB3 + 3, 0, 0; xorwf t + 3, 0, 0; btfbc WREG+0,7,3; rlcf t + 3, 0, 0; bra __tmplbl_0; "
         "movf t, 0, 0; subwf __REMB3, 0, 0; movf t + 1, 0, 0; subwfb __REMB3 + 1, 0, 0; "
         "movf t + 2, 0, 0; subwfb __REMB3 + 2, 0, 0; movf t + 3, 0, 0; subwfb __REMB3 + 3, 0, 0; "
         "__tmplbl_0:; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"remainder by 7: no negation", "if ((s % 7) < t) z = 1;",
         "movff s; word2 __AARGB3; movff s + 1; word2 __AARGB3 + 1; movff s + 2; word2 __AARGB3 + 2; "
         "movff s + 3; word2 __AARGB3 + 3; movlw 7; movwf __BARGB3, 0; clrf __BARGB3 + 1, 0; "
         "clrf __BARGB3 + 2, 0; clrf __BARGB3 + 3, 0; call FXD3232S, 0; word2 FXD3232S; "
         "movf __REMB3 + 3, 0, 0; xorwf t + 3, 0, 0; btfbc WREG+0,7,3; rlcf t + 3, 0, 0; bra __tmplbl_0; "
         "movf t, 0, 0; subwf __REMB3, 0, 0; movf t + 1, 0, 0; subwfb __REMB3 + 1, 0, 0; "
         "movf t + 2, 0, 0; subwfb __REMB3 + 2, 0, 0; movf t + 3, 0, 0; subwfb __REMB3 + 3, 0, 0; "
         "__tmplbl_0:; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"product by a general constant", "if ((s * 100000) < t) z = 1;",
         "movff s; word2 __AARGB3; movff s + 1; word2 __AARGB3 + 1; movff s + 2; word2 __AARGB3 + 2; "
         "movff s + 3; word2 __AARGB3 + 3; movlw 160; movwf __BARGB3, 0; movlw 134; "
         "movwf __BARGB3 + 1, 0; movlw 1; movwf __BARGB3 + 2, 0; clrf __BARGB3 + 3, 0; call FXM3232, 0; "
         "word2 FXM3232; movf __AARGB7 + 3, 0, 0; xorwf t + 3, 0, 0; btfbc WREG+0,7,3; rlcf t + 3, 0, 0; "
         "bra __tmplbl_0; movf t, 0, 0; subwf __AARGB7, 0, 0; movf t + 1, 0, 0; "
         "subwfb __AARGB7 + 1, 0, 0; movf t + 2, 0, 0; subwfb __AARGB7 + 2, 0, 0; movf t + 3, 0, 0; "
         "subwfb __AARGB7 + 3, 0, 0; __tmplbl_0:; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"an address widened to 32 bits: a converted value, no constant", "if ((x * (unsigned long)ca) < y) z = 1;",
         "movlw ca; movwf __tmp_0, 0; movlw high( ca ); movwf __tmp_0 + 1, 0; clrf __tmp_0 + 2, 0; "
         "clrf __tmp_0 + 3, 0; movff x; word2 __AARGB3; movff x + 1; word2 __AARGB3 + 1; movff x + 2; "
         "word2 __AARGB3 + 2; movff x + 3; word2 __AARGB3 + 3; movff __tmp_0; word2 __BARGB3; "
         "movff __tmp_0 + 1; word2 __BARGB3 + 1; movff __tmp_0 + 2; word2 __BARGB3 + 2; "
         "movff __tmp_0 + 3; word2 __BARGB3 + 3; call FXM3232, 0; word2 FXM3232; movf y, 0, 0; "
         "subwf __AARGB7, 0, 0; movf y + 1, 0, 0; subwfb __AARGB7 + 1, 0, 0; movf y + 2, 0, 0; "
         "subwfb __AARGB7 + 2, 0, 0; movf y + 3, 0, 0; subwfb __AARGB7 + 3, 0, 0; __tmplbl_0:; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"constant dividend into A, the divisor computed into B", "if ((100000 % x) < y) z = 1;",
         "movff x; word2 __BARGB3; movff x + 1; word2 __BARGB3 + 1; movff x + 2; word2 __BARGB3 + 2; "
         "movff x + 3; word2 __BARGB3 + 3; movlw 160; movwf __AARGB3, 0; movlw 134; "
         "movwf __AARGB3 + 1, 0; movlw 1; movwf __AARGB3 + 2, 0; clrf __AARGB3 + 3, 0; call FXD3232U, 0; "
         "word2 FXD3232U; movf y, 0, 0; subwf __REMB3, 0, 0; movf y + 1, 0, 0; subwfb __REMB3 + 1, 0, 0; "
         "movf y + 2, 0, 0; subwfb __REMB3 + 2, 0, 0; movf y + 3, 0, 0; subwfb __REMB3 + 3, 0, 0; "
         "__tmplbl_0:; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"a 24-bit product widened into the 32-bit operand registers it overlaps: copied from the top "
         "byte down",
         "z = A * B / 0x372Bul;",
         "movff A; word2 __AARGB2; movff A + 1; word2 __AARGB2 + 1; movff A + 2; word2 __AARGB2 + 2; "
         "movff B; word2 __BARGB2; movff B + 1; word2 __BARGB2 + 1; movff B + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; movff __AARGB5 + 2; word2 __AARGB3 + 2; movff __AARGB5 + 1; "
         "word2 __AARGB3 + 1; movff __AARGB5; word2 __AARGB3; clrf __AARGB3 + 3, 0; movlw 43; "
         "movwf __BARGB3, 0; movlw 55; movwf __BARGB3 + 1, 0; clrf __BARGB3 + 2, 0; clrf __BARGB3 + 3, 0; "
         "call FXD3232U, 0; word2 FXD3232U; movf __AARGB3, 0, 0; movwf z, 0"},
        {"a 24-bit value multiplied in place in the 32-bit operand registers: each copy between the "
         "overlapping registers from the top byte down",
         "z = A * 0xFFFF * 0x1507E2EBul;",
         "movff A; word2 __AARGB3; movff A + 1; word2 __AARGB3 + 1; movff A + 2; word2 __AARGB3 + 2; "
         "setf __BARGB2, 0; setf __BARGB2 + 1, 0; clrf __BARGB2 + 2, 0; movff __AARGB3 + 2; "
         "word2 __AARGB2 + 2; movff __AARGB3 + 1; word2 __AARGB2 + 1; movff __AARGB3; word2 __AARGB2; "
         "call FXM2424U, 0; word2 FXM2424U; movff __AARGB5 + 2; word2 __AARGB3 + 2; movff __AARGB5 + 1; "
         "word2 __AARGB3 + 1; movff __AARGB5; word2 __AARGB3; clrf __AARGB3 + 3, 0; movlw 235; "
         "movwf __BARGB3, 0; movlw 226; movwf __BARGB3 + 1, 0; movlw 7; movwf __BARGB3 + 2, 0; movlw 21; "
         "movwf __BARGB3 + 3, 0; call FXM3232, 0; word2 FXM3232; movf __AARGB7, 0, 0; movwf z, 0"},
        {"a divisor multiplied by a constant where it stands, in the B registers: the constant into A",
         "z = 0xFFFFFFFFul % (3 * X);",
         "movff X; word2 __BARGB3; movff X + 1; word2 __BARGB3 + 1; movff X + 2; word2 __BARGB3 + 2; "
         "movff X + 3; word2 __BARGB3 + 3; movlw 3; movwf __AARGB3, 0; clrf __AARGB3 + 1, 0; "
         "clrf __AARGB3 + 2, 0; clrf __AARGB3 + 3, 0; call FXM3232, 0; word2 FXM3232; movff __AARGB7; "
         "word2 __BARGB3; movff __AARGB7 + 1; word2 __BARGB3 + 1; movff __AARGB7 + 2; word2 __BARGB3 + 2; "
         "movff __AARGB7 + 3; word2 __BARGB3 + 3; setf __AARGB3, 0; setf __AARGB3 + 1, 0; "
         "setf __AARGB3 + 2, 0; setf __AARGB3 + 3, 0; call FXD3232U, 0; word2 FXD3232U; "
         "movf __REMB3, 0, 0; movwf z, 0"},
        {"a divisor divided by a constant in the B registers: moved to A before the constant takes B",
         "z = 0xFFFFFFFFul % (X / 3);",
         "movff X; word2 __BARGB3; movff X + 1; word2 __BARGB3 + 1; movff X + 2; word2 __BARGB3 + 2; "
         "movff X + 3; word2 __BARGB3 + 3; movff __BARGB3; word2 __AARGB3; movff __BARGB3 + 1; "
         "word2 __AARGB3 + 1; movff __BARGB3 + 2; word2 __AARGB3 + 2; movff __BARGB3 + 3; "
         "word2 __AARGB3 + 3; movlw 3; movwf __BARGB3, 0; clrf __BARGB3 + 1, 0; clrf __BARGB3 + 2, 0; "
         "clrf __BARGB3 + 3, 0; call FXD3232U, 0; word2 FXD3232U; movff __AARGB3; word2 __BARGB3; "
         "movff __AARGB3 + 1; word2 __BARGB3 + 1; movff __AARGB3 + 2; word2 __BARGB3 + 2; "
         "movff __AARGB3 + 3; word2 __BARGB3 + 3; setf __AARGB3, 0; setf __AARGB3 + 1, 0; "
         "setf __AARGB3 + 2, 0; setf __AARGB3 + 3, 0; call FXD3232U, 0; word2 FXD3232U; "
         "movf __REMB3, 0, 0; movwf z, 0"},
        {"unsigned quotient by a general constant", "if ((x / 100000) < y) z = 1;",
         "movff x; word2 __AARGB3; movff x + 1; word2 __AARGB3 + 1; movff x + 2; word2 __AARGB3 + 2; "
         "movff x + 3; word2 __AARGB3 + 3; movlw 160; movwf __BARGB3, 0; movlw 134; "
         "movwf __BARGB3 + 1, 0; movlw 1; movwf __BARGB3 + 2, 0; clrf __BARGB3 + 3, 0; call FXD3232U, 0; "
         "word2 FXD3232U; movf y, 0, 0; subwf __AARGB3, 0, 0; movf y + 1, 0, 0; "
         "subwfb __AARGB3 + 1, 0, 0; movf y + 2, 0, 0; subwfb __AARGB3 + 2, 0, 0; movf y + 3, 0, 0; "
         "subwfb __AARGB3 + 3, 0, 0; __tmplbl_0:; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
    });
}

// 24-bit logic and subtraction with a value in the math registers read in
// place, and a program-memory value combined with a constant.
TEST(LongTradRules, LogicAndSubtractionOnMathRegisterValues)
{
    // The subtraction instructions compute register minus W, so the subtrahend is the operand
    // loaded into W: the product's byte for SB - product, the byte of SB for product - SB. Results
    // go to W first (destination 0), which leaves the math registers and the right operand
    // unchanged. Carry or borrow has to survive from byte to byte, and the movf, movwf, movlw,
    // movlb and table reads in between do not touch it. That is why adding 5 still needs addwfc
    // with 0 on the upper bytes: 0x000000FF + 5 gives 04 with a carry, then 01. Banked cases
    // reselect the bank whenever they switch between source and destination.
    check({
        {"sum with a product read in place", "a = b + (A * B);",
         "movff A; word2 __AARGB2; movff A + 1; word2 __AARGB2 + 1; movff A + 2; word2 __AARGB2 + 2; "
         "movff B; word2 __BARGB2; movff B + 1; word2 __BARGB2 + 1; movff B + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; movf b, 0, 0; addwf __AARGB5, 0, 0; movwf a, 0; "
         "movf b + 1, 0, 0; addwfc __AARGB5 + 1, 0, 0; movwf a + 1, 0; movf b + 2, 0, 0; "
         "addwfc __AARGB5 + 2, 0, 0; movwf a + 2, 0"},
        {"product on the left: the right operand selected before each byte", "a = (A * B) & b;",
         "movff A; word2 __AARGB2; movff A + 1; word2 __AARGB2 + 1; movff A + 2; word2 __AARGB2 + 2; "
         "movff B; word2 __BARGB2; movff B + 1; word2 __BARGB2 + 1; movff B + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; movf __AARGB5, 0, 0; movlb high( b ); andwf b, 0, 0; "
         "movwf a, 0; movf __AARGB5 + 1, 0, 0; movlb high( b + 1 ); andwf b + 1, 0, 0; movwf a + 1, 0; "
         "movf __AARGB5 + 2, 0, 0; movlb high( b + 2 ); andwf b + 2, 0, 0; movwf a + 2, 0"},
        {"a variable minus a product", "SA = SB - (SA * SB);",
         "movff SA; word2 __AARGB2; movff SA + 1; word2 __AARGB2 + 1; movff SA + 2; word2 __AARGB2 + 2; "
         "movff SB; word2 __BARGB2; movff SB + 1; word2 __BARGB2 + 1; movff SB + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; movf __AARGB5, 0, 0; movlb high( SB ); subwf SB, 0, 1; "
         "movlb high( SA ); movwf SA, 1; movf __AARGB5 + 1, 0, 0; movlb high( SB + 1 ); "
         "subwfb SB + 1, 0, 1; movlb high( SA + 1 ); movwf SA + 1, 1; movf __AARGB5 + 2, 0, 0; "
         "movlb high( SB + 2 ); subwfb SB + 2, 0, 1; movlb high( SA + 2 ); movwf SA + 2, 1"},
        {"a product minus a banked variable", "SA = (SA * SB) - SB;",
         "movff SA; word2 __AARGB2; movff SA + 1; word2 __AARGB2 + 1; movff SA + 2; word2 __AARGB2 + 2; "
         "movff SB; word2 __BARGB2; movff SB + 1; word2 __BARGB2 + 1; movff SB + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; movlb high( SB ); movf SB, 0, 1; subwf __AARGB5, 0, 0; "
         "movlb high( SA ); movwf SA, 1; movlb high( SB + 1 ); movf SB + 1, 0, 1; "
         "subwfb __AARGB5 + 1, 0, 0; movlb high( SA + 1 ); movwf SA + 1, 1; movlb high( SB + 2 ); "
         "movf SB + 2, 0, 1; subwfb __AARGB5 + 2, 0, 0; movlb high( SA + 2 ); movwf SA + 2, 1"},
        {"a product ANDed with a banked variable", "A = (A * B) & B;",
         "movff A; word2 __AARGB2; movff A + 1; word2 __AARGB2 + 1; movff A + 2; word2 __AARGB2 + 2; "
         "movff B; word2 __BARGB2; movff B + 1; word2 __BARGB2 + 1; movff B + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; movf __AARGB5, 0, 0; movlb high( B ); andwf B, 0, 1; "
         "movlb high( A ); movwf A, 1; movf __AARGB5 + 1, 0, 0; movlb high( B + 1 ); andwf B + 1, 0, 1; "
         "movlb high( A + 1 ); movwf A + 1, 1; movf __AARGB5 + 2, 0, 0; movlb high( B + 2 ); "
         "andwf B + 2, 0, 1; movlb high( A + 2 ); movwf A + 2, 1"},
        {"program-memory value plus a constant, byte by byte", "x = *rp + 5;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; tblrdpostinc; movlw 5; "
         "addwf TABLAT, 0, 0; movwf x, 0; tblrdpostinc; movlw 0; addwfc TABLAT, 0, 0; movwf x + 1, 0; "
         "tblrdpostinc; movlw 0; addwfc TABLAT, 0, 0; movwf x + 2, 0; tblrd; movlw 0; "
         "addwfc TABLAT, 0, 0; movwf x + 3, 0"},
        {"ANDed with all ones: folded away before selection", "x = *rp & 0xFFFFFFFF;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; tblrdpostinc; movff TABLAT; word2 x; "
         "tblrdpostinc; movff TABLAT; word2 x + 1; tblrdpostinc; movff TABLAT; word2 x + 2; tblrd; "
         "movff TABLAT; word2 x + 3"},
    });
}

// 24-bit values in the math registers against variables and constants,
// and the accumulators tested against zero.
TEST(LongTradRules, ComparisonsAndTestsOfMathRegisterValues)
{
    // For the orderings, carry set means the relation fails and bc skips the body; "greater than"
    // swaps the operands of the subtraction. Against a signed constant, the carry is preset to the
    // answer for differing signs, and bn then jumps over the subtraction. With -1, a product of 5
    // has top byte 00, 00 xor FF is negative, and the carry set by bsf says not less; a product of
    // -5 goes on to 0xFFFFFB - 0xFFFFFF, which borrows, so the body runs. With 1 the preset is
    // clear, because a negative product is less. Equality leaves at the first differing byte with
    // Z clear; 65536 is 00, 00, 01.
    check({
        {"product less than an access value", "if (A * B < b) z = 1;",
         "movff A; word2 __AARGB2; movff A + 1; word2 __AARGB2 + 1; movff A + 2; word2 __AARGB2 + 2; "
         "movff B; word2 __BARGB2; movff B + 1; word2 __BARGB2 + 1; movff B + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; movf b, 0, 0; subwf __AARGB5, 0, 0; movf b + 1, 0, 0; "
         "subwfb __AARGB5 + 1, 0, 0; movf b + 2, 0, 0; subwfb __AARGB5 + 2, 0, 0; __tmplbl_0:; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"product less than a banked value", "if (A * B < B) z = 1;",
         "movff A; word2 __AARGB2; movff A + 1; word2 __AARGB2 + 1; movff A + 2; word2 __AARGB2 + 2; "
         "movff B; word2 __BARGB2; movff B + 1; word2 __BARGB2 + 1; movff B + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; movlb high( B ); movf B, 0, 1; subwf __AARGB5, 0, 0; "
         "movlb high( B ); movf B + 1, 0, 1; subwfb __AARGB5 + 1, 0, 0; movlb high( B ); "
         "movf B + 2, 0, 1; subwfb __AARGB5 + 2, 0, 0; __tmplbl_0:; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"product greater than a banked value", "if (A * B > B) z = 1;",
         "movff A; word2 __AARGB2; movff A + 1; word2 __AARGB2 + 1; movff A + 2; word2 __AARGB2 + 2; "
         "movff B; word2 __BARGB2; movff B + 1; word2 __BARGB2 + 1; movff B + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; movf __AARGB5, 0, 0; movlb high( B ); subwf B, 0, 1; "
         "movf __AARGB5 + 1, 0, 0; movlb high( B ); subwfb B + 1, 0, 1; movf __AARGB5 + 2, 0, 0; "
         "movlb high( B ); subwfb B + 2, 0, 1; __tmplbl_0:; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"signed product less than a banked value: four BANKSELs", "if (SA * SB < SB) z = 1;",
         "movff SA; word2 __AARGB2; movff SA + 1; word2 __AARGB2 + 1; movff SA + 2; word2 __AARGB2 + 2; "
         "movff SB; word2 __BARGB2; movff SB + 1; word2 __BARGB2 + 1; movff SB + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; movf __AARGB5 + 2, 0, 0; movlb high( SB ); "
         "xorwf SB + 2, 0, 1; btfbc WREG+0,7,3; rlcf SB + 2, 0, 1; bra __tmplbl_0; movlb high( SB ); "
         "movf SB, 0, 1; subwf __AARGB5, 0, 0; movlb high( SB ); movf SB + 1, 0, 1; "
         "subwfb __AARGB5 + 1, 0, 0; movlb high( SB ); movf SB + 2, 0, 1; subwfb __AARGB5 + 2, 0, 0; "
         "__tmplbl_0:; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"signed product less than -1: BSF", "if (SA * SB < -1) z = 1;",
         "movff SA; word2 __AARGB2; movff SA + 1; word2 __AARGB2 + 1; movff SA + 2; word2 __AARGB2 + 2; "
         "movff SB; word2 __BARGB2; movff SB + 1; word2 __BARGB2 + 1; movff SB + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; bsf STATUS, 0, 0; movf __AARGB5 + 2, 0, 0; xorlw 255; bn 7; "
         "movlw 255; subwf __AARGB5, 0, 0; movlw 255; subwfb __AARGB5 + 1, 0, 0; movlw 255; "
         "subwfb __AARGB5 + 2, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"signed product less than 1: BCF", "if (SA * SB < 1) z = 1;",
         "movff SA; word2 __AARGB2; movff SA + 1; word2 __AARGB2 + 1; movff SA + 2; word2 __AARGB2 + 2; "
         "movff SB; word2 __BARGB2; movff SB + 1; word2 __BARGB2 + 1; movff SB + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; bcf STATUS, 0, 0; movf __AARGB5 + 2, 0, 0; xorlw 0; bn 7; "
         "movlw 1; subwf __AARGB5, 0, 0; movlw 0; subwfb __AARGB5 + 1, 0, 0; movlw 0; "
         "subwfb __AARGB5 + 2, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"1 less than a signed product: RLCF", "if (1 < SA * SB) z = 1;",
         "movff SA; word2 __AARGB2; movff SA + 1; word2 __AARGB2 + 1; movff SA + 2; word2 __AARGB2 + 2; "
         "movff SB; word2 __BARGB2; movff SB + 1; word2 __BARGB2 + 1; movff SB + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; rlcf __AARGB5 + 2, 0, 0; movlw 0; xorwf __AARGB5 + 2, 0, 0; "
         "bn 8; bsf STATUS, 0, 0; movlw 1; subfwb __AARGB5, 0, 0; movlw 0; subfwb __AARGB5 + 1, 0, 0; "
         "movlw 0; subfwb __AARGB5 + 2, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"unsigned product against 0x100: every byte", "if (A * B < 0x100) z = 1;",
         "movff A; word2 __AARGB2; movff A + 1; word2 __AARGB2 + 1; movff A + 2; word2 __AARGB2 + 2; "
         "movff B; word2 __BARGB2; movff B + 1; word2 __BARGB2 + 1; movff B + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; movlw 0; subwf __AARGB5, 0, 0; movlw 1; "
         "subwfb __AARGB5 + 1, 0, 0; movlw 0; subwfb __AARGB5 + 2, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"product equal to 65536: MOVF, MOVF, XORWF", "if (A * B == 65536) z = 1;",
         "movff A; word2 __AARGB2; movff A + 1; word2 __AARGB2 + 1; movff A + 2; word2 __AARGB2 + 2; "
         "movff B; word2 __BARGB2; movff B + 1; word2 __BARGB2 + 1; movff B + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; movf __AARGB5, 0, 0; bnz __tmplbl_0; "
         "movf __AARGB5 + 1, 0, 0; bnz __tmplbl_0; movlw 1; xorwf __AARGB5 + 2, 0, 0; __tmplbl_0:; "
         "bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"product equal to a banked value", "if (A * B == B) z = 1;",
         "movff A; word2 __AARGB2; movff A + 1; word2 __AARGB2 + 1; movff A + 2; word2 __AARGB2 + 2; "
         "movff B; word2 __BARGB2; movff B + 1; word2 __BARGB2 + 1; movff B + 2; word2 __BARGB2 + 2; "
         "call FXM2424U, 0; word2 FXM2424U; movf __AARGB5, 0, 0; movlb high( B ); xorwf B, 0, 1; "
         "bnz __tmplbl_0; movf __AARGB5 + 1, 0, 0; movlb high( B ); xorwf B + 1, 0, 1; bnz __tmplbl_0; "
         "movf __AARGB5 + 2, 0, 0; movlb high( B ); xorwf B + 2, 0, 1; bnz __tmplbl_0; __tmplbl_0:; "
         "bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"24-bit quotient tested in place", "if (A / B) z = 1;",
         "movff A; word2 __AARGB2; movff A + 1; word2 __AARGB2 + 1; movff A + 2; word2 __AARGB2 + 2; "
         "movff B; word2 __BARGB2; movff B + 1; word2 __BARGB2 + 1; movff B + 2; word2 __BARGB2 + 2; "
         "call FXD2424U, 0; word2 FXD2424U; movf __AARGB2, 0, 0; iorwf __AARGB2 + 1, 0, 0; "
         "iorwf __AARGB2 + 2, 0, 0; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"32-bit quotient tested in place", "if (X / Y) z = 1;",
         "movff X; word2 __AARGB3; movff X + 1; word2 __AARGB3 + 1; movff X + 2; word2 __AARGB3 + 2; "
         "movff X + 3; word2 __AARGB3 + 3; movff Y; word2 __BARGB3; movff Y + 1; word2 __BARGB3 + 1; "
         "movff Y + 2; word2 __BARGB3 + 2; movff Y + 3; word2 __BARGB3 + 3; call FXD3232U, 0; "
         "word2 FXD3232U; movf __AARGB3, 0, 0; iorwf __AARGB3 + 1, 0, 0; iorwf __AARGB3 + 2, 0, 0; "
         "iorwf __AARGB3 + 3, 0, 0; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    });
}


} // namespace

} // namespace long_trad_tests
