// Comparisons and masked tests of the non-extended build compiled from C:
// the code of each condition against the rule tables.
#include <gtest/gtest.h>

#include <string>

#include "compare16_cases_testutil.h"
#include "compare8_cases_testutil.h"
#include "rules_testutil.h"

namespace compare_trad_tests {

namespace {

// Compiles small C `if` statements and compares the instructions emitted for them with expected
// text. kDecls supplies the variables of the rows: the near ones are reached without a bank (last
// operand 0), A8 needs MOVLB first, and c8 and U are read by MOVFF, which carries a full address.
// Conditions come out inverted: the branch passes the store to z when the condition fails. The two
// closing tests run tables of cases kept in shared test headers.
const char kDecls[] = "extern near signed char a8, b8; extern signed char A8; extern near unsigned char z;\n"
                      "extern near unsigned int u; extern unsigned int U; extern unsigned char c8;\n";

// Calling this object with a list of rows runs them; a row holds a title, the C body and the
// expected code. Numbers after BRA or BNZ count instruction words from the branch itself: in `bra
// 3; movf; subwf; bc` the target is the BC.
const rulestest::Bodies check{kDecls};

// A signed byte in RAM against W: W parked in INDF1, the XOR of the signs
// tested on WREG bit 7; differing signs put the subtrahend's sign into C.
// Access RAM in the table of both builds (CompareTradRules.BothBuilds).
TEST(CompareTradRules, SignedBytesAgainstW)
{
    // With equal signs the row for < computes A8 - b8, and C set means no borrow, so A8 >= b8 and
    // the store is passed. With A8 = -1 and b8 = 1 the XOR is 0xFE, bit 7 is set, RLCF moves b8's
    // sign, 0, into C and the store runs. The row for > computes b8 - A8 with SUBFWB, which also
    // subtracts the inverse of C; BSF sets C first, or equal values could borrow and count as
    // greater. RLCF writes its result to W, so the variable itself keeps its value.
    check({
        {"signed byte less than W, banked: one BANKSEL first", "if (A8 < b8) z = 1;",
         "movf b8, 0, 0; movlb high( A8 ); movwf INDF1, 0; xorwf A8, 0, 1; btfbc WREG+0,7,3; "
         "rlcf INDF1, 0, 0; bra 3; movf INDF1, 0, 0; subwf A8, 0, 1; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"signed byte greater than W, banked", "if (A8 > b8) z = 1;",
         "movf b8, 0, 0; movlb high( A8 ); movwf INDF1, 0; xorwf A8, 0, 1; btfbc WREG+0,7,3; "
         "rlcf A8, 0, 1; bra 4; movf INDF1, 0, 0; bsf STATUS, 0, 0; subfwb A8, 0, 1; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
    });
}

// Bytes and words in frame slots: slot 0 through INDF2 (and a word's high
// byte through POSTINC2/POSTDEC2, walked back), any other slot through
// MOVLW and PLUSW2.
TEST(CompareTradRules, FrameSlotOperands)
{
    // PLUSW2 takes its offset from W, so z cannot wait in W while slot 1 is read: the < row parks
    // z in PRODL and copies the slot to PRODH. Equality needs no operand order and loads the slot
    // into W instead. MOVF POSTINC2 with destination 1 steps FSR2 and keeps W, and POSTDEC2 reads
    // the high byte and steps back; the BNZ before them passes both, so FSR2 is balanced on either
    // path. A mask reads one byte: 0x0100 lies in the high byte, so slot 4 is read at 5 and ANDed
    // with 1.
    check({
        {"slot-0 byte less than W", "auto unsigned char l = c8; if (l < z) z = 1;",
         "movff c8; word2 INDF2; movf z, 0, 0; subwf INDF2, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"slot-k byte less than W through PRODL and PRODH", "auto unsigned char m = c8, l = c8; if (l < z) z = 1;",
         "movff c8; word2 INDF2; movlw 1; movff c8; word2 PLUSW2; movf z, 0, 0; movwf PRODL, 0; movlw 1; "
         "movff PLUSW2; word2 PRODH; movf PRODL, 0, 0; subwf PRODH, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"slot-0 byte greater than W", "auto unsigned char l = c8; if (l > z) z = 1;",
         "movff c8; word2 INDF2; movf z, 0, 0; bsf STATUS, 0, 0; subfwb INDF2, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot-0 byte equal to W", "auto unsigned char l = c8; if (l == z) z = 1;",
         "movff c8; word2 INDF2; movf z, 0, 0; subwf INDF2, 0, 0; bnz ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"slot-k byte equal to W", "auto unsigned char m = c8, l = c8; if (l == z) z = 1;",
         "movff c8; word2 INDF2; movlw 1; movff c8; word2 PLUSW2; movlw 1; movf PLUSW2, 0, 0; "
         "subwf z, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot-0 byte equal to 1: DECF", "auto unsigned char l = c8; if (l == 1) z = 1;",
         "movff c8; word2 INDF2; decf INDF2, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"1 equal to the slot-6 byte", "auto unsigned char m[6]; auto unsigned char l = c8; if (1 == l) z = 1;",
         "movlw 6; movff c8; word2 PLUSW2; movlw 6; decf PLUSW2, 0, 0; bnz ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"slot-0 word equal to an access word", "auto unsigned int l = U; if (l == u) z = 1;",
         "movff U; word2 POSTINC2; movff U + 1; word2 POSTDEC2; movf u, 0, 0; xorwf INDF2, 0, 0; bnz 4; "
         "movf u + 1, 0, 0; movf POSTINC2, 1, 0; xorwf POSTDEC2, 0, 0; bnz ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"access word equal to a slot-k word", "auto unsigned int m = U, l = U; if (u == l) z = 1;",
         "movff U; word2 POSTINC2; movff U + 1; word2 POSTDEC2; movlw 2; movff U; word2 PLUSW2; movlw 3; "
         "movff U + 1; word2 PLUSW2; movlw 2; movf PLUSW2, 0, 0; xorwf u, 0, 0; bnz 4; movlw 3; "
         "movf PLUSW2, 0, 0; xorwf u + 1, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"slot-0 word equal to a slot-k word", "auto unsigned int l = U, m = U; if (l == m) z = 1;",
         "movff U; word2 POSTINC2; movff U + 1; word2 POSTDEC2; movlw 2; movff U; word2 PLUSW2; movlw 3; "
         "movff U + 1; word2 PLUSW2; movlw 2; movf PLUSW2, 0, 0; xorwf INDF2, 0, 0; bnz 5; movlw 3; "
         "movf PLUSW2, 0, 0; movf POSTINC2, 1, 0; xorwf POSTDEC2, 0, 0; bnz ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"slot-0 word masked in its low byte", "auto unsigned int l = U; if (l & 0x0080) z = 1;",
         "movff U; word2 POSTINC2; movff U + 1; word2 POSTDEC2; movf INDF2, 0, 0; andlw 128; "
         "bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot-0 word masked in its high byte", "auto unsigned int l = U; if (l & 0x0100) z = 1;",
         "movff U; word2 POSTINC2; movff U + 1; word2 POSTDEC2; movlw 1; movf PLUSW2, 0, 0; andlw 1; "
         "bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot-4 word masked in its low byte", "auto unsigned int m = U, n = U, l = U; if (l & 0x0080) z = 1;",
         "movff U; word2 POSTINC2; movff U + 1; word2 POSTDEC2; movlw 2; movff U; word2 PLUSW2; movlw 3; "
         "movff U + 1; word2 PLUSW2; movlw 4; movff U; word2 PLUSW2; movlw 5; movff U + 1; word2 PLUSW2; "
         "movlw 4; movf PLUSW2, 0, 0; andlw 128; bz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"constant mask of the high byte of the slot-4 word", "auto unsigned int m = U, n = U, l = U; if (0x0100 & l) z = 1;",
         "movff U; word2 POSTINC2; movff U + 1; word2 POSTDEC2; movlw 2; movff U; word2 PLUSW2; movlw 3; "
         "movff U + 1; word2 PLUSW2; movlw 4; movff U; word2 PLUSW2; movlw 5; movff U + 1; word2 PLUSW2; "
         "movlw 5; movf PLUSW2, 0, 0; andlw 1; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"access word equal to a slot-0 word", "auto unsigned int l = U; if (u == l) z = 1;",
         "movff U; word2 POSTINC2; movff U + 1; word2 POSTDEC2; movf INDF2, 0, 0; xorwf u, 0, 0; bnz 4; "
         "movf POSTINC2, 1, 0; movf POSTDEC2, 0, 0; xorwf u + 1, 0, 0; bnz ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
    });
}

} // namespace

// The rows both builds select by the same rule lines.
TEST(CompareTradRules, BothBuilds)
{
    // These rows are shared by both builds, so editing the table to suit this one also changes
    // what the other is held to.
    compare8cases::check_this_build();
}

// The 16-bit rows both builds select by the same rule lines.
TEST(CompareTradRules, BothBuilds16)
{
    compare16cases::check_this_build();
}

} // namespace compare_trad_tests
