// 16-bit ordered comparisons that both builds select by the same rule lines
// (words in access and banked RAM against each other, against constants,
// against 0 and against a zero-extended W; frame words are lines of each
// build's own and stay in its test): one row per statement with each
// build's code, run by Compare16Rules.BothBuilds and
// CompareTradRules.BothBuilds16. The builds' actions differ in every row:
// a constant minus a word is SUBLW in the extended build, BSF and SUBFWB
// in the other; for signed words the extended build moves the
// subtrahend's sign into the carry first and, after the XOR of the signs,
// skips the subtraction on BN, while the non-extended build tests the
// XOR's bit 7 and moves the subtrahend's sign into the carry only when the
// signs differ; a word's sign is RLCF of its high byte against ANDWF 128.
#ifndef COMPILER_RULES_COMPARE16_CASES_TESTUTIL_H
#define COMPILER_RULES_COMPARE16_CASES_TESTUTIL_H

#include "rules_testutil.h"

#include <string>

namespace compare16cases {

// Access-RAM x, y, u (unsigned), sx, sy, i, j (signed), z (8 bits); banked
// U (unsigned), SX, SY, I, J (signed); ca an array for an address constant.
inline const char kDecls[] = "extern near unsigned int x, y, u; extern near unsigned char z; extern unsigned int U;\n"
                             "extern near int sx, sy, i, j; extern int SX, SY, I, J; extern unsigned char c8;\n"
                             "extern char ca[4];\n";

// Each row holds a title, the C statement, the extended build's code and the other build's code.
// Both compute constant minus word, so carry set (no borrow) means the constant is not less and BC
// skips the statement. 0x1234 splits into 52 and 18, 1000 into 232 and 3. With x = 0x1300, 0x34 -
// 0x00 leaves carry set, then 0x12 - 0x13 borrows, carry is clear and z is stored. SUBFWB also
// subtracts the borrow, so the other build sets carry with BSF before the low byte; without it the
// result would be one too small.
inline const rulestest::BuildCase kUnsignedAgainstConstants[] = {
    {"a constant on the left: SUBLW, then SUBFWB of the high byte", "if (0x1234 < x) z = 1;",
         "movf x, 0, 0; sublw 52; movlw 18; subfwb x + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:",
     "movlw 52; bsf STATUS, 0, 0; subfwb x, 0, 0; movlw 18; subfwb x + 1, 0, 0; bc ___if_lbl00001; movlw 1; "
     "movwf z, 0; ___if_lbl00001:"},
    {"constant less than an unsigned word", "if (1000 < u) z = 1;",
         "movf u, 0, 0; sublw 232; movlw 3; subfwb u + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:",
     "movlw 232; bsf STATUS, 0, 0; subfwb u, 0, 0; movlw 3; subfwb u + 1, 0, 0; bc ___if_lbl00001; movlw 1; "
     "movwf z, 0; ___if_lbl00001:"},
    {"constant less than a banked word", "if (1000 < U) z = 1;",
         "movlb high( U ); movf U, 0, 1; sublw 232; movlw 3; subfwb U + 1, 0, 1; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:",
     "movlb high( U ); movlw 232; bsf STATUS, 0, 0; subfwb U, 0, 1; movlw 3; subfwb U + 1, 0, 1; "
     "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    {"unsigned word greater than a constant", "if (u > 0x1234) z = 1;",
         "movf u, 0, 0; sublw 52; movlw 18; subfwb u + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:",
     "movlw 52; bsf STATUS, 0, 0; subfwb u, 0, 0; movlw 18; subfwb u + 1, 0, 0; bc ___if_lbl00001; movlw 1; "
     "movwf z, 0; ___if_lbl00001:"},
    {"banked word greater than a constant", "if (U > 0x1234) z = 1;",
         "movlb high( U ); movf U, 0, 1; sublw 52; movlw 18; subfwb U + 1, 0, 1; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:",
     "movlb high( U ); movlw 52; bsf STATUS, 0, 0; subfwb U, 0, 1; movlw 18; subfwb U + 1, 0, 1; "
     "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    {"an address constant by its low and high bytes", "if ((unsigned int)ca < u) z = 1;",
         "movf u, 0, 0; sublw ca; movlw high( ca ); subfwb u + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:",
     "movlw ca; bsf STATUS, 0, 0; subfwb u, 0, 0; movlw high( ca ); subfwb u + 1, 0, 0; bc ___if_lbl00001; "
     "movlw 1; movwf z, 0; ___if_lbl00001:"},
};

// When the signs differ, the subtrahend's sign in the carry is already the answer. For sx = -1 and
// sy = 1, RLCF of sy's high byte clears carry, the XOR has bit 7 set, and the skip reaches BC with
// carry clear, so z is stored. With equal signs an unsigned subtraction orders the words
// correctly. In the extended code MOVF and XORWF must not disturb the carry loaded before them,
// and they change only Z and N. Greater-than swaps the operands and keeps the same final BC, so
// equal words leave carry set and skip the statement in both directions.
inline const rulestest::BuildCase kSignedWords[] = {
    {"access RAM: the sign test, then the subtraction", "if (sx < sy) z = 1;",
         "rlcf sy + 1, 0, 0; movf sx + 1, 0, 0; xorwf sy + 1, 0, 0; bn 5; movf sy, 0, 0; subwf sx, 0, 0; "
         "movf sy + 1, 0, 0; subwfb sx + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     "movf sx + 1, 0, 0; xorwf sy + 1, 0, 0; btfbc WREG+0,7,3; rlcf sy + 1, 0, 0; bra 5; movf sy, 0, 0; "
     "subwf sx, 0, 0; movf sy + 1, 0, 0; subwfb sx + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
     "___if_lbl00001:"},
    {"x > y tests the sign of x", "if (sx > sy) z = 1;",
         "rlcf sx + 1, 0, 0; movf sy + 1, 0, 0; xorwf sx + 1, 0, 0; bn 5; movf sx, 0, 0; subwf sy, 0, 0; "
         "movf sx + 1, 0, 0; subwfb sy + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     "movf sy + 1, 0, 0; xorwf sx + 1, 0, 0; btfbc WREG+0,7,3; rlcf sx + 1, 0, 0; bra 5; movf sx, 0, 0; "
     "subwf sy, 0, 0; movf sx + 1, 0, 0; subwfb sy + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
     "___if_lbl00001:"},
    {"two banked operands", "if (SX < SY) z = 1;",
         "movlb high( SY ); rlcf SY + 1, 0, 1; movf SY + 1, 0, 1; movlb high( SX ); xorwf SX + 1, 0, 1; bn 9; "
         "movlb high( SY ); movf SY, 0, 1; movlb high( SX ); subwf SX, 0, 1; movlb high( SY ); movf SY + 1, 0, 1; "
         "movlb high( SX ); subwfb SX + 1, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     "movlb high( SX ); movf SX + 1, 0, 1; movlb high( SY ); xorwf SY + 1, 0, 1; btfbc WREG+0,7,3; "
     "rlcf SY + 1, 0, 1; bra 8; movf SY, 0, 1; movlb high( SX ); subwf SX, 0, 1; movlb high( SY ); "
     "movf SY + 1, 0, 1; movlb high( SX ); subwfb SX + 1, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; "
     "___if_lbl00001:"},
    {"signed words in access RAM", "if (i < j) z = 1;",
         "rlcf j + 1, 0, 0; movf i + 1, 0, 0; xorwf j + 1, 0, 0; bn 5; movf j, 0, 0; subwf i, 0, 0; "
         "movf j + 1, 0, 0; subwfb i + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     "movf i + 1, 0, 0; xorwf j + 1, 0, 0; btfbc WREG+0,7,3; rlcf j + 1, 0, 0; bra 5; movf j, 0, 0; subwf i, 0, 0; "
     "movf j + 1, 0, 0; subwfb i + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    {"banked left word: one BANKSEL", "if (I < j) z = 1;",
         "movlb high( I ); rlcf j + 1, 0, 0; movf I + 1, 0, 1; xorwf j + 1, 0, 0; bn 5; movf j, 0, 0; "
         "subwf I, 0, 1; movf j + 1, 0, 0; subwfb I + 1, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:",
     "movlb high( I ); movf I + 1, 0, 1; xorwf j + 1, 0, 0; btfbc WREG+0,7,3; rlcf j + 1, 0, 0; bra 5; "
     "movf j, 0, 0; subwf I, 0, 1; movf j + 1, 0, 0; subwfb I + 1, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; "
     "___if_lbl00001:"},
    {"banked right word: one BANKSEL", "if (i < J) z = 1;",
         "movlb high( J ); rlcf J + 1, 0, 1; movf i + 1, 0, 0; xorwf J + 1, 0, 1; bn 5; movf J, 0, 1; "
         "subwf i, 0, 0; movf J + 1, 0, 1; subwfb i + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:",
     "movlb high( J ); movf i + 1, 0, 0; xorwf J + 1, 0, 1; btfbc WREG+0,7,3; rlcf J + 1, 0, 1; bra 5; "
     "movf J, 0, 1; subwf i, 0, 0; movf J + 1, 0, 1; subwfb i + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
     "___if_lbl00001:"},
    {"two banked words: a BANKSEL before every access", "if (I < J) z = 1;",
         "movlb high( J ); rlcf J + 1, 0, 1; movf J + 1, 0, 1; movlb high( I ); xorwf I + 1, 0, 1; bn 9; "
         "movlb high( J ); movf J, 0, 1; movlb high( I ); subwf I, 0, 1; movlb high( J ); movf J + 1, 0, 1; "
         "movlb high( I ); subwfb I + 1, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     "movlb high( I ); movf I + 1, 0, 1; movlb high( J ); xorwf J + 1, 0, 1; btfbc WREG+0,7,3; rlcf J + 1, 0, 1; "
     "bra 8; movf J, 0, 1; movlb high( I ); subwf I, 0, 1; movlb high( J ); movf J + 1, 0, 1; movlb high( I ); "
     "subwfb I + 1, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    {"greater is the right word minus the left", "if (i > j) z = 1;",
         "rlcf i + 1, 0, 0; movf j + 1, 0, 0; xorwf i + 1, 0, 0; bn 5; movf i, 0, 0; subwf j, 0, 0; "
         "movf i + 1, 0, 0; subwfb j + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     "movf j + 1, 0, 0; xorwf i + 1, 0, 0; btfbc WREG+0,7,3; rlcf i + 1, 0, 0; bra 5; movf i, 0, 0; subwf j, 0, 0; "
     "movf i + 1, 0, 0; subwfb j + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    {"greater, banked left word", "if (I > j) z = 1;",
         "movlb high( I ); rlcf I + 1, 0, 1; movf j + 1, 0, 0; xorwf I + 1, 0, 1; bn 5; movf I, 0, 1; "
         "subwf j, 0, 0; movf I + 1, 0, 1; subwfb j + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:",
     "movlb high( I ); movf j + 1, 0, 0; xorwf I + 1, 0, 1; btfbc WREG+0,7,3; rlcf I + 1, 0, 1; bra 5; "
     "movf I, 0, 1; subwf j, 0, 0; movf I + 1, 0, 1; subwfb j + 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
     "___if_lbl00001:"},
    {"greater, banked right word", "if (i > J) z = 1;",
         "movlb high( J ); rlcf i + 1, 0, 0; movf J + 1, 0, 1; xorwf i + 1, 0, 0; bn 5; movf i, 0, 0; "
         "subwf J, 0, 1; movf i + 1, 0, 0; subwfb J + 1, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:",
     "movlb high( J ); movf J + 1, 0, 1; xorwf i + 1, 0, 0; btfbc WREG+0,7,3; rlcf i + 1, 0, 0; bra 5; "
     "movf i, 0, 0; subwf J, 0, 1; movf i + 1, 0, 0; subwfb J + 1, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; "
     "___if_lbl00001:"},
    {"greater, two banked words", "if (I > J) z = 1;",
         "movlb high( I ); rlcf I + 1, 0, 1; movf I + 1, 0, 1; movlb high( J ); xorwf J + 1, 0, 1; bn 9; "
         "movlb high( I ); movf I, 0, 1; movlb high( J ); subwf J, 0, 1; movlb high( I ); movf I + 1, 0, 1; "
         "movlb high( J ); subwfb J + 1, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     "movlb high( J ); movf J + 1, 0, 1; movlb high( I ); xorwf I + 1, 0, 1; btfbc WREG+0,7,3; rlcf I + 1, 0, 1; "
     "bra 8; movf I, 0, 1; movlb high( J ); subwf J, 0, 1; movlb high( I ); movf I + 1, 0, 1; movlb high( J ); "
     "subwfb J + 1, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
};

inline const rulestest::BuildCase kBankedWordAgainstZeroAndW[] = {
    {"banked x < 0", "if (SX < 0) z = 1;",
         "movlb high( SX ); rlcf SX + 1, 0, 1; bnc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     "movlb high( SX ); movlw 128; andwf SX + 1, 0, 1; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    {"banked word against 0: its sign bit", "if (I < 0) z = 1;",
         "movlb high( I ); rlcf I + 1, 0, 1; bnc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     "movlb high( I ); movlw 128; andwf I + 1, 0, 1; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    {"banked word against W zero-extended", "if (I < c8 + 0) z = 1;",
         "movlb high( c8 ); movf c8, 0, 1; movlb high( I ); bcf STATUS, 0, 0; btfbs I+1,7,4; subwf I, 0, 1; "
         "movlw 0; subwfb I + 1, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     "movlb high( c8 ); movf c8, 0, 1; movlb high( I ); btfbc I+1,7,3; bcf STATUS, 0, 0; bra 4; subwf I, 0, 1; "
     "movlw 0; subwfb I + 1, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
};

// Every table of both builds, run by each build's test.
inline void check_this_build()
{
    // The head opens the body of f and leaves it open, so the statement of a row continues inside
    // the function. The rows use only the file-scope variables of kDecls. A row with a local would
    // depend on the frame layout, which differs between the builds, and so belongs in the test of
    // one build.
    const std::string head = std::string(kDecls) + "void f(void) { ";
    // Two spellings of one comparison, such as 0x1234 < x and u > 0x1234, are separate rows, since
    // the tree reaches the rules with the constant on either side, yet the code has the same form.
    // The address row shows that the bytes of the constant may be known only at link time: ca and
    // high( ca ) take the places of 52 and 18.
    rulestest::check_builds(head, kUnsignedAgainstConstants);
    // Skip counts include the branch itself, so they move with each added BANKSEL. Access RAM
    // needs BN 5 for four instructions. Two banked words need BN 9 in the extended build, for
    // eight, but BRA 8 in the other, because the XOR there has just selected the subtrahend's bank
    // and the subtraction starts without a MOVLB.
    rulestest::check_builds(head, kSignedWords);
    // A table is run only if it is passed here; a new one needs its own call, or its rows are
    // checked in neither build.
    rulestest::check_builds(head, kBankedWordAgainstZeroAndW);
}

} // namespace compare16cases

#endif
