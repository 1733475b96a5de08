// 16-bit shifts compiled from C: the code of each statement against the
// rule tables, into static locations and through frame slots. Locals
// start at frame slot 1 (slot 0 holds the caller's FSR2L). Right shifts
// fill with zeros, signed or not.
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"

namespace {

// Access-RAM x, n, i, j, si (signed); banked I, J; pointers q and rq.
const char kDecls[] = "extern near unsigned char x, n; extern near unsigned int i, j; extern near int si;\n"
                      "extern unsigned int I, J; extern unsigned int *q; extern rom unsigned int *rq;\n";

const rulestest::Bodies check{kDecls};

const char kCopyJ[] = "movff j; word2 i; movff j + 1; word2 i + 1; ";

TEST(Shift16Rules, LeftIntoStaticLocations)
{
    check({
        {"1: the copy, then one carry-clear rotate in place", "i = j << 1;",
         std::string(kCopyJ) + "bcf STATUS, 0, 0; rlcf i, 1, 0; rlcf i + 1, 1, 0"},
        {"7: through a right rotate", "i = j << 7;",
         std::string(kCopyJ) + "rrcf i + 1, 0, 0; rrcf i, 0, 0; movwf i + 1, 0; clrf i, 0; bnc 2; bsf i, 7, 0"},
        {"8 moves the low byte up", "i = j << 8;", "movff j; word2 i + 1; clrf i, 0"},
        {"12 swaps the low byte", "i = j << 12;", "swapf j, 0, 0; clrf i, 0; andlw 240; movwf i + 1, 0"},
        {"12 between banks", "I = J << 12;",
         "movlb high( J ); swapf J, 0, 1; movlb high( I ); clrf I, 1; andlw 240; movwf I + 1, 1"},
        {"11 into a banked variable from access RAM", "I = j << 11;",
         "movf j, 0, 0; movlb high( I ); clrf I, 1; rlcf WREG, 0, 0; rlcf WREG, 0, 0; rlcf WREG, 0, 0; andlw 248; "
         "movwf I + 1, 1"},
        {"16 clears", "i = j << 16;", "clrf i, 0; clrf i + 1, 0"},
        {"a count in W with its Z flag: the copies keep it", "i = j << n;",
         "movf n, 0, 0; movff j; word2 i; movff j + 1; word2 i + 1; bz 6; bcf STATUS, 0, 0; rlcf i, 1, 0; "
         "rlcf i + 1, 1, 0; decf WREG, 0, 0; bnz -4"},
        {"into banked RAM the loop selects its bank", "I = J << n;",
         "movf n, 0, 0; movff J; word2 I; movff J + 1; word2 I + 1; bz 7; movlb high( I ); bcf STATUS, 0, 0; "
         "rlcf I, 1, 1; rlcf I + 1, 1, 1; decf WREG, 0, 0; bnz -4"},
        {"1 by a count in W: the math library's routine into PRODH:PRODL", "i = (unsigned int)1 << n;",
         "movf n, 0, 0; call __pow2x16, 0; word2 __pow2x16; movff PRODL; word2 i; movff PRODL + 1; word2 i + 1"},
        {"12 of a zero-extended byte", "i = (unsigned int)(x + 1) << 12;",
         "incf x, 0, 0; movwf i, 0; clrf i + 1, 0; swapf i, 0, 0; clrf i, 0; andlw 240; movwf i + 1, 0"},
    });
}

TEST(Shift16Rules, RightIntoStaticLocations)
{
    check({
        {"1 clears the carry first, signed or not", "si = si >> 1;",
         "movff si; word2 si; movff si + 1; word2 si + 1; bcf STATUS, 0, 0; rrcf si + 1, 1, 0; rrcf si, 1, 0"},
        {"7: bit 8 through the carry", "i = j >> 7;",
         std::string(kCopyJ) + "rlcf i, 0, 0; rlcf i + 1, 0, 0; movwf i, 0; clrf i + 1, 0; bnc 2; bsf i + 1, 0, 0"},
        {"8 moves the high byte down", "i = j >> 8;", "movff j + 1; word2 i; clrf i + 1, 0"},
        {"4: a constant loop in place", "i = j >> 4;",
         std::string(kCopyJ) + "movlw 4; bcf STATUS, 0, 0; rrcf i + 1, 1, 0; rrcf i, 1, 0; decf WREG, 0, 0; bnz -4"},
        {"11 between banks", "I = J >> 11;",
         "movlb high( J ); movf J + 1, 0, 1; movlb high( I ); clrf I + 1, 1; rrcf WREG, 0, 0; rrcf WREG, 0, 0; "
         "rrcf WREG, 0, 0; andlw 31; movwf I, 1"},
        {"a count in W from banked into banked RAM", "I = J >> n;",
         "movf n, 0, 0; movff J; word2 I; movff J + 1; word2 I + 1; bz 7; movlb high( I ); bcf STATUS, 0, 0; "
         "rrcf I + 1, 1, 1; rrcf I, 1, 1; decf WREG, 0, 0; bnz -4"},
    });
}

TEST(Shift16Rules, ThroughFrameSlots)
{
    check({
        {"4 into another slot: nibble swaps", "unsigned int l, m; m = l >> 4;",
         "swapf 1, 0, 0; andlw 15; movwf 3, 0; swapf 2, 0, 0; andlw 240; iorwf 3, 1, 0; swapf 2, 0, 0; andlw 15; "
         "movwf 4, 0"},
        {"a count in W: the copy, then the sign-test loop", "unsigned int l, m; m = l << n;",
         "movf n, 0, 0; movss 1; word2 3; movss 2; word2 4; bra 4; bcf STATUS, 0, 0; rlcf 3, 1, 0; rlcf 4, 1, 0; "
         "decf WREG, 0, 0; bnn -4"},
        {"a count in W into the same slot: no copy", "unsigned int l; l = l >> n;",
         "movf n, 0, 0; bra 4; bcf STATUS, 0, 0; rrcf 2, 1, 0; rrcf 1, 1, 0; decf WREG, 0, 0; bnn -4"},
        {"9 from a slot into access RAM", "unsigned int l; i = l << 9;",
         "rlncf 1, 0, 0; andlw 254; movwf i + 1, 0; clrf i, 0"},
        {"16 or more into banked RAM reads nothing", "unsigned int l; I = l >> 16;",
         "movlb high( I ); clrf I, 1; clrf I + 1, 1"},
        {"2 from access RAM into a slot", "unsigned int l; l = j << 2;",
         "bcf STATUS, 0, 0; rlcf j, 0, 0; movwf 1, 0; rlcf j + 1, 0, 0; movwf 2, 0; bcf STATUS, 0, 0; rlcf 1, 1, 0; "
         "rlcf 2, 1, 0"},
        {"9 through FSR0 reads the high byte only", "unsigned int l; l = *q >> 9;",
         "movff q; word2 FSR0L; movff q + 1; word2 FSR0L + 1; rrncf PREINC0, 0, 0; andlw 127; movwf 1, 0; clrf 2, 0"},
        {"7 from program memory steps TBLPTR back", "unsigned int l; l = *rq << 7;",
         "movff rq; word2 TBLPTRL; movff rq + 1; word2 TBLPTRL + 1; tblrdpreinc; rrcf TABLAT, 0, 0; tblrdpostdec; "
         "tblrd; rrcf TABLAT, 0, 0; movwf 2, 0; clrf 1, 0; bnc 2; bsf 1, 7, 0"},
        {"a zero-extended byte right by 3", "unsigned int l; l = (unsigned int)(x + 1) >> 3;",
         "incf x, 0, 0; clrf 2, 0; andlw 248; movwf 1, 0; rrncf 1, 1, 0; rrncf 1, 1, 0; rrncf 1, 1, 0"},
        {"a zero-extended byte left by 7", "unsigned int l; l = (unsigned int)(x + 1) << 7;",
         "incf x, 0, 0; bcf STATUS, 0, 0; rrcf WREG, 0, 0; movwf 2, 0; clrf 1, 0; bnc 2; bsf 1, 7, 0"},
        {"a constant left by a count in W: the count parked on the stack top", "unsigned int l; l = 0x1234 << n;",
         "movf n, 0, 0; movwf INDF1, 0; movlw 52; movwf 1, 0; movlw 18; movwf 2, 0; bra 4; bcf STATUS, 0, 0; "
         "rlcf 1, 1, 0; rlcf 2, 1, 0; decf INDF1, 1, 0; bnn -4"},
        {"a constant by a count in W: the count parked on the stack top", "unsigned int l; l = 0x1234 >> n;",
         "movf n, 0, 0; movwf INDF1, 0; movlw 52; movwf 1, 0; movlw 18; movwf 2, 0; bra 4; bcf STATUS, 0, 0; "
         "rrcf 2, 1, 0; rrcf 1, 1, 0; decf INDF1, 1, 0; bnn -4"},
    });
}

// An address shifted right by a count in W: FSR0 keeps four bits of its
// high byte, so the value is shifted in PRODH:PRODL and moved there.
TEST(Shift16Rules, RightShiftedAddressesLeaveNoBitsBehind)
{
    check({
        {"a variable by a call's count", "extern unsigned char cnt(void); extern unsigned char A[]; x = A[j >> cnt()];",
         "call cnt, 0; word2 cnt; movlb high( __tmp_0 ); movwf __tmp_0, 1; movlb high( __tmp_0 ); "
         "movf __tmp_0, 0, 1; movff j; word2 PRODL; movff j + 1; word2 PRODL + 1; bz 6; bcf STATUS, 0, 0; "
         "rrcf PRODL + 1, 1, 0; rrcf PRODL, 1, 0; decf WREG, 0, 0; bnz -4; movff PRODL; word2 FSR0L; "
         "movff PRODL + 1; word2 FSR0L + 1; movlw A; addwf FSR0L, 1, 0; movlw high( A ); addwfc FSR0L + 1, 1, 0; "
         "movf INDF0, 0, 0; movwf x, 0"},
        {"a frame slot by a call's count",
         "extern unsigned char cnt(void); extern unsigned char A[]; unsigned int l; x = A[l >> cnt()];",
         "call cnt, 0; word2 cnt; movsf 1; word2 PRODL; movsf 2; word2 PRODL + 1; bra 4; bcf STATUS, 0, 0; "
         "rrcf PRODL + 1, 1, 0; rrcf PRODL, 1, 0; decf WREG, 0, 0; bnn -4; movff PRODL; word2 FSR0L; "
         "movff PRODL + 1; word2 FSR0L + 1; movlw A; addwf FSR0L, 1, 0; movlw high( A ); addwfc FSR0L + 1, 1, 0; "
         "movf INDF0, 0, 0; movwf x, 0"},
    });
}

// The shapes of 16-bit shifts of a frame slot: in place when the result's
// slot is the operand's, else the operand copied (or, for 4, swapped) into
// the result's slot first.
TEST(Shift16Rules, FrameSlotsInPlaceOrCopied)
{
    check({
        {"1 in place", "unsigned int l; l = l << 1;", "bcf STATUS, 0, 0; rlcf 1, 1, 0; rlcf 2, 1, 0"},
        {"1 right into another slot through W", "unsigned int l, m; m = l >> 1;",
         "bcf STATUS, 0, 0; rrcf 2, 0, 0; movwf 4, 0; rrcf 1, 0, 0; movwf 3, 0"},
        {"2 into another slot: the first rotate copies", "unsigned int l, m; m = l << 2;",
         "bcf STATUS, 0, 0; rlcf 1, 0, 0; movwf 3, 0; rlcf 2, 0, 0; movwf 4, 0; bcf STATUS, 0, 0; rlcf 3, 1, 0; "
         "rlcf 4, 1, 0"},
        {"3 into another slot: the copy, then the loop", "unsigned int l, m; m = l << 3;",
         "movss 1; word2 3; movss 2; word2 4; movlw 3; bcf STATUS, 0, 0; rlcf 3, 1, 0; rlcf 4, 1, 0; "
         "decf WREG, 0, 0; bnz -4"},
        {"6 right into another slot", "unsigned int l, m; m = l >> 6;",
         "movss 1; word2 3; movss 2; word2 4; movlw 6; bcf STATUS, 0, 0; rrcf 4, 1, 0; rrcf 3, 1, 0; "
         "decf WREG, 0, 0; bnz -4"},
        {"4 left into another slot: nibble swaps", "unsigned int l, m; m = l << 4;",
         "swapf 2, 0, 0; andlw 240; movwf 4, 0; swapf 1, 0, 0; andlw 15; iorwf 4, 1, 0; swapf 1, 0, 0; andlw 240; "
         "movwf 3, 0"},
        {"4 left in place: the loop", "unsigned int l; l = l << 4;",
         "movlw 4; bcf STATUS, 0, 0; rlcf 1, 1, 0; rlcf 2, 1, 0; decf WREG, 0, 0; bnz -4"},
        {"a count in W into the same slot, left", "unsigned int l; l = l << n;",
         "movf n, 0, 0; bra 4; bcf STATUS, 0, 0; rlcf 1, 1, 0; rlcf 2, 1, 0; decf WREG, 0, 0; bnn -4"},
        {"a count in W into another slot, right", "unsigned int l, m; m = l >> n;",
         "movf n, 0, 0; movss 1; word2 3; movss 2; word2 4; bra 4; bcf STATUS, 0, 0; rrcf 4, 1, 0; rrcf 3, 1, 0; "
         "decf WREG, 0, 0; bnn -4"},
        {"the complement in place", "unsigned int l; l = ~l;", "comf 1, 1, 0; comf 2, 1, 0"},
        {"the complement into another slot", "unsigned int l, m; m = ~l;",
         "comf 1, 0, 0; movwf 3, 0; comf 2, 0, 0; movwf 4, 0"},
    });
}

} // namespace
