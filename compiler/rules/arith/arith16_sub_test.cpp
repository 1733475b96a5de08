// 16-bit subtraction, multiplication, division, increment and decrement
// compiled from C: the code of each statement against the rule tables.
// Locals start at frame slot 1 (slot 0 holds the caller's FSR2L).
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"

namespace arith16_sub_tests {

namespace {

// Access-RAM ints a, b, r and bytes x, y; banked ints B, C, R and byte X;
// a pointer p to int, a banked pointer q to a 257-byte structure.
const char kDecls[] = "extern near int a, b, r; extern near unsigned char x, y; extern near unsigned int u;\n"
                      "extern int B, C, R; extern unsigned char X; extern int *p; extern near int *np;\n"
                      "struct big { char c[257]; }; extern struct big *q; extern rom int *rp;\n";

// Each row pairs a C statement list with the exact instruction text expected for it, so a change
// of order or of one operand fails the row. In that text the operand after the register is the
// destination (0 for W, 1 for the register itself) and the last one is the access bit (1 for the
// bank that MOVLB chose). `word2` is the second word of a MOVFF or MOVSF and carries its
// destination.
const rulestest::Bodies check{kDecls};

// SUBWF computes register minus W, so the right operand's byte is loaded first. A clear carry
// means a borrow: 0x0100 - 0x0001 gives 0xFF with carry clear, then 0x01 - 0x00 - 1 = 0x00.
// Between the two bytes stand just moves and bank selections, which leave the carry alone.
TEST(Arith16Rules, SubtractionIntoRam)
{
    // For `B - C` the high byte of B is loaded while B's bank is still selected, and SUBFWB then
    // computes W minus C's byte; that takes three bank selections instead of four. When the
    // difference is itself bound for FSR0, its low byte must wait: writing FSR0L before the second
    // POSTINC0 read would move the address of `*p`'s high byte.
    check({
        {"both in access RAM: the borrow goes on in SUBWFB", "r = a - b;",
         "movf b, 0, 0; subwf a, 0, 0; movwf r, 0; movf b + 1, 0, 0; subwfb a + 1, 0, 0; movwf r + 1, 0"},
        {"banked into access RAM: the high byte subtracts W from k1", "r = B - C;",
         "movlb high( C ); movf C, 0, 1; movlb high( B ); subwf B, 0, 1; movwf r, 0; movf B + 1, 0, 1; "
         "movlb high( C ); subfwb C + 1, 0, 1; movwf r + 1, 0"},
        {"minus 1 on a value computed into the destination", "r = a - 1;",
         "movff a; word2 r; movff a + 1; word2 r + 1; decf r, 1, 0; movlw 0; subwfb r + 1, 1, 0"},
        {"an address constant relocates", "r = a - (int)&b;",
         "movff a; word2 r; movff a + 1; word2 r + 1; movlw b; subwf r, 1, 0; movlw high( b ); subwfb r + 1, 1, 0"},
        {"through FSR0: both bytes through POSTINC0", "r = a - *p;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movf POSTINC0, 0, 0; subwf a, 0, 0; movwf r, 0; "
         "movf POSTINC0, 0, 0; subwfb a + 1, 0, 0; movwf r + 1, 0"},
        {"an address for FSR0: the low byte waits in TABLAT", "r = *(int *)(a - *p);",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movf POSTINC0, 0, 0; subwf a, 0, 0; movwf TABLAT, 0; "
         "movf POSTINC0, 0, 0; movff TABLAT; word2 FSR0L; subwfb a + 1, 0, 0; movwf FSR0L + 1, 0; "
         "movff POSTINC0; word2 r; movff POSTDEC0; word2 r + 1"},
        {"a slot subtracted in place", "int l; a = a - l;", "movf 1, 0, 0; subwf a, 1, 0; movf 2, 0, 0; subwfb a + 1, 1, 0"},
        {"slot minus RAM into RAM", "int l; r = l - a;",
         "movf a, 0, 0; subwf 1, 0, 0; movwf r, 0; movf a + 1, 0, 0; subwfb 2, 0, 0; movwf r + 1, 0"},
    });
}

// An int takes two slots, so `l` is 1 and 2 and `m` is 3 and 4. Destination F stores register
// minus W back into the register, which fits when the result is the left operand; when it is the
// right one, each byte has to pass through W and be stored.
TEST(Arith16Rules, SubtractionIntoFrameSlots)
{
    // There is no W-minus-register form without borrow, so the carry is set before the first
    // SUBFWB. With `l` = 7, `5 - l` gives 0xFE and a borrow, then 0 - 0 - 1 = 0xFF, that is -2.
    // The carry of `x + y` is rotated into INDF1 before SUBWF overwrites it; CLRF does not disturb
    // it, and W still holds the low sum.
    check({
        {"the result slot the left one: four instructions", "int l, m; l = l - m;",
         "movf 3, 0, 0; subwf 1, 1, 0; movf 4, 0, 0; subwfb 2, 1, 0"},
        {"the result slot the right one: the full sequence", "int l, m; m = l - m;",
         "movf 3, 0, 0; subwf 1, 0, 0; movwf 3, 0; movf 4, 0, 0; subwfb 2, 0, 0; movwf 4, 0"},
        {"minus 1 in place", "int l; l = l - 1;", "decf 1, 1, 0; movlw 0; subwfb 2, 1, 0"},
        {"a constant minus a slot: SUBLW, then the high byte from W", "int l; l = 5 - l;",
         "movf 1, 0, 0; sublw 5; movwf 1, 0; movlw 0; subfwb 2, 0, 0; movwf 2, 0"},
        {"a widened byte subtracted in place", "int l; l = l - (unsigned int)x;",
         "movf x, 0, 0; subwf 1, 1, 0; movlw 0; subwfb 2, 1, 0"},
        {"a widened byte minus a slot: the carry set first", "int l; l = (unsigned int)x - l;",
         "movf x, 0, 0; bsf STATUS, 0, 0; subfwb 1, 0, 0; movwf 1, 0; movlw 0; subfwb 2, 0, 0; movwf 2, 0"},
        {"a carrying sum subtracted in place: the carry byte waits in INDF1",
         "int l; l = l - ((unsigned int)x + (unsigned int)y);",
         "movf y, 0, 0; addwf x, 0, 0; clrf INDF1, 0; rlcf INDF1, 1, 0; subwf 1, 1, 0; movf INDF1, 0, 0; subwfb 2, 1, 0"},
        {"through FSR0: FSR0 ends where it was", "int l; l = l - *p;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movf POSTINC0, 0, 0; subwf 1, 1, 0; movf POSTDEC0, 0, 0; "
         "subwfb 2, 1, 0"},
        {"program memory: TBLPTR ends where it was", "int l; l = *(rom int *)a - l;",
         "movff a; word2 TBLPTRL; movff a + 1; word2 TBLPTRL + 1; movf 1, 0, 0; tblrdpostinc; subwf TABLAT, 0, 0; "
         "movwf 1, 0; movf 2, 0, 0; tblrdpostdec; subwfb TABLAT, 0, 0; movwf 2, 0"},
    });
}

// These products and quotients are worked out byte by byte in the destination, so the operand is
// copied there first where the operation would otherwise change it.
TEST(Arith16Rules, MultiplicationAndDivision)
{
    // Times 3 multiplies the high byte first, so that PRODH of the low product can be added
    // straight to it: 0x0180 gives 3, then 0x80 * 3 = 0x0180, so the result is 0x0480. Negation
    // relies on NEGF setting the carry just for a zero low byte and on COMF keeping it: 0x0100
    // becomes 0x00 with carry, then 0xFE + 1 = 0xFF. Halving masks with 127 because RRCF shifts an
    // unknown carry into bit 7.
    check({
        {"by a constant in place: byte products", "r = a * 3;",
         "movff a; word2 r; movff a + 1; word2 r + 1; movlw 3; mulwf r + 1, 0; movff PRODL; word2 r + 1; movlw 3; "
         "mulwf r, 0; movff PRODL; word2 r; movf PRODH, 0, 0; addwf r + 1, 1, 0"},
        {"by 2: one shift", "r = a * 2;", "movff a; word2 r; movff a + 1; word2 r + 1; bcf STATUS, 0, 0; rlcf r, 1, 0; rlcf r + 1, 1, 0"},
        {"by -1: negation", "r = a * -1;",
         "movff a; word2 r; movff a + 1; word2 r + 1; negf r, 0; comf r + 1, 1, 0; movlw 0; addwfc r + 1, 1, 0"},
        {"a slot by -1: copied first, the slot keeps its value", "int l; r = l * -1;",
         "movsf 1; word2 r; movsf 2; word2 r + 1; negf r, 0; comf r + 1, 1, 0; movlw 0; addwfc r + 1, 1, 0"},
        {"a widened byte by a byte constant: one MULLW", "r = (unsigned int)x * 200;",
         "movf x, 0, 0; mullw 200; movff PRODL; word2 r; movff PRODL + 1; word2 r + 1"},
        {"a widened byte halved", "r = (unsigned int)x / 2;", "movf x, 0, 0; clrf r + 1, 0; rrcf WREG, 0, 0; andlw 127; movwf r, 0"},
        {"unsigned by 256 as a byte: byte 1, no code", "y = (unsigned char)(u / 256);", "movf u + 1, 0, 0; movwf y, 0"},
    });
    // A signed quotient by 256 is no byte of the dividend (-1 / 256 is 0):
    // it takes the library's division.
    EXPECT_NE(rulestest::body(std::string(kDecls) + "void f(void) { y = (signed char)(a / 256); }")
                  .find("call __div16s, 0"),
              std::string::npos);
}

// INCF sets the carry when a byte wraps from 0xFF to 0, and DECF clears it when a byte wraps from
// 0 to 0xFF, so the high byte needs no test, just ADDWFC or SUBWFB with 0 in W.
TEST(Arith16Rules, IncrementAndDecrement)
{
    // A step of 257 is 0x0101: from 0x01FF the low byte becomes 0 with carry, and the high byte 1
    // + 1 + 1 = 3, giving 0x0300. Table reads and writes leave the carry alone, so it survives
    // from the low byte's write to the high byte's step.
    check({
        {"an int: INCF, then the carry", "a++;", "incf a, 1, 0; movlw 0; addwfc a + 1, 1, 0"},
        {"a banked int", "B--;", "movlb high( B ); decf B, 1, 1; movlw 0; subwfb B + 1, 1, 1"},
        {"a pointer to int steps by 2", "p++;", "movlb high( p ); movlw 2; addwf p, 1, 1; movlw 0; addwfc p + 1, 1, 1"},
        {"a pointer to 257 bytes: INCF, then 1 with the carry", "q++;",
         "movlb high( q ); incf q, 1, 1; movlw 1; addwfc q + 1, 1, 1"},
        {"the old value copied first", "r = a++;",
         "movff a; word2 r; movff a + 1; word2 r + 1; incf a, 1, 0; movlw 0; addwfc a + 1, 1, 0"},
        {"the new value copied after", "r = ++a;",
         "incf a, 1, 0; movlw 0; addwfc a + 1, 1, 0; movff a; word2 r; movff a + 1; word2 r + 1"},
        {"a banked int's old value into a slot", "int l; l = B++;",
         "movlb high( B ); movf B, 0, 1; movwf 1, 0; movf B + 1, 0, 1; movwf 2, 0; incf B, 1, 1; movlw 0; addwfc B + 1, 1, 1"},
        {"a slot's old value into RAM", "int l; r = l++;",
         "movsf 1; word2 r; movsf 2; word2 r + 1; incf 1, 1, 0; movlw 0; addwfc 2, 1, 0"},
        {"through FSR0: the high byte through INDF0", "(*p)++;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; incf POSTINC0, 1, 0; movlw 0; addwfc INDF0, 1, 0"},
        {"program memory: read, step, write back byte by byte", "(*rp)++;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; tblrd; incf TABLAT, 1, 0; tblwtpostinc; tblrd; movlw 0; "
         "addwfc TABLAT, 1, 0; tblwt"},
    });
}

} // namespace

} // namespace arith16_sub_tests
