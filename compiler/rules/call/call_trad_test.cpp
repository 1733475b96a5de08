// Calls, frame arguments and returns of the non-extended build compiled
// from C: arguments pushed through POSTINC1 from the caller's frame, the
// argument frame dropped after the call, 3- and 4-byte results in the math
// registers and aggregates in the caller's argument area.
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"
#include "trad_testutil.h"

namespace call_trad_tests {

namespace {

// The parameter lists set the size of each argument frame, and the sizes are chosen around the
// forms under test: v4 pushes 4 bytes and v5 pushes 5, s8 returns more than it takes and s6 less.
// `near` on nqp applies to the pointer itself and puts it in access RAM.
const char kDecls[] =
    "void g(char *); void v1(unsigned char); void v2(unsigned int); void v3(unsigned short long);\n"
    "void v4(unsigned long); void v5(unsigned char, unsigned long); void v0(void);\n"
    "unsigned short long l0(void); unsigned long q0(void); unsigned long q2(unsigned int);\n"
    "extern near unsigned short long gl; extern near unsigned long gq; extern near unsigned char b;\n"
    "struct S8 { unsigned char a[8]; }; struct S8 s8(unsigned int);\n"
    "struct S6 { unsigned char a[6]; }; struct S6 s6(unsigned long, unsigned long);\n"
    "extern struct S6 gs6; unsigned long (*qp)(void); far unsigned short long (*flp)(void);\n"
    "extern near unsigned long (*near nqp)(void);\n";

const rulestest::Bodies check{kDecls};

// Whole functions after the declarations: f's code.
void checkFunctions(std::initializer_list<rulestest::Case> cases)
{
    // A full comparison, so an extra or reordered instruction in f fails the case; code that can
    // only be found within a longer text is searched for separately below.
    for (const rulestest::Case &c : cases)
        EXPECT_EQ(rulestest::body(std::string(kDecls) + c.body), c.code) << c.what << ": " << c.body;
}

// Two single-byte pops. Destination bit 1 writes each byte back to memory, so W, which may hold a
// byte result, is left alone.
const std::string kPop2 = "movf POSTDEC1, 1, 0; movf POSTDEC1, 1, 0";

// Without MOVSF a slot is read through INDF2 at offset 0 or through PLUSW2 with the offset in W.
// Wider values at offset 0 are walked: the last read uses POSTDEC2, which balances a 2-byte walk,
// and three bytes need one more step down.
TEST(TradCallRules, FrameArguments)
{
    // For slot 5 the low byte's addition sets the carry that ADDWFC adds to FSR2H. The
    // instructions between the two change no flags, so their order matters only in that nothing
    // that alters the carry may come in between. Slot 0 needs no addition, so FSR2 is pushed as it
    // is.
    check({
        {"the address of slot 5", "auto char buf[5], c; g(&c);",
         "movf FSR2L, 0, 0; addlw 5; movwf POSTINC1, 0; movlw 0; addwfc FSR2H, 0, 0; movwf POSTINC1, 0; "
         "call g, 0; word2 g; " + kPop2},
        {"the address of slot 0", "auto char c; g(&c);",
         "movff FSR2L; word2 POSTINC1; movff FSR2H; word2 POSTINC1; call g, 0; word2 g; " + kPop2},
        {"a byte at slot 1", "auto char c, d; v1(d);",
         "movlw 1; movff PLUSW2; word2 POSTINC1; call v1, 0; word2 v1; movf POSTDEC1, 1, 0"},
        {"a byte at slot 0", "auto char c; v1(c);",
         "movff INDF2; word2 POSTINC1; call v1, 0; word2 v1; movf POSTDEC1, 1, 0"},
        {"a word at slot 1", "auto char c; auto unsigned int i; v2(i);",
         "movlw 1; movff PLUSW2; word2 POSTINC1; movlw 2; movff PLUSW2; word2 POSTINC1; call v2, 0; word2 v2; " +
             kPop2},
        {"a word at slot 0: walked, FSR2 restored", "auto unsigned int i; v2(i);",
         "movff POSTINC2; word2 POSTINC1; movff POSTDEC2; word2 POSTINC1; call v2, 0; word2 v2; " + kPop2},
        {"an unsigned byte at slot 1 widened", "auto unsigned char c, d; v2(d);",
         "movlw 1; movff PLUSW2; word2 POSTINC1; clrf POSTINC1, 0; call v2, 0; word2 v2; " + kPop2},
        {"an unsigned byte at slot 0 widened", "auto unsigned char c; v2(c);",
         "movff INDF2; word2 POSTINC1; clrf POSTINC1, 0; call v2, 0; word2 v2; " + kPop2},
        {"three bytes at slot 1", "auto char c; auto unsigned short long l; v3(l);",
         "movlw 1; movff PLUSW2; word2 POSTINC1; movlw 2; movff PLUSW2; word2 POSTINC1; movlw 3; movff PLUSW2; "
         "word2 POSTINC1; call v3, 0; word2 v3; movf POSTDEC1, 1, 0; " + kPop2},
        {"three bytes at slot 0: walked, FSR2 restored", "auto unsigned short long l; v3(l);",
         "movff POSTINC2; word2 POSTINC1; movff POSTINC2; word2 POSTINC1; movff POSTDEC2; word2 POSTINC1; "
         "movf POSTDEC2, 1, 0; call v3, 0; word2 v3; movf POSTDEC1, 1, 0; " + kPop2},
    });
}

TEST(TradCallRules, ArgumentFrameDropped)
{
    // Four bytes still go by single pops, which leave W alone. From five on the count is loaded
    // into W, so W is first kept in a temporary and then loaded back, even after a call without a
    // result. Only FSR1L is written here, as the stack lies within one bank.
    check({
        {"no arguments: nothing dropped", "v0();", "call v0, 0; word2 v0"},
        {"four bytes: four single pops", "v4(0);",
         "clrf POSTINC1, 0; clrf POSTINC1, 0; clrf POSTINC1, 0; clrf POSTINC1, 0; call v4, 0; word2 v4; " + kPop2 +
             "; " + kPop2},
        {"five bytes: subtracted, W kept in a temporary", "v5(1, 2);",
         "movlw 2; movwf POSTINC1, 0; clrf POSTINC1, 0; clrf POSTINC1, 0; clrf POSTINC1, 0; movlw 1; "
         "movwf POSTINC1, 0; call v5, 0; word2 v5; movwf __tmp_0, 0; movlw 5; subwf FSR1L, 1, 0; "
         "movf __tmp_0, 0, 0"},
    });
    // A clear carry after the subtraction means a borrow. Then FSR1L is zeroed and one POSTDEC1
    // takes FSR1 into the bank below, before the new low byte is written from W. From 0x302,
    // dropping 5 gives W = 0xFD, and FSR1 goes 0x300, 0x2FF, 0x2FD.
    check({
        {"five bytes, multi-bank stack: the borrow reaches FSR1H", "v5(1, 2);",
         "movlw 2; movwf POSTINC1, 0; clrf POSTINC1, 0; clrf POSTINC1, 0; clrf POSTINC1, 0; movlw 1; "
         "movwf POSTINC1, 0; call v5, 0; word2 v5; movwf __tmp_0, 0; movlw 5; subwf FSR1L, 0, 0; bc 3; "
         "clrf FSR1L, 0; movf POSTDEC1, 1, 0; movwf FSR1L, 0; movf __tmp_0, 0, 0"},
    }, tradtest::multi_bank_stack);
}

// The pops between the call and the copy touch neither __AARGB2 nor __AARGB3, so the result can be
// read after the argument frame is gone.
TEST(TradCallRules, ResultsInTheMathRegisters)
{
    const std::string to_gq = "movff __AARGB3; word2 gq; movff __AARGB3 + 1; word2 gq + 1; movff __AARGB3 + 2; "
                              "word2 gq + 2; movff __AARGB3 + 3; word2 gq + 3";
    // CALLW belongs to the extended instruction set, so here a jump is made by writing PCL, and
    // the rcall supplies the return address. PCLATH and PCLATU must be filled before that write,
    // because it loads them into the program counter.
    check({
        {"24 bits from __AARGB2", "gl = l0();",
         "call l0, 0; word2 l0; movff __AARGB2; word2 gl; movff __AARGB2 + 1; word2 gl + 1; movff __AARGB2 + 2; "
         "word2 gl + 2"},
        {"32 bits from __AARGB3, read after the frame is dropped", "gq = q2(5);",
         "movlw 5; movwf POSTINC1, 0; clrf POSTINC1, 0; call q2, 0; word2 q2; " + kPop2 + "; " + to_gq},
        {"through a 2-byte banked pointer", "gq = qp();",
         "bra 6; movff qp + 1; word2 PCLATH; movlb high( qp ); movf qp, 0, 1; movwf PCL, 0; rcall -6; " + to_gq},
        {"through a 2-byte access pointer: no BANKSEL", "gq = nqp();",
         "bra 5; movff nqp + 1; word2 PCLATH; movf nqp, 0, 0; movwf PCL, 0; rcall -5; " + to_gq},
        {"through a 3-byte banked pointer", "gl = flp();",
         "bra 8; movff flp + 2; word2 PCLATU; movff flp + 1; word2 PCLATH; movlb high( flp ); movf flp, 0, 1; "
         "movwf PCL, 0; rcall -8; movff __AARGB2; word2 gl; movff __AARGB2 + 1; word2 gl + 1; "
         "movff __AARGB2 + 2; word2 gl + 2"},
    });
}

// The result is copied out through FSR0 before the region is dropped, and the member is read from
// the temporary afterwards.
TEST(TradCallRules, MembersOfReturnedAggregates)
{
    std::string copy8, copy6;
    // Byte 0 is printed without an offset, so only the later bytes get a " + i".
    for (int i = 0; i < 8; i++)
        copy8 += "; movff POSTINC0; word2 __tmp_0" + (i ? " + " + std::to_string(i) : std::string());
    for (int i = 0; i < 6; i++)
        copy6 += "; movff POSTINC0; word2 __tmp_0" + (i ? " + " + std::to_string(i) : std::string());
    // The region is the larger of the two sizes: 8 result bytes over 2 argument bytes reserve 6,
    // while 8 argument bytes already cover a 6-byte result. W is kept in a byte of its own just
    // behind the aggregate's copy, at __tmp_0 + 8 or + 6, so that the copied value stays whole.
    check({
        {"8 result bytes, 2 argument bytes: 6 reserved, 8 dropped", "b = s8(1).a[7];",
         "movlw 6; addwf FSR1L, 1, 0; movlw 1; movwf POSTINC1, 0; clrf POSTINC1, 0; call s8, 0; word2 s8" +
             copy8 + "; movwf __tmp_0 + 8, 0; movlw 8; subwf FSR1L, 1, 0; movf __tmp_0 + 8, 0, 0; "
                     "movff __tmp_0 + 7; word2 b"},
        {"6 result bytes, 8 argument bytes: nothing reserved, 8 dropped", "b = s6(1, 2).a[3];",
         "movlw 2; movwf POSTINC1, 0; clrf POSTINC1, 0; clrf POSTINC1, 0; clrf POSTINC1, 0; movlw 1; "
         "movwf POSTINC1, 0; clrf POSTINC1, 0; clrf POSTINC1, 0; clrf POSTINC1, 0; call s6, 0; word2 s6" +
             copy6 + "; movwf __tmp_0 + 6, 0; movlw 8; subwf FSR1L, 1, 0; movf __tmp_0 + 6, 0, 0; "
                     "movff __tmp_0 + 3; word2 b"},
    });
}

TEST(TradReturnRules, WideValues)
{
    // In the walked case three POSTINC2 reads and one POSTDEC2 leave FSR2 two bytes too high, and
    // the two movf instructions before the branch bring it back.
    checkFunctions({
        {"24-bit 0xFF01: MOVLW, SETF, CLRF", "unsigned short long f(void) { return 0xFF01; }",
         "movlw 1; movwf __AARGB2, 0; setf __AARGB2 + 1, 0; clrf __AARGB2 + 2, 0; bra ___return_lbl00000"},
        {"32-bit 0: four CLRF", "unsigned long f(void) { return 0; }",
         "clrf __AARGB3, 0; clrf __AARGB3 + 1, 0; clrf __AARGB3 + 2, 0; clrf __AARGB3 + 3, 0; "
         "bra ___return_lbl00000"},
        {"a call's result is already in place", "unsigned long f(void) { return q0(); }",
         "call q0, 0; word2 q0; bra ___return_lbl00000"},
        {"24 bits likewise", "unsigned short long f(void) { return l0(); }",
         "call l0, 0; word2 l0; bra ___return_lbl00000"},
        {"slot 0 walked into __AARGB3, FSR2 restored",
         "unsigned long f(void) { auto unsigned long x; x = gq; return x; }",
         "movff gq; word2 INDF2; movlw 1; movff gq + 1; word2 PLUSW2; movlw 2; movff gq + 2; word2 PLUSW2; "
         "movlw 3; movff gq + 3; word2 PLUSW2; movff POSTINC2; word2 __AARGB3; movff POSTINC2; "
         "word2 __AARGB3 + 1; movff POSTINC2; word2 __AARGB3 + 2; movff POSTDEC2; word2 __AARGB3 + 3; "
         "movf POSTDEC2, 1, 0; movf POSTDEC2, 1, 0; bra ___return_lbl00000"},
    });
}

TEST(TradReturnRules, Aggregates)
{
    const std::string copy = "movff gs6 + 5; word2 POSTDEC0; movff gs6 + 4; word2 POSTDEC0; movff gs6 + 3; "
                             "word2 POSTDEC0; movff gs6 + 2; word2 POSTDEC0; movff gs6 + 1; word2 POSTDEC0; "
                             "movff gs6; word2 INDF0; bra ___return_lbl00000";
    const std::string to_fsr0 = "movff FSR2L; word2 FSR0L; movff FSR2H; word2 FSR0H; ";
    // The read serves only to move FSR0 down by one. It overwrites W, which holds nothing needed
    // here, as the value is copied by MOVFF.
    const std::string step = "movf POSTDEC0, 0, 0; ";
    // One step passes the saved frame pointer's single byte and the other reaches the highest byte
    // of the caller's region. The six bytes then fill FSR2 - 2 down to FSR2 - 7, and INDF0 leaves
    // FSR0 on the first.
    checkFunctions({
        {"FSR0 two bytes below FSR2, highest byte first", "struct S6 f(void) { return gs6; }",
         to_fsr0 + step + step + copy},
    });
    // The multi-bank frame saves FSR2H too: the return's code is found in
    // the whole function.
    const std::string all =
        rulestest::body(std::string(kDecls) + "struct S6 f(void) { return gs6; }", "f", tradtest::multi_bank_stack);
    EXPECT_NE(all.find(to_fsr0 + step + step + step + copy), std::string::npos)
        << "multi-bank stack: three bytes below FSR2\n" << all;
}

// The bytes are pushed lowest first, so they come back in reverse, from __tmp_0 + 2 down to
// __tmp_0. The additions after that rely on the carry, which the moves between them do not change.
TEST(TradCallRules, TemporariesAcrossACall)
{
    // The first result's temporary is pushed after the callee's code and
    // before the arguments, and popped after the argument frame is dropped.
    checkFunctions({
        {"three bytes saved around the second call", "void f(void) { gl = l0() + l0(); }",
         "call l0, 0; word2 l0; movff __AARGB2; word2 __tmp_0; movff __AARGB2 + 1; word2 __tmp_0 + 1; "
         "movff __AARGB2 + 2; word2 __tmp_0 + 2; movff __tmp_0; word2 POSTINC1; movff __tmp_0 + 1; "
         "word2 POSTINC1; movff __tmp_0 + 2; word2 POSTINC1; call l0, 0; word2 l0; movf POSTDEC1, 1, 0; "
         "movff INDF1; word2 __tmp_0 + 2; movf POSTDEC1, 1, 0; movff INDF1; word2 __tmp_0 + 1; "
         "movf POSTDEC1, 1, 0; movff INDF1; word2 __tmp_0; movf __tmp_0, 0, 0; addwf __AARGB2, 0, 0; "
         "movwf gl, 0; movf __tmp_0 + 1, 0, 0; addwfc __AARGB2 + 1, 0, 0; movwf gl + 1, 0; "
         "movf __tmp_0 + 2, 0, 0; addwfc __AARGB2 + 2, 0, 0; movwf gl + 2, 0"},
    });
    const std::string all =
        rulestest::body(std::string(kDecls) + "#pragma interrupt f\nvoid f(void) { gq = q0() + q2(1); }");
    // The expected run is unbroken from the first result's copy to its use, so a push or pop of
    // __tmp_1 around the second call would break the match.
    EXPECT_NE(all.find("call q0, 0; word2 q0; movff __AARGB3; word2 __tmp_1; movff __AARGB3 + 1; word2 __tmp_1 + 1; "
                       "movff __AARGB3 + 2; word2 __tmp_1 + 2; movff __AARGB3 + 3; word2 __tmp_1 + 3; movlw 1; "
                       "movwf POSTINC1, 0; clrf POSTINC1, 0; call q2, 0; word2 q2; movf POSTDEC1, 1, 0; "
                       "movf POSTDEC1, 1, 0; movf __tmp_1, 0, 0"),
              std::string::npos)
        << "an interrupt function saves no temporaries around its calls\n" << all;
}

} // namespace

} // namespace call_trad_tests
