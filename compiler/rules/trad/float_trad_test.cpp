// The non-extended build's floating point: C fragments compiled through
// kvcc-traditional's selector, their code compared with the rules'
// sequences. Every operation is a call of a math-library routine with the
// left operand in __AARGB2 and the right one in __BARGB2.
#include "trad_testutil.h"

#include <string>

namespace {

const char *const kDecls = "float x, y; unsigned char g; float *fp; rom float *rp;\n";

std::string code_of(const std::string &stmts)
{
    return tradtest::body(std::string(kDecls) + "void f(void) { auto float a, b; " + stmts + " }");
}

// MOVFF of the four bytes of one float to another: "x" to "__AARGB2".
std::string mv4(const std::string &from, const std::string &to)
{
    std::string out;
    for (int i = 0; i < 4; i++) {
        const std::string k = i == 0 ? "" : " + " + std::to_string(i);
        out += (i ? "; " : "") + std::string("movff ") + from + k + "; word2 " + to + k;
    }
    return out;
}

std::string mv(const std::string &from, const std::string &to)
{
    return "movff " + from + "; word2 " + to;
}

std::string call(const std::string &routine)
{
    return "call " + routine + ", 0; word2 " + routine;
}

const std::string kOneIntoB = "clrf __BARGB2, 0; clrf __BARGB2 + 1, 0; movlw 128; movwf __BARGB2 + 2, 0; movlw 63; "
                              "movwf __BARGB2 + 3, 0";

struct Case {
    const char *stmts;
    std::string code;
};

void check(std::initializer_list<Case> cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(code_of(c.stmts), c.code) << c.stmts;
}

// A comparison's routine answers in W, XORLW 1 turns it into the zero
// flag; the right operand's code (into B) comes first.
TEST(FloatTradRules, ComparisonsAndTests)
{
    const std::string operands = mv4("y", "__BARGB2") + "; " + mv4("x", "__AARGB2") + "; ";
    const std::string then = "; xorlw 1; bnz ___if_lbl00001; movlb high( g ); movlw 1; movwf g, 1; ___if_lbl00001:";
    check({
        {"if (x < y) g = 1;", operands + call("TALTB32") + then},
        {"if (x > y) g = 1;", operands + call("TAGTB32") + then},
        {"if (x == y) g = 1;", operands + call("TAEQB32") + then},
        {"if (x) g = 1;", "clrf __BARGB2, 0; clrf __BARGB2 + 1, 0; clrf __BARGB2 + 2, 0; clrf __BARGB2 + 3, 0; " +
                              mv4("x", "__AARGB2") + "; " + call("TAEQB32") +
                              "; xorlw 1; bz ___if_lbl00001; movlb high( g ); movlw 1; movwf g, 1; ___if_lbl00001:"},
    });
}

// Constants go into B byte by byte: CLRF for 0x00, SETF for 0xFF, else
// MOVLW and MOVWF.
TEST(FloatTradRules, CompoundAssignment)
{
    const std::string var = mv4("y", "__BARGB2") + "; " + mv4("x", "__AARGB2") + "; ";
    const std::string back = "; " + mv4("__AARGB2", "x");
    check({
        {"x += y;", var + call("FPA32") + back},
        {"x -= y;", var + call("FPS32") + back},
        {"x *= y;", var + call("FPM32") + back},
        {"x /= y;", var + call("FPD32") + back},
        {"x += 1.0;", kOneIntoB + "; " + mv4("x", "__AARGB2") + "; " + call("FPA32") + back},
        {"x -= 2.0;", "clrf __BARGB2, 0; clrf __BARGB2 + 1, 0; clrf __BARGB2 + 2, 0; movlw 64; movwf __BARGB2 + 3, 0; " +
                          mv4("x", "__AARGB2") + "; " + call("FPS32") + back},
        {"x *= 1.99999988079071044921875;", "setf __BARGB2, 0; setf __BARGB2 + 1, 0; setf __BARGB2 + 2, 0; movlw 63; "
                                            "movwf __BARGB2 + 3, 0; " + mv4("x", "__AARGB2") + "; " + call("FPM32") + back},
    });
}

// A target at FSR0 is read up to byte 3 and written back down to byte 0;
// one in program memory keeps TBLPTR on the software stack across the
// call, the multiplication too.
TEST(FloatTradRules, CompoundAssignmentThroughPointers)
{
    const std::string fsr0 = "movff fp; word2 FSR0L; movff fp + 1; word2 FSR0L + 1; ";
    const std::string read0 = mv("POSTINC0", "__AARGB2") + "; " + mv("POSTINC0", "__AARGB2 + 1") + "; " +
                              mv("POSTINC0", "__AARGB2 + 2") + "; " + mv("INDF0", "__AARGB2 + 3");
    const std::string write0 = mv("__AARGB2 + 3", "POSTDEC0") + "; " + mv("__AARGB2 + 2", "POSTDEC0") + "; " +
                               mv("__AARGB2 + 1", "POSTDEC0") + "; " + mv("__AARGB2", "INDF0");
    const std::string tblptr = "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; ";
    auto read = [](int i) {
        const std::string k = i == 0 ? "" : " + " + std::to_string(i);
        return std::string(i < 3 ? "tblrdpostinc; " : "tblrd; ") + mv("TABLAT", "__AARGB2" + k);
    };
    const std::string save = mv("TBLPTRL", "POSTINC1") + "; " + mv("TBLPTRH", "POSTINC1") + "; " + mv("TBLPTRU", "POSTINC1");
    const std::string restore = "movf POSTDEC1, 1, 0; " + mv("POSTDEC1", "TBLPTRU") + "; " + mv("POSTDEC1", "TBLPTRH") +
                                "; " + mv("INDF1", "TBLPTRL");
    const std::string write = mv("__AARGB2 + 3", "TABLAT") + "; tblwtpostdec; " + mv("__AARGB2 + 2", "TABLAT") +
                              "; tblwtpostdec; " + mv("__AARGB2 + 1", "TABLAT") + "; tblwtpostdec; " +
                              mv("__AARGB2", "TABLAT") + "; tblwt";
    auto with_y = [&](int i) {
        const std::string k = i == 0 ? "" : " + " + std::to_string(i);
        return read(i) + "; " + mv("y" + k, "__BARGB2" + k);
    };
    check({
        {"*fp += y;", fsr0 + read0 + "; " + mv4("y", "__BARGB2") + "; " + call("FPA32") + "; " + write0},
        {"*fp /= y;", fsr0 + read0 + "; " + mv4("y", "__BARGB2") + "; " + call("FPD32") + "; " + write0},
        // 1.0: W keeps 0x00 for byte 1.
        {"*rp += 1.0;", tblptr + "movlw 0; movwf __BARGB2, 0; " + read(0) + "; movwf __BARGB2 + 1, 0; " + read(1) +
                            "; movlw 128; movwf __BARGB2 + 2, 0; " + read(2) + "; movlw 63; movwf __BARGB2 + 3, 0; " +
                            read(3) + "; " + save + "; " + call("FPA32") + "; " + restore + "; " + write},
        {"*rp *= 0.0;", tblptr + "movlw 0; movwf __BARGB2, 0; " + read(0) + "; movwf __BARGB2 + 1, 0; " + read(1) +
                            "; movwf __BARGB2 + 2, 0; " + read(2) + "; movwf __BARGB2 + 3, 0; " + read(3) + "; " + save +
                            "; " + call("FPM32") + "; " + restore + "; " + write},
        {"*rp /= 4.0;", tblptr + "movlw 0; movwf __BARGB2, 0; movwf __BARGB2 + 1, 0; movlw 128; movwf __BARGB2 + 2, 0; "
                                 "movlw 64; movwf __BARGB2 + 3, 0; " + read(0) + "; " + read(1) + "; " + read(2) + "; " +
                                 read(3) + "; " + save + "; " + call("FPD32") + "; " + restore + "; " + write},
        {"*rp -= y;", tblptr + with_y(0) + "; " + with_y(1) + "; " + with_y(2) + "; " + with_y(3) + "; " + save + "; " +
                          call("FPS32") + "; " + restore + "; " + write},
        {"*rp /= y;", tblptr + read(0) + "; " + read(1) + "; " + read(2) + "; " + read(3) + "; " + mv4("y", "__BARGB2") +
                          "; " + save + "; " + call("FPD32") + "; " + restore + "; " + write},
    });
}

// ++ and -- add or subtract 1.0 in the math registers; a postfix value is
// the old bytes, copied out before the new ones go back.
TEST(FloatTradRules, IncrementAndDecrement)
{
    const std::string step = "; " + kOneIntoB + "; ";
    check({
        {"x++;", mv4("x", "__AARGB2") + step + call("FPA32") + "; " + mv4("__AARGB2", "x")},
        {"x--;", mv4("x", "__AARGB2") + step + call("FPS32") + "; " + mv4("__AARGB2", "x")},
        {"y = x++;", mv4("x", "__AARGB2") + step + call("FPA32") + "; " + mv4("x", "y") + "; " + mv4("__AARGB2", "x")},
        {"y = x--;", mv4("x", "__AARGB2") + step + call("FPS32") + "; " + mv4("x", "y") + "; " + mv4("__AARGB2", "x")},
    });
}

} // namespace
