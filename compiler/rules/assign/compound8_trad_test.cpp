// The non-extended build's byte compound assignments: C fragments compiled
// through kvcc-traditional's selector, their code compared with the rules'
// sequences. Locals are auto: a in frame slot 0, b in slot 1, s a struct
// of one-bit fields in slot 2.
#include "trad_testutil.h"

namespace compound8_trad_tests {

namespace {

const char *const kDecls =
    "unsigned char g;\n"
    "#pragma udata access acs\n"
    "near unsigned char n;\n"
    "#pragma udata\n"
    "unsigned char *p;\n"
    "rom unsigned char *q;\n"
    "signed char sg;\n"
    "struct bits { unsigned x : 1; unsigned y : 1; };\n";

void check(std::initializer_list<tradtest::Case> cases)
{
    tradtest::check(std::string(kDecls) + "void f(void) { auto volatile unsigned char a, b; auto volatile struct bits s; "
                                          "auto volatile signed char c; ",
                    cases);
}

// The slot's old value goes to INDF1 before W is loaded, so a slot
// combined with itself reads its old value; an FSR0 or TBLPTR target's
// pointer load comes after the right operand's code.
TEST(Compound8TradRules, ComputedRightOperand)
{
    const std::string to_scratch = "movlw 1; movff PLUSW2; word2 INDF1; ";
    const std::string back = "; movlw 1; movff INDF1; word2 PLUSW2";
    const std::string fsr0 = "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; ";
    const std::string tblptr = "movff q; word2 TBLPTRL; movff q + 1; word2 TBLPTRL + 1; ";
    check({
        {"b ^= b;", to_scratch + "movlw 1; movf PLUSW2, 0, 0; xorwf INDF1, 1, 0" + back},
        {"b -= b;", to_scratch + "movlw 1; movf PLUSW2, 0, 0; subwf INDF1, 1, 0" + back},
        {"b += g;", to_scratch + "movlb high( g ); movf g, 0, 1; addwf INDF1, 1, 0" + back},
        {"b -= n;", to_scratch + "movf n, 0, 0; subwf INDF1, 1, 0" + back},
        {"b &= a;", to_scratch + "movf INDF2, 0, 0; andwf INDF1, 1, 0" + back},
        {"b -= *p;", fsr0 + to_scratch + "movf INDF0, 0, 0; subwf INDF1, 1, 0" + back},
        {"b += *q;", tblptr + to_scratch + "tblrd; movf TABLAT, 0, 0; addwf INDF1, 1, 0" + back},
        {"a |= n;", "movf n, 0, 0; iorwf INDF2, 1, 0"},
        {"a -= n;", "movf n, 0, 0; subwf INDF2, 1, 0"},
        {"*p += b;", fsr0 + "movlw 1; movf PLUSW2, 0, 0; addwf INDF0, 1, 0"},
        {"*p -= a;", fsr0 + "movf INDF2, 0, 0; subwf INDF0, 1, 0"},
        {"*q -= b;", tblptr + "movlw 1; movf PLUSW2, 0, 0; tblrd; subwf TABLAT, 1, 0; tblwt"},
        {"*q ^= a;", tblptr + "movf INDF2, 0, 0; tblrd; xorwf TABLAT, 1, 0; tblwt"},
    });
}

// One instruction or none for the constants that need no more; -= 0xFF
// increments; &= and |= on slot k clear or set bit by bit after one MOVLW.
TEST(Compound8TradRules, Constants)
{
    check({
        {"a -= 1;", "decf INDF2, 1, 0"},
        {"a -= 0xFF;", "incf INDF2, 1, 0"},
        {"b -= 1;", "movlw 1; decf PLUSW2, 1, 0"},
        {"b -= 0xFF;", "movlw 1; incf PLUSW2, 1, 0"},
        {"b -= 0;", ""},
        {"b += 0;", ""},
        {"b ^= 0;", ""},
        {"b |= 0;", "movlw 1"},
        {"b &= 0xF0;", "movlw 1; bcf PLUSW2, 0, 0; bcf PLUSW2, 1, 0; bcf PLUSW2, 2, 0; bcf PLUSW2, 3, 0"},
        {"b |= 0x81;", "movlw 1; bsf PLUSW2, 0, 0; bsf PLUSW2, 7, 0"},
        {"b |= 0x80;", "movlw 1; bsf PLUSW2, 7, 0"},
        {"b ^= 0x40;", "movlw 1; btg PLUSW2, 6, 0"},
        {"b += 1;", "movlw 1; incf PLUSW2, 1, 0"},
        {"b += 0xFF;", "movlw 1; decf PLUSW2, 1, 0"},
        {"b ^= 0xFF;", "movlw 1; comf PLUSW2, 1, 0"},
        {"a |= 0x80;", "bsf INDF2, 7, 0"},
        {"a ^= 1;", "btg INDF2, 0, 0"},
        {"a ^= 0xFF;", "comf INDF2, 1, 0"},
        {"a += 1;", "incf INDF2, 1, 0"},
        {"a += 0xFF;", "decf INDF2, 1, 0"},
        // The bit loops cost nothing for a constant that is not a power of
        // two, so they win on slot 0 as well.
        {"a &= 0x7F;", "movlw 0; bcf PLUSW2, 7, 0"},
        {"a |= 0xFF;", "movlw 0; bsf PLUSW2, 0, 0; bsf PLUSW2, 1, 0; bsf PLUSW2, 2, 0; bsf PLUSW2, 3, 0; bsf PLUSW2, 4, 0; "
                       "bsf PLUSW2, 5, 0; bsf PLUSW2, 6, 0; bsf PLUSW2, 7, 0"},
    });
}

// *= keeps the product's low byte, the same for both signs; a power of
// two (or its negation) is a shift in place, slot k's through INDF1.
TEST(Compound8TradRules, Multiplication)
{
    const std::string to_scratch = "movlw 1; movff PLUSW2; word2 INDF1; ";
    const std::string back = "; movlw 1; movff INDF1; word2 PLUSW2";
    const std::string product_back = "; movlw 1; movff PRODL; word2 PLUSW2";
    check({
        {"b *= b;", to_scratch + "movlw 1; movf PLUSW2, 0, 0; mulwf INDF1, 0" + product_back},
        {"b *= g;", to_scratch + "movlb high( g ); movf g, 0, 1; mulwf INDF1, 0" + product_back},
        {"c *= sg;", "movlw 3; movff PLUSW2; word2 INDF1; movlb high( sg ); movf sg, 0, 1; mulwf INDF1, 0; movlw 3; "
                     "movff PRODL; word2 PLUSW2"},
        {"a *= n;", "movf n, 0, 0; mulwf INDF2, 0; movff PRODL; word2 INDF2"},
        {"*p *= b;", "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movlw 1; movf PLUSW2, 0, 0; mulwf INDF0, 0; "
                     "movff PRODL; word2 INDF0"},
        {"*q *= a;", "movff q; word2 TBLPTRL; movff q + 1; word2 TBLPTRL + 1; movf INDF2, 0, 0; tblrd; mulwf TABLAT, 0; "
                     "movff PRODL; word2 TABLAT; tblwt"},
        {"a *= 0xFF;", "negf INDF2, 0"},
        {"b *= 0xFF;", to_scratch + "negf INDF1, 0" + back},
        {"b *= 2;", to_scratch + "bcf INDF1, 7, 0; rlncf INDF1, 1, 0" + back},
        {"b *= 4;", to_scratch + "movlw 4; mulwf INDF1, 0; movff PRODL; word2 INDF1" + back},
        {"b *= 0x80;", to_scratch + "rrcf INDF1, 1, 0; clrf INDF1, 0; rrcf INDF1, 1, 0" + back},
        {"b *= 0xFE;", to_scratch + "negf INDF1, 0; bcf INDF1, 7, 0; rlncf INDF1, 1, 0" + back},
        {"c *= -2;", "movlw 3; movff PLUSW2; word2 INDF1; negf INDF1, 0; bcf INDF1, 7, 0; rlncf INDF1, 1, 0; movlw 3; "
                     "movff INDF1; word2 PLUSW2"},
        {"a *= 0x10;", "swapf INDF2, 0, 0; andlw 240; movwf INDF2, 0"},
    });
}

// A value used: the new byte is in the target (and W or PRODL) and goes
// on from there.
TEST(Compound8TradRules, ValueUsed)
{
    check({
        {"g = (a += n);", "movf n, 0, 0; addwf INDF2, 1, 0; movff INDF2; word2 g"},
        {"g = (a -= n);", "movf n, 0, 0; subwf INDF2, 1, 0; movff INDF2; word2 g"},
        {"g = (a &= 0);", "clrf INDF2, 0; movff INDF2; word2 g"},
        {"g = (a *= n);", "movf n, 0, 0; mulwf INDF2, 0; movff PRODL; word2 INDF2; movff PRODL; word2 g"},
        {"g = (b *= n);", "movlw 1; movff PLUSW2; word2 INDF1; movf n, 0, 0; mulwf INDF1, 0; movlw 1; movff PRODL; "
                          "word2 PLUSW2; movff PRODL; word2 g"},
        {"g = (*p -= b);", "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movlw 1; movf PLUSW2, 0, 0; "
                           "subwf INDF0, 1, 0; movff INDF0; word2 g"},
        {"g = (*q -= a);", "movff q; word2 TBLPTRL; movff q + 1; word2 TBLPTRL + 1; movf INDF2, 0, 0; tblrd; "
                           "subwf TABLAT, 1, 0; tblwt; movff TABLAT; word2 g"},
    });
}

} // namespace

} // namespace compound8_trad_tests
