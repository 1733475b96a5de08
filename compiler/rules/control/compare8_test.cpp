// 8-bit comparisons, tests and conditional values compiled from C: the
// code of each condition against the rule tables. Locals start at frame
// slot 1 (slot 0 holds the caller's FSR2L).
#include <gtest/gtest.h>

#include <string>

#include "compare8_cases_testutil.h"
#include "rules_testutil.h"

namespace compare8_tests {

namespace {

using compare8cases::kDecls;

// The rows both builds select by the same rule lines.
TEST(Compare8Rules, BothBuilds)
{
    // The header only defines the tables, so they run where a test calls this function. One
    // declaration string serves all of them, so changing a storage class there changes the code
    // expected by the rows of this build and the other, and by the tests below as well.
    compare8cases::check_this_build();
}

// Built from the shared declarations, so the rows below name the same x, s, B and p as the shared
// tables. A row is a description, a function body and the code expected for it.
const rulestest::Bodies check{kDecls};

// SUBWF leaves slot minus W, with the carry clear after a borrow, so BC leaves the if when the
// condition is false. For l < 7, l = 5 borrows and the body runs; l = 7 does not borrow and the
// body is skipped.
TEST(Compare8Rules, UnsignedLessAndGreaterInFrameSlots)
{
    // In "1, 0, 0" the operands are slot 1, destination W and access bit 0, which the extended
    // instruction set addresses relative to FSR2. The right operand has to be in W before SUBWF,
    // so its BANKSEL, FSR0 load or table read comes first. For l > 7 the slot goes to W instead
    // and SUBLW forms 7 - l, which borrows from l = 8 on.
    check({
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

// An unsigned subtraction orders signed bytes correctly only when their signs agree: 1 - 255
// borrows, although 1 is not below -1. The code therefore puts the answer for differing signs into
// the carry first and branches past the subtraction. MOVF and XORWF change N and Z but not the
// carry, so that answer survives until the final BC.
TEST(Compare8Rules, SignedLessAndGreaterInFrameSlots)
{
    // With a constant its sign is known, so BSF or BCF replaces the RLCF and only the slot's sign
    // is tested. For l < -5, l = 3 branches with the carry set and skips the body; l = -6 is 250,
    // and 250 - 251 borrows, so the body runs. INDF0 leaves FSR0 in place and TABLAT keeps its
    // byte, so both can be read repeatedly after one setup.
    check({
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
    });
}

// Below 0 the sign bit is the whole answer and a set carry means true, hence BNC. Above 0 keeps
// the subtraction's sense, where a clear carry means true, hence BC.
TEST(Compare8Rules, SignedAgainstZeroInFrameSlots)
{
    // For l > 0, l = -1 sets the carry in RLCF and BC 3 lands on the final BC, which skips the
    // body. With l = 0, 0 - 0 does not borrow and the body is skipped too; with l = 4, 0 - 4
    // borrows and it runs.
    check({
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

TEST(Compare8Rules, EqualityAndTestsInFrameSlots)
{
    // DECF writes to W, so the slot keeps its value; the result is zero only for l = 1, which
    // saves loading the constant.
    check({
        {"slot equal to 1", "unsigned char l; if (l == 1) z = 1;",
         "decf 1, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"test of a slot", "unsigned char l; if (l) z = 1;",
         "movf 1, 0, 0; bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    });
}

} // namespace

} // namespace compare8_tests
