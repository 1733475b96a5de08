// 16-bit add, and, or and exclusive-or compiled from C: the code of each
// statement against the rule tables. Locals start at frame slot 1 (slot 0
// holds the caller's FSR2L).
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"

namespace arith16_tests {

namespace {

// Access-RAM ints a, b, r and bytes x, y; banked ints B, C, R and byte X;
// a pointer p to int.
const char kDecls[] = "extern near int a, b, r; extern near unsigned char x, y;\n"
                      "extern int B, C, R; extern unsigned char X; extern int *p;\n";

// Locals are laid out in order of declaration, an int in two slots and a byte in one: `int l, m`
// gives 1-2 and 3-4, while `unsigned char c, d` gives 1 and 2. The slot numbers in the expected
// code change if a row's locals are reordered.
const rulestest::Bodies check{kDecls};

// The low bytes are combined first, and the carry then passes through the store and the next load,
// neither of which changes it: 0x01F0 + 0x0020 gives 0x10 with carry, then 0x01 + 0x00 + 1 = 0x02.
TEST(Arith16Rules, MemoryOperands)
{
    // In `R = B + C` each byte's bank is taken from its own address, such as `high( B + 1 )`.
    // Where the sum becomes the new FSR0, both POSTINC0 reads must be over before either half of
    // FSR0 is written, so the low byte waits in INDF1.
    check({
        {"access RAM: each byte loaded, combined, stored", "r = a + b;",
         "movf a, 0, 0; addwf b, 0, 0; movwf r, 0; movf a + 1, 0, 0; addwfc b + 1, 0, 0; movwf r + 1, 0"},
        {"exclusive or has no carry form", "r = a ^ b;",
         "movf a, 0, 0; xorwf b, 0, 0; movwf r, 0; movf a + 1, 0, 0; xorwf b + 1, 0, 0; movwf r + 1, 0"},
        {"banked: a bank selection before every access", "R = B + C;",
         "movlb high( B ); movf B, 0, 1; movlb high( C ); addwf C, 0, 1; movlb high( R ); movwf R, 1; "
         "movlb high( B + 1 ); movf B + 1, 0, 1; movlb high( C + 1 ); addwfc C + 1, 0, 1; movlb high( R + 1 ); movwf R + 1, 1"},
        {"through FSR0: both bytes read with POSTINC0", "r = a + *p;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movf a, 0, 0; addwf POSTINC0, 0, 0; movwf r, 0; "
         "movf a + 1, 0, 0; addwfc POSTINC0, 0, 0; movwf r + 1, 0"},
        {"an address read back through FSR0 is written to FSR0 last", "r = *(int *)(a + *p);",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movf a, 0, 0; addwf POSTINC0, 0, 0; movwf INDF1, 0; "
         "movf a + 1, 0, 0; addwfc POSTINC0, 0, 0; movwf FSR0H, 0; movff INDF1; word2 FSR0L; "
         "movff POSTINC0; word2 r; movff POSTDEC0; word2 r + 1"},
        {"program memory: TBLPTR ends two bytes on", "r = *(rom int *)a + b;",
         "movff a; word2 TBLPTRL; movff a + 1; word2 TBLPTRL + 1; tblrdpostinc; movf TABLAT, 0, 0; addwf b, 0, 0; "
         "movwf r, 0; tblrdpostinc; movf TABLAT, 0, 0; addwfc b + 1, 0, 0; movwf r + 1, 0"},
        {"slots into RAM", "int l, m; r = l + m;",
         "movf 1, 0, 0; addwf 3, 0, 0; movwf r, 0; movf 2, 0, 0; addwfc 4, 0, 0; movwf r + 1, 0"},
        {"a slot added to RAM in place: destination F, no store", "int l; a = l + a;",
         "movf 1, 0, 0; addwf a, 1, 0; movf 2, 0, 0; addwfc a + 1, 1, 0"},
        {"through FSR0 with a slot: POSTINC0 then POSTDEC0", "int l; r = *p + l;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movf POSTINC0, 0, 0; addwf 1, 0, 0; movwf r, 0; "
         "movf POSTDEC0, 0, 0; addwfc 2, 0, 0; movwf r + 1, 0"},
    });
}

// The low byte of a result never depends on the operands' high bytes, so the high half is dropped:
// 0x01FF + 0x0001 stores 0x00 in `y`.
TEST(Arith16Rules, TruncatedToTheLowByte)
{
    // A mask of 0xFF keeps every bit of the low byte, which leaves a plain load. INCF has W as its
    // destination here, so the slot keeps its value.
    check({
        {"only the low bytes", "y = a + b;", "movf a, 0, 0; addwf b, 0, 0; movwf y, 0"},
        {"and with 0x00FF is a load", "y = a & 0xFF;", "movf a, 0, 0; movwf y, 0"},
        {"a slot plus 1", "int l; y = l + 1;", "incf 1, 0, 0; movwf y, 0"},
    });
}

// A widened byte has a zero high byte, so the sum's high byte is just the carry: 200 + 100 leaves
// 44 in W, and rotating the carry into a cleared byte gives 1, together 0x012C.
TEST(Arith16Rules, WidenedBytesInW)
{
    // CLRF leaves the carry as it was, so it can stand between ADDWF and RLCF. When the sum is
    // added to a further int, its carry must be saved before the next ADDWF replaces it. `r + 1`
    // can hold it while `r` is a pure destination; in `a = a + ...` the byte `a + 1` is still an
    // operand, so INDF1 holds it instead.
    check({
        {"two widened bytes: the carry is the high byte", "r = (unsigned int)x + (unsigned int)y;",
         "movf y, 0, 0; addwf x, 0, 0; movwf r, 0; clrf r + 1, 0; rlcf r + 1, 1, 0"},
        {"two widened slots, exclusive or: the high byte is 0", "unsigned char c, d; r = (unsigned int)c ^ (unsigned int)d;",
         "movf 2, 0, 0; xorwf 1, 0, 0; movwf r, 0; clrf r + 1, 0"},
        {"a sum with its carry added to an int", "r = a + ((unsigned int)x + (unsigned int)y);",
         "movf y, 0, 0; addwf x, 0, 0; clrf r + 1, 0; rlcf r + 1, 1, 0; addwf a, 0, 0; movwf r, 0; "
         "movf a + 1, 0, 0; addwfc r + 1, 1, 0"},
        {"in place: the carry byte waits in INDF1", "a = a + ((unsigned int)x + (unsigned int)y);",
         "movf y, 0, 0; addwf x, 0, 0; clrf INDF1, 0; rlcf INDF1, 1, 0; addwf a, 1, 0; movf INDF1, 0, 0; addwfc a + 1, 1, 0"},
        {"x = x + byte keeps x's high byte", "a = a + (unsigned int)x;",
         "movf x, 0, 0; movlb high( a ); addwf a, 0, 0; movwf a, 0; movlw 0; addwfc a + 1, 0, 0; movwf a + 1, 0"},
        {"a banked int plus a byte into access RAM clears the high byte first", "r = B + (unsigned int)x;",
         "movf x, 0, 0; movlb high( B ); clrf r + 1, 0; addwf B, 0, 1; movwf r, 0; movf B + 1, 0, 1; addwfc r + 1, 1, 0"},
    });
}

// A constant is split into two literals, low byte first: 0x1234 becomes 52 and 18. An address
// becomes `b` and `high( b )`, whose values are settled at link time.
TEST(Arith16Rules, ConstantOperands)
{
    // `a + 1` into RAM uses MOVLW 1 and ADDWF, unlike the INCF that the same sum gets when it goes
    // into a slot. For 0x1200 the low byte is 0 and OR with 0 changes nothing, so that byte is
    // just copied.
    check({
        {"a constant through W", "r = a + 1;",
         "movlw 1; addwf a, 0, 0; movwf r, 0; movlw 0; addwfc a + 1, 0, 0; movwf r + 1, 0"},
        {"or with a zero low byte loads it", "r = a | 0x1200;", "movf a, 0, 0; movwf r, 0; movlw 18; iorwf a + 1, 0, 0; movwf r + 1, 0"},
        {"an address constant relocates", "r = a + (int)&b;",
         "movlw b; addwf a, 0, 0; movwf r, 0; movlw high( b ); addwfc a + 1, 0, 0; movwf r + 1, 0"},
        {"a value computed into the destination takes the constant in place",
         "r = ((unsigned int)x + (unsigned int)y) + 0x1234;",
         "movf y, 0, 0; addwf x, 0, 0; movwf r, 0; clrf r + 1, 0; rlcf r + 1, 1, 0; movlw 52; addwf r, 1, 0; movlw 18; addwfc r + 1, 1, 0"},
    });
}

// Addition can take its operands in either order, so a result slot that is the left or the right
// operand is updated in place with destination F.
TEST(Arith16Rules, IntoFrameSlots)
{
    // `B + C` loads `B + 1` while B's bank is still selected, which saves one MOVLB. Pairing a
    // post-increment on the low byte with a post-decrement on the high byte brings FSR0 or TBLPTR
    // back to its starting address.
    check({
        {"two banked operands: three bank selections", "int l; l = B + C;",
         "movlb high( C ); movf C, 0, 1; movlb high( B ); addwf B, 0, 1; movwf 1, 0; movf B + 1, 0, 1; "
         "movlb high( C ); addwfc C + 1, 0, 1; movwf 2, 0"},
        {"two slots, the destination the left one", "int l, m; l = l + m;", "movf 3, 0, 0; addwf 1, 1, 0; movf 4, 0, 0; addwfc 2, 1, 0"},
        {"two slots, the destination the right one", "int l, m; m = m + l;", "movf 1, 0, 0; addwf 3, 1, 0; movf 2, 0, 0; addwfc 4, 1, 0"},
        {"RAM plus 1 into a slot", "int l; l = a + 1;", "incf a, 0, 0; movwf 1, 0; movlw 0; addwfc a + 1, 0, 0; movwf 2, 0"},
        {"a slot plus 1 in place", "int l; l = l + 1;", "incf 1, 1, 0; movlw 0; addwfc 2, 1, 0"},
        {"program memory: TBLPTR ends where it was", "int l; l = *(rom int *)a + l;",
         "movff a; word2 TBLPTRL; movff a + 1; word2 TBLPTRL + 1; tblrdpostinc; movf TABLAT, 0, 0; addwf 1, 1, 0; "
         "tblrdpostdec; movf TABLAT, 0, 0; addwfc 2, 1, 0"},
        {"through FSR0 plus 1", "int l; l = *p + 1;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; incf POSTINC0, 0, 0; movwf 1, 0; movlw 0; "
         "addwfc POSTDEC0, 0, 0; movwf 2, 0"},
    });
}

// One operand is already in W here, with its high byte either known to be 0 or equal to the carry
// of a byte sum.
TEST(Arith16Rules, IntoFrameSlotsWithAnOperandInW)
{
    // The first BNC must come before ADDWF, which replaces the carry it tests. With `l` = 0x00FF,
    // `x` = 200 and `y` = 100, the first INCF makes the high byte 1, then 0xFF + 44 leaves 43 with
    // carry and the second makes it 2: 0x022B. IORWF does not touch the carry, so the OR row can
    // store the low byte first and collect the carry in W afterwards.
    check({
        {"a widened byte added in place", "int l; l = l + (unsigned int)x;", "movf x, 0, 0; addwf 1, 1, 0; movlw 0; addwfc 2, 1, 0"},
        {"or in place leaves the high byte alone", "int l; l = l | (unsigned int)x;", "movf x, 0, 0; iorwf 1, 1, 0"},
        {"and clears the high byte", "int l; l = a & (unsigned int)x;", "movf x, 0, 0; andwf a, 0, 0; movwf 1, 0; clrf 2, 0"},
        {"a sum with its carry added in place: two conditional increments", "int l; l = l + ((unsigned int)x + (unsigned int)y);",
         "movf y, 0, 0; addwf x, 0, 0; bnc 2; incf 2, 1, 0; addwf 1, 1, 0; bnc 2; incf 2, 1, 0"},
        {"or with a carry: the carry byte through W", "int l; l = a | ((unsigned int)x + (unsigned int)y);",
         "movf y, 0, 0; addwf x, 0, 0; iorwf a, 0, 0; movwf 1, 0; clrf WREG, 0; rlcf WREG, 1, 0; iorwf a + 1, 0, 0; movwf 2, 0"},
    });
}

} // namespace

} // namespace arith16_tests
