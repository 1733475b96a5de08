// Floating-point operations compiled from C: every one is a call of a
// math-library routine on operands pushed on the software stack, the right
// operand first, its result left where the first operand was pushed.
#include <gtest/gtest.h>

#include "rules_testutil.h"

namespace float_tests {

namespace {

// Pins the exact instruction text generated for C statements on floats: a row gives a label, a C
// body and the listing expected for it. These shared declarations steer the addressing the rows
// see: the near variables a and c are reached without a bank select, while a MOVWF to h needs
// MOVLB first. Rows that need a frame slot or a pointer declare it in their own body. Operands
// travel through the software stack at FSR1, and the listings follow them from the pushes through
// the library call to the pop into the target. A changed instruction, or just a changed order,
// alters the listing and so concerns these rows.
const char kDecls[] = "extern near float a; extern float g, h; extern near unsigned char c; extern int i;\n";

// The pushes and pops in a row have to balance on FSR1. Take g = g + h with FSR1 at S: eight
// pushed bytes bring it to S+8, and the sum is left in S to S+3 with FSR1 at S+4. The MOVF
// POSTDEC1,F stores nothing new and only steps back to S+3; three POSTDEC1 reads then take bytes
// 3, 2 and 1, and INDF1 takes byte 0 without moving, so FSR1 is at S again. A comparison has no
// pop, because its answer is in W.
TEST(FloatRules, LibraryCallsOnPushedOperands)
{
    // Floats are pushed low byte first, so 1.0 (0x3F800000) appears as 0, 0, 128, 63. In the truth
    // test, g equal to 0.0 gives W = 1, XORLW 1 makes it 0 and BZ skips the body. Through FSR0 or
    // TBLPTR the operand is read with three post-increments and one plain access; the pointer thus
    // waits on byte 3, where the downward write-back starts. When the old value of x++ or x-- is
    // used, each byte is read into W once and stored twice, on the stack and in h, before the
    // call. Frame slot l occupies offsets 1 to 4.
    rulestest::check_bodies(kDecls, {
        {"the right operand pushed first, the result popped into g", "g = g + h;",
         "movff h; word2 POSTINC1; movff h + 1; word2 POSTINC1; movff h + 2; word2 POSTINC1; movff h + 3; word2 POSTINC1; movff g; word2 POSTINC1; movff g + 1; word2 POSTINC1; movff g + 2; word2 POSTINC1; movff g + 3; word2 POSTINC1; call __addFP, 0; word2 __addFP; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 g + 3; movff POSTDEC1; word2 g + 2; movff POSTDEC1; word2 g + 1; movff INDF1; word2 g"},
        {"a comparison leaves 0 or 1 in W", "c = g > h;",
         "movff h; word2 POSTINC1; movff h + 1; word2 POSTINC1; movff h + 2; word2 POSTINC1; movff h + 3; word2 POSTINC1; movff g; word2 POSTINC1; movff g + 1; word2 POSTINC1; movff g + 2; word2 POSTINC1; movff g + 3; word2 POSTINC1; call __gtFP, 0; word2 __gtFP; movwf c, 0"},
        {"conversions from and to integers, one routine for both signs of the target", "g = c; i = g;",
         "movff c; word2 POSTINC1; call __cast08uFP, 0; word2 __cast08uFP; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 g + 3; movff POSTDEC1; word2 g + 2; movff POSTDEC1; word2 g + 1; movff INDF1; word2 g; movff g; word2 POSTINC1; movff g + 1; word2 POSTINC1; movff g + 2; word2 POSTINC1; movff g + 3; word2 POSTINC1; call __castFP16, 0; word2 __castFP16; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 i + 1; movff INDF1; word2 i"},
        {"a truth test compares with 0.0 and inverts W", "if (g) c = 1;",
         "movff g; word2 POSTINC1; movff g + 1; word2 POSTINC1; movff g + 2; word2 POSTINC1; movff g + 3; word2 POSTINC1; movlw 0; movwf POSTINC1, 0; movlw 0; movwf POSTINC1, 0; movlw 0; movwf POSTINC1, 0; movlw 0; movwf POSTINC1, 0; call __eqFP, 0; word2 __eqFP; xorlw 1; bz ___if_lbl00001; movlw 1; movwf c, 0; ___if_lbl00001:"},
        {"x += y in access RAM: y, then x, pushed; the sum popped into x", "a += g;",
         "movff g; word2 POSTINC1; movff g + 1; word2 POSTINC1; movff g + 2; word2 POSTINC1; movff g + 3; word2 POSTINC1; movff a; word2 POSTINC1; movff a + 1; word2 POSTINC1; movff a + 2; word2 POSTINC1; movff a + 3; word2 POSTINC1; call __addFP, 0; word2 __addFP; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 a + 3; movff POSTDEC1; word2 a + 2; movff POSTDEC1; word2 a + 1; movff INDF1; word2 a"},
        {"x *= y in a frame slot", "float l; l *= g;",
         "movff g; word2 POSTINC1; movff g + 1; word2 POSTINC1; movff g + 2; word2 POSTINC1; movff g + 3; word2 POSTINC1; movsf 1; word2 POSTINC1; movsf 2; word2 POSTINC1; movsf 3; word2 POSTINC1; movsf 4; word2 POSTINC1; call __mulFP, 0; word2 __mulFP; movf POSTDEC1, 1, 0; movf POSTDEC1, 0, 0; movwf 4, 0; movf POSTDEC1, 0, 0; movwf 3, 0; movf POSTDEC1, 0, 0; movwf 2, 0; movf INDF1, 0, 0; movwf 1, 0"},
        {"++x and x++ as a statement: 1.0 pushed, then x", "++a; a++;",
         "movlw 0; movwf POSTINC1, 0; movlw 0; movwf POSTINC1, 0; movlw 128; movwf POSTINC1, 0; movlw 63; movwf POSTINC1, 0; movff a; word2 POSTINC1; movff a + 1; word2 POSTINC1; movff a + 2; word2 POSTINC1; movff a + 3; word2 POSTINC1; call __addFP, 0; word2 __addFP; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 a + 3; movff POSTDEC1; word2 a + 2; movff POSTDEC1; word2 a + 1; movff INDF1; word2 a; movlw 0; movwf POSTINC1, 0; movlw 0; movwf POSTINC1, 0; movlw 128; movwf POSTINC1, 0; movlw 63; movwf POSTINC1, 0; movff a; word2 POSTINC1; movff a + 1; word2 POSTINC1; movff a + 2; word2 POSTINC1; movff a + 3; word2 POSTINC1; call __addFP, 0; word2 __addFP; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 a + 3; movff POSTDEC1; word2 a + 2; movff POSTDEC1; word2 a + 1; movff INDF1; word2 a"},
        // The banked-RAM step rules take an access-RAM indirection
        // (I_IND32RAM8(pram16)), which a banked float's I_IND32RAM16 does
        // not match: its steps go through FSR0.
        {"x-- on a banked float as a statement: through FSR0", "g--;",
         "movlw g; movwf FSR0L, 0; movlw high( g ); movwf FSR0L + 1, 0; movlw 0; movwf POSTINC1, 0; movlw 0; movwf POSTINC1, 0; movlw 128; movwf POSTINC1, 0; movlw 63; movwf POSTINC1, 0; movff POSTINC0; word2 POSTINC1; movff POSTINC0; word2 POSTINC1; movff POSTINC0; word2 POSTINC1; movff INDF0; word2 POSTINC1; call __subFP, 0; word2 __subFP; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 POSTDEC0; movff POSTDEC1; word2 POSTDEC0; movff POSTDEC1; word2 POSTDEC0; movff INDF1; word2 INDF0"},
        {"x-- on an access-RAM float as a statement: moved with MOVFF, no BANKSEL", "a--;",
         "movlw 0; movwf POSTINC1, 0; movlw 0; movwf POSTINC1, 0; movlw 128; movwf POSTINC1, 0; movlw 63; movwf POSTINC1, 0; movff a; word2 POSTINC1; movff a + 1; word2 POSTINC1; movff a + 2; word2 POSTINC1; movff a + 3; word2 POSTINC1; call __subFP, 0; word2 __subFP; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 a + 3; movff POSTDEC1; word2 a + 2; movff POSTDEC1; word2 a + 1; movff INDF1; word2 a"},
        {"--x in a frame slot", "float l; --l;",
         "movlw 0; movwf POSTINC1, 0; movlw 0; movwf POSTINC1, 0; movlw 128; movwf POSTINC1, 0; movlw 63; movwf POSTINC1, 0; movsf 1; word2 POSTINC1; movsf 2; word2 POSTINC1; movsf 3; word2 POSTINC1; movsf 4; word2 POSTINC1; call __subFP, 0; word2 __subFP; movf POSTDEC1, 1, 0; movf POSTDEC1, 0, 0; movwf 4, 0; movf POSTDEC1, 0, 0; movwf 3, 0; movf POSTDEC1, 0, 0; movwf 2, 0; movf INDF1, 0, 0; movwf 1, 0"},
        {"x++ of a banked float whose value is used: through FSR0", "h = g++;",
         "movlw g; movwf FSR0L, 0; movlw high( g ); movwf FSR0L + 1, 0; movlb high( h ); movlw 0; movwf POSTINC1, 0; movlw 0; movwf POSTINC1, 0; movlw 128; movwf POSTINC1, 0; movlw 63; movwf POSTINC1, 0; movf POSTINC0, 0, 0; movwf POSTINC1, 0; movwf h, 1; movf POSTINC0, 0, 0; movwf POSTINC1, 0; movwf h + 1, 1; movf POSTINC0, 0, 0; movwf POSTINC1, 0; movwf h + 2, 1; movf INDF0, 0, 0; movwf POSTINC1, 0; movwf h + 3, 1; call __addFP, 0; word2 __addFP; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 POSTDEC0; movff POSTDEC1; word2 POSTDEC0; movff POSTDEC1; word2 POSTDEC0; movff INDF1; word2 INDF0"},
        {"x-- of a frame slot whose value is used", "float l; h = l--;",
         "movlb high( h ); movlw 0; movwf POSTINC1, 0; movlw 0; movwf POSTINC1, 0; movlw 128; movwf POSTINC1, 0; movlw 63; movwf POSTINC1, 0; movf 1, 0, 0; movwf POSTINC1, 0; movwf h, 1; movf 2, 0, 0; movwf POSTINC1, 0; movwf h + 1, 1; movf 3, 0, 0; movwf POSTINC1, 0; movwf h + 2, 1; movf 4, 0, 0; movwf POSTINC1, 0; movwf h + 3, 1; call __subFP, 0; word2 __subFP; movf POSTDEC1, 1, 0; movf POSTDEC1, 0, 0; movwf 4, 0; movf POSTDEC1, 0, 0; movwf 3, 0; movf POSTDEC1, 0, 0; movwf 2, 0; movf INDF1, 0, 0; movwf 1, 0"},
        {"x-- as a statement through FSR0: FSR0 ends at the low byte", "extern float *fp; (*fp)--;",
         "movff fp; word2 FSR0L; movff fp + 1; word2 FSR0L + 1; movlw 0; movwf POSTINC1, 0; movlw 0; movwf POSTINC1, 0; movlw 128; movwf POSTINC1, 0; movlw 63; movwf POSTINC1, 0; movff POSTINC0; word2 POSTINC1; movff POSTINC0; word2 POSTINC1; movff POSTINC0; word2 POSTINC1; movff INDF0; word2 POSTINC1; call __subFP, 0; word2 __subFP; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 POSTDEC0; movff POSTDEC1; word2 POSTDEC0; movff POSTDEC1; word2 POSTDEC0; movff INDF1; word2 INDF0"},
        {"x++ whose value is used: the old value copied to the result while x is pushed", "h = a++;",
         "movlb high( h ); movlw 0; movwf POSTINC1, 0; movlw 0; movwf POSTINC1, 0; movlw 128; movwf POSTINC1, 0; movlw 63; movwf POSTINC1, 0; movf a, 0, 0; movwf POSTINC1, 0; movwf h, 1; movf a + 1, 0, 0; movwf POSTINC1, 0; movwf h + 1, 1; movf a + 2, 0, 0; movwf POSTINC1, 0; movwf h + 2, 1; movf a + 3, 0, 0; movwf POSTINC1, 0; movwf h + 3, 1; call __addFP, 0; word2 __addFP; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 a + 3; movff POSTDEC1; word2 a + 2; movff POSTDEC1; word2 a + 1; movff INDF1; word2 a"},
        {"x++ through FSR0 whose value is used", "extern float *fp; h = (*fp)++;",
         "movff fp; word2 FSR0L; movff fp + 1; word2 FSR0L + 1; movlb high( h ); movlw 0; movwf POSTINC1, 0; movlw 0; movwf POSTINC1, 0; movlw 128; movwf POSTINC1, 0; movlw 63; movwf POSTINC1, 0; movf POSTINC0, 0, 0; movwf POSTINC1, 0; movwf h, 1; movf POSTINC0, 0, 0; movwf POSTINC1, 0; movwf h + 1, 1; movf POSTINC0, 0, 0; movwf POSTINC1, 0; movwf h + 2, 1; movf INDF0, 0, 0; movwf POSTINC1, 0; movwf h + 3, 1; call __addFP, 0; word2 __addFP; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 POSTDEC0; movff POSTDEC1; word2 POSTDEC0; movff POSTDEC1; word2 POSTDEC0; movff INDF1; word2 INDF0"},
        {"x += y in program memory: written back with TBLWT, TBLPTR ends at the low byte", "extern rom float *rf; *rf += g;",
         "movff g; word2 POSTINC1; movff g + 1; word2 POSTINC1; movff g + 2; word2 POSTINC1; movff g + 3; word2 POSTINC1; movff rf; word2 TBLPTRL; movff rf + 1; word2 TBLPTRL + 1; tblrdpostinc; movff TABLAT; word2 POSTINC1; tblrdpostinc; movff TABLAT; word2 POSTINC1; tblrdpostinc; movff TABLAT; word2 POSTINC1; tblrd; movff TABLAT; word2 POSTINC1; call __addFP, 0; word2 __addFP; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 TABLAT; tblwtpostdec; movff POSTDEC1; word2 TABLAT; tblwtpostdec; movff POSTDEC1; word2 TABLAT; tblwtpostdec; movff INDF1; word2 TABLAT; tblwt"},
        {"x-- in program memory whose value is used", "extern rom float *rf; h = (*rf)--;",
         "movff rf; word2 TBLPTRL; movff rf + 1; word2 TBLPTRL + 1; movlb high( h ); movlw 0; movwf POSTINC1, 0; movlw 0; movwf POSTINC1, 0; movlw 128; movwf POSTINC1, 0; movlw 63; movwf POSTINC1, 0; tblrdpostinc; movf TABLAT, 0, 0; movwf POSTINC1, 0; movwf h, 1; tblrdpostinc; movf TABLAT, 0, 0; movwf POSTINC1, 0; movwf h + 1, 1; tblrdpostinc; movf TABLAT, 0, 0; movwf POSTINC1, 0; movwf h + 2, 1; tblrd; movf TABLAT, 0, 0; movwf POSTINC1, 0; movwf h + 3, 1; call __subFP, 0; word2 __subFP; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 TABLAT; tblwtpostdec; movff POSTDEC1; word2 TABLAT; tblwtpostdec; movff POSTDEC1; word2 TABLAT; tblwtpostdec; movff INDF1; word2 TABLAT; tblwt"},
        {"x -= y through FSR0: y pushed before the pointer is loaded", "extern float *fp; *fp -= g;",
         "movff g; word2 POSTINC1; movff g + 1; word2 POSTINC1; movff g + 2; word2 POSTINC1; movff g + 3; word2 POSTINC1; movff fp; word2 FSR0L; movff fp + 1; word2 FSR0L + 1; movff POSTINC0; word2 POSTINC1; movff POSTINC0; word2 POSTINC1; movff POSTINC0; word2 POSTINC1; movff INDF0; word2 POSTINC1; call __subFP, 0; word2 __subFP; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 POSTDEC0; movff POSTDEC1; word2 POSTDEC0; movff POSTDEC1; word2 POSTDEC0; movff INDF1; word2 INDF0"},
    });
}

} // namespace

} // namespace float_tests
