// 24- and 32-bit shifts compiled from C: plain shifts into a destination
// and compound shifts in place, by constants, by counts in W, in byte
// variables and in frame slots, for access-RAM, banked, FSR0 and
// program-memory operands. Right shifts fill with zeros, signed or not.
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"
#include "shift32_cases_testutil.h"

namespace shift32_tests {

namespace {

// Access-RAM a, b, sa (signed), a3, n; banked A, B, A3, N; pointers.
const char kDecls[] = "extern near unsigned long a, b; extern near long sa; extern near unsigned short long a3, b3;\n"
                      "extern near unsigned char n; extern unsigned long A, B; extern unsigned short long A3, B3;\n"
                      "extern unsigned char N; extern unsigned long *q; extern rom unsigned long *rq;\n"
                      "extern unsigned short long *q3; extern rom unsigned short long *rq3;\n";

// Rows passed to this object give one expected code and no second build's, because they use frame
// slots. It is built from the kDecls above, not from the array of the same name in shift32cases,
// so a variable added to one is not seen by the other.
const rulestest::Bodies check{kDecls};

// A long takes four slots, low byte first: l is slots 1 to 4 and m is slots 5 to 8.
TEST(Shift32Rules, PlainShiftsFromVariables)
{
    // The bank is selected twice on purpose: bz 9 jumps over the first movlb along with the loop,
    // so the copy back from __tmp_0 must select it again.
    check({
        {"a frame slot goes through a temporary shifted in place", "unsigned long l, m; m = l << 3;",
         "movsf 1; word2 __tmp_0; movsf 2; word2 __tmp_0 + 1; movsf 3; word2 __tmp_0 + 2; movsf 4; "
         "word2 __tmp_0 + 3; movlw 3; andlw 31; bz 9; movlb high( __tmp_0 ); bcf STATUS, 0, 0; "
         "rlcf __tmp_0, 1, 1; rlcf __tmp_0 + 1, 1, 1; rlcf __tmp_0 + 2, 1, 1; rlcf __tmp_0 + 3, 1, 1; "
         "decf WREG, 1, 0; bnz -6; movlb high( __tmp_0 ); movf __tmp_0, 0, 1; movwf 5, 0; "
         "movf __tmp_0 + 1, 0, 1; movwf 6, 0; movf __tmp_0 + 2, 0, 1; movwf 7, 0; movf __tmp_0 + 3, 0, 1; "
         "movwf 8, 0"},
    });
}

// A count in slot c is used in full, so 32 or more shifts everything out and leaves 0, while the
// count in n is masked with 31.
TEST(Shift32Rules, PlainShiftsThroughPointers)
{
    // The slot count is loaded after the value is copied, right before its zero test. In the
    // banked row a movlb stands between the two; it changes no flags, and staying outside the loop
    // it runs once.
    check({
        {"from FSR0 by a slot count: inline, the full count", "unsigned char c; b = *q >> c;",
         "movff q; word2 FSR0L; movff q + 1; word2 FSR0L + 1; movff POSTINC0; word2 b; movff POSTINC0; "
         "word2 b + 1; movff POSTINC0; word2 b + 2; movff POSTINC0; word2 b + 3; movf 1, 0, 0; bz 8; "
         "bcf STATUS, 0, 0; rrcf b + 3, 1, 0; rrcf b + 2, 1, 0; rrcf b + 1, 1, 0; rrcf b, 1, 0; "
         "decf WREG, 0, 0; bnz -6"},
        {"24 bits from program memory into banked RAM by a slot count", "unsigned char c; B3 = *rq3 << c;",
         "movff rq3; word2 TBLPTRL; movff rq3 + 1; word2 TBLPTRL + 1; tblrdpostinc; movff TABLAT; "
         "word2 B3; tblrdpostinc; movff TABLAT; word2 B3 + 1; tblrdpostinc; movff TABLAT; word2 B3 + 2; "
         "movf 1, 0, 0; movlb high( B3 ); bz 7; bcf STATUS, 0, 0; rlcf B3, 1, 1; rlcf B3 + 1, 1, 1; "
         "rlcf B3 + 2, 1, 1; decf WREG, 0, 0; bnz -5"},
        {"a frame slot read through FSR0", "unsigned long l; b = l >> n;",
         "movf FSR2L, 0, 0; addlw 1; movwf FSR0L, 0; movff FSR2L + 1; word2 FSR0L + 1; movf n, 0, 0; "
         "andlw 31; movff POSTINC0; word2 b; movff POSTINC0; word2 b + 1; movff POSTINC0; word2 b + 2; "
         "movff POSTINC0; word2 b + 3; bz 8; bcf STATUS, 0, 0; rrcf b + 3, 1, 0; rrcf b + 2, 1, 0; "
         "rrcf b + 1, 1, 0; rrcf b, 1, 0; decf WREG, 1, 0; bnz -6"},
    });
}

// Each loop must leave its pointer where the next pass starts, and a count of 0 must skip it
// without leaving the pointer displaced.
TEST(Shift32Rules, CompoundShiftsThroughPointers)
{
    // Right shifts start at the top byte. The 24-bit FSR0 row steps to byte 1 before loading the
    // count, since that movf would overwrite the Z flag. A pass then visits bytes 2, 1 and 0 and
    // ends on byte 1, and the last POSTDEC0, where bz 8 also lands, returns to byte 0. The 32-bit
    // program-memory row does the same around byte 2. The 24-bit rows by c need no offsets in W,
    // so the count stays there. Right by 9 is nine passes: 0x123456 becomes 0x00091A.
    check({
        {"FSR0 right by a slot count: the counter in PRODL", "unsigned char c; *q >>= c;",
         "movff q; word2 FSR0L; movff q + 1; word2 FSR0L + 1; movf 1, 0, 0; movwf PRODL, 0; bz 11; "
         "bcf STATUS, 0, 0; movlw 3; rrcf PLUSW0, 1, 0; movlw 2; rrcf PLUSW0, 1, 0; movlw 1; "
         "rrcf PLUSW0, 1, 0; rrcf INDF0, 1, 0; decf PRODL, 1, 0; bnz -9"},
        {"program memory left by a slot count", "unsigned char c; *rq <<= c;",
         "movff rq; word2 TBLPTRL; movff rq + 1; word2 TBLPTRL + 1; movf 1, 0, 0; bz 18; "
         "bcf STATUS, 0, 0; tblrd; rlcf TABLAT, 1, 0; tblwtpostinc; tblrd; rlcf TABLAT, 1, 0; "
         "tblwtpostinc; tblrd; rlcf TABLAT, 1, 0; tblwtpostinc; tblrd; rlcf TABLAT, 1, 0; tblwtpostdec; "
         "tblrdpostdec; tblrdpostdec; decf WREG, 1, 0; bnz -16"},
        {"program memory right by a slot count", "unsigned char c; *rq >>= c;",
         "movff rq; word2 TBLPTRL; movff rq + 1; word2 TBLPTRL + 1; tblrdpostinc; tblrdpostinc; "
         "movf 1, 0, 0; bz 17; bcf STATUS, 0, 0; tblrdpreinc; rrcf TABLAT, 1, 0; tblwtpostdec; tblrd; "
         "rrcf TABLAT, 1, 0; tblwtpostdec; tblrd; rrcf TABLAT, 1, 0; tblwtpostdec; tblrd; "
         "rrcf TABLAT, 1, 0; tblwtpostinc; tblrdpostinc; decf WREG, 1, 0; bnz -15; tblrdpostdec; "
         "tblrdpostdec"},
        {"24 bits through FSR0 left by a slot count", "unsigned char c; *q3 <<= c;",
         "movff q3; word2 FSR0L; movff q3 + 1; word2 FSR0L + 1; movf 1, 0, 0; bz 8; bcf STATUS, 0, 0; "
         "rlcf POSTINC0, 1, 0; rlcf POSTINC0, 1, 0; rlcf POSTDEC0, 1, 0; movf POSTDEC0, 1, 0; "
         "decf WREG, 1, 0; bnz -6"},
        {"24 bits through FSR0 right by a slot count", "unsigned char c; *q3 >>= c;",
         "movff q3; word2 FSR0L; movff q3 + 1; word2 FSR0L + 1; movf POSTINC0, 1, 0; movf 1, 0, 0; bz 8; "
         "bcf STATUS, 0, 0; rrcf PREINC0, 1, 0; movf POSTDEC0, 1, 0; rrcf POSTDEC0, 1, 0; "
         "rrcf POSTINC0, 1, 0; decf WREG, 1, 0; bnz -6; movf POSTDEC0, 1, 0"},
        {"24 bits in program memory left by a slot count", "unsigned char c; *rq3 <<= c;",
         "movff rq3; word2 TBLPTRL; movff rq3 + 1; word2 TBLPTRL + 1; movf 1, 0, 0; bz 14; "
         "bcf STATUS, 0, 0; tblrd; rlcf TABLAT, 1, 0; tblwtpostinc; tblrd; rlcf TABLAT, 1, 0; "
         "tblwtpostinc; tblrd; rlcf TABLAT, 1, 0; tblwtpostdec; tblrdpostdec; decf WREG, 1, 0; bnz -12"},
        {"24 bits in program memory right by a slot count", "unsigned char c; *rq3 >>= c;",
         "movff rq3; word2 TBLPTRL; movff rq3 + 1; word2 TBLPTRL + 1; movf 1, 0, 0; tblrdpostinc; bz 13; "
         "bcf STATUS, 0, 0; tblrdpreinc; rrcf TABLAT, 1, 0; tblwtpostdec; tblrd; rrcf TABLAT, 1, 0; "
         "tblwtpostdec; tblrd; rrcf TABLAT, 1, 0; tblwtpostinc; decf WREG, 1, 0; bnz -11; tblrdpostdec"},
        {"a frame slot through FSR0 by a constant", "unsigned long l; l <<= 3;",
         "movf FSR2L, 0, 0; addlw 1; movwf FSR0L, 0; movff FSR2L + 1; word2 FSR0L + 1; movlw 3; "
         "movwf INDF1, 0; bcf STATUS, 0, 0; rlcf INDF0, 1, 0; movlw 1; rlcf PLUSW0, 1, 0; movlw 2; "
         "rlcf PLUSW0, 1, 0; movlw 3; rlcf PLUSW0, 1, 0; decf INDF1, 1, 0; bnz -9"},
        {"a 24-bit frame slot right by 9", "unsigned short long l; l >>= 9;",
         "movf FSR2L, 0, 0; addlw 1; movwf FSR0L, 0; movff FSR2L + 1; word2 FSR0L + 1; movlw 9; "
         "movwf INDF1, 0; bcf STATUS, 0, 0; movlw 2; rrcf PLUSW0, 1, 0; movlw 1; rrcf PLUSW0, 1, 0; "
         "rrcf INDF0, 1, 0; decf INDF1, 1, 0; bnz -7"},
    });
}

// The rows both builds select by the same rule lines.
TEST(Shift32Rules, BothBuilds)
{
    // This runs the four tables of shift32cases with the declarations of that header. They hold no
    // frame slots, which is why the slot rows are written out in the tests above.
    shift32cases::check_this_build();
}

} // namespace

} // namespace shift32_tests
