// The non-extended build's 16-, 24- and 32-bit compound assignments: C
// fragments compiled through kvcc-traditional's selector, their code
// compared with the rules' sequences.
#include "compound16_cases_testutil.h"
#include "trad_testutil.h"

namespace compound_trad_tests {

namespace {

const char *const kDecls =
    "#pragma udata access acs\n"
    "near int x; near unsigned int ux; near short long s; near unsigned short long us;\n"
    "near long l; near unsigned long ul; near unsigned char nb;\n"
    "#pragma udata\n"
    "int g; unsigned int ug; short long gs; long gl; unsigned long gul;\n"
    "int *p; unsigned int *up; short long *ps; long *pl; unsigned long *pul;\n"
    "rom int *q; rom short long *qs; rom long *ql;\n";

// Locals: a 16-bit value in slot 0, then others at 2, 4 and 7.
void check16(std::initializer_list<tradtest::Case> cases)
{
    // The text stops inside f's body, where each case's statement belongs. Slot offsets follow
    // declaration order and size: a0 takes 0 and 1, a2 takes 2 and 3, c4 takes 4 to 6, b7 takes 7
    // to 10. These are the numbers in the expected MOVLW lines, so inserting, resizing or
    // reordering a local changes the code of every row that reads a later slot.
    tradtest::check(std::string(kDecls) + "void f(void) { auto volatile int a0; auto volatile int a2; "
                                          "auto volatile short long c4; auto volatile long b7; ",
                    cases);
}

// Locals: a 32-bit value in slot 0, then a 24-bit one at 4.
void check32(std::initializer_list<tradtest::Case> cases)
{
    // A second frame is needed because slot 0 of check16 is only 16 bits wide, and the walk of
    // FSR2 over a slot 0 target depends on its width. Here b0 fills offsets 0 to 3, so four-byte
    // operations start where FSR2 already points and need no MOVLW.
    tradtest::check(std::string(kDecls) + "void f(void) { auto volatile long b0; auto volatile short long c4; ",
                    cases);
}

// A frame-slot operand is read byte by byte into W (MOVLW o+i; MOVF
// PLUSW2,W), slot 0 by walking FSR2 and bringing it back; a banked target
// is selected again for every byte, a target at FSR0 is walked past its
// end as a statement and kept at the byte for a value copied elsewhere.
TEST(CompoundTradRules, StackOperands)
{
    // MOVLW, MOVF, MOVLB and the table instructions leave the carry alone, so it passes from ADDWF
    // or SUBWF into the ADDWFC or SUBWFB of the next byte although the operand is fetched in
    // between. The nb rows widen an unsigned byte with a zero high byte: += still adds the carry
    // (a0 = 0x00FF, nb = 1 gives 0x0100), &= clears the high byte, while |= and ^= cannot change
    // it and so touch INDF2 alone. In gs = (*ps ^= c4) each byte is changed through INDF0 and then
    // copied by the MOVFF that advances FSR0.
    check16({
        {"x += a0;", "movf POSTINC2, 0, 0; addwf x, 1, 0; movf POSTDEC2, 0, 0; addwfc x + 1, 1, 0"},
        {"x ^= a2;", "movlw 2; movf PLUSW2, 0, 0; xorwf x, 1, 0; movlw 3; movf PLUSW2, 0, 0; xorwf x + 1, 1, 0"},
        {"l += b7;", "movlw 7; movf PLUSW2, 0, 0; addwf l, 1, 0; movlw 8; movf PLUSW2, 0, 0; addwfc l + 1, 1, 0; movlw 9; movf PLUSW2, 0, 0; addwfc l + 2, 1, 0; movlw 10; movf PLUSW2, 0, 0; addwfc l + 3, 1, 0"},
        {"s -= c4;", "movlw 4; movf PLUSW2, 0, 0; subwf s, 1, 0; movlw 5; movf PLUSW2, 0, 0; subwfb s + 1, 1, 0; movlw 6; movf PLUSW2, 0, 0; subwfb s + 2, 1, 0"},
        {"gs &= c4;", "movlw 4; movf PLUSW2, 0, 0; movlb high( gs ); andwf gs, 1, 1; movlw 5; movf PLUSW2, 0, 0; movlb high( gs ); andwf gs + 1, 1, 1; movlw 6; movf PLUSW2, 0, 0; movlb high( gs ); andwf gs + 2, 1, 1"},
        {"*ps |= c4;", "movff ps; word2 FSR0L; movff ps + 1; word2 FSR0L + 1; movlw 4; movf PLUSW2, 0, 0; iorwf POSTINC0, 1, 0; movlw 5; movf PLUSW2, 0, 0; iorwf POSTINC0, 1, 0; movlw 6; movf PLUSW2, 0, 0; iorwf POSTINC0, 1, 0"},
        {"gs = (*ps ^= c4);", "movff ps; word2 FSR0L; movff ps + 1; word2 FSR0L + 1; movlw 4; movf PLUSW2, 0, 0; xorwf INDF0, 1, 0; movff POSTINC0; word2 gs; movlw 5; movf PLUSW2, 0, 0; xorwf INDF0, 1, 0; movff POSTINC0; word2 gs + 1; movlw 6; movf PLUSW2, 0, 0; xorwf INDF0, 1, 0; movff POSTINC0; word2 gs + 2"},
        {"*qs -= c4;", "movff qs; word2 TBLPTRL; movff qs + 1; word2 TBLPTRL + 1; movlw 4; movf PLUSW2, 0, 0; tblrd; subwf TABLAT, 1, 0; tblwtpostinc; movlw 5; movf PLUSW2, 0, 0; tblrd; subwfb TABLAT, 1, 0; tblwtpostinc; movlw 6; movf PLUSW2, 0, 0; tblrd; subwfb TABLAT, 1, 0; tblwtpostinc"},
        {"a0 += nb;", "movf nb, 0, 0; addwf POSTINC2, 1, 0; movlw 0; addwfc POSTDEC2, 1, 0"},
        {"a0 &= nb;", "movf nb, 0, 0; andwf POSTINC2, 1, 0; clrf POSTDEC2, 0"},
        {"a0 |= nb;", "movf nb, 0, 0; iorwf INDF2, 1, 0"},
        {"a0 ^= nb;", "movf nb, 0, 0; xorwf INDF2, 1, 0"},
    });
    // FSR2 is the base of the frame, so its moves must sum to zero by the end of the statement.
    // Three POSTINC2 accesses take it to b0 + 3, the POSTDEC2 on the top byte brings it to b0 + 2,
    // and the two closing movf POSTDEC2, 1, 0 take it back to b0. With destination 1 these write
    // each byte back onto itself, so only the pointer and flags change. If one were dropped, every
    // later slot access would be off by one.
    check32({
        {"b0 ^= l;", "movf l, 0, 0; xorwf POSTINC2, 1, 0; movf l + 1, 0, 0; xorwf POSTINC2, 1, 0; movf l + 2, 0, 0; xorwf POSTINC2, 1, 0; movf l + 3, 0, 0; xorwf POSTDEC2, 1, 0; movf POSTDEC2, 1, 0; movf POSTDEC2, 1, 0"},
        {"b0 += l;", "movf l, 0, 0; addwf POSTINC2, 1, 0; movf l + 1, 0, 0; addwfc POSTINC2, 1, 0; movf l + 2, 0, 0; addwfc POSTINC2, 1, 0; movf l + 3, 0, 0; addwfc POSTDEC2, 1, 0; movf POSTDEC2, 1, 0; movf POSTDEC2, 1, 0"},
    });
}

// The general forms: the second operand into B unless it is there, the
// target into A (into B when the operand is in A), the call, and the
// product's low bytes, the quotient or the remainder back; a signed
// remainder by a variable is negated when the divisor's top byte, saved in
// TABLAT, is negative.
TEST(CompoundTradRules, LibraryByVariable)
{
    // All products use the unsigned routine, since the low bytes of a product do not depend on the
    // signs. Only a product may swap its operands, as x *= a2 does; a slot divisor still goes to
    // B. A three- or four-byte target at a pointer is read upwards, leaving the pointer on the top
    // byte, and written back downwards. The negation is COMF on every byte, then plus one with
    // carry: 0x0002 becomes 0xFFFD, then 0xFFFE. The last operand of btfbc is one more than the
    // words it passes: 6 for five words, 10 for nine.
    check16({
        {"x *= g;", "movff g; word2 __BARGB1; movff g + 1; word2 __BARGB1 + 1; movff x; word2 __AARGB1; movff x + 1; word2 __AARGB1 + 1; call FXM1616U, 0; word2 FXM1616U; movff __AARGB3; word2 x; movff __AARGB3 + 1; word2 x + 1"},
        {"x /= g;", "movff g; word2 __BARGB1; movff g + 1; word2 __BARGB1 + 1; movff x; word2 __AARGB1; movff x + 1; word2 __AARGB1 + 1; call FXD1616S, 0; word2 FXD1616S; movff __AARGB1; word2 x; movff __AARGB1 + 1; word2 x + 1"},
        {"x %= g;", "movff g; word2 __BARGB1; movff g + 1; word2 __BARGB1 + 1; movff x; word2 __AARGB1; movff x + 1; word2 __AARGB1 + 1; movff __BARGB1 + 1; word2 TABLAT; call FXD1616S, 0; word2 FXD1616S; btfbc TABLAT+0,7,6; comf __REMB1, 1, 0; comf __REMB1 + 1, 1, 0; incf __REMB1, 1, 0; movlw 0; addwfc __REMB1 + 1, 1, 0; movff __REMB1; word2 x; movff __REMB1 + 1; word2 x + 1"},
        {"ux %= ug;", "movff ug; word2 __BARGB1; movff ug + 1; word2 __BARGB1 + 1; movff ux; word2 __AARGB1; movff ux + 1; word2 __AARGB1 + 1; call FXD1616U, 0; word2 FXD1616U; movff __REMB1; word2 ux; movff __REMB1 + 1; word2 ux + 1"},
        {"*p *= g;", "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movff g; word2 __BARGB1; movff g + 1; word2 __BARGB1 + 1; movff POSTINC0; word2 __AARGB1; movff POSTDEC0; word2 __AARGB1 + 1; call FXM1616U, 0; word2 FXM1616U; movff __AARGB3; word2 POSTINC0; movff __AARGB3 + 1; word2 POSTDEC0"},
        {"*q /= g;", "movff q; word2 TBLPTRL; movff q + 1; word2 TBLPTRL + 1; movff g; word2 __BARGB1; movff g + 1; word2 __BARGB1 + 1; tblrdpostinc; movff TABLAT; word2 __AARGB1; tblrdpostdec; movff TABLAT; word2 __AARGB1 + 1; call FXD1616S, 0; word2 FXD1616S; movff __AARGB1; word2 TABLAT; tblwtpostinc; movff __AARGB1 + 1; word2 TABLAT; tblwtpostdec"},
        {"l %= gl;", "movlw l; movwf FSR0L, 0; movlw high( l ); movwf FSR0L + 1, 0; movff gl; word2 __BARGB3; movff gl + 1; word2 __BARGB3 + 1; movff gl + 2; word2 __BARGB3 + 2; movff gl + 3; word2 __BARGB3 + 3; movff POSTINC0; word2 __AARGB3; movff POSTINC0; word2 __AARGB3 + 1; movff POSTINC0; word2 __AARGB3 + 2; movff INDF0; word2 __AARGB3 + 3; movff __BARGB3 + 3; word2 TABLAT; call FXD3232S, 0; word2 FXD3232S; btfbc TABLAT+0,7,10; comf __REMB3, 1, 0; comf __REMB3 + 1, 1, 0; comf __REMB3 + 2, 1, 0; comf __REMB3 + 3, 1, 0; incf __REMB3, 1, 0; movlw 0; addwfc __REMB3 + 1, 1, 0; addwfc __REMB3 + 2, 1, 0; addwfc __REMB3 + 3, 1, 0; movff __REMB3 + 3; word2 POSTDEC0; movff __REMB3 + 2; word2 POSTDEC0; movff __REMB3 + 1; word2 POSTDEC0; movff __REMB3; word2 INDF0"},
        {"*pl %= b7;", "movff pl; word2 FSR0L; movff pl + 1; word2 FSR0L + 1; movlw 7; movff PLUSW2; word2 __BARGB3; movlw 8; movff PLUSW2; word2 __BARGB3 + 1; movlw 9; movff PLUSW2; word2 __BARGB3 + 2; movlw 10; movff PLUSW2; word2 __BARGB3 + 3; movff POSTINC0; word2 __AARGB3; movff POSTINC0; word2 __AARGB3 + 1; movff POSTINC0; word2 __AARGB3 + 2; movff INDF0; word2 __AARGB3 + 3; movff __BARGB3 + 3; word2 TABLAT; call FXD3232S, 0; word2 FXD3232S; btfbc TABLAT+0,7,10; comf __REMB3, 1, 0; comf __REMB3 + 1, 1, 0; comf __REMB3 + 2, 1, 0; comf __REMB3 + 3, 1, 0; incf __REMB3, 1, 0; movlw 0; addwfc __REMB3 + 1, 1, 0; addwfc __REMB3 + 2, 1, 0; addwfc __REMB3 + 3, 1, 0; movff __REMB3 + 3; word2 POSTDEC0; movff __REMB3 + 2; word2 POSTDEC0; movff __REMB3 + 1; word2 POSTDEC0; movff __REMB3; word2 INDF0"},
        {"s *= gs;", "movff gs; word2 __BARGB2; movff gs + 1; word2 __BARGB2 + 1; movff gs + 2; word2 __BARGB2 + 2; movff s; word2 __AARGB2; movff s + 1; word2 __AARGB2 + 1; movff s + 2; word2 __AARGB2 + 2; call FXM2424U, 0; word2 FXM2424U; movff __AARGB5; word2 s; movff __AARGB5 + 1; word2 s + 1; movff __AARGB5 + 2; word2 s + 2"},
        {"*qs /= c4;", "movff qs; word2 TBLPTRL; movff qs + 1; word2 TBLPTRL + 1; movlw 4; movff PLUSW2; word2 __BARGB2; movlw 5; movff PLUSW2; word2 __BARGB2 + 1; movlw 6; movff PLUSW2; word2 __BARGB2 + 2; tblrdpostinc; movff TABLAT; word2 __AARGB2; tblrdpostinc; movff TABLAT; word2 __AARGB2 + 1; tblrd; movff TABLAT; word2 __AARGB2 + 2; call FXD2424S, 0; word2 FXD2424S; movff __AARGB2 + 2; word2 TABLAT; tblwtpostdec; movff __AARGB2 + 1; word2 TABLAT; tblwtpostdec; movff __AARGB2; word2 TABLAT; tblwt"},
        {"x *= a2;", "movlw 2; movff PLUSW2; word2 __AARGB1; movlw 3; movff PLUSW2; word2 __AARGB1 + 1; movff x; word2 __BARGB1; movff x + 1; word2 __BARGB1 + 1; call FXM1616U, 0; word2 FXM1616U; movff __AARGB3; word2 x; movff __AARGB3 + 1; word2 x + 1"},
    });
}

// Constants are folded where the result is cheap and otherwise stored
// into B for the same call; a signed remainder by a constant is negated
// without a test exactly when the constant is negative.
TEST(CompoundTradRules, LibraryByConstant)
{
    // In x *= 10 the high byte is multiplied first, while x still holds its old low byte: 0x0123
    // gives 0x0A high and 0x015E low, together 0x0B5E. An unsigned remainder by a power of two is
    // a mask, but a signed one is not (-1 % 16 is -1, -1 & 15 is 15), so *ps %= 16 makes the call.
    // l *= -4 negates, then shifts twice; bnz -6 counts from the branch itself and lands on the
    // bcf, clearing the carry before each shift. A value wanted elsewhere is copied from __REMB,
    // not read again through FSR0.
    check16({
        {"x *= 10;", "movlw 10; mulwf x + 1, 0; movff PRODL; word2 x + 1; movlw 10; mulwf x, 0; movff PRODL; word2 x; movf PRODL + 1, 0, 0; addwf x + 1, 1, 0"},
        {"x %= -8;", "movlw 248; movwf __BARGB1, 0; setf __BARGB1 + 1, 0; movff x; word2 __AARGB1; movff x + 1; word2 __AARGB1 + 1; call FXD1616S, 0; word2 FXD1616S; comf __REMB1, 1, 0; comf __REMB1 + 1, 1, 0; incf __REMB1, 1, 0; movlw 0; addwfc __REMB1 + 1, 1, 0; movff __REMB1; word2 x; movff __REMB1 + 1; word2 x + 1"},
        {"ux %= 0x100;", "movlb high( ux ); clrf ux + 1, 0"},
        {"ul %= 0x100;", "clrf ul + 1, 0; clrf ul + 2, 0; clrf ul + 3, 0"},
        {"l %= -8;", "movlw 248; movwf __BARGB3, 0; setf __BARGB3 + 1, 0; setf __BARGB3 + 2, 0; setf __BARGB3 + 3, 0; movff l; word2 __AARGB3; movff l + 1; word2 __AARGB3 + 1; movff l + 2; word2 __AARGB3 + 2; movff l + 3; word2 __AARGB3 + 3; call FXD3232S, 0; word2 FXD3232S; comf __REMB3, 1, 0; comf __REMB3 + 1, 1, 0; comf __REMB3 + 2, 1, 0; comf __REMB3 + 3, 1, 0; incf __REMB3, 1, 0; movlw 0; addwfc __REMB3 + 1, 1, 0; addwfc __REMB3 + 2, 1, 0; addwfc __REMB3 + 3, 1, 0; movff __REMB3; word2 l; movff __REMB3 + 1; word2 l + 1; movff __REMB3 + 2; word2 l + 2; movff __REMB3 + 3; word2 l + 3"},
        {"*pl %= 7;", "movff pl; word2 FSR0L; movff pl + 1; word2 FSR0L + 1; movlw 7; movwf __BARGB3, 0; clrf __BARGB3 + 1, 0; clrf __BARGB3 + 2, 0; clrf __BARGB3 + 3, 0; movff POSTINC0; word2 __AARGB3; movff POSTINC0; word2 __AARGB3 + 1; movff POSTINC0; word2 __AARGB3 + 2; movff INDF0; word2 __AARGB3 + 3; call FXD3232S, 0; word2 FXD3232S; movff __REMB3 + 3; word2 POSTDEC0; movff __REMB3 + 2; word2 POSTDEC0; movff __REMB3 + 1; word2 POSTDEC0; movff __REMB3; word2 INDF0"},
        {"gl = (*pl %= 7);", "movff pl; word2 FSR0L; movff pl + 1; word2 FSR0L + 1; movlw 7; movwf __BARGB3, 0; clrf __BARGB3 + 1, 0; clrf __BARGB3 + 2, 0; clrf __BARGB3 + 3, 0; movff POSTINC0; word2 __AARGB3; movff POSTINC0; word2 __AARGB3 + 1; movff POSTINC0; word2 __AARGB3 + 2; movff INDF0; word2 __AARGB3 + 3; call FXD3232S, 0; word2 FXD3232S; movff __REMB3 + 3; word2 POSTDEC0; movff __REMB3 + 2; word2 POSTDEC0; movff __REMB3 + 1; word2 POSTDEC0; movff __REMB3; word2 INDF0; movff __REMB3; word2 gl; movff __REMB3 + 1; word2 gl + 1; movff __REMB3 + 2; word2 gl + 2; movff __REMB3 + 3; word2 gl + 3"},
        {"x /= 0;", ""},
        {"x %= 1;", "clrf x, 0; clrf x + 1, 0"},
        {"ul %= 0x80000000;", "bcf ul + 3, 7, 0"},
        {"l *= -4;", "movlw 0; negf l, 0; comf l + 1, 1, 0; addwfc l + 1, 1, 0; comf l + 2, 1, 0; addwfc l + 2, 1, 0; comf l + 3, 1, 0; addwfc l + 3, 1, 0; movlw 2; bcf STATUS, 0, 0; rlcf l, 1, 0; rlcf l + 1, 1, 0; rlcf l + 2, 1, 0; rlcf l + 3, 1, 0; decf WREG, 1, 0; bnz -6"},
        {"gs = (*ps %= 16);", "movff ps; word2 FSR0L; movff ps + 1; word2 FSR0L + 1; movlw 16; movwf __BARGB2, 0; clrf __BARGB2 + 1, 0; clrf __BARGB2 + 2, 0; movff POSTINC0; word2 __AARGB2; movff POSTINC0; word2 __AARGB2 + 1; movff INDF0; word2 __AARGB2 + 2; call FXD2424S, 0; word2 FXD2424S; movff __REMB2 + 2; word2 POSTDEC0; movff __REMB2 + 1; word2 POSTDEC0; movff __REMB2; word2 INDF0; movff __REMB2; word2 gs; movff __REMB2 + 1; word2 gs + 1; movff __REMB2 + 2; word2 gs + 2"},
    });
}

// Frame for the byte rows: a, x, u and v lie in slots 0 to 3 in that order. Only a is reached as
// plain INDF2; the others need their offset in W and PLUSW2. The signed pair a, x and the unsigned
// pair u, v choose between the FXD0808S and FXD0808U routines.
void check8(std::initializer_list<tradtest::Case> cases)
{
    tradtest::check(std::string(kDecls) + "signed char sc; unsigned char uc; unsigned char *pc; rom signed char *qc;\n"

                                          "void f(void) { auto volatile signed char a, x; auto volatile unsigned char u, v; ",
                    cases);
}

// The byte remainder and quotient through the library, and the frame-slot
// forms that need no call.
TEST(CompoundTradRules, Bytes)
{
    // W carries the slot offset and does not survive the call or the arithmetic, so movlw is
    // repeated before the store. A divisor's sign is saved in TABLAT for a target in a slot, but
    // tested in place after the call when the target is at a pointer or is sc. v /= 8 swaps
    // nibbles and rotates left once, which equals a rotation right by three, then masks: 200 is
    // 0xC8, then 0x8C, then 0x19, which is 25. INDF1 serves as scratch. The movlw 3 there is v's
    // slot, not the shift count, as the movlw 2 for u shows.
    check8({
        {"x %= -3;", "movlw 1; movff PLUSW2; word2 __AARGB0; movlw 253; movwf __BARGB0, 0; call FXD0808S, 0; word2 FXD0808S; negf __REMB0, 0; movlw 1; movff __REMB0; word2 PLUSW2"},
        {"x %= 3;", "movlw 1; movff PLUSW2; word2 __AARGB0; movlw 3; movwf __BARGB0, 0; call FXD0808S, 0; word2 FXD0808S; movlw 1; movff __REMB0; word2 PLUSW2"},
        {"x %= sc;", "movff sc; word2 __BARGB0; movlw 1; movff PLUSW2; word2 __AARGB0; movff __BARGB0; word2 TABLAT; call FXD0808S, 0; word2 FXD0808S; btfbc TABLAT+0,7,2; negf __REMB0, 0; movlw 1; movff __REMB0; word2 PLUSW2"},
        {"a %= sc;", "movff sc; word2 __BARGB0; movff INDF2; word2 __AARGB0; movff __BARGB0; word2 TABLAT; call FXD0808S, 0; word2 FXD0808S; btfbc TABLAT+0,7,2; negf __REMB0, 0; movff __REMB0; word2 INDF2"},
        {"*pc %= v;", "movff pc; word2 FSR0L; movff pc + 1; word2 FSR0L + 1; movff INDF0; word2 __AARGB0; movlw 3; movff PLUSW2; word2 __BARGB0; call FXD0808U, 0; word2 FXD0808U; movff __REMB0; word2 INDF0"},
        {"*pc %= u;", "movff pc; word2 FSR0L; movff pc + 1; word2 FSR0L + 1; movff INDF0; word2 __AARGB0; movlw 2; movff PLUSW2; word2 __BARGB0; call FXD0808U, 0; word2 FXD0808U; movff __REMB0; word2 INDF0"},
        {"*qc %= x;", "movff qc; word2 TBLPTRL; movff qc + 1; word2 TBLPTRL + 1; tblrd; movff TABLAT; word2 __AARGB0; movlw 1; movff PLUSW2; word2 __BARGB0; call FXD0808S, 0; word2 FXD0808S; movlw 1; btfbc PLUSW2+0,7,2; negf __REMB0, 0; movff __REMB0; word2 TABLAT; tblwt"},
        {"*qc %= sc;", "movff qc; word2 TBLPTRL; movff qc + 1; word2 TBLPTRL + 1; tblrd; movff TABLAT; word2 __AARGB0; movff sc; word2 __BARGB0; call FXD0808S, 0; word2 FXD0808S; movlb high( sc ); btfbc sc+0,7,2; negf __REMB0, 0; movff __REMB0; word2 TABLAT; tblwt"},
        {"v /= 8;", "movlw 3; movff PLUSW2; word2 INDF1; swapf INDF1, 0, 0; rlncf WREG, 1, 0; andlw 31; movwf INDF1, 0; movlw 3; movff INDF1; word2 PLUSW2"},
        {"u /= 8;", "movlw 2; movff PLUSW2; word2 INDF1; swapf INDF1, 0, 0; rlncf WREG, 1, 0; andlw 31; movwf INDF1, 0; movlw 2; movff INDF1; word2 PLUSW2"},
        {"v %= 8;", "movlw 3; movff PLUSW2; word2 INDF1; movlw 7; andwf INDF1, 1, 0; movlw 3; movff INDF1; word2 PLUSW2"},
        {"u %= 8;", "movlw 2; movff PLUSW2; word2 INDF1; movlw 7; andwf INDF1, 1, 0; movlw 2; movff INDF1; word2 PLUSW2"},
        {"x %= 1;", "movlw 1; clrf PLUSW2, 0"},
        {"x /= -1;", "movlw 1; negf PLUSW2, 0"},
        {"x /= sc;", "movff sc; word2 __BARGB0; movlw 1; movff PLUSW2; word2 __AARGB0; call FXD0808S, 0; word2 FXD0808S; movlw 1; movff __AARGB0; word2 PLUSW2"},
        {"v /= uc;", "movff uc; word2 __BARGB0; movlw 3; movff PLUSW2; word2 __AARGB0; call FXD0808U, 0; word2 FXD0808U; movlw 3; movff __AARGB0; word2 PLUSW2"},
        {"*pc /= v;", "movff pc; word2 FSR0L; movff pc + 1; word2 FSR0L + 1; movff INDF0; word2 __AARGB0; movlw 3; movff PLUSW2; word2 __BARGB0; call FXD0808U, 0; word2 FXD0808U; movff __AARGB0; word2 INDF0"},
        {"*qc /= a;", "movff qc; word2 TBLPTRL; movff qc + 1; word2 TBLPTRL + 1; tblrd; movff TABLAT; word2 __AARGB0; movff INDF2; word2 __BARGB0; call FXD0808S, 0; word2 FXD0808S; movff __AARGB0; word2 TABLAT; tblwt"},
        {"sc %= x;", "movlw sc; movwf FSR0L, 0; movlw high( sc ); movwf FSR0L + 1, 0; movff INDF0; word2 __AARGB0; movlw 1; movff PLUSW2; word2 __BARGB0; call FXD0808S, 0; word2 FXD0808S; movlw 1; btfbc PLUSW2+0,7,2; negf __REMB0, 0; movff __REMB0; word2 INDF0"},
        {"x /= 1;", ""},
    });
}

} // namespace

// The rows both builds select by the same rule lines.
TEST(CompoundTradRules, BothBuilds)
{
    // The rows live in the shared test utility, so a change to a rule line that both builds use is
    // checked there once for each build; rows whose code differs in this build belong in the tests
    // above.
    compound16cases::check_this_build();
}

} // namespace compound_trad_tests
