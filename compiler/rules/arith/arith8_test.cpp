// 8-bit arithmetic and compound assignment compiled from C: the code of
// each statement against the rule tables. Locals start at frame slot 1
// (slot 0 holds the caller's FSR2L).
#include <gtest/gtest.h>

#include <string>

#include "arith8_cases_testutil.h"
#include "rules_testutil.h"

namespace arith8_tests {

namespace {

// Access-RAM x, y, s (signed); banked B, C, S, T (signed); pointers p and
// q (signed); program memory r and a pointer rp into it; a function g.
const char kDecls[] = "extern near unsigned char x, y; extern near signed char s;\n"
                      "extern unsigned char B, C; extern unsigned char *p; extern signed char S, T, *q;\n"
                      "extern rom unsigned char r; extern rom unsigned char *rp; void g(void);\n";

// In the expected text, the last operand of a byte instruction is the access bit: 0 for access RAM
// or a frame slot, 1 for the bank MOVLB chose. Before it comes the destination (0 for W, 1 for the
// operand itself) or, in BSF, BCF and BTG, the bit number. So "decf 1, 1, 0" decrements slot 1 in
// place. Globals a row uses must be declared in kDecls.
const rulestest::Bodies check{kDecls};

using arith8cases::withP;
using arith8cases::withRp;

// The rows both builds select by the same rule lines.
TEST(Arith8Rules, BothBuilds)
{
    arith8cases::check_this_build();
}

// The extended build's frame slots (locals from slot 1).
TEST(Arith8Rules, FrameSlots)
{
    // BZ reads the Z flag INCF has just set, so no separate test of the slot is needed. CALL takes
    // two words, hence word2 before the label that BZ jumps to.
    const std::string call = "; bz ___if_lbl00001; call g, 0; word2 g; ___if_lbl00001:";
    // The post-decrement reads the old value into W first, and DECF on the slot then leaves W
    // alone. Adding 0xFF is subtracting 1 modulo 256: 5 + 255 = 260, stored as 4. SUBWF computes
    // operand minus W, so the slot can be the minuend without a temporary.
    check({
        {"pre-decrement of a slot", "unsigned char l; --l;", "decf 1, 1, 0"},
        {"post-decrement of a slot used", "unsigned char l; y = l--;", "movf 1, 0, 0; decf 1, 1, 0; movwf y, 0"},
        {"frame slot plus 0xFF", "unsigned char l; y = l + 0xFF;", "decf 1, 0, 0; movwf y, 0"},
        {"frame slot minus W", "unsigned char l; y = l - (x + 1);", "incf x, 0, 0; subwf 1, 0, 0; movwf y, 0"},
        {"frame slot tested for zero", "unsigned char l; if (++l) g();", "incf 1, 1, 0" + call},
    });
}

// Arithmetic here is modulo 256, so subtracting 0xFF equals adding 1: 5 - 255 = -250, stored as 6.
TEST(Assign8Rules, ConstantsOfOneInstruction)
{
    // The bit number comes from the constant: 0x10 has only bit 4 set, 0xEF only bit 4 clear, and
    // 0x80 is bit 7. When the result is a known constant, y is set or cleared directly instead of
    // being copied from x.
    check({
        {"or with one bit sets it", "x |= 0x10;", "bsf x, 4, 0"},
        {"and with one bit clear clears it", "x &= 0xEF;", "bcf x, 4, 0"},
        {"xor with one bit toggles it", "x ^= 0x80;", "btg x, 7, 0"},
        {"xor with 0xFF complements", "x ^= 0xFF;", "comf x, 1, 0"},
        {"minus 0xFF increments", "x -= 0xFF;", "incf x, 1, 0"},
        {"minus 1 decrements", "x -= 1;", "decf x, 1, 0"},
        {"plus 0xFF decrements", "x += 0xFF;", "decf x, 1, 0"},
        {"banked or with 0xFF: BANKSEL, SETF", "B |= 0xFF;", "movlb high( B ); setf B, 1"},
        {"banked and with 0", "B &= 0;", "movlb high( B ); clrf B, 1"},
        {"banked toggle", "B ^= 4;", "movlb high( B ); btg B, 2, 1"},
        {"slot complement", "unsigned char l; l ^= 0xFF;", "comf 1, 1, 0"},
        {"slot and with 0", "unsigned char l; l &= 0;", "clrf 1, 0"},
        {"slot or with 0xFF", "unsigned char l; l |= 0xFF;", "setf 1, 0"},
        {"value of an or with 0xFF is the constant", "y = (x |= 0xFF);", "setf x, 0; setf y, 0"},
        {"value of an and with 0 is the constant", "y = (x &= 0);", "clrf x, 0; clrf y, 0"},
    });
    // TBLRD has to fill TABLAT before a bit change or decrement, and TBLWT has to follow it. With
    // 0xFF the old byte can't affect the result, so the read is dropped. The xor 0 row still loads
    // the pointer.
    check({
        {"through FSR0: set a bit", "*p |= 0x02;", withP("bsf INDF0, 1, 0")},
        {"through FSR0 minus 0xFF", "*p -= 0xFF;", withP("incf INDF0, 1, 0")},
        {"program memory or 0xFF writes without reading", "*rp |= 0xFF;", withRp("setf TABLAT, 0; tblwt")},
        {"program memory clear a bit", "*rp &= 0xFE;", withRp("tblrd; bcf TABLAT, 0, 0; tblwt")},
        {"program memory minus 1", "*rp -= 1;", withRp("tblrd; decf TABLAT, 1, 0; tblwt")},
        {"program memory xor 0 as a statement: nothing", "*rp ^= 0;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1"},
    });
}

TEST(Assign8Rules, ConstantsWithoutCodeAndRunsOnFrameSlots)
{
    // 0x81 has bits 0 and 7 set, and 0x7E has the same two clear, so two bit instructions do the
    // work and W is kept. 0x5A (90) is 01011010, with bits 0, 2, 5 and 7 clear.
    check({
        {"or 0", "x |= 0;", ""},
        {"plus 0", "x += 0;", ""},
        {"xor 0", "x ^= 0;", ""},
        {"and 0xFF", "x &= 0xFF;", ""},
        {"minus 0", "x -= 0;", ""},
        {"banked or 0: no BANKSEL either", "B |= 0;", ""},
        {"slot and 0xFF", "unsigned char l; l &= 0xFF;", ""},
        {"slot or: one BSF per set bit", "unsigned char l; l |= 0x81;", "bsf 1, 0, 0; bsf 1, 7, 0"},
        {"slot and: one BCF per clear bit", "unsigned char l; l &= 0x7E;", "bcf 1, 0, 0; bcf 1, 7, 0"},
        // Four BCF cost more than the constant loaded into W and one ANDWF.
        {"slot and with four clear bits: W is cheaper", "unsigned char l; l &= 0x5A;", "movlw 90; andwf 1, 1, 0"},
        {"another constant goes through W", "B -= 0x33;", "movlw 51; movlb high( B ); subwf B, 1, 1"},
    });
}

// The right operand is computed into W and the target is the instruction's file operand. This
// order also suits subtraction, since SUBWF takes W away from the target.
TEST(Assign8Rules, ComputedOperands)
{
    // MOVLB for the target comes last because the operand's code may select another bank. When the
    // value is used, the sum goes to W, which then supplies both B and y: with B = 250 and x = 10,
    // both get 4.
    check({
        {"W into access RAM", "x += y;", "movf y, 0, 0; addwf x, 1, 0"},
        {"banked target: BANKSEL after both kids", "B += x;", "movf x, 0, 0; movlb high( B ); addwf B, 1, 1"},
        {"banked difference", "B -= y;", "movf y, 0, 0; movlb high( B ); subwf B, 1, 1"},
        {"banked value used: through W, stored", "y = (B += x);",
         "movf x, 0, 0; movlb high( B ); addwf B, 0, 1; movwf B, 1; movwf y, 0"},
        {"slot minus W", "unsigned char l; l -= x;", "movf x, 0, 0; subwf 1, 1, 0"},
        {"slot xor a banked byte", "unsigned char l; l ^= B;", "movlb high( B ); movf B, 0, 1; xorwf 1, 1, 0"},
    });
    // TABLAT is a single register, and an operand that itself reads program memory would overwrite
    // it. TBLRD therefore waits until the operand is in W.
    check({
        {"through FSR0: the pointer, then W", "*p += x;", withP("movf x, 0, 0; addwf INDF0, 1, 0")},
        {"through FSR0 minus a banked byte", "*p -= B;",
         withP("movlb high( B ); movf B, 0, 1; subwf INDF0, 1, 0")},
        {"through FSR0 or a slot", "unsigned char l; *p |= l;", withP("movf 1, 0, 0; iorwf INDF0, 1, 0")},
        {"program memory: read after W, written back", "*rp += x;",
         withRp("movf x, 0, 0; tblrd; addwf TABLAT, 1, 0; tblwt")},
        {"program memory minus a banked byte", "*rp -= B;",
         withRp("movlb high( B ); movf B, 0, 1; tblrd; subwf TABLAT, 1, 0; tblwt")},
    });
}

// MULWF leaves a 16-bit product and only PRODL is kept, so signed and unsigned operands give the
// same byte: 20 * 13 = 260, stored as 4.
TEST(Assign8Rules, Multiplication)
{
    // MOVFF can't use frame-relative addressing, so a slot gets its product through W. Doubling
    // clears bit 7 first, or RLNCF would rotate it into bit 0: 0x81 becomes 0x01, then 0x02. For
    // 128, bit 0 travels through the carry into bit 7, and CLRF leaves the carry intact.
    check({
        {"access RAM times W", "x *= y;", "movf y, 0, 0; mulwf x, 0; movff PRODL; word2 x"},
        {"banked: BANKSEL right before MULWF", "B *= x;", "movf x, 0, 0; movlb high( B ); mulwf B, 1; movff PRODL; word2 B"},
        {"slot written back through W", "unsigned char l; l *= x;", "movf x, 0, 0; mulwf 1, 0; movf PRODL, 0, 0; movwf 1, 0"},
        {"value used: read from the target", "y = (x *= y);",
         "movf y, 0, 0; mulwf x, 0; movff PRODL; word2 x; movf x, 0, 0; movwf y, 0"},
        {"times 1: nothing", "x *= 1;", ""},
        {"times 2 shifts in place", "x *= 2;", "bcf x, 7, 0; rlncf x, 1, 0"},
        {"slot times 2", "unsigned char l; l *= 2;", "bcf 1, 7, 0; rlncf 1, 1, 0"},
        {"times 16", "x *= 16;", "swapf x, 0, 0; andlw 240; movwf x, 0"},
        {"banked times 128", "B *= 128;", "movlb high( B ); rrcf B, 1, 1; clrf B, 1; rrcf B, 1, 1"},
        {"times -1 negates", "s *= -1;", "negf s, 0"},
        {"times -2 negates and shifts", "s *= -2;", "negf s, 0; bcf s, 7, 0; rlncf s, 1, 0"},
        {"unsigned times 0xFE the same", "x *= 0xFE;", "negf x, 0; bcf x, 7, 0; rlncf x, 1, 0"},
        {"times -128: the cheaper positive rule", "S *= -128;", "movlb high( S ); rrcf S, 1, 1; clrf S, 1; rrcf S, 1, 1"},
        {"another constant: the multiplier", "x *= 3;", "movlw 3; mulwf x, 0; movff PRODL; word2 x"},
    });
    // For times 8, the nibble swap and one rotate right amount to a rotate left by 3, and 248
    // masks off the wrapped bits: 0x21 goes to 0x12, 0x09, then 0x08.
    check({
        {"through FSR0", "*p *= x;", withP("movf x, 0, 0; mulwf INDF0, 0; movff PRODL; word2 INDF0")},
        {"through FSR0 by a banked byte", "*p *= B;",
         withP("movlb high( B ); movf B, 0, 1; mulwf INDF0, 0; movff PRODL; word2 INDF0")},
        {"program memory", "*rp *= x;", withRp("movf x, 0, 0; tblrd; mulwf TABLAT, 0; movff PRODL; word2 TABLAT; tblwt")},
        {"through FSR0 times 8", "*p *= 8;", withP("swapf INDF0, 0, 0; rrncf WREG, 1, 0; andlw 248; movwf INDF0, 0")},
        {"program memory times 4", "*rp *= 4;", withRp("tblrd; movlw 4; mulwf TABLAT, 0; movff PRODL; word2 TABLAT; tblwt")},
    });
}

TEST(Assign8Rules, DivisionAndModulo)
{
    // Divided by 8 is a rotate right by 3 made of a swap and one rotate left, then a mask: 0x93
    // goes to 0x39, 0x72, then 0x12, which is 147 / 8 = 18. For 128, bit 7 passes through the
    // carry to bit 0.
    check({
        {"divided by 1: nothing", "x /= 1;", ""},
        {"slot divided by 1", "unsigned char l; l /= 1;", ""},
        {"signed banked divided by -1 negates", "S /= -1;", "movlb high( S ); negf S, 1"},
        {"signed slot divided by -1", "signed char l; l /= -1;", "negf 1, 0"},
        {"slot divided by 16: swap and mask", "unsigned char l; l /= 16;", "swapf 1, 0, 0; andlw 15; movwf 1, 0"},
        {"divided by 128", "x /= 128;", "rlcf x, 1, 0; clrf x, 0; rlcf x, 1, 0"},
        {"banked divided by 8", "B /= 8;", "movlb high( B ); swapf B, 0, 1; rlncf WREG, 1, 0; andlw 31; movwf B, 1"},
        {"modulo 1 clears", "x %= 1;", "clrf x, 0"},
        {"its value is 0", "y = (x %= 1);", "clrf x, 0; clrf y, 0"},
        {"signed modulo -1 clears", "s %= -1;", "clrf s, 0"},
        {"banked modulo 32 masks", "B %= 32;", "movlb high( B ); movlw 31; andwf B, 1, 1"},
        {"slot modulo 128", "unsigned char l; l %= 128;", "movlw 127; andwf 1, 1, 0"},
    });
    // Halving clears bit 0 so that RRNCF can't carry it into bit 7. Dividing by 4 clears the carry
    // before each RRCF, because the first shift leaves the dropped bit there: 7 becomes 3 with
    // carry set, and without the second clear the result would be 0x81 instead of 1.
    check({
        {"through FSR0 divided by 2", "*p /= 2;", withP("bcf INDF0, 0, 0; rrncf INDF0, 1, 0")},
        {"signed through FSR0 divided by -1", "*q /= -1;",
         "movff q; word2 FSR0L; movff q + 1; word2 FSR0L + 1; negf INDF0, 0"},
        {"program memory divided by 4", "*rp /= 4;",
         withRp("tblrd; bcf STATUS, 0, 0; rrcf TABLAT, 1, 0; bcf STATUS, 0, 0; rrcf TABLAT, 1, 0; tblwt")},
        {"through FSR0 modulo 8", "*p %= 8;", withP("movlw 7; andwf INDF0, 1, 0")},
        {"program memory modulo 2", "*rp %= 2;", withRp("tblrd; movlw 1; andwf TABLAT, 1, 0; tblwt")},
        {"program memory modulo 1: no read", "*rp %= 1;", withRp("clrf TABLAT, 0; tblwt")},
    });
}

} // namespace

} // namespace arith8_tests
