// The comparison shapes whose code depends on the constant, compiled from
// C: every branch of each shape in each place. Locals start at frame slot
// 1 (slot 0 holds the caller's FSR2L).
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"

namespace compare_shapes_tests {

namespace {

// Access-RAM sx, sa (signed 16 and 24 bits), x (unsigned 16 bits), z;
// banked SX, SA, X, B; pointers p to unsigned 16 bits, q to signed 24.
const char kDecls[] = "extern near int sx; extern near short long sa; extern near unsigned int x;\n"
                      "extern near unsigned char z; extern int SX; extern short long SA; extern unsigned int X;\n"
                      "extern unsigned char B; extern unsigned int *p; extern short long *q;\n";

// The declarations choose the place: near objects lie in access RAM, the others in banked RAM, p
// and q lead through FSR0, and a local in a row's body gives frame slots.
const rulestest::Bodies check{kDecls};

// Rows written with < take x - g and rows with > take g - x; either way a clear carry means true,
// so each ends in the same BC. None goes through FSR0, which signed_compare_gcnst asserts against.
// The displacement grows with the width: 3, 5, 7 and 9 for one to four bytes.
TEST(CompareShapes, SignedWithAGeneralConstant)
{
    // The literals are the constant's bytes, low first: 300 is 44 and 1, -300 is 212 and 254,
    // 100000 is 160, 134, 1 and 0. For sx > -300, sx = -299 has bytes 213 and 254: 212 - 213
    // borrows, 254 - 254 less the borrow borrows again, and the body runs. With sx = 5 the RLCF
    // clears the carry and BNC 5 goes straight to the final BC, which falls through into the body.
    check({
        {"slot - positive, 1 byte: carry cleared, BN past", "signed char l; if (l < 100) z = 1;",
         "bcf STATUS, 0, 0; movf 1, 0, 0; bn 3; movlw 100; subwf 1, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot - negative, 2 bytes: carry set, BNN past", "int l; if (l < -5) z = 1;",
         "bsf STATUS, 0, 0; movf 2, 0, 0; bnn 5; movlw 251; subwf 1, 0, 0; movlw 255; "
         "subwfb 2, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot - address: the address's sign by RLCF WREG", "int l; if (l < (int)&B) z = 1;",
         "movlw high( B ); rlcf WREG, 0, 0; movlw high( B ); xorwf 2, 0, 0; bn 5; movlw B; "
         "subwf 1, 0, 0; movlw high( B ); subwfb 2, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"positive - access RAM: RLCF of the top byte, BC past", "if (sx > 300) z = 1;",
         "rlcf sx + 1, 0, 0; bc 5; movf sx, 0, 0; sublw 44; movlw 1; subfwb sx + 1, 0, 0; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"negative - access RAM: BNC past", "if (sx > -300) z = 1;",
         "rlcf sx + 1, 0, 0; bnc 5; movf sx, 0, 0; sublw 212; movlw 254; subfwb sx + 1, 0, 0; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"address - banked RAM: BANKSEL, XORWF of the top bytes", "if (SX > (int)&B) z = 1;",
         "movlb high( SX ); rlcf SX + 1, 0, 1; movlw high( B ); xorwf SX + 1, 0, 1; bn 5; "
         "movf SX, 0, 1; sublw B; movlw high( B ); subfwb SX + 1, 0, 1; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"3 bytes, slot - positive: BN 7", "short long l; if (l < 5) z = 1;",
         "bcf STATUS, 0, 0; movf 3, 0, 0; bn 7; movlw 5; subwf 1, 0, 0; movlw 0; subwfb 2, 0, 0; "
         "movlw 0; subwfb 3, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"4 bytes, positive - slot: BC 9", "long l; if (l > 100000) z = 1;",
         "rlcf 4, 0, 0; bc 9; movf 1, 0, 0; sublw 160; movlw 134; subfwb 2, 0, 0; movlw 1; "
         "subfwb 3, 0, 0; movlw 0; subfwb 4, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
    });
}

// Unlike the general shape, signed_compare24_icnst has a single difference, x - i, so the row with
// the constant on the left, -3 > l, is compiled as l < -3. The signs are compared by XORLW of the
// top bytes, and BN leaves whenever they differ, whichever sign the constant has.
TEST(CompareShapes, Signed24WithAnIntegerConstant)
{
    // 70000 has the bytes 112, 17 and 1. With sa = -1 the top byte gives 255 XOR 1 = 254, N is
    // set, and BN 7 leaves with the carry still clear, so the body runs. With sa = 70000 no byte
    // borrows, the carry ends set and the body is skipped. Through FSR0, MOVLW 2 must come just
    // before the PLUSW0 read with only the BCF between, as W is the offset; the subtraction then
    // starts at byte 0 because that read leaves FSR0 in place.
    check({
        {"access RAM - positive: carry cleared", "if (sa < 70000) z = 1;",
         "bcf STATUS, 0, 0; movf sa + 2, 0, 0; xorlw 1; bn 7; movlw 112; subwf sa, 0, 0; movlw 17; "
         "subwfb sa + 1, 0, 0; movlw 1; subwfb sa + 2, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"banked RAM - negative: BANKSEL, carry set", "if (SA < -2) z = 1;",
         "movlb high( SA ); bsf STATUS, 0, 0; movf SA + 2, 0, 1; xorlw 255; bn 7; movlw 254; "
         "subwf SA, 0, 1; movlw 255; subwfb SA + 1, 0, 1; movlw 255; subwfb SA + 2, 0, 1; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"through FSR0: the top byte at PLUSW0", "if (*q < 5) z = 1;",
         "movff q; word2 FSR0L; movff q + 1; word2 FSR0L + 1; movlw 2; bcf STATUS, 0, 0; "
         "movf PLUSW0, 0, 0; xorlw 0; bn 7; movlw 5; subwf POSTINC0, 0, 0; movlw 0; "
         "subwfb POSTINC0, 0, 0; movlw 0; subwfb INDF0, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"constant on the left of a slot", "short long l; if (-3 > l) z = 1;",
         "bsf STATUS, 0, 0; movf 3, 0, 0; xorlw 255; bn 7; movlw 253; subwf 1, 0, 0; movlw 255; "
         "subwfb 2, 0, 0; movlw 255; subwfb 3, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
    });
}

// Equality uses the zero flag instead of the carry, so both the early exit and the final branch
// are BNZ. The displacement of the first depends on the high byte only: 2 when that byte is zero,
// else 3.
TEST(CompareShapes, Equal16WithAConstant)
{
    // 0x1234 is 52 low and 18 high. With x = 0x1235, 53 XOR 52 is 1, so BNZ 3 lands on the final
    // BNZ with Z still clear and the body is skipped. 0x0034 and 0x1200 each have one zero byte,
    // in opposite positions, so MOVF appears once as the second test and once as the first.
    check({
        {"access RAM, both bytes nonzero: MOVLW and XORWF each", "if (x == 0x1234) z = 1;",
         "movlw 52; xorwf x, 0, 0; bnz 3; movlw 18; xorwf x + 1, 0, 0; bnz ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"banked RAM, zero high byte: BANKSEL, MOVF", "if (X == 0x0034) z = 1;",
         "movlb high( X ); movlw 52; xorwf X, 0, 1; bnz 2; movf X + 1, 0, 1; bnz ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"through FSR0: POSTINC0 then POSTDEC0", "if (*p == 0x1200) z = 1;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movf POSTINC0, 0, 0; bnz 3; movlw 18; "
         "xorwf POSTDEC0, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"frame slots, both bytes nonzero", "unsigned int l; if (l == 0x0102) z = 1;",
         "movlw 2; xorwf 1, 0, 0; bnz 3; movlw 1; xorwf 2, 0, 0; bnz ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
    });
}

} // namespace

} // namespace compare_shapes_tests
