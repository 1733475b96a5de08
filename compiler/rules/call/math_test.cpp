// Multiplication, division and modulo through the run-time math library,
// compiled from C: operands pushed on the software stack (the right one
// first), the routine called, its result taken where the right operand was.
#include <gtest/gtest.h>

#include "rules_testutil.h"

namespace math_tests {

namespace {

// Compiles short C statements against these shared declarations and compares the generated
// instructions with the expected text. One test covers plain operators, whose result goes to a
// separate target or is dropped; the other covers compound assignments, where the target is also
// the left operand. The declarations decide which addressing is exercised: near objects sit in
// access RAM, the others need full addresses, and the pointers lead through FSR0 or, for rom data,
// TBLPTR. In the expected text, word2 stands for the second word of a two-word instruction such as
// MOVFF or CALL.
const char kDecls[] =
    "extern near unsigned char b, b2, b3; extern near signed char sc, sc2;\n"
    "extern near unsigned int w, w2; extern near int i, i2; extern unsigned int W, W2; extern int I;\n"
    "extern unsigned short long L, L2; extern short long SL;\n"
    "extern unsigned long Q, Q2; extern long SQ;\n"
    "extern unsigned int *pw; extern unsigned long *pq; extern unsigned char *pb;\n"
    "extern rom unsigned short long *rl;\n"
    "struct F { unsigned char a:2, f:3, t:3; }; extern near struct F nf; extern struct F bf; extern struct F *pf;\n"
    "struct G { signed char a:7, s:1; }; extern near struct G ng;\n";

// The operands: the right one pushed first, the result where it was.
TEST(MathRules, LibraryCalls)
{
    // With FSR1 at s, W2 goes to s and s+1 and W to s+2 and s+3, so the call starts with FSR1 at
    // s+4 and returns with it at s+2, just above the quotient. The MOVF steps to s+1, the high
    // byte is popped into W + 1, and INDF1 at s supplies the low byte. FSR1 is then back where it
    // began.
    const std::string divW = "movff W2; word2 POSTINC1; movff W2 + 1; word2 POSTINC1; movff W; word2 POSTINC1; "
                             "movff W + 1; word2 POSTINC1; call __div16u, 0; word2 __div16u; movf POSTDEC1, 1, 0; "
                             "movff POSTDEC1; word2 W + 1; movff INDF1; word2 W";
    // In the nested case b3 / b is computed first and stays on the stack as the outer right
    // operand. FSR1 goes from s to s+1 after the first call, s+2 after the second and s+1 after
    // the third, so a single pop balances all three. A dropped remainder still needs its SUBFSR
    // for the same reason. Division by 256 cannot just take the high byte: C truncates toward
    // zero, so -1 / 256 is 0, while the high byte of -1 is 0xFF.
    rulestest::check_bodies(kDecls, {
        {"16-bit quotient into RAM", "W = W / W2;", divW},
        {"one product routine for signed operands",
         "w = i * i2;",
         "movff i2; word2 POSTINC1; movff i2 + 1; word2 POSTINC1; movff i; word2 POSTINC1; movff i + 1; "
         "word2 POSTINC1; call __mul16, 0; word2 __mul16; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 w + 1; "
         "movff INDF1; word2 w"},
        {"8-bit quotient popped into W", "b = b2 / b3;",
         "movff b3; word2 POSTINC1; movff b2; word2 POSTINC1; call __div08u, 0; word2 __div08u; subfsr 1, 1; "
         "movf INDF1, 0, 0; movwf b, 0"},
        {"nested calls: no pop between them", "b = (b / b2) / (b3 / b);",
         "movff b; word2 POSTINC1; movff b3; word2 POSTINC1; call __div08u, 0; word2 __div08u; movff b2; "
         "word2 POSTINC1; movff b; word2 POSTINC1; call __div08u, 0; word2 __div08u; call __div08u, 0; "
         "word2 __div08u; subfsr 1, 1; movf INDF1, 0, 0; movwf b, 0"},
        {"a dropped result keeps its call", "b % b2;",
         "movff b2; word2 POSTINC1; movff b; word2 POSTINC1; call __mod08u, 0; word2 __mod08u; subfsr 1, 1"},
        {"32-bit remainder", "Q = Q % Q2;",
         "movff Q2; word2 POSTINC1; movff Q2 + 1; word2 POSTINC1; movff Q2 + 2; word2 POSTINC1; movff Q2 + 3; "
         "word2 POSTINC1; movff Q; word2 POSTINC1; movff Q + 1; word2 POSTINC1; movff Q + 2; word2 POSTINC1; "
         "movff Q + 3; word2 POSTINC1; call __mod32u, 0; word2 __mod32u; movf POSTDEC1, 1, 0; movff POSTDEC1; "
         "word2 Q + 3; movff POSTDEC1; word2 Q + 2; movff POSTDEC1; word2 Q + 1; movff INDF1; word2 Q"},
        {"signed quotient by 256 as a char: the library, not byte 1", "sc = (signed char)(i / 256);",
         "clrf POSTINC1, 0; movlw 1; movwf POSTINC1, 0; movff i; word2 POSTINC1; movff i + 1; word2 POSTINC1; "
         "call __div16s, 0; word2 __div16s; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 __tmp_0 + 1; movff INDF1; "
         "word2 __tmp_0; movff __tmp_0; word2 sc"},
    });
}

// x op= y: the right operand pushed, the target's value pushed, the routine
// called, the result popped straight back into the target.
TEST(MathRules, CompoundAssignments)
{
    // Each target kind has its own way back. RAM takes the result by MOVFF straight from the
    // stack, while the frame slot, here bytes 1 and 2, takes it through W. For the pointer targets
    // the right operand is pushed before FSR0 or TBLPTR is loaded. The last read does not
    // increment, so the 32-bit case makes three POSTINC0 reads and one INDF0 read, then three
    // POSTDEC0 writes and one INDF0 write, ending on the low byte. The 24-bit case follows the
    // same path with table reads and writes.
    rulestest::check_bodies(kDecls, {
        {"16-bit banked target", "W *= W2;",
         "movff W2; word2 POSTINC1; movff W2 + 1; word2 POSTINC1; movff W; word2 POSTINC1; movff W + 1; "
         "word2 POSTINC1; call __mul16, 0; word2 __mul16; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 W + 1; "
         "movff INDF1; word2 W"},
        {"8-bit access-bank target", "b %= b2;",
         "movff b2; word2 POSTINC1; movff b; word2 POSTINC1; call __mod08u, 0; word2 __mod08u; subfsr 1, 1; "
         "movff INDF1; word2 b"},
        {"signed 8-bit", "sc /= sc2;",
         "movff sc2; word2 POSTINC1; movff sc; word2 POSTINC1; call __div08s, 0; word2 __div08s; subfsr 1, 1; "
         "movff INDF1; word2 sc"},
        {"16-bit frame slot", "unsigned int x; x = w; x *= w2; w = x;",
         "movf w, 0, 0; movwf 1, 0; movf w + 1, 0, 0; movwf 2, 0; movff w2; word2 POSTINC1; movff w2 + 1; "
         "word2 POSTINC1; movsf 1; word2 POSTINC1; movsf 2; word2 POSTINC1; call __mul16, 0; word2 __mul16; "
         "movf POSTDEC1, 1, 0; movf POSTDEC1, 0, 0; movwf 2, 0; movf INDF1, 0, 0; movwf 1, 0; movsf 1; word2 w; "
         "movsf 2; word2 w + 1"},
        {"32-bit through FSR0: FSR0 back at the low byte", "*pq /= Q;",
         "movff Q; word2 POSTINC1; movff Q + 1; word2 POSTINC1; movff Q + 2; word2 POSTINC1; movff Q + 3; "
         "word2 POSTINC1; movff pq; word2 FSR0L; movff pq + 1; word2 FSR0L + 1; movff POSTINC0; word2 POSTINC1; "
         "movff POSTINC0; word2 POSTINC1; movff POSTINC0; word2 POSTINC1; movff INDF0; word2 POSTINC1; "
         "call __div32u, 0; word2 __div32u; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 POSTDEC0; movff POSTDEC1; "
         "word2 POSTDEC0; movff POSTDEC1; word2 POSTDEC0; movff INDF1; word2 INDF0"},
        {"8-bit through FSR0", "*pb /= b;",
         "movff b; word2 POSTINC1; movff pb; word2 FSR0L; movff pb + 1; word2 FSR0L + 1; movff INDF0; "
         "word2 POSTINC1; call __div08u, 0; word2 __div08u; subfsr 1, 1; movff INDF1; word2 INDF0"},
        {"24-bit in program memory: table reads up, writes back down", "*rl /= L;",
         "movff L; word2 POSTINC1; movff L + 1; word2 POSTINC1; movff L + 2; word2 POSTINC1; movff rl; "
         "word2 TBLPTRL; movff rl + 1; word2 TBLPTRL + 1; tblrdpostinc; movff TABLAT; word2 POSTINC1; "
         "tblrdpostinc; movff TABLAT; word2 POSTINC1; tblrd; movff TABLAT; word2 POSTINC1; call __div24u, 0; "
         "word2 __div24u; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 TABLAT; tblwtpostdec; movff POSTDEC1; "
         "word2 TABLAT; tblwtpostdec; movff INDF1; word2 TABLAT; tblwt"},
    });
}

} // namespace

} // namespace math_tests
