// Single-bit tests and 24-bit switches of the non-extended build compiled
// from C: a frame byte ANDed with a constant of one set bit, deciding an
// `if`, is one bit-test branch on INDF2 (offset 0) or on PLUSW2 after MOVLW
// of the offset; a 24-bit switch tests the value in place byte by byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "rules_testutil.h"

namespace mask_trad_tests {

namespace {

// Compiles C functions that test frame bytes and 24-bit values and compares the emitted text with
// expected sequences. The mask tests assemble their expectation from skip, one call per `if`, so
// the calls must follow the order of the statements in the C text. The first test compiles whole
// functions through code, since one of its places is a parameter; the others hand bodies and
// declarations to check_bodies.
const char kDecls[] = "extern near unsigned char y; extern unsigned char b; short long g(void);\n";

std::string code(const std::string &text)
{
    return rulestest::body(std::string(kDecls) + text);
}

// `if (...) y = 1;` skipping its store with the branch `test`.
std::string skip(const std::string &test, int label = 1)
{
    const std::string l = "___if_lbl0000" + std::to_string(label);
    // The label number is also the value stored, so the n-th `if` of a body must assign n to y:
    // label 2 gives `movlw 2` and ___if_lbl00002. The prefix has room for one digit, so label must
    // stay below 10.
    return test + " " + l + "; movlw " + std::to_string(label) + "; movwf y, 0; " + l + ":";
}

TEST(TradMaskRules, EveryBitOfAFrameByteDecidesAnIfByOneBitTest)
{
    struct Place {
        const char *what;
        const char *head; // f's head up to the tested byte l
        // PLUSW2 adds W to FSR2 as a signed offset, so 254 means -2; slot 5 lies behind the five
        // bytes of k.
        std::string load; // what precedes the bit test
        std::string byte;
    } places[] = {
        {"slot 0", "void f(void) { auto unsigned char l; ", "", "INDF2"},
        {"slot 5", "void f(void) { auto char k[5]; auto unsigned char l; ", "movlw 5; ", "PLUSW2"},
        {"a parameter below FSR2", "void f(unsigned char l) { ", "movlw 254; ", "PLUSW2"},
    };
    for (const Place &at : places)
        for (int bit = 0; bit < 8; bit++) {
            char m[8];
            std::snprintf(m, sizeof m, "0x%02X", 1 << bit); // a hex constant stays a byte
            const std::string on = at.byte + "+0," + std::to_string(bit);
            // The plain test passes its store when the bit is clear (BTFBC), the negated one when
            // it is set (BTFBS). The offset is loaded again for the second test because the first
            // store leaves 1 in W.
            EXPECT_EQ(code(std::string(at.head) + "if (l & " + m + ") y = 1; if (!(l & " + m + ")) y = 2; }"),
                      skip(at.load + "btfbc " + on) + "; " + skip(at.load + "btfbs " + on, 2))
                << at.what << ", bit " << bit;
        }
}

TEST(TradMaskRules, SenseOfTheTestAndWhatIsNoMask)
{
    // 0x81 covers bits 7 and 0, which one bit test cannot decide, so the AND goes to W and BZ
    // passes the store. As a value, !(l & 0x10) needs a number: Z set leads to MOVLW 1, otherwise
    // MOVLW 0 and `bra 2`, which lands on the MOVWF both paths share.
    rulestest::check_bodies(kDecls, {
        {"a double not, == 0 and != 0 keep the sense", "auto char k[2]; auto unsigned char l; "
         "if (!!(l & 0x20)) y = 1; if ((l & 4) == 0) y = 2; if (!((l & 1) != 0)) y = 3;",
         skip("movlw 2; btfbc PLUSW2+0,5") + "; " + skip("movlw 2; btfbs PLUSW2+0,2", 2) + "; " +
             skip("movlw 2; btfbs PLUSW2+0,0", 3)},
        {"two bits set and OR: computed, then BZ", "auto unsigned char l; if (l & 0x81) y = 1; if (l | 8) y = 2;",
         skip("movlw 129; andwf INDF2, 0, 0; bz") + "; " + skip("movlw 8; iorwf INDF2, 0, 0; bz", 2)},
        {"as a value the byte is ANDed", "auto unsigned char l; y = !(l & 0x10);",
         "movlw 16; andwf INDF2, 0, 0; bz __tmplbl_0; __tmplbl_1:; movlw 0; bra 2; __tmplbl_0:; movlw 1; "
         "movwf y, 0"},
        {"a banked byte by its address: BANKSEL first", "if (b & 0x40) y = 1; if (!(b & 2)) y = 2;",
         skip("movlb high( b ); btfbc b+0,6") + "; " + skip("movlb high( b ); btfbs b+0,1", 2)},
    });
}

TEST(TradMaskRules, MembersOfAFrameStructure)
{
    // A member's offset adds to the slot of s: behind k[2] the structure starts at 2, so a, m and
    // c are read at 2, 3 and 4.
    rulestest::check_bodies("extern near unsigned char y; struct S { char a; unsigned char m; char c; };\n", {
        {"at offset 0: a member at 0, one at 1", "auto struct S s; if (s.a & 0x40) y = 1; if (!(s.m & 1)) y = 2;",
         skip("btfbc INDF2+0,6") + "; " + skip("movlw 1; btfbs PLUSW2+0,0", 2)},
        {"at offset 2", "auto char k[2]; auto struct S s; if (s.m & 4) y = 1; if (!(s.a & 0x80)) y = 2; "
         "if (s.c & 0x10) y = 3;",
         skip("movlw 3; btfbc PLUSW2+0,2") + "; " + skip("movlw 2; btfbs PLUSW2+0,7", 2) + "; " +
             skip("movlw 4; btfbc PLUSW2+0,4", 3)},
    });
}

// The value stays in __AARGB2, low byte first. 0x0100FF has the bytes FF, 00, 01: SETF WREG with
// XORWF, then MOVF alone, then MOVLW 1 with XORWF. A mismatch jumps with Z clear to the __tmplbl
// in front of BZ, so one BZ per case serves early and late exits alike.
TEST(TradSwitchRules, TwentyFourBitValueHeldInPlace)
{
    // Cases in the reverse of their order in the source; byte-wise tests
    // from the least significant, MOVF alone for a zero byte.
    const std::string chain =
        "setf WREG, 0; xorwf __AARGB2, 0, 0; bnz __tmplbl_0; movf __AARGB2 + 1, 0, 0; bnz __tmplbl_0; "
        "movlw 1; xorwf __AARGB2 + 2, 0, 0; __tmplbl_0:; bz ___case_65791_lbl00005; "
        "setf WREG, 0; xorwf __AARGB2, 0, 0; bnz __tmplbl_1; setf WREG, 0; xorwf __AARGB2 + 1, 0, 0; "
        "bnz __tmplbl_1; movlw 127; xorwf __AARGB2 + 2, 0, 0; __tmplbl_1:; bz ___case_8388607_lbl00004; "
        "movf __AARGB2, 0, 0; bnz __tmplbl_2; movf __AARGB2 + 1, 0, 0; bnz __tmplbl_2; movlw 128; "
        "xorwf __AARGB2 + 2, 0, 0; __tmplbl_2:; bz ___case_-8388608_lbl00003; "
        "movf __AARGB2, 0, 0; bnz __tmplbl_3; movf __AARGB2 + 1, 0, 0; bnz __tmplbl_3; "
        "movf __AARGB2 + 2, 0, 0; __tmplbl_3:; bz ___case_0_lbl00002; ";
    // No case ends in break, so the stores fall through. Label 1 is the exit and 2 to 5 are the
    // cases in source order, while chain starts with 5.
    const std::string bodies = "___case_0_lbl00002:; movlw 1; movwf y, 0; ___case_-8388608_lbl00003:; movlw 2; "
                               "movwf y, 0; ___case_8388607_lbl00004:; movlw 3; movwf y, 0; "
                               "___case_65791_lbl00005:; movlw 4; movwf y, 0; ";
    const std::string cases = "case 0: y = 1; case -0x800000: y = 2; case 0x7FFFFF: y = 3; case 0x0100FF: y = 4; ";
    // Named strings, because the rows take c_str() pointers that must stay valid until
    // check_bodies returns.
    const std::string with_default = "switch (g()) { " + cases + "default: y = 5; }";
    const std::string without = "switch (g()) { " + cases + "}";
    rulestest::check_bodies(kDecls, {
        {"a call's result, the bounds, 0 and zero bytes, a default",
         with_default.c_str(),
         "call g, 0; word2 g; " + chain + "bra ___default_lbl00006; " + bodies +
             "___default_lbl00006:; movlw 5; movwf y, 0; ___switchexit_lbl00001:"},
        {"no default: on to the exit", without.c_str(),
         "call g, 0; word2 g; " + chain + "bra ___switchexit_lbl00001; " + bodies + "___switchexit_lbl00001:"},
        {"no cases: the BRA alone", "switch (g()) { }",
         "call g, 0; word2 g; bra ___switchexit_lbl00001; ___switchexit_lbl00001:"},
        {"only a default", "switch (g()) { default: y = 5; }",
         "call g, 0; word2 g; bra ___default_lbl00002; ___default_lbl00002:; movlw 5; movwf y, 0; "
         "___switchexit_lbl00001:"},
    });
}

TEST(TradSwitchRules, TwentyFourBitFrameValues)
{
    // c fills slot 0, so v lies at 1 to 3. 0x10203 is 66051, with the bytes 3, 2, 1 from the low
    // end. With one case FSR0 becomes FSR2 + 1; PLUSW0 needs W as its index, so the upper bytes
    // are loaded into W and tested there, a zero byte by the Z that MOVF sets.
    rulestest::check_bodies(kDecls, {
        {"two cases: the slot is copied to a temporary and tested there",
         "auto char c; auto short long v; switch (v) { case 0x10203: y = 1; break; case -1: y = 2; }",
         "movlw 1; movff PLUSW2; word2 __tmp_0; movlw 2; movff PLUSW2; word2 __tmp_0 + 1; movlw 3; movff PLUSW2; "
         "word2 __tmp_0 + 2; setf WREG, 0; xorwf __tmp_0, 0, 0; bnz __tmplbl_0; setf WREG, 0; "
         "xorwf __tmp_0 + 1, 0, 0; bnz __tmplbl_0; setf WREG, 0; xorwf __tmp_0 + 2, 0, 0; __tmplbl_0:; "
         "bz ___case_-1_lbl00003; movlw 3; xorwf __tmp_0, 0, 0; bnz __tmplbl_1; movlw 2; xorwf __tmp_0 + 1, 0, 0; "
         "bnz __tmplbl_1; movlw 1; xorwf __tmp_0 + 2, 0, 0; __tmplbl_1:; bz ___case_66051_lbl00002; "
         "bra ___switchexit_lbl00001; ___case_66051_lbl00002:; movlw 1; movwf y, 0; bra ___switchexit_lbl00001; "
         "___case_-1_lbl00003:; movlw 2; movwf y, 0; ___switchexit_lbl00001:"},
        {"one case: tested through FSR0 on the slot",
         "auto char c; auto short long v; switch (v) { case 1: y = 1; }",
         "movf FSR2L, 0, 0; addlw 1; movwf FSR0L, 0; movff FSR2L + 1; word2 FSR0L + 1; movf INDF0, 0, 0; "
         "xorlw 1; bnz __tmplbl_0; movlw 1; movf PLUSW0, 0, 0; bnz __tmplbl_0; movlw 2; movf PLUSW0, 0, 0; "
         "__tmplbl_0:; bz ___case_1_lbl00002; bra ___switchexit_lbl00001; ___case_1_lbl00002:; movlw 1; "
         "movwf y, 0; ___switchexit_lbl00001:"},
    });
}

} // namespace

} // namespace mask_trad_tests
