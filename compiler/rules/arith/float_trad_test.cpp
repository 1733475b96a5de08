// The non-extended build's floating point: C fragments compiled through
// kvcc-traditional's selector, their code compared with the rules'
// sequences. Every operation is a call of a math-library routine with the
// left operand in __AARGB2 and the right one in __BARGB2.
#include "trad_testutil.h"

#include <string>

namespace float_trad_tests {

namespace {

const char *const kDecls = "float x, y; unsigned char g; float *fp; rom float *rp;\n";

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

void check(std::initializer_list<tradtest::Case> cases)
{
    tradtest::check(std::string(kDecls) + "void f(void) { auto float a, b; ", cases);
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

// Byte i of a float register: "__AARGB2 + 2".
std::string reg(const char *r, int i)
{
    return std::string(r) + (i == 0 ? "" : " + " + std::to_string(i));
}

// The frame slots of a (offset 0) and b (offset 4): read with a MOVLW per
// byte or with W stepped, walked through FSR2, or through FSR0 set to FSR2.
TEST(FloatTradRules, IncrementAndDecrementOnTheStack)
{
    const std::string step = "; " + kOneIntoB + "; ";
    std::string fsr0_read = mv("FSR2L", "FSR0L") + "; " + mv("FSR2L + 1", "FSR0L + 1");
    std::string lit_read, up_read, walk_read, up_write = "movlw 4", walk_write, down_write = "movlw 7", keep = "movlw 7";
    for (int i = 0; i < 4; i++) {
        fsr0_read += "; " + mv(i < 3 ? "POSTINC0" : "INDF0", reg("__AARGB2", i));
        lit_read += (i ? "; " : "") + std::string("movlw ") + std::to_string(4 + i) + "; " + mv("PLUSW2", reg("__AARGB2", i));
        up_read += (i ? "; incf WREG, 0, 0; " : "movlw 4; ") + mv("PLUSW2", reg("__AARGB2", i));
        up_write += (i ? "; incf WREG, 0, 0; " : "; ") + mv(reg("__AARGB2", i), "PLUSW2");
        const char *w = i == 0 ? "POSTINC2" : i == 1 ? "POSTDEC2" : "PLUSW2";
        const std::string pre = i == 2 ? "movlw 2; " : i == 3 ? "incf WREG, 0, 0; " : "";
        walk_read += (i ? "; " : "") + pre + mv(w, reg("__AARGB2", i));
        walk_write += (i ? "; " : "") + pre + mv(reg("__AARGB2", i), w);
        down_write += (i ? "; decf WREG, 0, 0; " : "; ") + mv(reg("__AARGB2", 3 - i), "PLUSW2");
        keep += (i ? "; decf WREG, 0, 0; " : "; ") + mv("PLUSW2", reg("x", 3 - i));
    }
    std::string fsr0_write;
    for (int i = 3; i >= 0; i--)
        fsr0_write += (i < 3 ? "; " : "") + mv(reg("__AARGB2", i), i ? "POSTDEC0" : "INDF0");
    check({
        {"a++;", fsr0_read + step + call("FPA32") + "; " + fsr0_write},
        {"b++;", lit_read + step + call("FPA32") + "; " + down_write},
        {"a--;", walk_read + step + call("FPS32") + "; " + walk_write},
        {"b--;", up_read + step + call("FPS32") + "; " + up_write},
        {"x = b++;", up_read + step + call("FPA32") + "; " + keep + "; " + up_write.substr(std::string("movlw 4; ").size())},
    });
}

// A left operand already in A (its code last), a right operand in a frame
// slot, slot 0 walked; the test against zero of a value in A.
TEST(FloatTradRules, StackOperandsAndTests)
{
    std::string walk_b, lit_b, to_x;
    for (int i = 0; i < 4; i++) {
        walk_b += (i ? "; " : "") + mv(i < 3 ? "POSTINC2" : "POSTDEC2", reg("__BARGB2", i));
        lit_b += (i ? "; " : "") + std::string("movlw ") + std::to_string(4 + i) + "; " + mv("PLUSW2", reg("__BARGB2", i));
        to_x += "; " + mv(reg("__AARGB2", i), reg("x", i));
    }
    walk_b += "; movf POSTDEC2, 1, 0; movf POSTDEC2, 1, 0";
    std::string walk_a = walk_b;
    for (size_t at; (at = walk_a.find("__BARGB2")) != std::string::npos;)
        walk_a.replace(at, 8, "__AARGB2");
    check({
        {"x = a * b;", walk_a + "; " + lit_b + "; " + call("FPM32") + to_x},
        {"x = y / a;", mv4("y", "__AARGB2") + "; " + walk_b + "; " + call("FPD32") + to_x},
        {"x = y / b;", mv4("y", "__AARGB2") + "; " + lit_b + "; " + call("FPD32") + to_x},
        {"if (x + y) g = 1;", mv4("y", "__BARGB2") + "; " + mv4("x", "__AARGB2") + "; " + call("FPA32") +
                                  "; clrf __BARGB2, 0; clrf __BARGB2 + 1, 0; clrf __BARGB2 + 2, 0; clrf __BARGB2 + 3, 0; " +
                                  call("TAEQB32") + "; xorlw 1; bz ___if_lbl00001; movlb high( g ); movlw 1; movwf g, 1; "
                                                    "___if_lbl00001:"},
    });
}

// Through FSR0: the prefix form leaves FSR0 below the float, the postfix
// value selects the destination's bank and walks FSR0 down and up again.
// In program memory the old value of a postfix -- waits on the software
// stack across the call.
TEST(FloatTradRules, IncrementAndDecrementThroughPointers)
{
    const std::string step = "; " + kOneIntoB + "; ";
    std::string read0, down_below, old_out, new_in, rom_read, push, pop, write;
    for (int i = 0; i < 4; i++) {
        read0 += "; " + mv(i < 3 ? "POSTINC0" : "INDF0", reg("__AARGB2", i));
        down_below += (i ? "; " : "") + mv(reg("__AARGB2", 3 - i), "POSTDEC0");
        old_out += (i ? "; " : "") + mv(i < 3 ? "POSTDEC0" : "INDF0", reg("x", 3 - i));
        new_in += (i ? "; " : "") + mv(reg("__AARGB2", i), i < 3 ? "POSTINC0" : "INDF0");
        rom_read += std::string(i < 3 ? "tblrdpostinc; " : "tblrd; ") + mv("TABLAT", reg("__AARGB2", i)) + "; " +
                    mv("TABLAT", reg("x", i)) + "; ";
        push += mv(reg("__AARGB2", i), "POSTINC1") + "; ";
        pop += "; movf POSTDEC1, 1, 0; " + mv("INDF1", reg("x", 3 - i));
        write += (i ? "; " : "") + mv(reg("__AARGB2", 3 - i), "TABLAT") + (i < 3 ? "; tblwtpostdec" : "; tblwt");
    }
    const std::string fsr0 = "movff fp; word2 FSR0L; movff fp + 1; word2 FSR0L + 1";
    check({
        {"y = ++*fp;", fsr0 + read0 + step + call("FPA32") + "; " + down_below + "; " + mv4("__AARGB2", "y")},
        {"x = (*fp)++;", fsr0 + "; movlb high( x )" + read0 + step + call("FPA32") + "; " + old_out + "; " + new_in},
        {"x = (*rp)--;", "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; " + rom_read + push + kOneIntoB + "; " +
                             mv("TBLPTRL", "POSTINC1") + "; " + mv("TBLPTRH", "POSTINC1") + "; " + mv("TBLPTRU", "POSTINC1") +
                             "; " + call("FPS32") + "; movf POSTDEC1, 1, 0; " + mv("INDF1", "TBLPTRU") +
                             "; movf POSTDEC1, 1, 0; " + mv("INDF1", "TBLPTRH") + "; movf POSTDEC1, 1, 0; " +
                             mv("INDF1", "TBLPTRL") + "; " + write + pop},
    });
}

} // namespace

} // namespace float_trad_tests
