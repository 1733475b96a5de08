// 8-bit comparisons, tests and conditional values compiled from C: the
// code of each condition against the rule tables. Locals start at frame
// slot 1 (slot 0 holds the caller's FSR2L).
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"

namespace {

// Access-RAM x, y, z (unsigned), s, t (signed); banked B, SB; pointers p,
// sp and rp; program memory r.
const char kDecls[] = "extern near unsigned char x, y, z; extern near signed char s, t;\n"
                      "extern unsigned char B; extern signed char SB; extern unsigned char *p;\n"
                      "extern signed char *sp; extern rom unsigned char *rp; extern unsigned char a[4];\n";

const rulestest::Bodies check{kDecls};

TEST(Compare8Rules, UnsignedLessAndGreater)
{
    check({
        {"both in memory: MOVF Y,W; SUBWF X,W", "if (x < y) z = 1;",
         "movf y, 0, 0; subwf x, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"x > y is y < x with the W operand: BSF; SUBFWB", "if (x > y) z = 1;",
         "movf y, 0, 0; bsf STATUS, 0, 0; subfwb x, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"<= is the not of >: the other branch", "if (x <= y) z = 1;",
         "movf y, 0, 0; bsf STATUS, 0, 0; subfwb x, 0, 0; bnc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {">= is the not of <", "if (x >= y) z = 1;",
         "movf y, 0, 0; subwf x, 0, 0; bnc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"a constant on the right", "if (x < 5) z = 1;",
         "movlw 5; subwf x, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"W on the right", "if (x < (y + 1)) z = 1;",
         "incf y, 0, 0; subwf x, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"W against a constant: SUBLW alone", "if ((x + 1) > 7) z = 1;",
         "incf x, 0, 0; sublw 7; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot against a constant", "unsigned char l; if (l < 7) z = 1;",
         "movlw 7; subwf 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot greater than a constant", "unsigned char l; if (l > 7) z = 1;",
         "movf 1, 0, 0; sublw 7; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot against banked RAM: BANKSEL first", "unsigned char l; if (l < B) z = 1;",
         "movlb high( B ); movf B, 0, 1; subwf 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"slot against FSR0", "unsigned char l; if (l < *p) z = 1;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movf INDF0, 0, 0; subwf 1, 0, 0; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot against program memory: TBLRD*", "unsigned char l; if (l < *rp) z = 1;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; tblrd; movf TABLAT, 0, 0; "
         "subwf 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"unsigned below 0 is never true", "unsigned char l; if (l < 0) z = 1;",
         "bcf STATUS, 0, 0; bnc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"unsigned above 0 is a zero test", "unsigned char l; if (l > 0) z = 1;",
         "movf 1, 0, 0; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    });
}

TEST(Compare8Rules, SignedLessAndGreater)
{
    check({
        {"W operand parked in INDF1", "if (s < t) z = 1;",
         "movf t, 0, 0; movwf INDF1, 0; xorwf s, 0, 0; bnn 3; rlcf INDF1, 0, 0; bra 3; movf INDF1, 0, 0; "
         "subwf s, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"greater with the W operand", "if (s > t) z = 1;",
         "movf t, 0, 0; movwf INDF1, 0; xorwf s, 0, 0; bnn 3; rlcf s, 0, 0; bra 3; movf s, 0, 0; "
         "subwf INDF1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"against a constant through W", "if (s < -5) z = 1;",
         "movlw 251; movwf INDF1, 0; xorwf s, 0, 0; bnn 3; rlcf INDF1, 0, 0; bra 3; movf INDF1, 0, 0; "
         "subwf s, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"two slots: the sign pre-test", "signed char l, m; if (l < m) z = 1;",
         "rlcf 2, 0, 0; movf 2, 0, 0; xorwf 1, 0, 0; bn 3; movf 2, 0, 0; subwf 1, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot against access RAM", "signed char l; if (l < s) z = 1;",
         "rlcf s, 0, 0; movf s, 0, 0; xorwf 1, 0, 0; bn 3; movf s, 0, 0; subwf 1, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"access RAM against a slot", "signed char l; if (s < l) z = 1;",
         "rlcf 1, 0, 0; movf 1, 0, 0; xorwf s, 0, 0; bn 3; movf 1, 0, 0; subwf s, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"negative constant: BSF and BNN", "signed char l; if (l < -5) z = 1;",
         "bsf STATUS, 0, 0; movf 1, 0, 0; bnn 3; movlw 251; subwf 1, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"non-negative constant: BCF and BN", "signed char l; if (l < 5) z = 1;",
         "bcf STATUS, 0, 0; movf 1, 0, 0; bn 3; movlw 5; subwf 1, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"negative constant on the left: BNC", "signed char l; if (-5 < l) z = 1;",
         "rlcf 1, 0, 0; bnc 3; movf 1, 0, 0; sublw 251; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"greater than a negative constant", "signed char l; if (l > -5) z = 1;",
         "rlcf 1, 0, 0; bnc 3; movf 1, 0, 0; sublw 251; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"slot against FSR0", "signed char l; if (l < *sp) z = 1;",
         "movff sp; word2 FSR0L; movff sp + 1; word2 FSR0L + 1; rlcf INDF0, 0, 0; movf INDF0, 0, 0; "
         "xorwf 1, 0, 0; bn 3; movf INDF0, 0, 0; subwf 1, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"slot against program memory", "signed char l; if (l < (signed char)*rp) z = 1;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; tblrd; rlcf TABLAT, 0, 0; "
         "movf TABLAT, 0, 0; xorwf 1, 0, 0; bn 3; movf TABLAT, 0, 0; subwf 1, 0, 0; bc ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"W against access RAM through a temporary", "if ((s + 1) < t) z = 1;",
         "incf s, 0, 0; movlb high( __tmp_0 ); movwf __tmp_0, 1; movf t, 0, 0; movlb high( __tmp_0 ); "
         "movwf INDF1, 0; xorwf __tmp_0, 0, 1; bnn 3; rlcf INDF1, 0, 0; bra 3; movf INDF1, 0, 0; "
         "subwf __tmp_0, 0, 1; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    });
}

TEST(Compare8Rules, SignedAgainstZero)
{
    check({
        {"below 0 is the sign bit", "if (s < 0) z = 1;",
         "rlcf s, 0, 0; bnc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"banked below 0", "if (SB < 0) z = 1;",
         "movlb high( SB ); rlcf SB, 0, 1; bnc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot below 0", "signed char l; if (l < 0) z = 1;",
         "rlcf 1, 0, 0; bnc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot above 0: RLCF; BC; SUBLW 0", "signed char l; if (l > 0) z = 1;",
         "rlcf 1, 0, 0; bc 3; movf 1, 0, 0; sublw 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"0 above a slot", "signed char l; if (0 > l) z = 1;",
         "rlcf 1, 0, 0; bnc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"0 below a slot", "signed char l; if (0 < l) z = 1;",
         "rlcf 1, 0, 0; bc 3; movf 1, 0, 0; sublw 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    });
}

TEST(Compare8Rules, EqualityAndTests)
{
    check({
        {"equal: SUBWF and a zero flag", "if (x == y) z = 1;",
         "movf y, 0, 0; subwf x, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"not equal", "if (x != y) z = 1;",
         "movf y, 0, 0; subwf x, 0, 0; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"equal to 1 is DECF", "if (x == 1) z = 1;",
         "decf x, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"banked equal to 1", "if (B == 1) z = 1;",
         "movlb high( B ); decf B, 0, 1; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot equal to 1", "unsigned char l; if (l == 1) z = 1;",
         "decf 1, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"through FSR0 equal to 1", "if (*p == 1) z = 1;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; decf INDF0, 0, 0; bnz ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"equal to a constant", "if (x == 5) z = 1;",
         "movlw 5; subwf x, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"W equal to a constant: SUBLW", "if ((x + 1) == 7) z = 1;",
         "incf x, 0, 0; sublw 7; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"test of a slot", "unsigned char l; if (l) z = 1;",
         "movf 1, 0, 0; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"test of a banked byte", "if (B) z = 1;",
         "movlb high( B ); movf B, 0, 1; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"test of W: the flag from INCF", "if (x + 1) z = 1;",
         "incf x, 0, 0; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    });
}

TEST(Compare8Rules, ConditionalValues)
{
    check({
        {"a comparison as a value", "z = x < y;",
         "movf y, 0, 0; subwf x, 0, 0; bnc __tmplbl_0; __tmplbl_1:; movlw 0; bra 2; __tmplbl_0:; movlw 1; "
         "movwf z, 0"},
        {"8-bit arms in W", "z = x ? y : 3;",
         "movf x, 0, 0; bz __tmplbl_1; movf y, 0, 0; bra __tmplbl_0; __tmplbl_1:; movlw 3; __tmplbl_0:; "
         "movwf z, 0"},
        {"banked destination after the join", "B = x ? y : B;",
         "movf x, 0, 0; bz __tmplbl_1; movf y, 0, 0; bra __tmplbl_0; __tmplbl_1:; movlb high( B ); "
         "movf B, 0, 1; __tmplbl_0:; movlb high( B ); movwf B, 1"},
        {"equality condition", "B = (x == 1) ? y : z;",
         "decf x, 0, 0; bnz __tmplbl_1; movf y, 0, 0; bra __tmplbl_0; __tmplbl_1:; movf z, 0, 0; "
         "__tmplbl_0:; movlb high( B ); movwf B, 1"},
    });
}

} // namespace
