// 16-bit comparisons, tests and conditional values compiled from C: the code
// of each condition against the rule tables. Locals start at frame slot 1
// (slot 0 holds the caller's FSR2L).
#include <gtest/gtest.h>

#include <string>

#include "compare16_cases_testutil.h"
#include "rules_testutil.h"

namespace compare16_tests {

namespace {

// Access-RAM x, y, sx, sy (16 bits), b, z (8 bits); banked X, Y, SX, SY (16
// bits), B, SB (8 bits); pointers p, sp and rp, srp into program memory.
const char kDecls[] = "extern near unsigned int x, y; extern near unsigned char b, z;\n"
                      "extern unsigned int X, Y; extern unsigned int *p; extern rom unsigned int *rp;\n"
                      "extern near int sx, sy; extern int SX, SY; extern unsigned char B; extern signed char SB;\n"
                      "extern int *sp; extern rom int *srp;\n";

// The rows compile after kDecls, with any locals declared in the row itself. A 16-bit local l
// takes slots 1 and 2, and the next local starts at 3, so in "l, m" the word m is 3 and 4, and in
// "l; c" the byte c is 3. A bare number as a register operand is such a slot. The two operands
// after a register are the destination (0 for W, 1 for the register itself) and the access bit (1
// for the selected bank).
const rulestest::Bodies check{kDecls};

// The XOR of two bytes is 0 only when they match. The low bytes are compared first, and on a
// difference BNZ jumps to the final branch instead of past the statement, which it reaches with Z
// still clear. One final branch therefore serves both bytes, and != only turns it from BNZ into
// BZ. For x = 0x1234 and y = 0x1235 the low XOR is 1, the high bytes are never read, and the final
// BNZ skips the statement.
TEST(Compare16Rules, EqualityOfTwoOperands)
{
    // The first BNZ counts itself plus the code for byte 1: 3 for MOVF and XORWF, 5 with two
    // BANKSELs, 4 with a table read, 2 when byte 1 only has to be 0. Any instruction added to that
    // stretch must raise the count. For the sign-extended W the XOR has already overwritten W, so
    // the sign is tested in a frame slot; past the BNZ the low bytes are equal and share bit 7.
    // POSTINC0 then POSTDEC0 returns FSR0 to the low byte only when both bytes are read.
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

// Each constant byte picks its own cheapest test, and each leaves Z set on a match. A byte of 0
// needs only MOVF, because that already sets Z from the value. A byte of 255 can use COMF, since
// the complement of 255 is 0. Anything else is loaded and XORed. So 0x1200 becomes a MOVF for the
// low byte and an XOR with 18 for the high byte, and 0x0034 an XOR with 52 and then a MOVF.
TEST(Compare16Rules, EqualityWithConstants)
{
    // The skip over byte 1 follows the form chosen for it: 2 when that is one MOVF or COMF, 3 when
    // it is MOVLW and XORWF. For x == 0xFFFF the MOVLB has no effect on the COMFs after it, whose
    // access bit is 0; the row pins which rule is selected. The X == 0x1234 row fixes rule order
    // in the same way: MOVLW comes before MOVLB there, and both would reach the same comparison in
    // either order.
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

// A word is non-zero when the OR of its two bytes is. 0x0100 gives 0 from MOVF and then 1 from
// IORWF, so Z is clear, BZ is not taken and the statement runs. With a mask whose other byte is 0,
// that other byte can add nothing to the result, so it is not read at all. l & 0x0400 with l =
// 0x0500 is 5 AND 4 = 4, again non-zero.
TEST(Compare16Rules, TestsAndMasks)
{
    // The mask rows test one byte with ANDLW, whose Z flag feeds BZ directly. 0x0400 becomes 4 on
    // byte 1, and 0x8000 becomes 128 on byte 1. In program memory the byte is chosen by the kind
    // of table read: the pre-increment form steps to byte 1 before reading, the plain form reads
    // byte 0 and leaves TBLPTR alone. 0x0401 has bits in both bytes, so both masked bytes are
    // stored in __tmp_0 and then ORed, because the AND of the second byte would replace the flag
    // of the first.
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

// Carry after the high-byte SUBWFB is clear exactly when the left word is smaller. For x = 0x0100
// and y = 0x00FF, 0x00 - 0xFF borrows, then 0x01 - 0x00 - 1 = 0 does not, so carry is set and BC
// skips the statement. The borrow has to survive between the two subtractions; MOVF, MOVLW, MOVLB
// and the table reads leave carry alone. Greater-than swaps the operands, while >= and <= keep the
// subtraction of their opposite and change BC to BNC.
TEST(Compare16Rules, UnsignedLessAndGreater)
{
    // In the 9-bit row a = 200 and c = 100 leave 44 in W with carry set, which INCF turns into a
    // high byte of 1, giving 300. CLRF may come between because it does not change carry. Against
    // l = 299 the low bytes 43 - 44 borrow, then 1 - 1 - 1 borrows again, so l is less. A
    // zero-extended byte on the left has no register for its high byte, hence W = 0 and SUBFWB, W
    // minus register. For l < 0, BCF makes the BNC always taken, so the statement never runs.
    check({
        {"access RAM: the low bytes, then the high bytes with the borrow", "if (x < y) z = 1;",
         "movf y, 0, 0; subwf x, 0, 0; movf y + 1, 0, 0; subwfb x + 1, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"x > y subtracts x from y", "if (x > y) z = 1;",
         "movf x, 0, 0; subwf y, 0, 0; movf x + 1, 0, 0; subwfb y + 1, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {">= is the not of <: the other branch", "if (x >= y) z = 1;",
         "movf y, 0, 0; subwf x, 0, 0; movf y + 1, 0, 0; subwfb x + 1, 0, 0; bnc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"<= is the not of >", "if (x <= y) z = 1;",
         "movf x, 0, 0; subwf y, 0, 0; movf x + 1, 0, 0; subwfb y + 1, 0, 0; bnc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"two banked operands: BANKSEL before each run on one of them", "if (X < Y) z = 1;",
         "movlb high( Y ); movf Y, 0, 1; movlb high( X ); subwf X, 0, 1; movlb high( Y ); "
         "movf Y + 1, 0, 1; movlb high( X ); subwfb X + 1, 0, 1; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"banked left operand: one BANKSEL first", "if (X > y) z = 1;",
         "movlb high( X ); movf X, 0, 1; subwf y, 0, 0; movf X + 1, 0, 1; subwfb y + 1, 0, 0; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"a constant on the right", "if (x < 0x1234) z = 1;",
         "movlw 52; subwf x, 0, 0; movlw 18; subwfb x + 1, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"a relocatable constant", "unsigned int *q; if (q < &X) z = 1;",
         "movlw X; subwf 1, 0, 0; movlw high( X ); subwfb 2, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"two frame slots", "unsigned int l, m; if (l < m) z = 1;",
         "movf 3, 0, 0; subwf 1, 0, 0; movf 4, 0, 0; subwfb 2, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"slot against FSR0: POSTINC0 then POSTDEC0", "unsigned int l; if (l < *p) z = 1;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movf POSTINC0, 0, 0; subwf 1, 0, 0; "
         "movf POSTDEC0, 0, 0; subwfb 2, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"FSR0 on the left", "unsigned int l; if (*p < l) z = 1;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movf 1, 0, 0; subwf POSTINC0, 0, 0; "
         "movf 2, 0, 0; subwfb POSTDEC0, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot against program memory: TBLRD*+ then TBLRD*-", "unsigned int l; if (l < *rp) z = 1;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; tblrdpostinc; movf TABLAT, 0, 0; "
         "subwf 1, 0, 0; tblrdpostdec; movf TABLAT, 0, 0; subwfb 2, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"program memory on the left", "unsigned int l; if (*rp < l) z = 1;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; movf 1, 0, 0; tblrdpostinc; "
         "subwf TABLAT, 0, 0; movf 2, 0, 0; tblrdpostdec; subwfb TABLAT, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"FSR0 greater than a constant leaf: BSF; SUBFWB", "if (*p > 0x1234) z = 1;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movlw 52; bsf STATUS, 0, 0; "
         "subfwb POSTINC0, 0, 0; movlw 18; subfwb POSTDEC0, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"zero-extended slot byte: MOVLW 0 for its high byte", "unsigned int l; unsigned char c; if (l < c) z = 1;",
         "movf 3, 0, 0; subwf 1, 0, 0; movlw 0; subwfb 2, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"zero-extended byte on the left: SUBFWB of the other high byte", "unsigned int l; unsigned char c; if (c < l) z = 1;",
         "movf 1, 0, 0; subwf 3, 0, 0; movlw 0; subfwb 2, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"zero-extended banked byte against banked RAM", "if (B < X) z = 1;",
         "movlb high( X ); movf X, 0, 1; movlb high( B ); subwf B, 0, 1; movlw 0; movlb high( X ); "
         "subfwb X + 1, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"zero-extended W", "unsigned int l; if (l < (unsigned char)(b + 1)) z = 1;",
         "incf b, 0, 0; subwf 1, 0, 0; movlw 0; subwfb 2, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"a 9-bit sum: the carry becomes PRODH", "unsigned int l; unsigned char a, c; if (l < (unsigned)a + c) z = 1;",
         "movf 4, 0, 0; addwf 3, 0, 0; clrf PRODL + 1, 0; bnc 2; incf PRODL + 1, 1, 0; subwf 1, 0, 0; "
         "movf PRODL + 1, 0, 0; subwfb 2, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"x < 0 is never true", "unsigned int l; if (l < 0) z = 1;",
         "bcf STATUS, 0, 0; bnc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"0 > x is never true", "unsigned int l; if (0 > l) z = 1;",
         "bcf STATUS, 0, 0; bnc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"x > 0 is a test for non-zero", "unsigned int l; if (l > 0) z = 1;",
         "movf 1, 0, 0; iorwf 2, 0, 0; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"0 < x likewise", "unsigned int l; if (0 < l) z = 1;",
         "movf 1, 0, 0; iorwf 2, 0, 0; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"as a value in W", "unsigned int l; z = l < y;",
         "movf y, 0, 0; subwf 1, 0, 0; movf y + 1, 0, 0; subwfb 2, 0, 0; bnc __tmplbl_0; __tmplbl_1:; "
         "movlw 0; bra 2; __tmplbl_0:; movlw 1; movwf z, 0"},
    });
}

// The sign of a constant is known beforehand, so only the other operand is tested and the carry is
// prepared to be right when the subtraction is skipped. For l < 0x7FFF carry is cleared first and
// BN skips: a negative l is less, and BC is not taken. For sx < -5 (bytes 251 and 255) carry is
// set first and BNN skips: a non-negative sx is not less. MOVF sets N without touching the
// prepared carry. With the constant on the left, RLCF loads the sign of sx itself, already the
// right answer for BC or BNC to keep.
TEST(Compare16Rules, SignedLessAndGreater)
{
    // The 9-bit rows have no BCF before the sign test. Either BNC was taken with carry clear, or
    // INCF went from 0 to 1, which also clears it, so a negative l leaves with carry clear and
    // counts as less. Pointers must return to byte 0 after the sign was read: PREINC0 with
    // POSTDEC0 does so by itself, *sp on the left needs SUBFSR, and program memory needs an extra
    // TBLRD*-. A sign-extended W is saved in PRODL, because RLCF and MOVF overwrite W before its
    // value is subtracted.
    check({
        {"a non-negative constant on the right: BCF; BN", "int l; if (l < 0x7FFF) z = 1;",
         "bcf STATUS, 0, 0; movf 2, 0, 0; bn 5; movlw 255; subwf 1, 0, 0; movlw 127; subwfb 2, 0, 0; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"a negative constant on the right: BSF; BNN", "if (sx < -5) z = 1;",
         "bsf STATUS, 0, 0; movf sx + 1, 0, 0; bnn 5; movlw 251; subwf sx, 0, 0; movlw 255; "
         "subwfb sx + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"a non-negative constant on the left: BC", "if (5 < sx) z = 1;",
         "rlcf sx + 1, 0, 0; bc 5; movf sx, 0, 0; sublw 5; movlw 0; subfwb sx + 1, 0, 0; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"a negative constant on the left: BNC", "if (-5 < sx) z = 1;",
         "rlcf sx + 1, 0, 0; bnc 5; movf sx, 0, 0; sublw 251; movlw 255; subfwb sx + 1, 0, 0; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"greater than a non-negative constant: BC", "int l; if (l > 0x1234) z = 1;",
         "rlcf 2, 0, 0; bc 5; movf 1, 0, 0; sublw 52; movlw 18; subfwb 2, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"greater than a negative constant: BNC", "int l; if (l > -2) z = 1;",
         "rlcf 2, 0, 0; bnc 5; movf 1, 0, 0; sublw 254; movlw 255; subfwb 2, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"a constant greater than a slot", "int l; if (-2 > l) z = 1;",
         "bsf STATUS, 0, 0; movf 2, 0, 0; bnn 5; movlw 254; subwf 1, 0, 0; movlw 255; subwfb 2, 0, 0; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"a relocatable constant: its sign tested at run time", "int l; if (l < (int)&X) z = 1;",
         "movlw high( X ); rlcf WREG, 0, 0; movlw high( X ); xorwf 2, 0, 0; bn 5; movlw X; "
         "subwf 1, 0, 0; movlw high( X ); subwfb 2, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"a small constant compares as a zero-extended W", "if (sx < 5) z = 1;",
         "movlw 5; movlb high( sx ); bcf STATUS, 0, 0; btfbs sx+1,7,4; subwf sx, 0, 0; movlw 0; "
         "subwfb sx + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot against FSR0: PREINC0 reads the sign", "int l; if (l < *sp) z = 1;",
         "movff sp; word2 FSR0L; movff sp + 1; word2 FSR0L + 1; rlcf PREINC0, 0, 0; movf 2, 0, 0; "
         "xorwf POSTDEC0, 0, 0; bn 5; movf POSTINC0, 0, 0; subwf 1, 0, 0; movf POSTDEC0, 0, 0; "
         "subwfb 2, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"FSR0 on the left: SUBFSR back to the low byte", "int l; if (*sp < l) z = 1;",
         "movff sp; word2 FSR0L; movff sp + 1; word2 FSR0L + 1; rlcf 2, 0, 0; movf PREINC0, 0, 0; "
         "xorwf 2, 0, 0; bn 6; subfsr 0, 1; movf 1, 0, 0; subwf POSTINC0, 0, 0; movf 2, 0, 0; "
         "subwfb POSTDEC0, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot against program memory: TBLRD+* reads the sign", "int l; if (l < *srp) z = 1;",
         "movff srp; word2 TBLPTRL; movff srp + 1; word2 TBLPTRL + 1; tblrdpreinc; rlcf TABLAT, 0, 0; "
         "movf 2, 0, 0; xorwf TABLAT, 0, 0; bn 8; tblrdpostdec; tblrdpostinc; movf TABLAT, 0, 0; "
         "subwf 1, 0, 0; tblrdpostdec; movf TABLAT, 0, 0; subwfb 2, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"program memory on the left", "int l; if (*srp < l) z = 1;",
         "movff srp; word2 TBLPTRL; movff srp + 1; word2 TBLPTRL + 1; rlcf 2, 0, 0; tblrdpreinc; "
         "movf TABLAT, 0, 0; xorwf 2, 0, 0; bn 8; movf 1, 0, 0; tblrdpostdec; tblrdpostinc; "
         "subwf TABLAT, 0, 0; movf 2, 0, 0; tblrdpostdec; subwfb TABLAT, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"sign-extended slot byte: 0 or 255 by its bit 7", "int l; signed char c; if (l < c) z = 1;",
         "rlcf 3, 0, 0; movf 2, 0, 0; xorwf 3, 0, 0; bn 7; movf 3, 0, 0; subwf 1, 0, 0; movlw 0; "
         "btfbc [slot]+0,7,2; movlw 255; subwfb 2, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"sign-extended byte on the left", "int l; signed char c; if (c < l) z = 1;",
         "rlcf 2, 0, 0; movf 3, 0, 0; xorwf 2, 0, 0; bn 7; movf 1, 0, 0; subwf 3, 0, 0; movlw 0; "
         "btfbc [slot]+0,7,2; movlw 255; subfwb 2, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"sign-extended banked byte: BANKSEL first", "int l; if (l < SB) z = 1;",
         "movlb high( SB ); rlcf SB, 0, 1; movf 2, 0, 0; xorwf SB, 0, 1; bn 7; movf SB, 0, 1; "
         "subwf 1, 0, 0; movlw 0; btfbc SB+0,7,2; movlw 255; subwfb 2, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"sign-extended W is kept in PRODL", "int l; if (l < (signed char)(b + 1)) z = 1;",
         "incf b, 0, 0; movwf PRODL, 0; rlcf PRODL, 0, 0; movf 2, 0, 0; xorwf PRODL, 0, 0; bn 7; "
         "movf PRODL, 0, 0; subwf 1, 0, 0; movlw 0; btfbc PRODL+0,7,2; movlw 255; subwfb 2, 0, 0; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"zero-extended W: only the sign of the other side decides when it is negative", "int l; if (l < (unsigned char)(b + 1)) z = 1;",
         "incf b, 0, 0; bcf STATUS, 0, 0; btfbs [slot]+0,7,4; subwf 1, 0, 0; movlw 0; subwfb 2, 0, 0; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"zero-extended W on the left", "int l; if ((unsigned char)(b + 1) > l) z = 1;",
         "incf b, 0, 0; movwf PRODL, 0; bcf STATUS, 0, 0; btfbs [slot]+0,7,5; movf PRODL, 0, 0; "
         "subwf 1, 0, 0; movlw 0; subwfb 2, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"a 9-bit sum", "int l; unsigned char a, c; if (l < (int)a + c) z = 1;",
         "movf 4, 0, 0; addwf 3, 0, 0; clrf PRODL + 1, 0; bnc 2; incf PRODL + 1, 1, 0; "
         "btfbs [slot]+0,7,4; subwf 1, 0, 0; movf PRODL + 1, 0, 0; subwfb 2, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"a 9-bit sum on the left", "int l; unsigned char a, c; if ((int)a + c > l) z = 1;",
         "movf 4, 0, 0; addwf 3, 0, 0; movwf PRODL, 0; clrf PRODL + 1, 0; bnc 2; "
         "incf PRODL + 1, 1, 0; btfbs [slot]+0,7,5; movf PRODL, 0, 0; subwf 1, 0, 0; "
         "movf PRODL + 1, 0, 0; subwfb 2, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"x < 0 is the sign bit", "int l; if (l < 0) z = 1;",
         "rlcf 2, 0, 0; bnc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"0 > x likewise", "int l; if (0 > l) z = 1;",
         "rlcf 2, 0, 0; bnc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"x > 0 goes through the constant rule", "int l; if (l > 0) z = 1;",
         "rlcf 2, 0, 0; bc 5; movf 1, 0, 0; sublw 0; movlw 0; subfwb 2, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"as a 16-bit value", "int l; l = sx >= sy;",
         "rlcf sy + 1, 0, 0; movf sx + 1, 0, 0; xorwf sy + 1, 0, 0; bn 5; movf sy, 0, 0; "
         "subwf sx, 0, 0; movf sy + 1, 0, 0; subwfb sx + 1, 0, 0; bc __tmplbl_0; __tmplbl_1:; "
         "movlw 0; bra 2; __tmplbl_0:; movlw 1; movwf 1, 0; clrf 2, 0; btfbc WREG+0,7,2; setf 2, 0"},
    });
}

// Each arm of ?: writes the destination directly, so nothing is copied after the join label. For b
// = 0, BZ goes to the second arm; otherwise the first arm runs and its BRA passes the second. A
// comparison used as a value is different: its branches choose between MOVLW 0 and MOVLW 1, and
// the result is stored once from W.
TEST(Compare16Rules, ConditionalValues)
{
    // In x = (x == y) unequal low bytes jump by BNZ 3 onto the BZ with Z clear, fall through to
    // MOVLW 0, and x becomes 0. x is overwritten only after both of its bytes were compared. The
    // high byte is cleared and would be set to 255 only if bit 7 of the low byte were set, which 0
    // or 1 never has. In the && row a difference goes to __tmplbl_2, so b is read only when the
    // words are equal.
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

// The rows both builds select by the same rule lines.
TEST(Compare16Rules, BothBuilds)
{
    // These tables carry code for two builds in each row, so changing a row here also changes what
    // the other build is checked against. Comparisons with locals stay in the tests above, because
    // frame slots, as in movf 1, 0, 0, belong to this build's code alone.
    compare16cases::check_this_build();
}

} // namespace

} // namespace compare16_tests
