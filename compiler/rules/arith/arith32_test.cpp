// 24- and 32-bit add, and, or, exclusive or, subtraction, the 32-bit
// products and quotients by -1 and 256, and the increments and decrements
// of both widths compiled from C: the code of each statement against the
// rule tables.
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"

namespace arith32_tests {

namespace {

// Access-RAM longs a, b, r, byte x and unsigned long ua; banked longs B,
// R, UB, UR; pointers p (data) and rp (program memory) to long; the same
// for short longs (a3, r3, B3, R3, p3, rp3); 24-bit pointers to objects of
// 256 bytes in banked RAM (fa, ga), in program memory (fr) and behind a
// pointer (pp), to 65536 bytes (pq) and to 255 bytes in access RAM (np).
const char kDecls[] = "extern near long a, b, r; extern long B, R; extern long *p; extern rom long *rp;\n"
                      "extern near unsigned char x; extern near unsigned long ua; extern unsigned long UB, UR;\n"
                      "extern near short long a3, r3; extern short long B3, R3; extern short long *p3; extern rom short long *rp3;\n"
                      "typedef far rom char row_t[256]; typedef far rom char big_t[65536]; typedef far rom char odd_t[255];\n"
                      "extern row_t *fa, *ga; extern row_t *rom *fr; extern row_t **pp; extern big_t **pq; extern odd_t *near np;\n";

// The types decide how many bytes a row walks through: three for a short long or a `far rom`
// pointer, four for a long. The array typedefs set the step of a pointer increment, since `++`
// adds the size of the object pointed to: 256, 65536 or 255.
const rulestest::Bodies check{kDecls};

// Three bytes are combined from the lowest up, with the carry or borrow handed on by ADDWFC or
// SUBWFB. Bank selections, loads, stores and table reads between them leave the carry alone, and
// this is what allows them to stand there.
TEST(Arith32Rules, TwentyFourBitOperands)
{
    // In the table-read subtraction, the right operand's byte is put in W before TBLRD*+ fetches
    // the left one, because SUBWF takes W from TABLAT. With a constant, work starts at its lowest
    // nonzero byte: for 0x100 that is byte 1, so 0x01FFFF becomes 0x0200FF through INCF with carry
    // and then ADDWFC. For 0x20000 it is byte 2, the last one, so a single SUBWF is enough.
    check({
        {"banked plus FSR0 into access RAM: per byte BANKSEL, MOVF, ADDWF(C) POSTINC0, MOVWF", "r3 = B3 + *p3;",
         "movff p3; word2 FSR0L; movff p3 + 1; word2 FSR0L + 1; movlb high( B3 ); movf B3, 0, 1; "
         "addwf POSTINC0, 0, 0; movwf r3, 0; movlb high( B3 + 1 ); movf B3 + 1, 0, 1; addwfc POSTINC0, 0, 0; "
         "movwf r3 + 1, 0; movlb high( B3 + 2 ); movf B3 + 2, 0, 1; addwfc POSTINC0, 0, 0; movwf r3 + 2, 0"},
        {"FSR0 on the left", "r3 = *p3 + B3;",
         "movff p3; word2 FSR0L; movff p3 + 1; word2 FSR0L + 1; movf POSTINC0, 0, 0; movlb high( B3 ); "
         "addwf B3, 0, 1; movwf r3, 0; movf POSTINC0, 0, 0; movlb high( B3 + 1 ); addwfc B3 + 1, 0, 1; "
         "movwf r3 + 1, 0; movf POSTINC0, 0, 0; movlb high( B3 + 2 ); addwfc B3 + 2, 0, 1; movwf r3 + 2, 0"},
        {"program memory minus banked: TBLPTR read with TBLRD*+", "R3 = *rp3 - B3;",
         "movff rp3; word2 TBLPTRL; movff rp3 + 1; word2 TBLPTRL + 1; movlb high( B3 ); movf B3, 0, 1; "
         "tblrdpostinc; subwf TABLAT, 0, 0; movlb high( R3 ); movwf R3, 1; movlb high( B3 + 1 ); "
         "movf B3 + 1, 0, 1; tblrdpostinc; subwfb TABLAT, 0, 0; movlb high( R3 + 1 ); movwf R3 + 1, 1; "
         "movlb high( B3 + 2 ); movf B3 + 2, 0, 1; tblrdpostinc; subwfb TABLAT, 0, 0; movlb high( R3 + 2 ); "
         "movwf R3 + 2, 1"},
        {"a constant on the left: the variable computed into D, then added to in place", "r3 = 0x100 + a3;",
         "movff a3; word2 r3; movff a3 + 1; word2 r3 + 1; movff a3 + 2; word2 r3 + 2; incf r3 + 1, 1, 0; "
         "movlw 0; addwfc r3 + 2, 1, 0"},
        {"subtraction of a constant skips the unchanged low byte", "r3 = a3 - 0x20000;",
         "movff a3; word2 r3; movff a3 + 1; word2 r3 + 1; movff a3 + 2; word2 r3 + 2; movlw 2; "
         "subwf r3 + 2, 1, 0"},
    });
}

// The lowest nonzero byte of the step takes INCF, DECF or a literal, and the bytes above it take
// the carry or borrow. Bytes below it are left unchanged, though a walk through FSR0 or TBLPTR
// still has to get past them. Stepping 255 down from 0x000001 gives 1 - 255 = 0x02 with a borrow,
// then 0xFF and 0xFF, so 0xFFFF02.
TEST(Arith32Rules, TwentyFourBitSteps)
{
    // Postfix rows copy a byte before stepping it and prefix rows after; MOVFF changes neither W
    // nor the carry, so the copies can sit inside the carry chain. `movf POSTINC0, 1, 0` writes a
    // byte back onto itself just to advance FSR0. When the old pointer value is itself bound for
    // TBLPTR, its three bytes must wait elsewhere, because TBLPTR still addresses the object until
    // the last TBLWT*+ is done.
    check({
        {"step 1 on access RAM: every higher byte MOVLW 0 and ADDWFC", "a3++;",
         "incf a3, 1, 0; movlw 0; addwfc a3 + 1, 1, 0; movlw 0; addwfc a3 + 2, 1, 0"},
        {"postfix with a value on banked RAM: each byte copied before it is stepped", "R3 = B3--;",
         "movlb high( B3 ); movff B3; word2 R3; decf B3, 1, 1; movff B3 + 1; word2 R3 + 1; movlw 0; "
         "subwfb B3 + 1, 1, 1; movff B3 + 2; word2 R3 + 2; movlw 0; subwfb B3 + 2, 1, 1"},
        {"step 255 on an access-RAM pointer: MOVLW and SUBWF, then SUBWFB", "--np;",
         "movlw 255; subwf np, 1, 0; movlw 0; subwfb np + 1, 1, 0; movlw 0; subwfb np + 2, 1, 0"},
        {"step 256 on a banked pointer: byte 0 untouched", "fa++;",
         "movlb high( fa ); incf fa + 1, 1, 1; movlw 0; addwfc fa + 2, 1, 1"},
        {"step 65536 through FSR0 as a statement: the pointer moves past skipped bytes", "(*pq)++;",
         "movff pq; word2 FSR0L; movff pq + 1; word2 FSR0L + 1; movf POSTINC0, 1, 0; movf POSTINC0, 1, 0; "
         "incf POSTINC0, 1, 0"},
        {"postfix through FSR0 with a value and step 256", "ga = (*pp)++;",
         "movff pp; word2 FSR0L; movff pp + 1; word2 FSR0L + 1; movff POSTINC0; word2 ga; movff INDF0; "
         "word2 ga + 1; incf POSTINC0, 1, 0; movff INDF0; word2 ga + 2; movlw 0; addwfc POSTINC0, 1, 0"},
        {"prefix through FSR0 with a value: step INDF0, copy with POSTINC0", "R3 = --(*p3);",
         "movff p3; word2 FSR0L; movff p3 + 1; word2 FSR0L + 1; decf INDF0, 1, 0; movff POSTINC0; word2 R3; "
         "movlw 0; subwfb INDF0, 1, 0; movff POSTINC0; word2 R3 + 1; movlw 0; subwfb INDF0, 1, 0; "
         "movff POSTINC0; word2 R3 + 2"},
        {"program memory, prefix with a value: copied after the step, before the write", "R3 = ++(*rp3);",
         "movff rp3; word2 TBLPTRL; movff rp3 + 1; word2 TBLPTRL + 1; tblrd; incf TABLAT, 1, 0; movff TABLAT; "
         "word2 R3; tblwtpostinc; tblrd; movlw 0; addwfc TABLAT, 1, 0; movff TABLAT; word2 R3 + 1; "
         "tblwtpostinc; tblrd; movlw 0; addwfc TABLAT, 1, 0; movff TABLAT; word2 R3 + 2; tblwtpostinc"},
        {"program memory, postfix statement with step 256: TBLRD*+ past byte 0", "(*fr)++;",
         "movff fr; word2 TBLPTRL; movff fr + 1; word2 TBLPTRL + 1; tblrdpostinc; tblrd; incf TABLAT, 1, 0; "
         "tblwtpostinc; tblrd; movlw 0; addwfc TABLAT, 1, 0; tblwtpostinc"},
        {"a value bound for TBLPTR waits in PRODL, PRODH and INDF1", "x = (*(*fr)++)[0];",
         "movff fr; word2 TBLPTRL; movff fr + 1; word2 TBLPTRL + 1; tblrdpostinc; movff TABLAT; word2 PRODL; "
         "tblrd; movff TABLAT; word2 PRODL + 1; incf TABLAT, 1, 0; tblwtpostinc; tblrd; movff TABLAT; "
         "word2 INDF1; movlw 0; addwfc TABLAT, 1, 0; tblwtpostinc; movff INDF1; word2 TBLPTRL + 2; movff PRODL; "
         "word2 TBLPTRL; movff PRODL + 1; word2 TBLPTRL + 1; tblrd; movf TABLAT, 0, 0; movwf x, 0"},
    });
}

// The scheme is the same as for three bytes, carried on to byte 3. A carry can travel all the way
// up: 0x0000FFFF + 1 gives 0x00 with carry twice, then 0x01 and 0x00, so 0x00010000.
TEST(Arith32Rules, ThirtyTwoBitOperands)
{
    // FSR0 supplies the left operand in `*p + a` and the right one in `B - *p`, yet its byte is
    // loaded into W in both: ADDWF does not care about the order, and SUBWF needs the right
    // operand in W. With program memory on the left the roles turn round, and B's byte goes into W
    // while TABLAT is the register subtracted from. The local long is read through POSTINC0 in the
    // same pattern as `*p`.
    check({
        {"access RAM: four bytes, ADDWFC from byte 1", "r = a + b;",
         "movf a, 0, 0; addwf b, 0, 0; movwf r, 0; movf a + 1, 0, 0; addwfc b + 1, 0, 0; movwf r + 1, 0; "
         "movf a + 2, 0, 0; addwfc b + 2, 0, 0; movwf r + 2, 0; movf a + 3, 0, 0; addwfc b + 3, 0, 0; "
         "movwf r + 3, 0"},
        {"FSR0 on the left", "r = *p + a;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movf POSTINC0, 0, 0; addwf a, 0, 0; movwf r, 0; "
         "movf POSTINC0, 0, 0; addwfc a + 1, 0, 0; movwf r + 1, 0; movf POSTINC0, 0, 0; addwfc a + 2, 0, 0; "
         "movwf r + 2, 0; movf POSTINC0, 0, 0; addwfc a + 3, 0, 0; movwf r + 3, 0"},
        {"subtraction through FSR0", "r = B - *p;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movf POSTINC0, 0, 0; movlb high( B ); "
         "subwf B, 0, 1; movwf r, 0; movf POSTINC0, 0, 0; movlb high( B + 1 ); subwfb B + 1, 0, 1; "
         "movwf r + 1, 0; movf POSTINC0, 0, 0; movlb high( B + 2 ); subwfb B + 2, 0, 1; movwf r + 2, 0; "
         "movf POSTINC0, 0, 0; movlb high( B + 3 ); subwfb B + 3, 0, 1; movwf r + 3, 0"},
        {"program memory on the left", "R = *rp - B;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; movlb high( B ); movf B, 0, 1; "
         "tblrdpostinc; subwf TABLAT, 0, 0; movlb high( R ); movwf R, 1; movlb high( B + 1 ); movf B + 1, 0, 1; "
         "tblrdpostinc; subwfb TABLAT, 0, 0; movlb high( R + 1 ); movwf R + 1, 1; movlb high( B + 2 ); "
         "movf B + 2, 0, 1; tblrdpostinc; subwfb TABLAT, 0, 0; movlb high( R + 2 ); movwf R + 2, 1; "
         "movlb high( B + 3 ); movf B + 3, 0, 1; tblrdpostinc; subwfb TABLAT, 0, 0; movlb high( R + 3 ); "
         "movwf R + 3, 1"},
        {"a frame slot is reached through FSR0", "long l; r = l + a;",
         "movf FSR2L, 0, 0; addlw 1; movwf FSR0L, 0; movff FSR2L + 1; word2 FSR0L + 1; movf POSTINC0, 0, 0; "
         "addwf a, 0, 0; movwf r, 0; movf POSTINC0, 0, 0; addwfc a + 1, 0, 0; movwf r + 1, 0; "
         "movf POSTINC0, 0, 0; addwfc a + 2, 0, 0; movwf r + 2, 0; movf POSTINC0, 0, 0; addwfc a + 3, 0, 0; "
         "movwf r + 3, 0"},
    });
}

// The variable is copied to the destination first, then each byte of the constant is applied there
// on its own, so a byte on which the constant has no effect costs nothing beyond the copy. For
// addition and subtraction this holds just below the lowest nonzero byte, since higher bytes must
// still take the carry or borrow.
TEST(Arith32Rules, ThirtyTwoBitConstants)
{
    // Minus 1 shows the borrow chain: 0x00010000 gives 0xFF, 0xFF, then 1 - 0 - 1 = 0 and 0, so
    // 0x0000FFFF. Logical operations have no carry, so each byte is chosen separately: AND with
    // 0x00 is CLRF, AND with 0xFF is nothing, OR with 0x80 is one BSF, and exclusive or with 0xFF
    // is COMF. `*rp + 5` needs no copy, because each byte goes from TABLAT through W to R; the
    // last read is a plain TBLRD, so TBLPTR does not move on.
    check({
        {"plus 0x10000: bytes 0 and 1 untouched", "r = a + 0x10000;",
         "movff a; word2 r; movff a + 1; word2 r + 1; movff a + 2; word2 r + 2; movff a + 3; word2 r + 3; "
         "incf r + 2, 1, 0; movlw 0; addwfc r + 3, 1, 0"},
        {"banked: the first byte's bank before each operation", "R = B + 0x10000;",
         "movff B; word2 R; movff B + 1; word2 R + 1; movff B + 2; word2 R + 2; movff B + 3; word2 R + 3; "
         "movlb high( R ); incf R + 2, 1, 1; movlw 0; movlb high( R ); addwfc R + 3, 1, 1"},
        {"minus 1: DECF, then MOVLW 0 and SUBWFB per byte", "r = a - 1;",
         "movff a; word2 r; movff a + 1; word2 r + 1; movff a + 2; word2 r + 2; movff a + 3; word2 r + 3; "
         "decf r, 1, 0; movlw 0; subwfb r + 1, 1, 0; movlw 0; subwfb r + 2, 1, 0; movlw 0; subwfb r + 3, 1, 0"},
        {"and 0xFFFFFF00 only clears byte 0", "r = a & 0xFFFFFF00;",
         "movff a; word2 r; movff a + 1; word2 r + 1; movff a + 2; word2 r + 2; movff a + 3; word2 r + 3; "
         "clrf r, 0"},
        {"or 0x80000000 only sets bit 7 of byte 3", "r = a | 0x80000000;",
         "movff a; word2 r; movff a + 1; word2 r + 1; movff a + 2; word2 r + 2; movff a + 3; word2 r + 3; "
         "bsf r + 3, 7, 0"},
        {"exclusive or with all ones complements each byte", "r = a ^ 0xFFFFFFFF;",
         "movff a; word2 r; movff a + 1; word2 r + 1; movff a + 2; word2 r + 2; movff a + 3; word2 r + 3; "
         "comf r, 1, 0; comf r + 1, 1, 0; comf r + 2, 1, 0; comf r + 3, 1, 0"},
        {"adding 0 leaves only the copy", "r = a + 0;",
         "movff a; word2 r; movff a + 1; word2 r + 1; movff a + 2; word2 r + 2; movff a + 3; word2 r + 3"},
        {"a constant on the left", "r = 5 + a;",
         "movff a; word2 r; movff a + 1; word2 r + 1; movff a + 2; word2 r + 2; movff a + 3; word2 r + 3; "
         "movlw 5; addwf r, 1, 0; movlw 0; addwfc r + 1, 1, 0; movlw 0; addwfc r + 2, 1, 0; movlw 0; "
         "addwfc r + 3, 1, 0"},
        {"program memory with a constant: TBLPTR left at the fourth byte", "R = *rp + 5;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; movlb high( R ); tblrdpostinc; movlw 5; "
         "addwf TABLAT, 0, 0; movwf R, 1; tblrdpostinc; movlw 0; addwfc TABLAT, 0, 0; movwf R + 1, 1; "
         "tblrdpostinc; movlw 0; addwfc TABLAT, 0, 0; movwf R + 2, 1; tblrd; movlw 0; addwfc TABLAT, 0, 0; "
         "movwf R + 3, 1"},
        {"the low byte of an and with a mask whose low byte is 0xFF", "x = a & 0x1FF;",
         "movf a, 0, 0; movwf x, 0"},
        {"the same on banked RAM", "x = B & 0x1FF;",
         "movlb high( B ); movf B, 0, 1; movwf x, 0"},
    });
}

// These cases avoid general multiplication and division: -1 is a negation, and 256 is a move by
// one whole byte.
TEST(Arith32Rules, ThirtyTwoBitProductsAndQuotients)
{
    // Negation complements the three upper bytes and then adds the carry that NEGF left:
    // 0x00000100 gives 0x00 with carry, then 0xFE + 1 = 0xFF without one, so 0xFFFFFF00. Times 256
    // moves the highest byte first, 0x12345678 becoming 0x34567800; starting at the bottom would
    // copy byte 0 over byte 1 before that had been moved. Division by 256 reads bytes 1 to 3
    // straight from the source and clears the top byte, which is right for unsigned values, hence
    // the cast of `a`.
    check({
        {"-1 times a banked long: copied, then negated in place", "R = -1 * B;",
         "movff B; word2 R; movff B + 1; word2 R + 1; movff B + 2; word2 R + 2; movff B + 3; word2 R + 3; "
         "movlb high( R ); negf R, 1; comf R + 1, 1, 1; comf R + 2, 1, 1; comf R + 3, 1, 1; movlw 0; "
         "addwfc R + 1, 1, 1; addwfc R + 2, 1, 1; addwfc R + 3, 1, 1"},
        {"times 256: computed into D, then bytes moved up", "UR = UB * 256;",
         "movff UB; word2 UR; movff UB + 1; word2 UR + 1; movff UB + 2; word2 UR + 2; movff UB + 3; "
         "word2 UR + 3; movff UR + 2; word2 UR + 3; movff UR + 1; word2 UR + 2; movff UR; word2 UR + 1; "
         "movlb high( UR ); clrf UR, 1"},
        {"divided by 256 into banked RAM: one BANKSEL before the CLRF", "UR = UB / 256;",
         "movff UB + 1; word2 UR; movff UB + 2; word2 UR + 1; movff UB + 3; word2 UR + 2; movlb high( UR + 3 ); "
         "clrf UR + 3, 1"},
        {"divided by 256 into access RAM: no BANKSEL", "ua = (unsigned long)a / 256;",
         "movff a + 1; word2 ua; movff a + 2; word2 ua + 1; movff a + 3; word2 ua + 2; clrf ua + 3, 0"},
    });
}

// One MOVLW 0 serves all three upper bytes, because ADDWFC and SUBWFB with destination F leave W
// as it is. The 24-bit steps above repeat the MOVLW for each byte, so the two expected patterns
// are not interchangeable.
TEST(Arith32Rules, ThirtyTwoBitSteps)
{
    // Whether the last access advances the pointer depends on the form: the FSR0 statement ends
    // with POSTINC0, four bytes on, while the forms with a value end with INDF0 at byte 3. In
    // program memory byte 3 is written with a plain TBLWT for the same effect on TBLPTR. The
    // prefix rows there copy TABLAT after the write, which works because a table write leaves
    // TABLAT unchanged. The postfix rows copy it before INCF changes it.
    check({
        {"postfix and prefix statements emit the same five instructions", "a++; ++a;",
         "incf a, 1, 0; movlw 0; addwfc a + 1, 1, 0; addwfc a + 2, 1, 0; addwfc a + 3, 1, 0; incf a, 1, 0; "
         "movlw 0; addwfc a + 1, 1, 0; addwfc a + 2, 1, 0; addwfc a + 3, 1, 0"},
        {"postfix with a value: the old bytes copied first", "r = a++;",
         "movff a; word2 r; movff a + 1; word2 r + 1; movff a + 2; word2 r + 2; movff a + 3; word2 r + 3; "
         "incf a, 1, 0; movlw 0; addwfc a + 1, 1, 0; addwfc a + 2, 1, 0; addwfc a + 3, 1, 0"},
        {"prefix with a value: the object itself is the value", "r = ++a;",
         "incf a, 1, 0; movlw 0; addwfc a + 1, 1, 0; addwfc a + 2, 1, 0; addwfc a + 3, 1, 0; movff a; word2 r; "
         "movff a + 1; word2 r + 1; movff a + 2; word2 r + 2; movff a + 3; word2 r + 3"},
        {"banked decrement: one BANKSEL", "B--;",
         "movlb high( B ); decf B, 1, 1; movlw 0; subwfb B + 1, 1, 1; subwfb B + 2, 1, 1; subwfb B + 3, 1, 1"},
        {"through FSR0 as a statement: FSR0 ends four bytes on", "(*p)++;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; incf POSTINC0, 1, 0; movlw 0; "
         "addwfc POSTINC0, 1, 0; addwfc POSTINC0, 1, 0; addwfc POSTINC0, 1, 0"},
        {"through FSR0, postfix with a value: FSR0 ends at byte 3", "R = (*p)++;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movff INDF0; word2 R; incf POSTINC0, 1, 0; "
         "movlw 0; movff INDF0; word2 R + 1; addwfc POSTINC0, 1, 0; movff INDF0; word2 R + 2; "
         "addwfc POSTINC0, 1, 0; movff INDF0; word2 R + 3; addwfc INDF0, 1, 0"},
        {"through FSR0, prefix with a value", "R = ++(*p);",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; incf INDF0, 1, 0; movff POSTINC0; word2 R; "
         "movlw 0; addwfc INDF0, 1, 0; movff POSTINC0; word2 R + 1; addwfc INDF0, 1, 0; movff POSTINC0; "
         "word2 R + 2; addwfc INDF0, 1, 0; movff INDF0; word2 R + 3"},
        {"program memory as a statement: byte 3 written with TBLWT*", "(*rp)--;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; tblrd; decf TABLAT, 1, 0; tblwtpostinc; "
         "tblrd; movlw 0; subwfb TABLAT, 1, 0; tblwtpostinc; tblrd; subwfb TABLAT, 1, 0; tblwtpostinc; tblrd; "
         "subwfb TABLAT, 1, 0; tblwt"},
        {"program memory, postfix with a value", "R = (*rp)++;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; tblrd; movff TABLAT; word2 R; "
         "incf TABLAT, 1, 0; tblwtpostinc; tblrd; movff TABLAT; word2 R + 1; movlw 0; addwfc TABLAT, 1, 0; "
         "tblwtpostinc; tblrd; movff TABLAT; word2 R + 2; addwfc TABLAT, 1, 0; tblwtpostinc; tblrd; "
         "movff TABLAT; word2 R + 3; addwfc TABLAT, 1, 0; tblwt"},
        {"program memory, prefix decrement with a value", "R = --(*rp);",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; tblrd; decf TABLAT, 1, 0; tblwtpostinc; "
         "movff TABLAT; word2 R; tblrd; movlw 0; subwfb TABLAT, 1, 0; tblwtpostinc; movff TABLAT; word2 R + 1; "
         "tblrd; subwfb TABLAT, 1, 0; tblwtpostinc; movff TABLAT; word2 R + 2; tblrd; subwfb TABLAT, 1, 0; "
         "tblwt; movff TABLAT; word2 R + 3"},
    });
}

} // namespace

} // namespace arith32_tests
