// 16-bit shifts compiled from C: the code of each statement against the
// rule tables, into static locations and through frame slots. Locals
// start at frame slot 1 (slot 0 holds the caller's FSR2L). Right shifts
// fill with zeros, signed or not.
#include <gtest/gtest.h>

#include <string>

#include "shift16_cases_testutil.h"
#include "rules_testutil.h"

namespace shift16_tests {

namespace {

using shift16cases::kDecls;

// The rows both builds select by the same rule lines.
TEST(Shift16Rules, BothBuilds)
{
    // The rows run here live in shift16cases, the namespace that also supplies the kDecls and
    // kCopyJ used below, so a change there reaches further than this file.
    shift16cases::check_this_build();
}

// Called like a function by the tests below. A row is a title, the C statements and the expected
// code, compiled after kDecls. Statics such as j, n and q come from kDecls, while a row declares
// its own locals, and where it needs cnt() or A, those too.
const rulestest::Bodies check{kDecls};

using shift16cases::kCopyJ;

// An int takes two slots, low byte first: l is slots 1 and 2, m is slots 3 and 4. By 4 the nibbles
// are swapped and merged. With l = 0x1234, the low byte 0x34 swaps to 0x43 and keeps 3, the high
// byte 0x12 swaps to 0x21 and adds 0x20, giving 0x23 in slot 3; its other nibble puts 0x01 in slot
// 4.
TEST(Shift16Rules, ThroughFrameSlots)
{
    // A branch operand counts from the branch itself, so bra 4 enters the loop at the decrement. A
    // count of 0 becomes 255, which is negative, and nothing is shifted; 1 becomes 0 and shifts
    // once. Loading a constant needs W, which is why the count then waits in INDF1. For 3 on a
    // zero-extended byte the low bits are masked first, since rrncf would wrap them to the top:
    // 0xA7 becomes 0xA0, then 0x50, 0x28, 0x14.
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
    // The two rows guard against a count of 0 differently. For j, the reload of __tmp_0 sets the Z
    // flag and the movffs after it change neither W nor flags, so bz 6 still tests the count. For
    // the slot, bra 4 goes to the decrement and the sign ends the loop. The address of A is added
    // only after the shift, low byte first so that addwfc takes up its carry.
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
    // Left shifts rotate the low byte first and right shifts the high byte first, so the carry
    // brings the crossing bit along: 0x0180 << 1 leaves 0x00 and a carry, then turns 0x01 into
    // 0x03. The carry is cleared before each pass, or the bit dropped by the last one would come
    // back in at the other end. Constant counts here are above 0 and need no test before the loop.
    // movss leaves W alone, so a count loaded before the copy survives it.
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

} // namespace shift16_tests
