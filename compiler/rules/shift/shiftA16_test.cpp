// 16-bit compound shifts (x <<= n, x >>= n) compiled from C: the code of
// each statement against the rule tables, for access-RAM, banked, frame-slot,
// FSR0 and program-memory objects. Locals start at frame slot 1 (slot 0
// holds the caller's FSR2L). Right shifts fill with zeros, signed or not.
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"

namespace shiftA16_tests {

namespace {

// Access-RAM i, si (signed), n; banked I, N; pointers q and rq.
const char kDecls[] = "extern near unsigned int i; extern near int si; extern near unsigned char n;\n"
                      "extern unsigned int I, J; extern unsigned char N; extern unsigned int *q;\n"
                      "extern rom unsigned int *rq;\n";

// Each row is a title, the C fragment and the code expected for it. In that code the second
// operand of an instruction such as `rlcf i, 1, 0` picks W (0) or the register itself (1), the
// last one access RAM (0) or the selected bank (1). Branch distances count instruction words from
// the branch itself: `bnz -4` returns to the BCF four words before it.
const rulestest::Bodies check{kDecls};

// Expected prefix for a dereference of q. The trailing separator lets a row append its own code
// directly, and `std::string(kQ)` is what makes that concatenation possible.
const char kQ[] = "movff q; word2 FSR0L; movff q + 1; word2 FSR0L + 1; ";
const char kRq[] = "movff rq; word2 TBLPTRL; movff rq + 1; word2 TBLPTRL + 1; ";

// The BCF lies inside the loop because a bit rotated out of the far byte would otherwise re-enter
// on the next pass. Left shifts rotate the low byte first and right shifts the high byte, so the
// carry takes the crossing bit along. MOVLW sets no flags, so BZ relies on the ANDLW; the MOVLB
// between them leaves Z alone.
TEST(ShiftAssign16Rules, StaticVariablesThroughTheRoutines)
{
    check({
        {"left by a constant: a loop on the count, known not to be 0", "i <<= 3;",
         "movlw 3; bcf STATUS, 0, 0; rlcf i, 1, 0; rlcf i + 1, 1, 0; decf WREG, 1, 0; bnz -4"},
        {"left by 8 of a banked variable moves the low byte up", "I <<= 8;",
         "movff I; word2 I + 1; movlb high( I ); clrf I, 1"},
        {"left by 16 or more clears", "I <<= 20;", "movlb high( I ); clrf I, 1; clrf I + 1, 1"},
        {"left by a count in W tests it for 0 first", "i <<= n;",
         "movf n, 0, 0; movf WREG, 0, 0; bz 6; bcf STATUS, 0, 0; rlcf i, 1, 0; rlcf i + 1, 1, 0; decf WREG, 1, 0; "
         "bnz -4"},
        {"right by a banked count: modulo 16, then the loop in the variable's bank", "I >>= N;",
         "movlb high( N ); movf N, 0, 1; andlw 15; movlb high( I ); bz 6; bcf STATUS, 0, 0; rrcf I + 1, 1, 1; "
         "rrcf I, 1, 1; decf WREG, 1, 0; bnz -4"},
        {"right by a constant, signed: zeros enter", "si >>= 1;",
         "movlw 1; andlw 15; bz 6; bcf STATUS, 0, 0; rrcf si + 1, 1, 0; rrcf si, 1, 0; decf WREG, 1, 0; bnz -4"},
    });
}

// The surviving byte is copied before its source is cleared: 0x1234 becomes 0x1212, then 0x0012.
// MOVFF carries full addresses, so only the CLRF or the rotates need the MOVLB.
TEST(ShiftAssign16Rules, StaticVariablesInline)
{
    check({
        {"right by 8 in access RAM", "i >>= 8;", "movff i + 1; word2 i; clrf i + 1, 0"},
        {"right by 8 of a banked variable", "I >>= 8;", "movff I + 1; word2 I; movlb high( I + 1 ); clrf I + 1, 1"},
        {"right by 1 of a banked variable", "I >>= 1;", "bcf STATUS, 0, 0; movlb high( I ); rrcf I + 1, 1, 1; rrcf I, 1, 1"},
        {"the parent reads the shifted variable", "J = (I >>= 8);",
         "movff I + 1; word2 I; movlb high( I + 1 ); clrf I + 1, 1; movff I; word2 J; movff I + 1; word2 J + 1"},
    });
}

// The pointer register must be back on the low byte after each pass, for the next pass and for a
// parent that reads the result. Left shifts step up and back with POSTINC0 and POSTDEC0; right
// shifts first step to the high byte, so their loop branches back to the PREINC0. Table reads and
// writes leave the carry intact between the two TABLAT rotates.
TEST(ShiftAssign16Rules, ThroughPointers)
{
    check({
        {"FSR0 by an access-RAM count: the pointer first, the routine loads the count", "*q <<= n;",
         std::string(kQ) + "movf n, 0, 0; movf WREG, 0, 0; bz 6; bcf STATUS, 0, 0; rlcf POSTINC0, 1, 0; "
                           "rlcf POSTDEC0, 1, 0; decf WREG, 1, 0; bnz -4"},
        {"FSR0 right by a banked count", "*q >>= N;",
         std::string(kQ) + "movlb high( N ); movf N, 0, 1; andlw 15; bz 7; movf PREINC0, 1, 0; bcf STATUS, 0, 0; "
                           "rrcf POSTDEC0, 1, 0; rrcf INDF0, 1, 0; decf WREG, 1, 0; bnz -5"},
        {"FSR0 left by 8", "*q <<= 8;", std::string(kQ) + "movf POSTINC0, 0, 0; movwf POSTDEC0, 0; clrf INDF0, 0"},
        {"the parent reads the value where FSR0 points", "J = (*q <<= 2);",
         std::string(kQ) + "movlw 2; bcf STATUS, 0, 0; rlcf POSTINC0, 1, 0; rlcf POSTDEC0, 1, 0; decf WREG, 1, 0; "
                           "bnz -4; movff POSTINC0; word2 J; movff POSTDEC0; word2 J + 1"},
        {"program memory left by a count", "*rq <<= n;",
         std::string(kRq) + "movf n, 0, 0; movf WREG, 0, 0; bz 10; bcf STATUS, 0, 0; tblrd; rlcf TABLAT, 1, 0; "
                            "tblwtpostinc; tblrd; rlcf TABLAT, 1, 0; tblwtpostdec; decf WREG, 1, 0; bnz -8"},
        {"program memory right by a constant", "*rq >>= 3;",
         std::string(kRq) + "movlw 3; andlw 15; bz 10; tblrdpreinc; bcf STATUS, 0, 0; rrcf TABLAT, 1, 0; "
                            "tblwtpostdec; tblrd; rrcf TABLAT, 1, 0; tblwt; decf WREG, 1, 0; bnz -8"},
    });
}

// `bra 4` enters at the decrement: a count of 0 becomes 0xFF, which is negative, and no pass runs,
// while 3 gives 2, 1, 0 and three passes.
TEST(ShiftAssign16Rules, FrameSlots)
{
    // Left 7 of 0x0103: the first RRCF puts the high byte's bit 0 in the carry, the second makes W
    // 0x81 and carries out a 1. MOVWF and CLRF keep that carry, so BSF sets bit 7 of the low byte,
    // giving 0x8180.
    check({
        {"a count in W without its Z flag: the decrement first, a sign test", "unsigned int l; l >>= n + 1;",
         "incf n, 0, 0; bra 4; bcf STATUS, 0, 0; rrcf 2, 1, 0; rrcf 1, 1, 0; decf WREG, 0, 0; bnn -4"},
        {"a byte slot count", "unsigned char c; unsigned int l; l <<= c;",
         "movf 1, 0, 0; bra 4; bcf STATUS, 0, 0; rlcf 2, 1, 0; rlcf 3, 1, 0; decf WREG, 0, 0; bnn -4"},
        {"0 on a volatile slot: W is 0 and the loop does not run", "volatile unsigned int l; l <<= 0;",
         "movlw 0; bra 4; bcf STATUS, 0, 0; rlcf 1, 1, 0; rlcf 2, 1, 0; decf WREG, 0, 0; bnn -4"},
        {"left 1", "unsigned int l; l <<= 1;", "bcf STATUS, 0, 0; rlcf 1, 1, 0; rlcf 2, 1, 0"},
        {"right 2: the 1-bit step twice", "unsigned int l; l >>= 2;",
         "bcf STATUS, 0, 0; rrcf 2, 1, 0; rrcf 1, 1, 0; bcf STATUS, 0, 0; rrcf 2, 1, 0; rrcf 1, 1, 0"},
        {"right 3: a constant loop", "unsigned int l; l >>= 3;",
         "movlw 3; bcf STATUS, 0, 0; rrcf 2, 1, 0; rrcf 1, 1, 0; decf WREG, 0, 0; bnz -4"},
        {"left 7: the carry crosses the bytes", "unsigned int l; l <<= 7;",
         "rrcf 2, 0, 0; rrcf 1, 0, 0; movwf 2, 0; clrf 1, 0; bnc 2; bsf 1, 7, 0"},
        {"right 7", "unsigned int l; l >>= 7;", "rlcf 1, 0, 0; rlcf 2, 0, 0; movwf 1, 0; clrf 2, 0; bnc 2; bsf 2, 0, 0"},
        {"left 8 moves a byte", "unsigned int l; l <<= 8;", "movss 1; word2 2; clrf 1, 0"},
        {"left 11 rotates the low byte into place", "unsigned int l; l <<= 11;",
         "swapf 1, 0, 0; rrncf WREG, 0, 0; andlw 248; movwf 2, 0; clrf 1, 0"},
        {"right 13: one rotate through the carry, masked", "unsigned int l; l >>= 13;",
         "swapf 2, 0, 0; rrcf WREG, 0, 0; andlw 7; movwf 1, 0; clrf 2, 0"},
        {"right 15", "unsigned int l; l >>= 15;", "rlncf 2, 0, 0; andlw 1; movwf 1, 0; clrf 2, 0"},
        {"16 and more clear", "unsigned int l; l <<= 20;", "clrf 1, 0; clrf 2, 0"},
        {"the parent reads the shifted slot", "unsigned int l; J = (l >>= 2);",
         "bcf STATUS, 0, 0; rrcf 2, 1, 0; rrcf 1, 1, 0; bcf STATUS, 0, 0; rrcf 2, 1, 0; rrcf 1, 1, 0; movsf 1; "
         "word2 J; movsf 2; word2 J + 1"},
    });
}

} // namespace

} // namespace shiftA16_tests
