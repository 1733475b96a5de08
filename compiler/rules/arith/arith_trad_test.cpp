// The non-extended build's arithmetic on frame operands and through the
// math registers, compiled from C: the code of each statement against the
// rule tables. Locals lie from frame offset 0 upward in declaration order,
// parameters below FSR2.
#include <gtest/gtest.h>

#include <string>

#include "arith8_cases_testutil.h"
#include "rules_testutil.h"

namespace arith_trad_tests {

namespace {

// Access-RAM results r, s (bytes) and w (int), banked B (byte) and W
// (int); access-RAM int n, banked int C.
const char kDecls[] = "extern near unsigned char r; extern near signed char s; extern unsigned char B;\n"
                      "extern near int w, n; extern near unsigned int u; extern int W, C;\n";

// Each row holds a label, the C statements of a function body and the listing expected for it. In
// a listing the last number of a byte instruction is the access bit (0 access RAM, 1 the selected
// bank) and the number before it the destination (0 W, 1 the register itself), so addwf INDF2, 0,
// 0 leaves the sum in W.
const rulestest::Bodies check{kDecls};

} // namespace

// Here x lies at offset 0 and y at offset 1. INDF2 needs no index, so y can be loaded into W first
// and combined with x directly. SUBWF computes register minus W. SUBFWB computes W minus register
// minus borrow, so the carry must be set before it or the result comes out one too small.
TEST(TradArith8Rules, FrameBytesWithW)
{
    // In the rows with B, y is copied to the stack before the other operand's code, because
    // indexing with PLUSW2 would destroy the value in W. MOVF POSTDEC1 with destination F steps
    // FSR1 back onto the copy without touching W, and INDF1 then reads it.
    check({
        {"offset 0 with W", "auto unsigned char x, y; r = y + x;",
         "movlw 1; movf PLUSW2, 0, 0; addwf INDF2, 0, 0; movwf r, 0"},
        {"off offset 0 with W", "auto unsigned char x, y; r = x ^ y;",
         "movlw 1; movf PLUSW2, 0, 0; xorwf INDF2, 0, 0; movwf r, 0"},
        {"W minus offset 0", "auto unsigned char x, y; r = y - x;",
         "movlw 1; movf PLUSW2, 0, 0; bsf STATUS, 0, 0; subfwb INDF2, 0, 0; movwf r, 0"},
        {"offset 0 minus W", "auto unsigned char x, y; r = x - y;",
         "movlw 1; movf PLUSW2, 0, 0; subwf INDF2, 0, 0; movwf r, 0"},
        {"product", "auto unsigned char x, y; r = x * y;",
         "movlw 1; movf PLUSW2, 0, 0; mulwf INDF2, 0; movf PRODL, 0, 0; movwf r, 0"},
        {"off offset 0 with W from banked RAM: the byte copied to INDF1", "auto unsigned char x, y; r = y + (B ^ r);",
         "movlw 1; movff PLUSW2; word2 POSTINC1; movlb high( B ); movf B, 0, 1; xorwf r, 0, 0; "
         "movf POSTDEC1, 1, 0; addwf INDF1, 0, 0; movwf r, 0"},
        {"off offset 0 minus W", "auto unsigned char x, y; r = (B & r) - y;",
         "movlw 1; movff PLUSW2; word2 POSTINC1; movlb high( B ); movf B, 0, 1; andwf r, 0, 0; "
         "movf POSTDEC1, 1, 0; bsf STATUS, 0, 0; subfwb INDF1, 0, 0; movwf r, 0"},
        {"W times off offset 0", "auto unsigned char x, y; r = y * (B | r);",
         "movlw 1; movff PLUSW2; word2 POSTINC1; movlb high( B ); movf B, 0, 1; iorwf r, 0, 0; "
         "movf POSTDEC1, 1, 0; mulwf INDF1, 0; movf PRODL, 0, 0; movwf r, 0"},
    });
}

// A constant that one instruction can express takes no literal operand. For 0xFF - y the code
// increments and then negates: y = 5 gives 6, then 250, which is 255 - 5. The identities y & 0xFF
// and x * 1 shrink to a plain load.
TEST(TradArith8Rules, FrameByteByConstant)
{
    check({
        {"x ^ 0xFF", "auto unsigned char x, y; r = x ^ 0xFF;",
         "comf INDF2, 0, 0; movwf r, 0"},
        {"y + 1", "auto unsigned char x, y; r = y + 1;",
         "movlw 1; incf PLUSW2, 0, 0; movwf r, 0"},
        {"x - 1", "auto unsigned char x, y; r = x - 1;",
         "decf INDF2, 0, 0; movwf r, 0"},
        {"0xFF - y", "auto unsigned char x, y; r = 0xFF - y;",
         "movlw 1; incf PLUSW2, 0, 0; negf WREG, 0; movwf r, 0"},
        {"y & 0xFF", "auto unsigned char x, y; r = y & 0xFF;",
         "movlw 1; movf PLUSW2, 0, 0; movwf r, 0"},
        {"x * 1", "auto unsigned char x, y; r = x * 1;",
         "movf INDF2, 0, 0; movwf r, 0"},
    });
}

// After the call the quotient is read from __AARGB0 and the remainder from __REMB0. With two frame
// operands FSR0 is pointed at the divisor beforehand, so that its sign can still be tested through
// INDF0 once the call has returned.
TEST(TradArith8Rules, DivisionAndRemainder)
{
    // The sign of a constant divisor is known at compile time, so % 3 has no negation and % -3
    // (253 as a byte) has an unconditional one without a bit test. A remainder by -1 is always 0,
    // so y is not even read. The divisors from program memory and banked RAM stay in TABLAT over
    // the call, where the sign test finds them. MOVFF carries a full address, so the banked one
    // needs no BANKSEL.
    check({
        {"x / y", "auto unsigned char x, y; r = x / y;",
         "movlw 1; movff PLUSW2; word2 __tmp_0; movff __tmp_0; word2 __BARGB0; movff INDF2; word2 __AARGB0; "
         "call FXD0808U, 0; word2 FXD0808U; movf __AARGB0, 0, 0; movwf r, 0"},
        {"y / x", "auto unsigned char x, y; r = y / x;",
         "movlw 1; movff PLUSW2; word2 __tmp_0; movff __tmp_0; word2 __AARGB0; movff INDF2; word2 __BARGB0; "
         "call FXD0808U, 0; word2 FXD0808U; movf __AARGB0, 0, 0; movwf r, 0"},
        {"signed x % y", "auto signed char x, y; s = x % y;",
         "movf FSR2L, 0, 0; addlw 1; movwf FSR0L, 0; movff FSR2L + 1; word2 FSR0L + 1; movff INDF2; "
         "word2 __AARGB0; movff INDF0; word2 __BARGB0; call FXD0808S, 0; word2 FXD0808S; btfbc INDF0+0,7,2; "
         "negf __REMB0, 0; movf __REMB0, 0, 0; movwf s, 0"},
        {"signed y % x", "auto signed char x, y; s = y % x;",
         "movff FSR2L; word2 FSR0L; movff FSR2L + 1; word2 FSR0L + 1; movlw 1; movff PLUSW2; word2 __AARGB0; "
         "movff INDF0; word2 __BARGB0; call FXD0808S, 0; word2 FXD0808S; btfbc INDF0+0,7,2; negf __REMB0, 0; "
         "movf __REMB0, 0, 0; movwf s, 0"},
        {"signed % 3", "auto signed char x, y; s = x % 3;",
         "movff INDF2; word2 __tmp_0; movff __tmp_0; word2 __AARGB0; movlw 3; movwf __BARGB0, 0; call FXD0808S, 0; "
         "word2 FXD0808S; movf __REMB0, 0, 0; movwf s, 0"},
        {"signed % -3", "auto signed char x, y; s = x % -3;",
         "movff INDF2; word2 __tmp_0; movff __tmp_0; word2 __AARGB0; movlw 253; movwf __BARGB0, 0; "
         "call FXD0808S, 0; word2 FXD0808S; negf __REMB0, 0; movf __REMB0, 0, 0; movwf s, 0"},
        {"signed % -1", "auto signed char x, y; s = y % -1;",
         "clrf s, 0"},
        {"/ 1", "auto signed char x, y; s = y / 1;",
         "movlw 1; movf PLUSW2, 0, 0; movwf s, 0"},
        {"divisor in program memory", "auto signed char x, y; s = x % *(rom signed char *)0x100;",
         "clrf TBLPTRL, 0; movlw 1; movwf TBLPTRL + 1, 0; movff INDF2; word2 __AARGB0; tblrd; movff TABLAT; "
         "word2 __BARGB0; call FXD0808S, 0; word2 FXD0808S; btfbc TABLAT+0,7,2; negf __REMB0, 0; "
         "movf __REMB0, 0, 0; movwf s, 0"},
        {"banked divisor", "auto signed char x, y; s = x % (signed char)B;",
         "movff B; word2 TABLAT; movff INDF2; word2 __AARGB0; movff TABLAT; word2 __BARGB0; call FXD0808S, 0; "
         "word2 FXD0808S; btfbc TABLAT+0,7,2; negf __REMB0, 0; movf __REMB0, 0, 0; movwf s, 0"},
    });
}

// W holds the index for y, so the old value of y-- cannot wait there and goes through PRODL. The
// old value of x++ can stay in W, since INDF2 needs no index and INCF with destination F leaves W
// alone.
TEST(TradArith8Rules, IncrementAndDecrement)
{
    // In r = ++y the index is loaded twice: the step yields just the byte's offset as its result,
    // and the load that follows sets up its own access.
    check({
        {"x++", "auto unsigned char x, y; x++;",
         "incf INDF2, 1, 0"},
        {"y--", "auto unsigned char x, y; y--;",
         "movlw 1; decf PLUSW2, 1, 0"},
        {"r = x++", "auto unsigned char x, y; r = x++;",
         "movf INDF2, 0, 0; incf INDF2, 1, 0; movwf r, 0"},
        {"r = y--", "auto unsigned char x, y; r = y--;",
         "movlw 1; movff PLUSW2; word2 PRODL; decf PLUSW2, 1, 0; movf PRODL, 0, 0; movwf r, 0"},
        {"r = ++y", "auto unsigned char x, y; r = ++y;",
         "movlw 1; incf PLUSW2, 1, 0; movlw 1; movf PLUSW2, 0, 0; movwf r, 0"},
        {"r = --x", "auto unsigned char x, y; r = --x;",
         "decf INDF2, 1, 0; movf INDF2, 0, 0; movwf r, 0"},
    });
}

// The low bytes are combined first and the high bytes with the carry. What stands between the two
// (MOVF, MOVWF, MOVLW, MOVLB, MOVFF) leaves the carry alone, and an instruction that changes it
// must not be put there. POSTINC2 reads the low byte and moves FSR2 to the high one, and POSTDEC2
// reads that and moves FSR2 back, so the two must stay paired.
TEST(TradArith16Rules, RamAndFrame)
{
    // In the last row c is parked at INDF1 because W is needed as the index while y is copied to
    // w. The zero high byte of c becomes MOVLW 0 and ADDWFC: y = 0x01FF and c = 1 give low byte
    // 0x00 with carry, then 0x01 + 0 + 1, so 0x0200.
    check({
        {"offset 0 + access", "auto int x, y; w = x + n;",
         "movf POSTINC2, 0, 0; addwf n, 0, 0; movwf w, 0; movf POSTDEC2, 0, 0; addwfc n + 1, 0, 0; movwf w + 1, 0"},
        {"in place", "auto int x, y; n = n + x;",
         "movf POSTINC2, 0, 0; addwf n, 1, 0; movf POSTDEC2, 0, 0; addwfc n + 1, 1, 0"},
        {"banked and offset 2", "auto int x, y; W = C & y;",
         "movlw 2; movf PLUSW2, 0, 0; movlb high( C ); andwf C, 0, 1; movlb high( W ); movwf W, 1; movlw 3; "
         "movf PLUSW2, 0, 0; movlb high( C ); andwf C + 1, 0, 1; movlb high( W ); movwf W + 1, 1"},
        {"access - offset 0", "auto int x, y; w = n - x;",
         "movf POSTINC2, 0, 0; subwf n, 0, 0; movwf w, 0; movf POSTDEC2, 0, 0; subwfb n + 1, 0, 0; movwf w + 1, 0"},
        {"offset 0 - banked", "auto int x, y; W = x - C;",
         "movlb high( C ); movf C, 0, 1; subwf POSTINC2, 0, 0; movlb high( W ); movwf W, 1; movlb high( C ); "
         "movf C + 1, 0, 1; subwfb POSTDEC2, 0, 0; movlb high( W ); movwf W + 1, 1"},
        {"banked - offset 2 into access", "auto int x, y; w = C - y;",
         "movlw 2; movf PLUSW2, 0, 0; movlb high( C ); subwf C, 0, 1; movlb high( w ); movwf w, 0; movlw 3; "
         "movf PLUSW2, 0, 0; movlb high( C + 1 ); subwfb C + 1, 0, 1; movlb high( w ); movwf w + 1, 0"},
        {"offset 2 + W zero-extended", "auto int x, y; auto unsigned char c; w = y + c;",
         "movlw 4; movf PLUSW2, 0, 0; movwf INDF1, 0; movlw 2; movff PLUSW2; word2 w; movlw 3; movff PLUSW2; "
         "word2 w + 1; movf INDF1, 0, 0; addwf w, 1, 0; movlw 0; addwfc w + 1, 1, 0"},
    });
}

// SUBWFB takes a clear carry as a borrow from the low byte: 0x0100 - 0x0001 gives 0xFF with the
// carry clear, then 0x01 - 0x00 - 1 = 0x00, so 0x00FF. The subtrahend is the operand loaded into
// W, whichever side is in the frame.
TEST(TradArith16Rules, SubtractionBankSelection)
{
    // One BANKSEL serves both bytes when a single operand is banked, since access-RAM operands and
    // accesses through FSR2 do not depend on the selected bank. In the in-place row the result
    // goes straight back with destination F, so no MOVWF follows.
    check({
        {"banked minus a slot in place: no store; the high byte's BANKSEL names W + 1", "auto int x, y; W = W - x;",
         "movlw 0; movf PLUSW2, 0, 0; movlb high( W ); subwf W, 1, 1; movlw 1; movf PLUSW2, 0, 0; "
         "movlb high( W + 1 ); subwfb W + 1, 1, 1"},
        {"banked minus offset 0 into access RAM: one BANKSEL", "auto int x, y; w = C - x;",
         "movlb high( C ); movf POSTINC2, 0, 0; subwf C, 0, 1; movwf w, 0; movf POSTDEC2, 0, 0; "
         "subwfb C + 1, 0, 1; movwf w + 1, 0"},
        {"access minus offset 0 into banked RAM: one BANKSEL", "auto int x, y; W = n - x;",
         "movlb high( W ); movf POSTINC2, 0, 0; subwf n, 0, 0; movwf W, 1; movf POSTDEC2, 0, 0; "
         "subwfb n + 1, 0, 0; movwf W + 1, 1"},
        {"offset 0 minus banked into access RAM: one BANKSEL", "auto int x, y; w = x - C;",
         "movlb high( C ); movf C, 0, 1; subwf POSTINC2, 0, 0; movwf w, 0; movf C + 1, 0, 1; "
         "subwfb POSTDEC2, 0, 0; movwf w + 1, 0"},
    });
}

// The product is read from __AARGB3, the quotient from __AARGB1 and the remainder from __REMB1. A
// 16-bit remainder is negated by NEGF on the low byte, COMF on the high byte and the addition of
// the carry, which NEGF sets just when the low byte is 0. So 0x0100 becomes 0x00 with carry, then
// 0xFE + 1, giving 0xFF00.
TEST(TradArith16Rules, MathLibrary)
{
    // In y % x the divisor's high byte is read through INDF2, which leaves FSR2 one byte up during
    // the call. The sign test through POSTDEC2 afterwards brings it back, so neither can change
    // alone. Divisor -7 is 0xFFF9, loaded as 249 and SETF. MULLW leaves a 16-bit product, so
    // doubling 200 gives 0x0190 without a carry step. Unsigned division by 256 is just the high
    // byte, at offset 3 for y.
    check({
        {"x * y", "auto int x, y; w = x * y;",
         "movlw 2; movff PLUSW2; word2 __AARGB1; movlw 3; movff PLUSW2; word2 __AARGB1 + 1; movff POSTINC2; "
         "word2 __BARGB1; movff POSTDEC2; word2 __BARGB1 + 1; call FXM1616S, 0; word2 FXM1616S; movff __AARGB3; "
         "word2 w; movff __AARGB3 + 1; word2 w + 1"},
        {"x / y", "auto int x, y; w = x / y;",
         "movlw 0; movff PLUSW2; word2 __AARGB1; movlw 1; movff PLUSW2; word2 __AARGB1 + 1; movlw 2; movff PLUSW2; "
         "word2 __BARGB1; movlw 3; movff PLUSW2; word2 __BARGB1 + 1; call FXD1616S, 0; word2 FXD1616S; "
         "movff __AARGB1; word2 w; movff __AARGB1 + 1; word2 w + 1"},
        {"signed x % y", "auto int x, y; w = x % y;",
         "movlw 0; movff PLUSW2; word2 __AARGB1; movlw 1; movff PLUSW2; word2 __AARGB1 + 1; movlw 2; movff PLUSW2; "
         "word2 __BARGB1; movlw 3; movff PLUSW2; word2 __BARGB1 + 1; call FXD1616S, 0; word2 FXD1616S; movlw 3; "
         "btfbc PLUSW2+0,7,5; negf __REMB1, 0; comf __REMB1 + 1, 1, 0; movlw 0; addwfc __REMB1 + 1, 1, 0; "
         "movff __REMB1; word2 w; movff __REMB1 + 1; word2 w + 1"},
        {"signed y % x", "auto int x, y; w = y % x;",
         "movlw 2; movff PLUSW2; word2 __AARGB1; movlw 3; movff PLUSW2; word2 __AARGB1 + 1; movff POSTINC2; "
         "word2 __BARGB1; movff INDF2; word2 __BARGB1 + 1; call FXD1616S, 0; word2 FXD1616S; btfbc POSTDEC2+0,7,5; "
         "negf __REMB1, 0; comf __REMB1 + 1, 1, 0; movlw 0; addwfc __REMB1 + 1, 1, 0; movff __REMB1; word2 w; "
         "movff __REMB1 + 1; word2 w + 1"},
        {"signed x % C", "auto int x, y; w = x % C;",
         "movff C; word2 __BARGB1; movff C + 1; word2 __BARGB1 + 1; movff POSTINC2; word2 __AARGB1; "
         "movff POSTDEC2; word2 __AARGB1 + 1; movff __BARGB1 + 1; word2 TABLAT; call FXD1616S, 0; word2 FXD1616S; "
         "btfbc TABLAT+0,7,5; negf __REMB1, 0; comf __REMB1 + 1, 1, 0; movlw 0; addwfc __REMB1 + 1, 1, 0; "
         "movff __REMB1; word2 w; movff __REMB1 + 1; word2 w + 1"},
        {"unsigned by a constant", "auto unsigned int x, y; u = x / 10;",
         "movff POSTINC2; word2 u; movff POSTDEC2; word2 u + 1; movlw 10; movwf __BARGB1, 0; clrf __BARGB1 + 1, 0; "
         "movff u; word2 __AARGB1; movff u + 1; word2 __AARGB1 + 1; call FXD1616U, 0; word2 FXD1616U; "
         "movff __AARGB1; word2 u; movff __AARGB1 + 1; word2 u + 1"},
        {"signed remainder by a constant", "auto int x, y; w = y % -7;",
         "movlw 2; movff PLUSW2; word2 w; movlw 3; movff PLUSW2; word2 w + 1; movlw 249; movwf __BARGB1, 0; "
         "setf __BARGB1 + 1, 0; movff w; word2 __AARGB1; movff w + 1; word2 __AARGB1 + 1; call FXD1616S, 0; "
         "word2 FXD1616S; comf __REMB1, 1, 0; comf __REMB1 + 1, 1, 0; incf __REMB1, 1, 0; movlw 0; "
         "addwfc __REMB1 + 1, 1, 0; movff __REMB1; word2 w; movff __REMB1 + 1; word2 w + 1"},
        {"x * -1", "auto int x, y; w = y * -1;",
         "movlw 2; movff PLUSW2; word2 w; movlw 3; movff PLUSW2; word2 w + 1; negf w, 0; comf w + 1, 1, 0; "
         "movlw 0; addwfc w + 1, 1, 0"},
        {"byte doubled", "auto unsigned char c, d; u = (unsigned int)c * 2;",
         "movf INDF2, 0, 0; mullw 2; movff PRODL; word2 u; movff PRODL + 1; word2 u + 1"},
        {"unsigned / 256 to a byte", "auto unsigned int x, y; r = y / 256;",
         "movlw 3; movf PLUSW2, 0, 0; movwf r, 0"},
    });
}

// INCF sets the carry when the low byte wraps from 0xFF to 0, and BNC skips the high byte
// otherwise. DECF clears it on a borrow, so BC skips when none occurred: 0x0100 becomes 0xFF with
// the carry clear, and the high byte then drops to 0.
TEST(TradArith16Rules, IncrementAndDecrement)
{
    // For y++ each byte is copied before its step and for ++y after it. The copies may stand
    // between the low step and the branch because MOVFF changes no flags. In W = --x the pair
    // POSTINC0 and POSTDEC0 returns FSR0 to the low byte, ready for the same pair to copy the
    // result.
    check({
        {"x++", "auto int x, y; x++;",
         "incf INDF2, 1, 0; movlw 1; bnc 2; incf PLUSW2, 1, 0"},
        {"y--", "auto int x, y; y--;",
         "movlw 2; decf PLUSW2, 1, 0; movlw 3; bc 2; decf PLUSW2, 1, 0"},
        {"W = y++", "auto int x, y; W = y++;",
         "movlw 2; movff PLUSW2; word2 W; incf PLUSW2, 1, 0; movlw 3; movff PLUSW2; word2 W + 1; bnc 2; "
         "incf PLUSW2, 1, 0"},
        {"W = ++y", "auto int x, y; W = ++y;",
         "movlw 2; incf PLUSW2, 1, 0; movff PLUSW2; word2 W; movlw 3; bnc 2; incf PLUSW2, 1, 0; movff PLUSW2; "
         "word2 W + 1"},
        {"W = --x", "auto int x, y; W = --x;",
         "movff FSR2L; word2 FSR0L; movff FSR2L + 1; word2 FSR0L + 1; decf POSTINC0, 1, 0; movlw 0; "
         "subwfb POSTDEC0, 1, 0; movff POSTINC0; word2 W; movff POSTDEC0; word2 W + 1"},
    });
}

// PLUSW2 takes W as a signed index, so an offset below FSR2 is loaded as its low eight bits: -4 is
// 252 and -3 is 253. The whole function is spelled out here because the parameters belong in its
// signature.
TEST(TradArithRules, ParametersBelowTheFramePointer)
{
    // p at offset -3, q at -4: parameters lie below the frame pointer's
    // saved byte.
    const std::string f = std::string(kDecls) + "void f(int p, unsigned char q) { ";
    EXPECT_EQ(rulestest::body(f + "q++; }"), "movlw 252; incf PLUSW2, 1, 0") << "a byte parameter stepped";
    EXPECT_EQ(rulestest::body(f + "r = q ^ 0xFF; }"), "movlw 252; comf PLUSW2, 0, 0; movwf r, 0")
        << "a byte parameter complemented";
    // The divisor n stays in access RAM, so its sign is tested at n + 1 after the call without a
    // saved copy or an index.
    EXPECT_EQ(rulestest::body(f + "w = p % n; }"),
              "movlw 253; movff PLUSW2; word2 __AARGB1; movlw 254; movff PLUSW2; word2 __AARGB1 + 1; movff n; "
              "word2 __BARGB1; movff n + 1; word2 __BARGB1 + 1; call FXD1616S, 0; word2 FXD1616S; btfbc n+1,7,5; "
              "negf __REMB1, 0; comf __REMB1 + 1, 1, 0; movlw 0; addwfc __REMB1 + 1, 1, 0; movff __REMB1; word2 w; "
              "movff __REMB1 + 1; word2 w + 1") << "a signed remainder by access RAM";
    // The low byte of p is at -3 (253) and the high byte at -2 (254), the same ascending order as
    // in locals.
    EXPECT_EQ(rulestest::body(f + "p--; }"), "movlw 253; decf PLUSW2, 1, 0; movlw 254; bc 2; decf PLUSW2, 1, 0")
        << "an int parameter stepped";
}

// The rows both builds select by the same rule lines.
TEST(TradArith8Rules, BothBuilds)
{
    arith8cases::check_this_build();
}

} // namespace arith_trad_tests
