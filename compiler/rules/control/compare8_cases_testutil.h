// 8-bit comparisons, tests and conditional values that both builds select
// by the same rule lines (access RAM, banked RAM, FSR0, TBLPTR and W; the
// frame rules of the two builds are lines of their own and stay in each
// build's test): one row per statement with each build's code, run by
// Compare8Rules.BothBuilds and CompareTradRules.BothBuilds.
#ifndef COMPILER_RULES_COMPARE8_CASES_TESTUTIL_H
#define COMPILER_RULES_COMPARE8_CASES_TESTUTIL_H

#include "rules_testutil.h"

#include <string>

namespace compare8cases {

// Access-RAM x, y, z (unsigned), s, t (signed); banked B, SB; pointers p,
// sp and rp; program memory r.
inline const char kDecls[] = "extern near unsigned char x, y, z; extern near signed char s, t;\n"
                      "extern unsigned char B; extern signed char SB; extern unsigned char *p;\n"
                      "extern signed char *sp; extern rom unsigned char *rp; extern unsigned char a[4];\n";

inline const rulestest::BuildCase kUnsignedLessAndGreater[] = {
    {"both in memory: MOVF Y,W; SUBWF X,W", "if (x < y) z = 1;",
         "movf y, 0, 0; subwf x, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     rulestest::kAsExtended},
    {"x > y is y < x with the W operand: BSF; SUBFWB", "if (x > y) z = 1;",
         "movf y, 0, 0; bsf STATUS, 0, 0; subfwb x, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:", rulestest::kAsExtended},
    {"<= is the not of >: the other branch", "if (x <= y) z = 1;",
         "movf y, 0, 0; bsf STATUS, 0, 0; subfwb x, 0, 0; bnc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:", rulestest::kAsExtended},
    {">= is the not of <", "if (x >= y) z = 1;",
         "movf y, 0, 0; subwf x, 0, 0; bnc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     rulestest::kAsExtended},
    {"a constant on the right", "if (x < 5) z = 1;",
         "movlw 5; subwf x, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:", rulestest::kAsExtended},
    {"W on the right", "if (x < (y + 1)) z = 1;",
         "incf y, 0, 0; subwf x, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     rulestest::kAsExtended},
    {"W against a constant: SUBLW alone", "if ((x + 1) > 7) z = 1;",
         "incf x, 0, 0; sublw 7; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:", rulestest::kAsExtended},
};

// Signed bytes against W: W parked in INDF1, the signs' XOR tested (BNN
// in the extended build, a test of WREG bit 7 in the other); differing
// signs put the sign of one operand into C.
inline const rulestest::BuildCase kSignedLessAndGreater[] = {
    {"W operand parked in INDF1", "if (s < t) z = 1;",
         "movf t, 0, 0; movwf INDF1, 0; xorwf s, 0, 0; bnn 3; rlcf INDF1, 0, 0; bra 3; movf INDF1, 0, 0; "
         "subwf s, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     "movf t, 0, 0; movwf INDF1, 0; xorwf s, 0, 0; btfbc WREG+0,7,3; rlcf INDF1, 0, 0; bra 3; "
     "movf INDF1, 0, 0; subwf s, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    {"greater with the W operand", "if (s > t) z = 1;",
         "movf t, 0, 0; movwf INDF1, 0; xorwf s, 0, 0; bnn 3; rlcf s, 0, 0; bra 3; movf s, 0, 0; "
         "subwf INDF1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     "movf t, 0, 0; movwf INDF1, 0; xorwf s, 0, 0; btfbc WREG+0,7,3; rlcf s, 0, 0; bra 4; "
     "movf INDF1, 0, 0; bsf STATUS, 0, 0; subfwb s, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
     "___if_lbl00001:"},
    {"against a constant through W", "if (s < -5) z = 1;",
         "movlw 251; movwf INDF1, 0; xorwf s, 0, 0; bnn 3; rlcf INDF1, 0, 0; bra 3; movf INDF1, 0, 0; "
         "subwf s, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     "movlw 251; movwf INDF1, 0; xorwf s, 0, 0; btfbc WREG+0,7,3; rlcf INDF1, 0, 0; bra 3; "
     "movf INDF1, 0, 0; subwf s, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    // The temporary lies in banked RAM in the extended build; in the other
    // it lies in access RAM, the rule line of the rows above.
    {"W against access RAM through a temporary", "if ((s + 1) < t) z = 1;",
         "incf s, 0, 0; movlb high( __tmp_0 ); movwf __tmp_0, 1; movf t, 0, 0; movlb high( __tmp_0 ); "
         "movwf INDF1, 0; xorwf __tmp_0, 0, 1; bnn 3; rlcf INDF1, 0, 0; bra 3; movf INDF1, 0, 0; "
         "subwf __tmp_0, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     rulestest::kOtherRule},
};

inline const rulestest::BuildCase kSignedAgainstZero[] = {
    {"below 0 is the sign bit", "if (s < 0) z = 1;",
         "rlcf s, 0, 0; bnc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:", rulestest::kAsExtended},
    {"banked below 0", "if (SB < 0) z = 1;",
         "movlb high( SB ); rlcf SB, 0, 1; bnc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     rulestest::kAsExtended},
};

inline const rulestest::BuildCase kEqualityAndTests[] = {
    {"equal: SUBWF and a zero flag", "if (x == y) z = 1;",
         "movf y, 0, 0; subwf x, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     rulestest::kAsExtended},
    {"not equal", "if (x != y) z = 1;",
         "movf y, 0, 0; subwf x, 0, 0; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     rulestest::kAsExtended},
    {"equal to 1 is DECF", "if (x == 1) z = 1;",
         "decf x, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:", rulestest::kAsExtended},
    {"banked equal to 1", "if (B == 1) z = 1;",
         "movlb high( B ); decf B, 0, 1; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     rulestest::kAsExtended},
    {"through FSR0 equal to 1", "if (*p == 1) z = 1;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; decf INDF0, 0, 0; bnz ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:", rulestest::kAsExtended},
    {"equal to a constant", "if (x == 5) z = 1;",
         "movlw 5; subwf x, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:", rulestest::kAsExtended},
    {"W equal to a constant: SUBLW", "if ((x + 1) == 7) z = 1;",
         "incf x, 0, 0; sublw 7; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:", rulestest::kAsExtended},
    {"test of a banked byte", "if (B) z = 1;",
         "movlb high( B ); movf B, 0, 1; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:",
     rulestest::kAsExtended},
    {"test of W: the flag from INCF", "if (x + 1) z = 1;",
         "incf x, 0, 0; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:", rulestest::kAsExtended},
};

inline const rulestest::BuildCase kConditionalValues[] = {
    {"a comparison as a value", "z = x < y;",
         "movf y, 0, 0; subwf x, 0, 0; bnc __tmplbl_0; __tmplbl_1:; movlw 0; bra 2; __tmplbl_0:; movlw 1; "
         "movwf z, 0", rulestest::kAsExtended},
    {"8-bit arms in W", "z = x ? y : 3;",
         "movf x, 0, 0; bz __tmplbl_1; movf y, 0, 0; bra __tmplbl_0; __tmplbl_1:; movlw 3; __tmplbl_0:; "
         "movwf z, 0", rulestest::kAsExtended},
    {"banked destination after the join", "B = x ? y : B;",
         "movf x, 0, 0; bz __tmplbl_1; movf y, 0, 0; bra __tmplbl_0; __tmplbl_1:; movlb high( B ); "
         "movf B, 0, 1; __tmplbl_0:; movlb high( B ); movwf B, 1", rulestest::kAsExtended},
    {"equality condition", "B = (x == 1) ? y : z;",
         "decf x, 0, 0; bnz __tmplbl_1; movf y, 0, 0; bra __tmplbl_0; __tmplbl_1:; movf z, 0, 0; "
         "__tmplbl_0:; movlb high( B ); movwf B, 1", rulestest::kAsExtended},
};

// Every table of both builds, run by each build's test.
inline void check_this_build()
{
    const std::string head = std::string(kDecls) + "void f(void) { ";
    rulestest::check_builds(head, kUnsignedLessAndGreater);
    rulestest::check_builds(head, kSignedLessAndGreater);
    rulestest::check_builds(head, kSignedAgainstZero);
    rulestest::check_builds(head, kEqualityAndTests);
    rulestest::check_builds(head, kConditionalValues);
}

} // namespace compare8cases

#endif
