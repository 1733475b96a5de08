// Stack operands of the non-extended build compiled from C: frame bytes
// through INDF2, PLUSW2 after MOVLW, or walked with POSTINC2 and POSTDEC2;
// the math registers; addresses of frame slots. Locals lie from frame
// offset 0 upward in declaration order, parameters below FSR2.
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"
#include "trad_testutil.h"

namespace stack_trad_tests {

namespace {

// Access-RAM g, x, gl and array arr; banked G, X; a banked pointer ptr.
const char kDecls[] = "extern near int g; extern near char x; extern near long gl; near char arr[8];\n"
                      "extern int G; extern char X; extern int *ptr; extern near float fl;\n";

const rulestest::Bodies check{kDecls};

TEST(TradStackRules, SixteenBitMoves)
{
    check({
        {"a constant into slot 4: each byte through PRODL", "auto int a, b, c; c = 0x1234;",
         "movlw 52; movwf PRODL, 0; movlw 4; movff PRODL; word2 PLUSW2; movlw 18; movwf PRODL, 0; movlw 5; "
         "movff PRODL; word2 PLUSW2"},
        {"slot 3 into slot 0: one MOVLW serves both bytes", "auto int a; auto char c; auto int b; a = b;",
         "movlw 3; movff PLUSW2; word2 POSTINC2; movff PLUSW2; word2 POSTDEC2"},
        {"0xFF00 into slot 2: CLRF and SETF", "auto int a, b; b = 0xFF00;",
         "movlw 2; clrf PLUSW2, 0; movlw 3; setf PLUSW2, 0"},
        {"0xFF00 into slot 0: walked", "auto int a; a = 0xFF00;", "clrf POSTINC2, 0; setf POSTDEC2, 0"},
        {"slot 0 into itself: nothing", "auto int a, b; a = a;", ""},
        {"RAM into slot 1", "auto char c; auto int a; a = g;",
         "movlw 1; movff g; word2 PLUSW2; movlw 2; movff g + 1; word2 PLUSW2"},
        {"slot 0 and slot 2 into RAM", "auto int a, b; g = a; G = b;",
         "movff POSTINC2; word2 g; movff POSTDEC2; word2 g + 1; movlw 2; movff PLUSW2; word2 G; movlw 3; "
         "movff PLUSW2; word2 G + 1"},
    });
    EXPECT_EQ(rulestest::body(std::string(kDecls) + "void f(int p) { p = 5; }"),
              "movlw 5; movwf PRODL, 0; movlw 253; movff PRODL; word2 PLUSW2; movlw 254; clrf PLUSW2, 0")
        << "a parameter at offset -3";
}

TEST(TradStackRules, EightBitMoves)
{
    check({
        {"slot 0 into slot 1", "auto char a, b; b = a;", "movlw 1; movff INDF2; word2 PLUSW2"},
        {"a constant into slot 1: FSR2 stepped onto it", "auto char a, b; b = 7;",
         "movf POSTINC2, 1, 0; movlw 7; movwf POSTDEC2, 0"},
        {"a constant into slot 2: through PRODL", "auto char a, b, c; c = 7;",
         "movlw 7; movwf PRODL, 0; movlw 2; movff PRODL; word2 PLUSW2"},
        {"0 into slot 2", "auto char a, b, c; c = 0;", "movlw 2; clrf PLUSW2, 0"},
        {"255 into slot 0", "auto char a; a = 255;", "setf INDF2, 0"},
        {"slot 0 into banked RAM", "auto char a; X = a;", "movff INDF2; word2 X"},
    });
}

TEST(TradStackRules, WiderMoves)
{
    check({
        {"0xFF000000 into slot 4: no PRODL", "auto long a, b; b = 0xFF000000;",
         "movlw 4; clrf PLUSW2, 0; movlw 5; clrf PLUSW2, 0; movlw 6; clrf PLUSW2, 0; movlw 7; setf PLUSW2, 0"},
        {"RAM into slot 0: byte 0 as INDF2", "auto long a; a = gl;",
         "movff gl; word2 INDF2; movlw 1; movff gl + 1; word2 PLUSW2; movlw 2; movff gl + 2; word2 PLUSW2; "
         "movlw 3; movff gl + 3; word2 PLUSW2"},
        {"slot 4 into RAM", "auto long a, b; gl = b;",
         "movlw 4; movff PLUSW2; word2 gl; movlw 5; movff PLUSW2; word2 gl + 1; movlw 6; movff PLUSW2; "
         "word2 gl + 2; movlw 7; movff PLUSW2; word2 gl + 3"},
        {"a truncation reads the low byte where it lies", "auto char c; auto long l; X = l;",
         "movlw 1; movff PLUSW2; word2 X"},
    });
}

TEST(TradStackRules, FrameAddresses)
{
    check({
        {"the address of slot 0", "auto int a; ptr = &a;", "movff FSR2L; word2 ptr; movff FSR2L + 1; word2 ptr + 1"},
        {"the address of slot 5 into banked RAM", "auto char c[5]; auto int a; ptr = &a;",
         "movlb high( ptr ); movf FSR2L, 0, 0; addlw 5; movwf ptr, 1; movff FSR2L + 1; word2 ptr + 1"},
        {"an element's address folds into the offset", "auto int a[4]; g = a[2];",
         "movlw 4; movff PLUSW2; word2 g; movlw 5; movff PLUSW2; word2 g + 1"},
        {"an initial address keeps its element's offset", "auto char *q[2] = {&arr[3], 0}; x = 1;",
         "movlw arr + 3; movwf POSTINC2, 0; movlw high( arr + 3 ); movwf POSTDEC2, 0; movlw 2; clrf PLUSW2, 0; "
         "movlw 3; clrf PLUSW2, 0; movlw 1; movwf x, 0"},
    });
}

// A 5-byte block behind FSR0 copied into a frame object by walking FSR2
// along it and back: on a stack that spans banks the walk may end in the
// next bank, and FSR2H takes the carry and gives it back.
TEST(TradStackRules, BlockCopiedThroughFsr0)
{
    const std::string t = "struct T { unsigned char a, b, c, d, e; }; extern near struct T *tp;\n";
    const std::string load = "movff tp; word2 FSR0L; movff tp + 1; word2 FSR0L + 1; ";
    std::string walk;
    for (int i = 0; i < 5; i++)
        walk += "movff POSTINC0; word2 POSTINC2; ";
    // FSR2 onto the object and back, on a stack within one bank and on one
    // that spans banks.
    struct {
        const char *what, *func;
        std::string onto, back, multi_onto, multi_back;
    } cases[] = {
        {"slot 0", "void f(void) { auto struct T s; s = *tp; }", "movlw 0; addwf FSR2L, 1, 0; ",
         "movlw 5; subwf FSR2L, 1, 0", "movlw 0; addwf FSR2L, 1, 0; movlw 0; addwfc FSR2L + 1, 1, 0; ",
         "movlw 5; subwf FSR2L, 1, 0; movlw 0; subwfb FSR2L + 1, 1, 0"},
        {"slot 1", "void f(void) { auto char c; auto struct T s; s = *tp; }", "movlw 1; addwf FSR2L, 1, 0; ",
         "movlw 6; subwf FSR2L, 1, 0", "movlw 1; addwf FSR2L, 1, 0; movlw 0; addwfc FSR2L + 1, 1, 0; ",
         "movlw 6; subwf FSR2L, 1, 0; movlw 0; subwfb FSR2L + 1, 1, 0"},
        {"a parameter below the frame pointer", "void f(struct T s) { s = *tp; }", "movlw 250; addwf FSR2L, 1, 0; ",
         "movlw 255; subwf FSR2L, 1, 0", "movlw 249; addwf FSR2L, 1, 0; movlw 255; addwfc FSR2L + 1, 1, 0; ",
         "movlw 254; subwf FSR2L, 1, 0; movlw 255; subwfb FSR2L + 1, 1, 0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rulestest::body(t + c.func), load + c.onto + walk + c.back) << c.what;
        // The multi-bank frame's set-up stays in the body: the copy is found in it.
        const std::string code = rulestest::body(t + c.func, "f", tradtest::multi_bank_stack);
        const std::string copy = load + c.multi_onto + walk + c.multi_back;
        EXPECT_NE(code.find(copy), std::string::npos) << c.what << "\n" << code;
    }
}

TEST(TradStackRules, MathRegisters)
{
    check({
        {"a slot into __AARGB1, converted by the library", "auto int a; fl = a;",
         "movlw 0; movff PLUSW2; word2 __AARGB1; movlw 1; movff PLUSW2; word2 __AARGB1 + 1; call FLO1632S, 0; "
         "word2 FLO1632S; movff __AARGB2; word2 fl; movff __AARGB2 + 1; word2 fl + 1; movff __AARGB2 + 2; word2 fl + 2; "
         "movff __AARGB2 + 3; word2 fl + 3"},
    });
}

} // namespace

} // namespace stack_trad_tests
