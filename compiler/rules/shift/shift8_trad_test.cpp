// The non-extended build's byte shifts and complements of frame values,
// and its 16-bit shift-assign and complement on the stack: C fragments
// compiled through kvcc-traditional's selector, their code compared with
// the rules' sequences. Locals lie from frame offset 0 in declaration
// order (a at 0, b at 1, n at 2); the parameter c lies at offset -2.
#include "shift8_cases_testutil.h"
#include "trad_testutil.h"

namespace shift8_trad_tests {

namespace {

const char *const kDecls = "extern near unsigned char x, y, z; extern unsigned char *p; extern rom unsigned char *q;\n"
                           "extern near unsigned int ni; extern unsigned int bi;\n";

void check(std::initializer_list<tradtest::Case> cases)
{
    tradtest::check(std::string(kDecls) + "void f(unsigned char c) { auto unsigned char a, b, n; ", cases);
}

const char *const kFsr0 = "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; ";
const char *const kTblptr = "movff q; word2 TBLPTRL; movff q + 1; word2 TBLPTRL + 1; ";

// A value in W shifted by a frame count: the count tested first, a count
// of 0 skipping the loop; every loop runs the full count, so 8 or more
// gives 0. At slot 0 the count is copied to PRODL, elsewhere W counts and
// the value moves to PRODL.
TEST(Shift8TradRules, ValueInWByFrameCount)
{
    check({
        {"y = x << a;",
         "movf x, 0, 0; movf INDF2, 1, 0; bz 7; movff INDF2; word2 PRODL; rlncf WREG, 1, 0; andlw 254; "
         "decf PRODL, 1, 0; bnz -3; movwf y, 0"},
        {"y = x >> a;",
         "movf x, 0, 0; movf INDF2, 1, 0; bz 7; movff INDF2; word2 PRODL; rrncf WREG, 1, 0; andlw 127; "
         "decf PRODL, 1, 0; bnz -3; movwf y, 0"},
        {"y = (x + 1) << n;",
         "incf x, 0, 0; movwf PRODL, 0; movlw 2; movf PLUSW2, 0, 0; bz 5; bcf STATUS, 0, 0; rlcf PRODL, 1, 0; "
         "decf WREG, 1, 0; bnz -3; movf PRODL, 0, 0; movwf y, 0"},
        {"y = x << c;",
         "movf x, 0, 0; movwf PRODL, 0; movlw 254; movf PLUSW2, 0, 0; bz 5; bcf STATUS, 0, 0; rlcf PRODL, 1, 0; "
         "decf WREG, 1, 0; bnz -3; movf PRODL, 0, 0; movwf y, 0"},
    });
}

// A frame value shifted into W by a count held elsewhere: a math register
// or PRODL is counted down in place, a count behind FSR0 is copied to the
// free byte at FSR1 first (the original keeps its value), one in program
// memory is read into TABLAT. Slot 0 is INDF2; any other slot MOVLW and
// PLUSW2.
TEST(Shift8TradRules, FrameValueByCountElsewhere)
{
    const std::string lw = "; rlncf WREG, 1, 0; andlw 254; ";
    const std::string rw = "; rrncf WREG, 1, 0; andlw 127; ";
    check({
        {"y = a << (x * z);", "movf x, 0, 0; mulwf z, 0; movf INDF2, 0, 0; movf PRODL, 1, 0; bz 5" + lw +
                                  "decf PRODL, 1, 0; bnz -3; movwf y, 0"},
        {"y = n >> (x * z);", "movf x, 0, 0; mulwf z, 0; movlw 2; movf PLUSW2, 0, 0; movf PRODL, 1, 0; bz 5" + rw +
                                  "decf PRODL, 1, 0; bnz -3; movwf y, 0"},
        {"y = n << (x / z);",
         "movff z; word2 __BARGB0; movff x; word2 __AARGB0; call FXD0808U, 0; word2 FXD0808U; movlw 2; "
         "movf PLUSW2, 0, 0; movf __AARGB0, 1, 0; bz 5" + lw + "decf __AARGB0, 1, 0; bnz -3; movwf y, 0"},
        {"y = a >> (x / z);",
         "movff z; word2 __BARGB0; movff x; word2 __AARGB0; call FXD0808U, 0; word2 FXD0808U; "
         "movf INDF2, 0, 0; movf __AARGB0, 1, 0; bz 5" + rw + "decf __AARGB0, 1, 0; bnz -3; movwf y, 0"},
        {"y = a << *p;", kFsr0 + std::string("movf INDF2, 0, 0; movff INDF0; word2 INDF1; movf INDF1, 1, 0; bz 5") +
                             lw + "decf INDF1, 1, 0; bnz -3; movwf y, 0"},
        {"y = n >> *p;",
         kFsr0 + std::string("movlw 2; movf PLUSW2, 0, 0; movff INDF0; word2 INDF1; movf INDF1, 1, 0; bz 5") + rw +
             "decf INDF1, 1, 0; bnz -3; movwf y, 0"},
        {"y = c << *p;",
         kFsr0 + std::string("movlw 254; movf PLUSW2, 0, 0; movff INDF0; word2 INDF1; movf INDF1, 1, 0; bz 5") + lw +
             "decf INDF1, 1, 0; bnz -3; movwf y, 0"},
        {"y = a >> *q;", kTblptr + std::string("movf INDF2, 0, 0; tblrd; movf TABLAT, 1, 0; bz 5") + rw +
                             "decf TABLAT, 1, 0; bnz -3; movwf y, 0"},
        {"y = n << *q;", kTblptr + std::string("movlw 2; movf PLUSW2, 0, 0; tblrd; movf TABLAT, 1, 0; bz 5") + lw +
                             "decf TABLAT, 1, 0; bnz -3; movwf y, 0"},
    });
}

// By a constant into W, the frame byte unchanged: one rotate or swap of the
// byte, rotates of W, and the mask. Slot 0 is INDF2 (its shifts by 2 and 3
// go through W by the shared rules, numbered first at the same cost);
// other slots and parameters MOVLW their offset.
TEST(Shift8TradRules, FrameValueByConstantIntoW)
{
    check({
        {"y = a << 4;", "swapf INDF2, 0, 0; andlw 240; movwf y, 0"},
        {"y = n << 4;", "movlw 2; swapf PLUSW2, 0, 0; andlw 240; movwf y, 0"},
        {"y = a >> 1;", "rrncf INDF2, 0, 0; andlw 127; movwf y, 0"},
        {"y = n >> 1;", "movlw 2; rrncf PLUSW2, 0, 0; andlw 127; movwf y, 0"},
        {"y = a >> 4;", "swapf INDF2, 0, 0; andlw 15; movwf y, 0"},
        {"y = n >> 4;", "movlw 2; swapf PLUSW2, 0, 0; andlw 15; movwf y, 0"},
        {"y = n >> 2;", "movlw 2; rrncf PLUSW2, 0, 0; rrncf WREG, 0, 0; andlw 63; movwf y, 0"},
        {"y = n >> 3;", "movlw 2; rrncf PLUSW2, 0, 0; rrncf WREG, 0, 0; rrncf WREG, 0, 0; andlw 31; movwf y, 0"},
        {"y = c >> 3;", "movlw 254; rrncf PLUSW2, 0, 0; rrncf WREG, 0, 0; rrncf WREG, 0, 0; andlw 31; movwf y, 0"},
        {"y = n >> 7;", "movlw 2; rlncf PLUSW2, 0, 0; andlw 1; movwf y, 0"},
        {"y = a >> 7;", "rlncf INDF2, 0, 0; andlw 1; movwf y, 0"},
    });
    // Signedness changes nothing: right shifts fill with zeros.
    tradtest::check(std::string(kDecls) + "void f(void) { auto signed char s, t; ",
                    {{"y = t >> 1;", "movlw 1; rrncf PLUSW2, 0, 0; andlw 127; movwf y, 0"}});
}

// A structure member in the frame is a slot at the structure's offset plus
// the member's: the member at offset 0 is INDF2 without MOVLW for the
// rules that test the offset, any other member MOVLW of its offset.
TEST(Shift8TradRules, StructureMembersInTheFrame)
{
    tradtest::check(std::string(kDecls) + "void f(void) { auto struct { unsigned char a, b; } s; ",
                    {
                        {"y = s.a >> 7;", "rlncf INDF2, 0, 0; andlw 1; movwf y, 0"},
                        {"s.b >>= 3;", "movlw 1; swapf PLUSW2, 1, 0; rlncf PLUSW2, 1, 0; bcf PLUSW2, 7, 0; "
                                       "bcf PLUSW2, 6, 0; bcf PLUSW2, 5, 0"},
                    });
}

// Shift-assign of a frame byte by a constant: slot 0 in place; any other
// slot through PRODL (left by 2 by one multiply, right by 3 and 4 without
// PRODL's round trip). Counts of 8 or more clear the byte.
TEST(Shift8TradRules, FrameByteShiftAssignByConstant)
{
    const char *const via = "movlw 2; movff PLUSW2; word2 PRODL; ";
    const char *const back = "; movlw 2; movff PRODL; word2 PLUSW2";
    check({
        {"a <<= 1;", "bcf INDF2, 7, 0; rlncf INDF2, 1, 0"},
        {"a <<= 3;", "swapf INDF2, 0, 0; rrncf WREG, 1, 0; andlw 248; movwf INDF2, 0"},
        {"a >>= 3;", "swapf INDF2, 0, 0; rlncf WREG, 1, 0; andlw 31; movwf INDF2, 0"},
        {"a >>= 7;", "rlcf INDF2, 1, 0; clrf INDF2, 0; rlcf INDF2, 1, 0"},
        {"a <<= 9;", "clrf INDF2, 0"},
        {"n <<= 1;", via + std::string("bcf PRODL, 7, 0; rlncf PRODL, 1, 0") + back},
        {"n <<= 2;", "movlw 2; movf PLUSW2, 0, 0; mullw 4; movlw 2; movff PRODL; word2 PLUSW2"},
        {"n <<= 7;", via + std::string("rrcf PRODL, 1, 0; clrf PRODL, 0; rrcf PRODL, 1, 0") + back},
        {"n <<= 9;", via + std::string("clrf PRODL, 0") + back},
        {"n >>= 3;", "movlw 2; swapf PLUSW2, 1, 0; rlncf PLUSW2, 1, 0; bcf PLUSW2, 7, 0; bcf PLUSW2, 6, 0; "
                     "bcf PLUSW2, 5, 0"},
        {"n >>= 4;", "movlw 2; swapf PLUSW2, 0, 0; andlw 15; movwf PRODL, 0; movlw 2; movff PRODL; word2 PLUSW2"},
        {"n >>= 5;", via + std::string("swapf PRODL, 0, 0; rrncf WREG, 1, 0; andlw 7; movwf PRODL, 0") + back},
        {"n >>= 8;", via + std::string("clrf PRODL, 0") + back},
        // The assignment's value is the target slot itself.
        {"y = (n >>= 3);", "movlw 2; swapf PLUSW2, 1, 0; rlncf PLUSW2, 1, 0; bcf PLUSW2, 7, 0; bcf PLUSW2, 6, 0; "
                           "bcf PLUSW2, 5, 0; movlw 2; movf PLUSW2, 0, 0; movwf y, 0"},
        {"y = (n <<= 2);", "movlw 2; movf PLUSW2, 0, 0; mullw 4; movlw 2; movff PRODL; word2 PLUSW2; movlw 2; "
                           "movf PLUSW2, 0, 0; movwf y, 0"},
        {"c >>= 2;", "movlw 254; movff PLUSW2; word2 PRODL; bcf STATUS, 0, 0; rrcf PRODL, 1, 0; bcf STATUS, 0, 0; "
                     "rrcf PRODL, 1, 0; movlw 254; movff PRODL; word2 PLUSW2"},
    });
}

// Shift-assign by a run-time count: slot 0 in place by a count in W; a
// byte behind FSR0 or in program memory by a frame count. The loop tests
// the count itself and runs it down, so 8 or more clears the byte.
TEST(Shift8TradRules, ShiftAssignByRunTimeCount)
{
    const std::string loop_l = "movf WREG, 0, 0; bz 5; rlncf INDF0, 1, 0; bcf INDF0, 0, 0; decf WREG, 1, 0; bnz -3";
    const std::string loop_r = "movf WREG, 0, 0; bz 5; rrncf INDF0, 1, 0; bcf INDF0, 7, 0; decf WREG, 1, 0; bnz -3";
    const std::string rom_l =
        "tblrd; movf WREG, 0, 0; bz 5; rlncf TABLAT, 1, 0; bcf TABLAT, 0, 0; decf WREG, 1, 0; bnz -3; tblwt";
    const std::string rom_r =
        "tblrd; movf WREG, 0, 0; bz 5; rrncf TABLAT, 1, 0; bcf TABLAT, 7, 0; decf WREG, 1, 0; bnz -3; tblwt";
    check({
        {"a <<= x;", "movf x, 0, 0; movf WREG, 0, 0; bz 5; rlncf INDF2, 1, 0; bcf INDF2, 0, 0; decf WREG, 1, 0; bnz -3"},
        {"a >>= n;", "movlw 2; movf PLUSW2, 0, 0; movf WREG, 0, 0; bz 5; rrncf INDF2, 1, 0; bcf INDF2, 7, 0; "
                     "decf WREG, 1, 0; bnz -3"},
        {"*p <<= a;", kFsr0 + std::string("movf INDF2, 0, 0; ") + loop_l},
        {"*p <<= n;", kFsr0 + std::string("movlw 2; movf PLUSW2, 0, 0; ") + loop_l},
        {"*p >>= a;", kFsr0 + std::string("movf INDF2, 0, 0; ") + loop_r},
        {"*p >>= c;", kFsr0 + std::string("movlw 254; movf PLUSW2, 0, 0; ") + loop_r},
        {"*q <<= a;", kTblptr + std::string("movf INDF2, 0, 0; ") + rom_l},
        {"*q <<= n;", kTblptr + std::string("movlw 2; movf PLUSW2, 0, 0; ") + rom_l},
        {"*q >>= a;", kTblptr + std::string("movf INDF2, 0, 0; ") + rom_r},
        {"*q >>= n;", kTblptr + std::string("movlw 2; movf PLUSW2, 0, 0; ") + rom_r},
    });
}

// Complements of frame values: a byte into W (INDF2 at slot 0), a 16-bit
// value into a destination (one BANKSEL for banked RAM, after the
// address's code), or only its low byte.
TEST(Shift8TradRules, FrameComplement)
{
    check({
        {"y = ~a;", "comf INDF2, 0, 0; movwf y, 0"},
        {"y = ~n;", "movlw 2; comf PLUSW2, 0, 0; movwf y, 0"},
        {"y = ~c;", "movlw 254; comf PLUSW2, 0, 0; movwf y, 0"},
    });
    tradtest::check(std::string(kDecls) + "void f(void) { auto unsigned int i, j; ",
                    {
                        {"ni = ~j;", "movlw 2; comf PLUSW2, 0, 0; movwf ni, 0; movlw 3; comf PLUSW2, 0, 0; movwf ni + 1, 0"},
                        {"bi = ~j;", "movlb high( bi ); movlw 2; comf PLUSW2, 0, 0; movwf bi, 1; movlw 3; "
                                     "comf PLUSW2, 0, 0; movwf bi + 1, 1"},
                        {"y = ~j;", "movlw 2; comf PLUSW2, 0, 0; movwf y, 0"},
                        {"y = ~i;", "comf INDF2, 0, 0; movwf y, 0"},
                    });
}

// x <<= n of the 16-bit value at offset 0: one bit a pass, walked with
// POSTINC2 and POSTDEC2 so that FSR2 ends where it started; W counts.
TEST(Shift8TradRules, SixteenBitShiftAssignAtOffsetZero)
{
    const std::string loop = "bz 6; bcf STATUS, 0, 0; rlcf POSTINC2, 1, 0; rlcf POSTDEC2, 1, 0; decf WREG, 1, 0; bnz -4";
    tradtest::check(std::string(kDecls) + "void f(unsigned char c) { auto unsigned int i; auto unsigned char n; ",
                    {
                        {"i <<= x;", "movf x, 0, 0; " + loop},
                        {"i <<= n;", "movlw 2; movf PLUSW2, 0, 0; " + loop},
                        {"i <<= c;", "movlw 254; movf PLUSW2, 0, 0; " + loop},
                    });
}

} // namespace

// The rows both builds select by the same rule lines (value and count
// both in W among them: the count's temporary in access RAM here).
TEST(Shift8TradRules, BothBuilds)
{
    shift8cases::check_this_build();
}

} // namespace shift8_trad_tests
