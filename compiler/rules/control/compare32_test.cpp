// 24- and 32-bit comparisons, tests and the 24-bit conditional value
// compiled from C: the code of each condition against the rule tables.
// Locals start at frame slot 1 (slot 0 holds the caller's FSR2L).
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"

namespace compare32_tests {

namespace {

// Access-RAM x, y, s, t (32 bits), a, b, sa, sb (24 bits), z (8 bits);
// banked X, S, A, SA, u8, s8; pointers into RAM and program memory.
const char kDecls[] = "extern near unsigned long x, y; extern near long s, t; extern unsigned long X; extern long S;\n"
                      "extern near unsigned short long a, b; extern near short long sa, sb; extern unsigned short long A;\n"
                      "extern short long SA; extern near unsigned char z; extern long *sp; extern rom unsigned long *rp;\n"
                      "extern rom long *srp; extern unsigned short long *p3; extern rom unsigned short long *rp3;\n"
                      "extern rom short long *srp3; extern unsigned char u8; extern signed char s8;\n";

// The checker is shared and already holds the declarations, so a case gives only a title, a
// statement with its locals, and the expected instruction text. Operands read as file,
// destination, access: destination 0 leaves the result in W and 1 writes it back, while access 1
// uses the bank set by MOVLB. A bare number as a file operand is a frame slot, so a 32-bit local
// fills 1 to 4 with its sign in 4, and a 24-bit local fills 1 to 3 with its sign in 3.
const rulestest::Bodies check{kDecls};

// The chains subtract so that a final borrow, carry clear, means the condition holds. SUBWF gives
// file minus W, and SUBWFB takes the borrow on to the next byte. With x = 5 and y = 7 the low
// bytes borrow, the zero upper bytes pass the borrow on, and BC does not skip the body. Equal
// operands end with carry set and skip it. The byte order must be low to high, and the loads
// between the subtractions are harmless because MOVF changes Z and N but not carry.
TEST(Compare32Rules, OrderedThroughTheByteRoutine)
{
    // When the signs differ, the signed cases settle the answer without subtracting. For s = -1
    // and t = 3, RLCF puts the sign of t, 0, into carry, and 0xFF XOR 0x00 sets N, so BN leaves
    // with carry clear: less. With the values swapped carry is 1: not less. A numeric branch
    // target counts from the branch itself, so bn 16 passes over 15 words and lands on the BC. In
    // the signed program memory cases the last read is a plain TBLRD, so the pointer stops where
    // the sign test had already left it.
    check({
        {"32-bit unsigned, access RAM: right byte into W, SUBWF then SUBWFB upwards", "if (x < y) z = 1;",
         "movf y, 0, 0; subwf x, 0, 0; movf y + 1, 0, 0; subwfb x + 1, 0, 0; movf y + 2, 0, 0; "
         "subwfb x + 2, 0, 0; movf y + 3, 0, 0; subwfb x + 3, 0, 0; __tmplbl_0:; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"32-bit signed: the right sign into the carry, the top bytes XORed, BN past the chain", "if (s < t) z = 1;",
         "rlcf t + 3, 0, 0; movf s + 3, 0, 0; xorwf t + 3, 0, 0; bn __tmplbl_0; movf t, 0, 0; subwf s, 0, 0; "
         "movf t + 1, 0, 0; subwfb s + 1, 0, 0; movf t + 2, 0, 0; subwfb s + 2, 0, 0; movf t + 3, 0, 0; "
         "subwfb s + 3, 0, 0; __tmplbl_0:; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"greater is the right minus the left, banked left operand selected once", "if (S > s) z = 1;",
         "movlb high( S ); rlcf S + 3, 0, 1; movf s + 3, 0, 0; xorwf S + 3, 0, 1; bn __tmplbl_0; "
         "movf S, 0, 1; subwf s, 0, 0; movf S + 1, 0, 1; subwfb s + 1, 0, 0; movf S + 2, 0, 1; "
         "subwfb s + 2, 0, 0; movf S + 3, 0, 1; subwfb s + 3, 0, 0; __tmplbl_0:; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"signed through FSR0: the top byte by PLUSW0 without moving FSR0", "long l; if (l < *sp) z = 1;",
         "movff sp; word2 FSR0L; movff sp + 1; word2 FSR0L + 1; movlw 3; movff PLUSW0; word2 PRODL; "
         "rlcf PRODL, 0, 0; movf 4, 0, 0; xorwf PRODL, 0, 0; bn __tmplbl_0; movf POSTINC0, 0, 0; "
         "subwf 1, 0, 0; movf POSTINC0, 0, 0; subwfb 2, 0, 0; movf POSTINC0, 0, 0; subwfb 3, 0, 0; "
         "movf POSTINC0, 0, 0; subwfb 4, 0, 0; __tmplbl_0:; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"signed frame slot against program memory: TBLPTR ends on byte 3 both ways", "long l; if (l < *srp) z = 1;",
         "movff srp; word2 TBLPTRL; movff srp + 1; word2 TBLPTRL + 1; tblrdpreinc; tblrdpreinc; tblrdpreinc; "
         "rlcf TABLAT, 0, 0; movf 4, 0, 0; xorwf TABLAT, 0, 0; bn 16; tblrdpostdec; tblrdpostdec; "
         "tblrdpostdec; tblrdpostinc; movf TABLAT, 0, 0; subwf 1, 0, 0; tblrdpostinc; movf TABLAT, 0, 0; "
         "subwfb 2, 0, 0; tblrdpostinc; movf TABLAT, 0, 0; subwfb 3, 0, 0; tblrd; movf TABLAT, 0, 0; "
         "subwfb 4, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"unsigned program memory against a slot: TBLRD*+ before each byte", "unsigned long l; if (*rp < l) z = 1;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; movf 1, 0, 0; tblrdpostinc; "
         "subwf TABLAT, 0, 0; movf 2, 0, 0; tblrdpostinc; subwfb TABLAT, 0, 0; movf 3, 0, 0; tblrdpostinc; "
         "subwfb TABLAT, 0, 0; movf 4, 0, 0; tblrdpostinc; subwfb TABLAT, 0, 0; __tmplbl_0:; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"24-bit signed access RAM", "if (sa < sb) z = 1;",
         "rlcf sb + 2, 0, 0; movf sa + 2, 0, 0; xorwf sb + 2, 0, 0; bn __tmplbl_0; movf sb, 0, 0; "
         "subwf sa, 0, 0; movf sb + 1, 0, 0; subwfb sa + 1, 0, 0; movf sb + 2, 0, 0; subwfb sa + 2, 0, 0; "
         "__tmplbl_0:; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"24-bit signed slot against program memory: TBLPTR ends on byte 2", "short long l; if (l < *srp3) z = 1;",
         "movff srp3; word2 TBLPTRL; movff srp3 + 1; word2 TBLPTRL + 1; tblrdpreinc; tblrdpreinc; "
         "rlcf TABLAT, 0, 0; movf 3, 0, 0; xorwf TABLAT, 0, 0; bn 12; tblrdpostdec; tblrdpostdec; "
         "tblrdpostinc; movf TABLAT, 0, 0; subwf 1, 0, 0; tblrdpostinc; movf TABLAT, 0, 0; subwfb 2, 0, 0; "
         "tblrd; movf TABLAT, 0, 0; subwfb 3, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    });
}

// A constant's sign is known beforehand, so the signed cases need less code than two variables do.
// A negative right side fixes carry at 1 with BSF, and the early exit then means not less, as it
// must for a nonnegative left side. With the constant on the left, the subtraction turns round to
// constant minus variable, so carry clear still means that the condition holds.
TEST(Compare32Rules, OrderedAgainstConstants)
{
    // Constants are split low byte first: 0x12345678 gives 120, 86, 52, 18, and -5 gives 251
    // followed by three times 255. SUBFWB computes W minus file minus borrow and has to start with
    // carry set, hence the BSF in the 0x100 case. The slot case with 5 needs no such BSF, because
    // SUBLW takes no borrow in. There RLCF has already moved the slot's sign into carry, so a
    // negative slot jumps out with carry set and 5 < l is false. Zero bytes are still subtracted,
    // since a borrow may have to pass through them.
    check({
        {"32-bit against an integer constant: MOVLW of every byte", "if (x < 0x12345678) z = 1;",
         "movlw 120; subwf x, 0, 0; movlw 86; subwfb x + 1, 0, 0; movlw 52; subwfb x + 2, 0, 0; movlw 18; "
         "subwfb x + 3, 0, 0; __tmplbl_0:; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"constant on the left, banked: BSF then SUBFWB, zero bytes loaded too", "if (0x100 < X) z = 1;",
         "movlb high( X ); bsf STATUS, 0, 0; movlw 0; subfwb X, 0, 1; movlw 1; subfwb X + 1, 0, 1; movlw 0; "
         "subfwb X + 2, 0, 1; movlw 0; subfwb X + 3, 0, 1; __tmplbl_0:; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"signed negative constant: BSF and the XORLW of its top byte", "if (s < -5) z = 1;",
         "bsf STATUS, 0, 0; movf s + 3, 0, 0; xorlw 255; bn __tmplbl_0; movlw 251; subwf s, 0, 0; movlw 255; "
         "subwfb s + 1, 0, 0; movlw 255; subwfb s + 2, 0, 0; movlw 255; subwfb s + 3, 0, 0; __tmplbl_0:; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot against the general constant -1: BNN, the chain only for a negative slot", "long l; if (l < -1) z = 1;",
         "bsf STATUS, 0, 0; movf 4, 0, 0; bnn 9; movlw 255; subwf 1, 0, 0; movlw 255; subwfb 2, 0, 0; "
         "movlw 255; subwfb 3, 0, 0; movlw 255; subwfb 4, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"constant 5 on the left of a slot: BC past the chain", "long l; if (5 < l) z = 1;",
         "rlcf 4, 0, 0; bc 9; movf 1, 0, 0; sublw 5; movlw 0; subfwb 2, 0, 0; movlw 0; subfwb 3, 0, 0; "
         "movlw 0; subfwb 4, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"24-bit unsigned: U1 without a label", "if (a < 0x123456) z = 1;",
         "movlw 86; subwf a, 0, 0; movlw 52; subwfb a + 1, 0, 0; movlw 18; subwfb a + 2, 0, 0; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"24-bit signed negative constant: BSF; BN 7", "if (sa < -2) z = 1;",
         "bsf STATUS, 0, 0; movf sa + 2, 0, 0; xorlw 255; bn 7; movlw 254; subwf sa, 0, 0; movlw 255; "
         "subwfb sa + 1, 0, 0; movlw 255; subwfb sa + 2, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"24-bit through FSR0 against a constant: FSR0 ends on byte 2", "if (*p3 < 0x10000) z = 1;",
         "movff p3; word2 FSR0L; movff p3 + 1; word2 FSR0L + 1; movlw 0; subwf POSTINC0, 0, 0; movlw 0; "
         "subwfb POSTINC0, 0, 0; movlw 1; subwfb INDF0, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
    });
}

// No subtraction chain appears here, and the flag that means true varies from case to case. The
// branch after each test must therefore match the flag the test leaves: BNC skips the body where
// carry set means true, and BZ skips it where a nonzero result does.
TEST(Compare32Rules, AgainstAZeroConstant)
{
    // The condition that can never hold still gets a branch and a body: BCF clears carry, so BNC
    // is taken on every run. For l > 0 unsigned, being nonzero is enough, and one OR over the four
    // bytes decides it. Below zero, only the top bit matters. A slot rotates it into carry, while
    // the banked operands mask it with 128, so a top byte of 0x80 gives a nonzero result and runs
    // the body, and 0x7F gives zero and skips it.
    check({
        {"unsigned below 0 never holds", "unsigned long l; if (l < 0) z = 1;",
         "bcf STATUS, 0, 0; bnc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"unsigned above 0 is the four-byte zero test", "unsigned long l; if (l > 0) z = 1;",
         "movf 1, 0, 0; iorwf 2, 0, 0; iorwf 3, 0, 0; iorwf 4, 0, 0; bz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"signed slot below 0 is its sign bit", "long l; if (l < 0) z = 1;",
         "rlcf 4, 0, 0; bnc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"signed banked below 0: ANDWF of the top byte with 0x80", "if (S < 0) z = 1;",
         "movlb high( S ); movlw 128; andwf S + 3, 0, 1; bz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"24-bit signed banked below 0", "if (SA < 0) z = 1;",
         "movlb high( SA ); movlw 128; andwf SA + 2, 0, 1; bz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
    });
}

// Equality rests on Z alone, so sign plays no part except in extending a narrower operand. Each
// early exit is taken with Z clear, and the test at the end of the chain reads that same flag. No
// instruction that alters Z may therefore come between the exit label and the final BNZ. The last
// byte needs no exit of its own because it falls straight into that test.
TEST(Compare32Rules, Equality)
{
    // The bytes of 0x00FF1200 from the low end are 0x00, 0x12, 0xFF and 0x00. For a zero byte MOVF
    // alone sets Z correctly, so no XOR is needed. In the s8 cases W is used up by the first XOR,
    // yet the sign is not lost: past that BNZ the slot's byte 0 equals s8, so its bit 7 can supply
    // the extension. For s8 = -3 byte 0 is 0xFD, the extension register becomes 0xFF, and each
    // upper slot byte must match it. Taking the extension from the slot before byte 0 is known to
    // be equal would be wrong.
    check({
        {"32-bit access RAM: exits at the first unequal byte", "if (x == y) z = 1;",
         "movf x, 0, 0; xorwf y, 0, 0; bnz __tmplbl_0; movf x + 1, 0, 0; xorwf y + 1, 0, 0; bnz __tmplbl_0; "
         "movf x + 2, 0, 0; xorwf y + 2, 0, 0; bnz __tmplbl_0; movf x + 3, 0, 0; xorwf y + 3, 0, 0; "
         "__tmplbl_0:; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"a constant: MOVF for a zero byte, SETF WREG for 0xFF", "if (X == 0x00FF1200) z = 1;",
         "movlb high( X ); movf X, 0, 1; bnz __tmplbl_0; movlw 18; xorwf X + 1, 0, 1; bnz __tmplbl_0; "
         "setf WREG, 0; xorwf X + 2, 0, 1; bnz __tmplbl_0; movf X + 3, 0, 1; __tmplbl_0:; bnz ___if_lbl00001; "
         "movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"24-bit banked against a constant", "if (A == 0x120034) z = 1;",
         "movlb high( A ); movlw 52; xorwf A, 0, 1; bnz __tmplbl_0; movf A + 1, 0, 1; bnz __tmplbl_0; "
         "movlw 18; xorwf A + 2, 0, 1; __tmplbl_0:; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot against a zero-extended byte in W", "unsigned long l; if (l == u8) z = 1;",
         "movlb high( u8 ); movf u8, 0, 1; xorwf 1, 0, 0; bnz 4; movf 2, 0, 0; iorwf 3, 0, 0; iorwf 4, 0, 0; "
         "bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"slot against a sign-extended byte in W: the extension from bit 7 of byte 0", "long l; if (l == s8) z = 1;",
         "movlb high( s8 ); movf s8, 0, 1; xorwf 1, 0, 0; bnz 12; clrf PRODH, 0; btfbc [slot]+0,7,2; "
         "setf PRODH, 0; movf PRODH, 0, 0; xorwf 2, 0, 0; bnz 6; movf PRODH, 0, 0; xorwf 3, 0, 0; bnz 3; "
         "movf PRODH, 0, 0; xorwf 4, 0, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"24-bit slot against a sign-extended byte in W", "short long l; if (l == s8) z = 1;",
         "movlb high( s8 ); movf s8, 0, 1; xorwf 1, 0, 0; bnz 9; clrf PRODL + 1, 0; btfbc [slot]+0,7,2; "
         "setf PRODL + 1, 0; movf PRODL + 1, 0, 0; xorwf 2, 0, 0; bnz 3; movf PRODL + 1, 0, 0; xorwf 3, 0, 0; "
         "bnz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
    });
}

// The narrow operand arrives in W, which the chain also needs for its other bytes. It is either
// consumed by the first subtraction or saved in PRODL beforehand. A zero-extended byte is never
// negative, so in those signed cases only the slot's sign has to be examined.
TEST(Compare32Rules, OrderedAgainstAByteInW)
{
    // For l < s8 the byte is kept in PRODL and its extension, 0x00 or 0xFF, in PRODH, which then
    // serves as each of the three upper bytes. For signed l < u8 the BCF comes before the bit
    // test, so that the jump past the chain arrives with carry clear and reads as less. For l > u8
    // the early exit has to mean false instead: RLCF moves the slot's sign into carry, and BC
    // leaves with it set. MOVLW 0 supplies the missing upper bytes and leaves the borrow intact.
    check({
        {"32-bit signed slot against a sign-extended byte in W", "long l; if (l < s8) z = 1;",
         "movlb high( s8 ); movf s8, 0, 1; movwf PRODL, 0; clrf PRODH, 0; btfbc PRODL+0,7,2; setf PRODH, 0; "
         "rlcf PRODL, 0, 0; movf 4, 0, 0; xorwf PRODL, 0, 0; bn 9; movf PRODL, 0, 0; subwf 1, 0, 0; "
         "movf PRODH, 0, 0; subwfb 2, 0, 0; movf PRODH, 0, 0; subwfb 3, 0, 0; movf PRODH, 0, 0; "
         "subwfb 4, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"32-bit unsigned slot against a zero-extended byte", "unsigned long l; if (l < u8) z = 1;",
         "movlb high( u8 ); movf u8, 0, 1; subwf 1, 0, 0; movlw 0; subwfb 2, 0, 0; movlw 0; subwfb 3, 0, 0; "
         "movlw 0; subwfb 4, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"32-bit signed slot against a zero-extended byte: BTFBS past the chain", "long l; if (l < u8) z = 1;",
         "movlb high( u8 ); movf u8, 0, 1; bcf STATUS, 0, 0; btfbs [slot]+0,7,8; subwf 1, 0, 0; movlw 0; "
         "subwfb 2, 0, 0; movlw 0; subwfb 3, 0, 0; movlw 0; subwfb 4, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"24-bit signed slot against a zero-extended byte", "short long l; if (l > u8) z = 1;",
         "movlb high( u8 ); movf u8, 0, 1; movwf PRODL, 0; rlcf 3, 0, 0; bc 7; movf 1, 0, 0; "
         "subwf PRODL, 0, 0; movlw 0; subfwb 2, 0, 0; movlw 0; subfwb 3, 0, 0; bc ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
    });
}

// A plain truth test ORs the bytes together in W, so Z is set only if the whole value is zero. A
// value such as 0x00010000 has one nonzero byte, which is enough to keep Z clear and run the body.
TEST(Compare32Rules, Tests)
{
    // The banked case needs a single MOVLB, as the four bytes are addressed in the same bank. In
    // the program memory case each TBLRD must come before the use of TABLAT, which holds just the
    // byte last read. The final read does not increment, so the pointer remains on the top byte.
    check({
        {"32-bit banked", "if (X) z = 1;",
         "movlb high( X ); movf X, 0, 1; iorwf X + 1, 0, 1; iorwf X + 2, 0, 1; iorwf X + 3, 0, 1; "
         "bz ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"24-bit program memory: TBLPTR ends on byte 2", "if (*rp3) z = 1;",
         "movff rp3; word2 TBLPTRL; movff rp3 + 1; word2 TBLPTRL + 1; tblrdpostinc; movf TABLAT, 0, 0; "
         "tblrdpostinc; iorwf TABLAT, 0, 0; tblrd; iorwf TABLAT, 0, 0; bz ___if_lbl00001; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
    });
}

// Here the flag has to select a value rather than skip a statement. Labels 0 and 1 belong to the
// selection and label 2 ends the comparison, so the numbers do not follow the order in the code.
// Both arms have to rejoin with the result in the same place.
TEST(Compare32Rules, ValuesAndConditionalValues)
{
    // In z = a < b, carry clear jumps to MOVLW 1. Otherwise W gets 0 and "bra 2" steps over that
    // one instruction to the shared MOVWF. The conditional values store straight from each arm,
    // three bytes by MOVFF, and the first arm must branch over the second or its result would be
    // overwritten. MOVFF carries full addresses in its two words, which is why A is written
    // without a MOVLB. Copying a onto itself is part of the expected text.
    check({
        {"a 24-bit comparison as a value", "z = a < b;",
         "movf b, 0, 0; subwf a, 0, 0; movf b + 1, 0, 0; subwfb a + 1, 0, 0; movf b + 2, 0, 0; "
         "subwfb a + 2, 0, 0; __tmplbl_2:; bnc __tmplbl_0; __tmplbl_1:; movlw 0; bra 2; __tmplbl_0:; movlw 1; "
         "movwf z, 0"},
        {"24-bit conditional value into access RAM from a carry: BC to the else label", "a = (a < b) ? a : b;",
         "movf b, 0, 0; subwf a, 0, 0; movf b + 1, 0, 0; subwfb a + 1, 0, 0; movf b + 2, 0, 0; "
         "subwfb a + 2, 0, 0; __tmplbl_2:; bc __tmplbl_1; movff a; word2 a; movff a + 1; word2 a + 1; "
         "movff a + 2; word2 a + 2; bra __tmplbl_0; __tmplbl_1:; movff b; word2 a; movff b + 1; word2 a + 1; "
         "movff b + 2; word2 a + 2; __tmplbl_0:"},
        {"24-bit conditional value into banked RAM from a zero flag: BNZ to the else label", "A = (a == b) ? a : b;",
         "movf a, 0, 0; xorwf b, 0, 0; bnz __tmplbl_2; movf a + 1, 0, 0; xorwf b + 1, 0, 0; bnz __tmplbl_2; "
         "movf a + 2, 0, 0; xorwf b + 2, 0, 0; __tmplbl_2:; bnz __tmplbl_1; movff a; word2 A; movff a + 1; "
         "word2 A + 1; movff a + 2; word2 A + 2; bra __tmplbl_0; __tmplbl_1:; movff b; word2 A; movff b + 1; "
         "word2 A + 1; movff b + 2; word2 A + 2; __tmplbl_0:"},
    });
}

// The software stack grows upwards and FSR1 points to the next free byte, so the pushed value lies
// just below it. Whichever way a comparison ends, FSR1 must be back at its value from before the
// push, 4 bytes lower for 32 bits and 3 for 24. SUBFSR and the branches leave the status flags
// alone, so the stack can be popped between the comparison and the final branch.
TEST(Compare32Rules, AgainstAPushedValue)
{
    // An address converted to the width is pushed on the software stack.
    check({
        {"32-bit unsigned slot below the pushed value: PLUSW1 from 0xFC, then SUBFSR 1,4", "unsigned long l; if (l < (unsigned long)&x) z = 1;",
         "movlw x; movwf POSTINC1, 0; movlw high( x ); movwf POSTINC1, 0; clrf POSTINC1, 0; clrf POSTINC1, 0; "
         "movlw 252; movf PLUSW1, 0, 0; subwf 1, 0, 0; movlw 253; movf PLUSW1, 0, 0; subwfb 2, 0, 0; "
         "movlw 254; movf PLUSW1, 0, 0; subwfb 3, 0, 0; movlw 255; movf PLUSW1, 0, 0; subwfb 4, 0, 0; "
         "subfsr 1, 4; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"32-bit unsigned pushed value below the slot: BSF, SUBFWB", "unsigned long l; if ((unsigned long)&x < l) z = 1;",
         "movlw x; movwf POSTINC1, 0; movlw high( x ); movwf POSTINC1, 0; clrf POSTINC1, 0; clrf POSTINC1, 0; "
         "movlw 252; movf PLUSW1, 0, 0; bsf STATUS, 0, 0; subfwb 1, 0, 0; movlw 253; movf PLUSW1, 0, 0; "
         "subfwb 2, 0, 0; movlw 254; movf PLUSW1, 0, 0; subfwb 3, 0, 0; movlw 255; movf PLUSW1, 0, 0; "
         "subfwb 4, 0, 0; subfsr 1, 4; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"32-bit signed pushed value below the slot: the sign test through INDF1, both paths pop", "long l; if ((long)&x < l) z = 1;",
         "movlw x; movwf POSTINC1, 0; movlw high( x ); movwf POSTINC1, 0; clrf POSTINC1, 0; clrf POSTINC1, 0; "
         "subfsr 1, 1; rlcf 4, 0, 0; movf 4, 0, 0; xorwf INDF1, 0, 0; bn 13; movlw 253; movf PLUSW1, 0, 0; "
         "bsf STATUS, 0, 0; subfwb 1, 0, 0; movlw 254; movf PLUSW1, 0, 0; subfwb 2, 0, 0; movlw 255; "
         "movf PLUSW1, 0, 0; subfwb 3, 0, 0; movf INDF1, 0, 0; subfwb 4, 0, 0; subfsr 1, 3; "
         "bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"32-bit equality with the pushed value: the byte differences ORed, no branch", "long l; if (l == (long)&x) z = 1;",
         "movlw x; movwf POSTINC1, 0; movlw high( x ); movwf POSTINC1, 0; clrf POSTINC1, 0; clrf POSTINC1, 0; "
         "subfsr 1, 1; movf POSTDEC1, 0, 0; xorwf 4, 0, 0; movwf PRODL, 0; movf POSTDEC1, 0, 0; "
         "xorwf 3, 0, 0; iorwf PRODL, 1, 0; movf POSTDEC1, 0, 0; xorwf 2, 0, 0; iorwf PRODL, 1, 0; "
         "movf INDF1, 0, 0; xorwf 1, 0, 0; iorwf PRODL, 1, 0; bnz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"24-bit unsigned slot below the pushed value", "unsigned short long l; if (l < (unsigned short long)&x) z = 1;",
         "movlw x; movwf POSTINC1, 0; movlw high( x ); movwf POSTINC1, 0; clrf POSTINC1, 0; movlw 253; "
         "movf PLUSW1, 0, 0; subwf 1, 0, 0; movlw 254; movf PLUSW1, 0, 0; subwfb 2, 0, 0; movlw 255; "
         "movf PLUSW1, 0, 0; subwfb 3, 0, 0; subfsr 1, 3; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"24-bit unsigned pushed value below the slot", "unsigned short long l; if ((unsigned short long)&x < l) z = 1;",
         "movlw x; movwf POSTINC1, 0; movlw high( x ); movwf POSTINC1, 0; clrf POSTINC1, 0; movlw 253; "
         "movf PLUSW1, 0, 0; bsf STATUS, 0, 0; subfwb 1, 0, 0; movlw 254; movf PLUSW1, 0, 0; subfwb 2, 0, 0; "
         "movlw 255; movf PLUSW1, 0, 0; subfwb 3, 0, 0; subfsr 1, 3; bc ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"24-bit signed pushed value below the slot: BN lands on the last SUBFSR", "short long l; if ((short long)&x < l) z = 1;",
         "movlw x; movwf POSTINC1, 0; movlw high( x ); movwf POSTINC1, 0; clrf POSTINC1, 0; subfsr 1, 1; "
         "rlcf 3, 0, 0; movf 3, 0, 0; xorwf INDF1, 0, 0; bn 10; movlw 254; movf PLUSW1, 0, 0; "
         "bsf STATUS, 0, 0; subfwb 1, 0, 0; movlw 255; movf PLUSW1, 0, 0; subfwb 2, 0, 0; movf INDF1, 0, 0; "
         "subfwb 3, 0, 0; subfsr 1, 2; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"24-bit signed slot below the pushed value", "short long l; if (l < (short long)&x) z = 1;",
         "movlw x; movwf POSTINC1, 0; movlw high( x ); movwf POSTINC1, 0; clrf POSTINC1, 0; subfsr 1, 1; "
         "rlcf INDF1, 0, 0; movf 3, 0, 0; xorwf INDF1, 0, 0; bn 9; movlw 254; movf PLUSW1, 0, 0; "
         "subwf 1, 0, 0; movlw 255; movf PLUSW1, 0, 0; subwfb 2, 0, 0; movf INDF1, 0, 0; subwfb 3, 0, 0; "
         "subfsr 1, 2; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"24-bit equality from the top byte down: every exit leaves FSR1 three lower", "unsigned short long l; if (l == (unsigned short long)&x) z = 1;",
         "movlw x; movwf POSTINC1, 0; movlw high( x ); movwf POSTINC1, 0; clrf POSTINC1, 0; subfsr 1, 1; "
         "movf POSTDEC1, 0, 0; xorwf 3, 0, 0; bnz 6; movf POSTDEC1, 0, 0; xorwf 2, 0, 0; bnz 4; "
         "movf POSTINC1, 0, 0; xorwf 1, 0, 0; subfsr 1, 1; bnz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
        {"24-bit equality with the pushed value on the left: its push comes first", "unsigned short long l; if ((unsigned short long)&x == l) z = 1;",
         "movlw x; movwf POSTINC1, 0; movlw high( x ); movwf POSTINC1, 0; clrf POSTINC1, 0; subfsr 1, 1; "
         "movf POSTDEC1, 0, 0; xorwf 3, 0, 0; bnz 6; movf POSTDEC1, 0, 0; xorwf 2, 0, 0; bnz 4; "
         "movf POSTINC1, 0, 0; xorwf 1, 0, 0; subfsr 1, 1; bnz ___if_lbl00001; movlw 1; movwf z, 0; "
         "___if_lbl00001:"},
    });
}

} // namespace

} // namespace compare32_tests
