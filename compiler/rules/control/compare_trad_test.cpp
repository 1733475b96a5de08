// Comparisons and masked tests of the non-extended build compiled from C:
// the code of each condition against the rule tables.
#include <gtest/gtest.h>

#include <string>

#include "compare8_cases_testutil.h"
#include "rules_testutil.h"

namespace {

const char kDecls[] = "extern near signed char a8, b8; extern signed char A8; extern near unsigned char z;\n"
                      "extern near int i, j; extern int I, J; extern near unsigned int u; extern unsigned int U;\n"
                      "extern unsigned char c8; extern char ca[4];\n";

const rulestest::Bodies check{kDecls};

// A signed byte in RAM against W: W parked in INDF1, the XOR of the signs
// tested on WREG bit 7; differing signs put the subtrahend's sign into C.
// Access RAM in the table of both builds (CompareTradRules.BothBuilds).
TEST(CompareTradRules, SignedBytesAgainstW)
{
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

// The constant minus the word, the constant's bytes loaded into W (an
// address by its low and high bytes).
TEST(CompareTradRules, UnsignedWordsAgainstConstants)
{
    check({
        {"constant less than an unsigned word", "if (1000 < u) z = 1;",
         "movlw 232; bsf STATUS, 0, 0; subfwb u, 0, 0; movlw 3; subfwb u + 1, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"constant less than a banked word", "if (1000 < U) z = 1;",
         "movlb high( U ); movlw 232; bsf STATUS, 0, 0; subfwb U, 0, 1; movlw 3; subfwb U + 1, 0, 1; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"unsigned word greater than a constant", "if (u > 0x1234) z = 1;",
         "movlw 52; bsf STATUS, 0, 0; subfwb u, 0, 0; movlw 18; subfwb u + 1, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"banked word greater than a constant", "if (U > 0x1234) z = 1;",
         "movlb high( U ); movlw 52; bsf STATUS, 0, 0; subfwb U, 0, 1; movlw 18; subfwb U + 1, 0, 1; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"an address constant by its low and high bytes", "if ((unsigned int)ca < u) z = 1;",
         "movlw ca; bsf STATUS, 0, 0; subfwb u, 0, 0; movlw high( ca ); subfwb u + 1, 0, 0; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    });
}

// Two RAM words, signed: the sign test first, the subtraction after it; one
// banked word is selected once, two are selected before every access.
TEST(CompareTradRules, SignedWords)
{
    check({
        {"signed words in access RAM", "if (i < j) z = 1;",
         "movf i + 1, 0, 0; xorwf j + 1, 0, 0; btfbc WREG+0,7,3; rlcf j + 1, 0, 0; bra 5; movf j, 0, 0; "
         "subwf i, 0, 0; movf j + 1, 0, 0; subwfb i + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"banked left word: one BANKSEL", "if (I < j) z = 1;",
         "movlb high( I ); movf I + 1, 0, 1; xorwf j + 1, 0, 0; btfbc WREG+0,7,3; rlcf j + 1, 0, 0; "
         "bra 5; movf j, 0, 0; subwf I, 0, 1; movf j + 1, 0, 0; subwfb I + 1, 0, 1; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"banked right word: one BANKSEL", "if (i < J) z = 1;",
         "movlb high( J ); movf i + 1, 0, 0; xorwf J + 1, 0, 1; btfbc WREG+0,7,3; rlcf J + 1, 0, 1; "
         "bra 5; movf J, 0, 1; subwf i, 0, 0; movf J + 1, 0, 1; subwfb i + 1, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"two banked words: a BANKSEL before every access, BRA 8", "if (I < J) z = 1;",
         "movlb high( I ); movf I + 1, 0, 1; movlb high( J ); xorwf J + 1, 0, 1; btfbc WREG+0,7,3; "
         "rlcf J + 1, 0, 1; bra 8; movf J, 0, 1; movlb high( I ); subwf I, 0, 1; movlb high( J ); "
         "movf J + 1, 0, 1; movlb high( I ); subwfb I + 1, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"greater is the right word minus the left", "if (i > j) z = 1;",
         "movf j + 1, 0, 0; xorwf i + 1, 0, 0; btfbc WREG+0,7,3; rlcf i + 1, 0, 0; bra 5; movf i, 0, 0; "
         "subwf j, 0, 0; movf i + 1, 0, 0; subwfb j + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"greater, banked left word", "if (I > j) z = 1;",
         "movlb high( I ); movf j + 1, 0, 0; xorwf I + 1, 0, 1; btfbc WREG+0,7,3; rlcf I + 1, 0, 1; "
         "bra 5; movf I, 0, 1; subwf j, 0, 0; movf I + 1, 0, 1; subwfb j + 1, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"greater, banked right word", "if (i > J) z = 1;",
         "movlb high( J ); movf J + 1, 0, 1; xorwf i + 1, 0, 0; btfbc WREG+0,7,3; rlcf i + 1, 0, 0; "
         "bra 5; movf i, 0, 0; subwf J, 0, 1; movf i + 1, 0, 0; subwfb J + 1, 0, 1; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"greater, two banked words", "if (I > J) z = 1;",
         "movlb high( J ); movf J + 1, 0, 1; movlb high( I ); xorwf I + 1, 0, 1; btfbc WREG+0,7,3; "
         "rlcf I + 1, 0, 1; bra 8; movf I, 0, 1; movlb high( J ); subwf J, 0, 1; movlb high( I ); "
         "movf I + 1, 0, 1; movlb high( J ); subwfb J + 1, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
    });
}

// A banked word against W zero-extended (a negative word is less without a
// subtraction), and the sign test of a word against 0.
TEST(CompareTradRules, BankedWordAgainstZeroExtendedWAndSign)
{
    check({
        {"banked word against W zero-extended", "if (I < c8 + 0) z = 1;",
         "movlb high( c8 ); movf c8, 0, 1; movlb high( I ); btfbc I+1,7,3; bcf STATUS, 0, 0; bra 4; "
         "subwf I, 0, 1; movlw 0; subwfb I + 1, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"banked word against 0: its sign bit", "if (I < 0) z = 1;",
         "movlb high( I ); movlw 128; andwf I + 1, 0, 1; bz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
    });
}


// Bytes and words in frame slots: slot 0 through INDF2 (and a word's high
// byte through POSTINC2/POSTDEC2, walked back), any other slot through
// MOVLW and PLUSW2.
TEST(CompareTradRules, FrameSlotOperands)
{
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
    compare8cases::check_this_build();
}
