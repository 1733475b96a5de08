// Switch statements compiled from C: a chain of equality tests in the
// order of the case list (the last case written first), each followed by
// BZ to its case, and a final BRA to the default or the exit label.
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"

namespace switch_tests {

namespace {

// Compiles one switch per row and compares the whole body, from loading the value to the exit
// label, with expected text. The three tests go from a byte in W through wider values in RAM to
// values behind a pointer, and the storage in kDecls decides the form: near variables are tested
// without MOVLB, bi and bs with it. kExit can be fixed because the exit label is created first;
// the other labels count on from 2.
const char kDecls[] = "extern near unsigned char x, y; extern near signed char sc; unsigned char g(void);\n"
                      "extern near int ni; extern int bi; extern int *pi; extern rom long *rl;\n"
                      "extern short long bs; extern near long nl;\n";

// The labels the front end gives a switch's parts, numbered from 1.
const char kExit[] = "___switchexit_lbl00001";

TEST(SwitchRules, ByteInWAgainstEveryCase)
{
    // With x = 1 the first row runs 1 ^ 3 = 2, not zero, then 2 ^ 2 = 0, so BZ goes to case 1.
    // MOVF sets Z from the byte it loads, which already decides a first case of 0; after a call Z
    // need not reflect W, so XORLW 0 sets it and keeps W. For sc the second XORLW 255 restores the
    // loaded byte, whose Z then answers for case 0. An empty switch still loads x.
    rulestest::check_bodies(kDecls, {
        {"cases 1 and 3: the list runs 3 then 1, each XORLW undoes the last", 
         "switch (x) { case 1: y = 1; break; case 3: y = 3; }",
         std::string("movf x, 0, 0; xorlw 3; bz ___case_3_lbl00003; xorlw 2; bz ___case_1_lbl00002; bra ") + kExit +
             "; ___case_1_lbl00002:; movlw 1; movwf y, 0; bra " + kExit + "; ___case_3_lbl00003:; movlw 3; "
             "movwf y, 0; " + kExit + ":"},
        {"Z already set from W: a first case of 0 needs no XORLW", "switch (x) { case 0: y = 1; }",
         std::string("movf x, 0, 0; bz ___case_0_lbl00002; bra ") + kExit +
             "; ___case_0_lbl00002:; movlw 1; movwf y, 0; " + kExit + ":"},
        {"W from a call: a first case of 0 is XORLW 0", "switch (g()) { case 0: y = 1; }",
         std::string("call g, 0; word2 g; xorlw 0; bz ___case_0_lbl00002; bra ") + kExit +
             "; ___case_0_lbl00002:; movlw 1; movwf y, 0; " + kExit + ":"},
        {"-1 of a signed char is XORLW 0xFF; a later case 0 XORLWs it back",
         "switch (sc) { case 0: y = 1; case -1: y = 2; }",
         std::string("movf sc, 0, 0; xorlw 255; bz ___case_-1_lbl00003; xorlw 255; bz ___case_0_lbl00002; bra ") +
             kExit + "; ___case_0_lbl00002:; movlw 1; movwf y, 0; ___case_-1_lbl00003:; movlw 2; movwf y, 0; " +
             kExit + ":"},
        {"no case: the value and the branch to the exit", "switch (x) { }",
         std::string("movf x, 0, 0; bra ") + kExit + "; " + kExit + ":"},
        {"no case but a default", "switch (x) { default: y = 1; }",
         std::string("movf x, 0, 0; bra ___default_lbl00002; ___default_lbl00002:; movlw 1; movwf y, 0; ") + kExit +
             ":"},
    });
}

TEST(SwitchRules, WiderValuesTestedByteByByte)
{
    // 0x1200 is 4608 with the bytes 00 and 0x12 = 18. For ni = 0x1234 the low byte 0x34 is not
    // zero, so BNZ jumps to __tmplbl_0 with Z clear and the BZ there is not taken. 0x12003400 is
    // 302003200 and mixes both kinds of test: MOVF for its zero bytes, MOVLW 52 and 18 with XORWF
    // for 0x34 and 0x12. In the bi row the cases fall through in source order, -1, 1, default,
    // although the chain tests 1 first.
    rulestest::check_bodies(kDecls, {
        {"16 bits in access RAM, a zero low byte by MOVF", "switch (ni) { case 0x1200: y = 2; }",
         std::string("movf ni, 0, 0; bnz __tmplbl_0; movlw 18; xorwf ni + 1, 0, 0; __tmplbl_0:; "
                     "bz ___case_4608_lbl00002; bra ") + kExit + "; ___case_4608_lbl00002:; movlw 2; movwf y, 0; " +
             kExit + ":"},
        {"16 bits banked: every test starts with BANKSEL; 0xFF bytes by SETF WREG",
         "switch (bi) { case -1: y = 4; case 1: y = 5; default: y = 6; }",
         std::string("movlb high( bi ); movlw 1; xorwf bi, 0, 1; bnz __tmplbl_0; movf bi + 1, 0, 1; __tmplbl_0:; "
                     "bz ___case_1_lbl00003; movlb high( bi ); setf WREG, 0; xorwf bi, 0, 1; bnz __tmplbl_1; "
                     "setf WREG, 0; xorwf bi + 1, 0, 1; __tmplbl_1:; bz ___case_-1_lbl00002; "
                     "bra ___default_lbl00004; ___case_-1_lbl00002:; movlw 4; movwf y, 0; ___case_1_lbl00003:; "
                     "movlw 5; movwf y, 0; ___default_lbl00004:; movlw 6; movwf y, 0; ") + kExit + ":"},
        {"24 bits", "switch (bs) { case 0x10000: y = 6; }",
         std::string("movlb high( bs ); movf bs, 0, 1; bnz __tmplbl_0; movf bs + 1, 0, 1; bnz __tmplbl_0; "
                     "movlw 1; xorwf bs + 2, 0, 1; __tmplbl_0:; bz ___case_65536_lbl00002; bra ") + kExit +
             "; ___case_65536_lbl00002:; movlw 6; movwf y, 0; " + kExit + ":"},
        {"32 bits in access RAM", "switch (nl) { case 0x12003400: y = 7; }",
         std::string("movf nl, 0, 0; bnz __tmplbl_0; movlw 52; xorwf nl + 1, 0, 0; bnz __tmplbl_0; "
                     "movf nl + 2, 0, 0; bnz __tmplbl_0; movlw 18; xorwf nl + 3, 0, 0; __tmplbl_0:; "
                     "bz ___case_302003200_lbl00002; bra ") + kExit + "; ___case_302003200_lbl00002:; movlw 7; "
             "movwf y, 0; " + kExit + ":"},
    });
}

TEST(SwitchRules, ValuesThroughPointersWithOneCase)
{
    // With one case PLUSW0 fetches the high byte at offset 1, which takes W, so the value is
    // loaded and the low byte compared by XORLW 7; a high byte of 0 needs MOVF alone. With two
    // cases POSTINC0 and INDF0 copy both bytes to __tmp_0, which is banked here, so MOVLB precedes
    // the test of either case. In `case 7: case 8:` the inner label gets the lower number, 2, and
    // the chain starts with 7; both labels stand before the same store.
    rulestest::check_bodies(kDecls, {
        {"one case through FSR0: tested in place", "switch (*pi) { case 7: y = 5; }",
         std::string("movff pi; word2 FSR0L; movff pi + 1; word2 FSR0L + 1; movf INDF0, 0, 0; xorlw 7; "
                     "bnz __tmplbl_0; movlw 1; movf PLUSW0, 0, 0; __tmplbl_0:; bz ___case_7_lbl00002; bra ") +
             kExit + "; ___case_7_lbl00002:; movlw 5; movwf y, 0; " + kExit + ":"},
        {"two cases through FSR0: the value goes to a temporary first", "switch (*pi) { case 7: case 8: y = 5; }",
         std::string("movff pi; word2 FSR0L; movff pi + 1; word2 FSR0L + 1; movff POSTINC0; word2 __tmp_0; "
                     "movff INDF0; word2 __tmp_0 + 1; movlb high( __tmp_0 ); movlw 7; xorwf __tmp_0, 0, 1; "
                     "bnz __tmplbl_0; movf __tmp_0 + 1, 0, 1; __tmplbl_0:; bz ___case_7_lbl00003; "
                     "movlb high( __tmp_0 ); movlw 8; xorwf __tmp_0, 0, 1; bnz __tmplbl_1; movf __tmp_0 + 1, 0, 1; "
                     "__tmplbl_1:; bz ___case_8_lbl00002; bra ") + kExit + "; ___case_7_lbl00003:; "
             "___case_8_lbl00002:; movlw 5; movwf y, 0; " + kExit + ":"},
        {"one case in program memory: read once through TBLPTR", "switch (*rl) { case 1: y = 8; }",
         std::string("movff rl; word2 TBLPTRL; movff rl + 1; word2 TBLPTRL + 1; tblrdpostinc; movff TABLAT; "
                     "word2 PRODL; tblrdpostinc; movff TABLAT; word2 PRODH; tblrdpostinc; movff TABLAT; "
                     "word2 FSR0L; tblrdpostinc; movff TABLAT; word2 FSR0H; movlw 1; xorwf PRODL, 0, 0; "
                     "bnz __tmplbl_0; movf PRODH, 0, 0; bnz __tmplbl_0; movf FSR0L, 0, 0; bnz __tmplbl_0; "
                     "movf FSR0H, 0, 0; __tmplbl_0:; bz ___case_1_lbl00002; bra ") + kExit +
             "; ___case_1_lbl00002:; movlw 8; movwf y, 0; " + kExit + ":"},
    });
}

} // namespace

} // namespace switch_tests
