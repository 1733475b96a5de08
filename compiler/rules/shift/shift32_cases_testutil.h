// 24- and 32-bit shifts that both builds select by the same rule lines
// (counts in RAM or constant, operands in access and banked RAM, behind
// FSR0 and in program memory; counts and values in frame slots are lines
// of each build's own and stay in its test): one row per statement with
// each build's code, run by Shift32Rules.BothBuilds and
// ShiftWideTradRules.BothBuilds32.
#ifndef COMPILER_RULES_SHIFT32_CASES_TESTUTIL_H
#define COMPILER_RULES_SHIFT32_CASES_TESTUTIL_H

#include "rules_testutil.h"

#include <string>

namespace shift32cases {

// Access-RAM a, b, sa (signed), a3, b3, n; banked A, B, A3, B3, N; pointers.
inline const char kDecls[] =
    "extern near unsigned long a, b; extern near long sa; extern near unsigned short long a3, b3;\n"
    "extern near unsigned char n; extern unsigned long A, B; extern unsigned short long A3, B3;\n"
    "extern unsigned char N; extern unsigned long *q; extern rom unsigned long *rq;\n"
    "extern unsigned short long *q3; extern rom unsigned short long *rq3;\n";

// The last field is the other build's code, or kAsExtended where it is the same. andlw 31 makes a
// count of 33 act as 1 and 32 as 0; it also sets the Z flag, which bz reads after the copy, so a
// count of 0 still copies the value. A banked destination adds a movlb ahead of the loop, hence bz
// 9 in place of bz 8, while bnz -6 returns to the bcf behind it. Whole-byte counts need no loop:
// 0x12345678 >> 16 moves bytes 2 and 3 down and clears the top, giving 0x00001234.
inline const rulestest::BuildCase kPlainShiftsFromVariables[] = {
    {"a count in W: modulo 32, the copy keeps the Z flag, the loop on the destination", "b = a << n;",
         "movf n, 0, 0; andlw 31; movff a; word2 b; movff a + 1; word2 b + 1; movff a + 2; word2 b + 2; "
         "movff a + 3; word2 b + 3; bz 8; bcf STATUS, 0, 0; rlcf b, 1, 0; rlcf b + 1, 1, 0; rlcf b + 2, 1, 0; "
         "rlcf b + 3, 1, 0; decf WREG, 1, 0; bnz -6",
     rulestest::kAsExtended},
    {"banked to banked: the loop selects the destination's bank after the zero test", "B = A >> 3;",
         "movlw 3; andlw 31; movff A; word2 B; movff A + 1; word2 B + 1; movff A + 2; word2 B + 2; movff A + 3; "
         "word2 B + 3; bz 9; movlb high( B ); bcf STATUS, 0, 0; rrcf B + 3, 1, 1; rrcf B + 2, 1, 1; "
         "rrcf B + 1, 1, 1; rrcf B, 1, 1; decf WREG, 1, 0; bnz -6",
     rulestest::kAsExtended},
    {"24 bits shift three bytes", "b3 = a3 << N;",
         "movlb high( N ); movf N, 0, 1; andlw 31; movff a3; word2 b3; movff a3 + 1; word2 b3 + 1; movff a3 + 2; "
         "word2 b3 + 2; bz 7; bcf STATUS, 0, 0; rlcf b3, 1, 0; rlcf b3 + 1, 1, 0; rlcf b3 + 2, 1, 0; "
         "decf WREG, 1, 0; bnz -5",
     rulestest::kAsExtended},
    {"right by 16 from banked into access RAM: two bytes move down", "b = A >> 16;",
         "movff A + 2; word2 b; movff A + 3; word2 b + 1; movlb high( b ); clrf b + 2, 0; clrf b + 3, 0",
     rulestest::kAsExtended},
    {"right by 8 from banked into access RAM", "b = A >> 8;",
         "movff A + 1; word2 b; movff A + 2; word2 b + 1; movff A + 3; word2 b + 2; movlb high( b ); clrf b + 3, 0",
     rulestest::kAsExtended},
};

// Copying through POSTINC0 or TABLAT leaves W and the flags alone, so the count can be loaded
// before the four bytes are read and tested after them. The masked rows take 33 as 1. The row
// without a mask runs the full count, so 33 passes shift out the whole value and leave 0. The copy
// leaves the pointer register past the first byte, which does no harm because the loop works on
// the destination.
inline const rulestest::BuildCase kPlainShiftsThroughPointers[] = {
    {"from FSR0 by an access-RAM count: the pointer first", "b = *q << n;",
         "movff q; word2 FSR0L; movff q + 1; word2 FSR0L + 1; movf n, 0, 0; andlw 31; movff POSTINC0; word2 b; "
         "movff POSTINC0; word2 b + 1; movff POSTINC0; word2 b + 2; movff POSTINC0; word2 b + 3; bz 8; "
         "bcf STATUS, 0, 0; rlcf b, 1, 0; rlcf b + 1, 1, 0; rlcf b + 2, 1, 0; rlcf b + 3, 1, 0; decf WREG, 1, 0; "
         "bnz -6",
     rulestest::kAsExtended},
    {"from program memory into banked RAM by a banked count", "B = *rq >> N;",
         "movff rq; word2 TBLPTRL; movff rq + 1; word2 TBLPTRL + 1; movlb high( N ); movf N, 0, 1; andlw 31; "
         "tblrdpostinc; movff TABLAT; word2 B; tblrdpostinc; movff TABLAT; word2 B + 1; tblrdpostinc; "
         "movff TABLAT; word2 B + 2; tblrdpostinc; movff TABLAT; word2 B + 3; bz 9; movlb high( B ); "
         "bcf STATUS, 0, 0; rrcf B + 3, 1, 1; rrcf B + 2, 1, 1; rrcf B + 1, 1, 1; rrcf B, 1, 1; decf WREG, 1, 0; "
         "bnz -6",
     rulestest::kAsExtended},
    {"from program memory into access RAM by an access-RAM count: inline, no mask", "b = *rq << n;",
         "movff rq; word2 TBLPTRL; movff rq + 1; word2 TBLPTRL + 1; movf n, 0, 0; tblrdpostinc; movff TABLAT; "
         "word2 b; tblrdpostinc; movff TABLAT; word2 b + 1; tblrdpostinc; movff TABLAT; word2 b + 2; tblrd; "
         "movff TABLAT; word2 b + 3; bz 8; bcf STATUS, 0, 0; rlcf b, 1, 0; rlcf b + 1, 1, 0; rlcf b + 2, 1, 0; "
         "rlcf b + 3, 1, 0; decf WREG, 1, 0; bnz -6",
     rulestest::kAsExtended},
};

// With source and destination the same, the order of byte moves matters. Left by 8 starts at the
// top: 0x11223344 becomes 0x22334400, while starting at the bottom would spread 0x44 through the
// upper bytes. Right by 8 starts at the bottom for the same reason. A constant count above 0 goes
// straight into the loop, without the mask and zero test a count from n gets. Clearing the carry
// before the top byte is rotated is what fills a signed value with zeros: -2 >> 1 gives
// 0x7FFFFFFF.
inline const rulestest::BuildCase kCompoundShiftsOfVariables[] = {
    {"by a count in W: masked, zero-tested", "a <<= n;",
         "movf n, 0, 0; andlw 31; bz 8; bcf STATUS, 0, 0; rlcf a, 1, 0; rlcf a + 1, 1, 0; rlcf a + 2, 1, 0; "
         "rlcf a + 3, 1, 0; decf WREG, 1, 0; bnz -6",
     rulestest::kAsExtended},
    {"by a constant: a loop on the count", "A >>= 5;",
         "movlw 5; movlb high( A ); bcf STATUS, 0, 0; rrcf A + 3, 1, 1; rrcf A + 2, 1, 1; rrcf A + 1, 1, 1; "
         "rrcf A, 1, 1; decf WREG, 1, 0; bnz -6",
     rulestest::kAsExtended},
    {"1: one step", "a3 <<= 1;",
         "bcf STATUS, 0, 0; rlcf a3, 1, 0; rlcf a3 + 1, 1, 0; rlcf a3 + 2, 1, 0",
     rulestest::kAsExtended},
    {"right by 8 in access RAM", "a >>= 8;",
         "movff a + 1; word2 a; movff a + 2; word2 a + 1; movff a + 3; word2 a + 2; clrf a + 3, 0",
     rulestest::kAsExtended},
    {"right by 8 of a banked variable", "A >>= 8;",
         "movlb high( A ); movff A + 1; word2 A; movff A + 2; word2 A + 1; movff A + 3; word2 A + 2; clrf A + 3, 1",
     rulestest::kAsExtended},
    {"left by 8 moves the bytes up", "A <<= 8;",
         "movff A + 2; word2 A + 3; movff A + 1; word2 A + 2; movff A; word2 A + 1; movlb high( A ); clrf A, 1",
     rulestest::kAsExtended},
    {"signed right shifts fill with zeros", "sa >>= 1;",
         "bcf STATUS, 0, 0; rrcf sa + 3, 1, 0; rrcf sa + 2, 1, 0; rrcf sa + 1, 1, 0; rrcf sa, 1, 0",
     rulestest::kAsExtended},
};

// PLUSW0 takes its offset from W, so the count moves to INDF1; movwf and movlw leave the flags
// alone, keeping the zero test and the carry between bytes intact. Program memory is shifted in
// TABLAT, so there the count stays in W. Each pass must end where the next begins: the left loop
// steps TBLPTR back to byte 0, the right loop climbs again with three tblrdpreinc. Left by 8 holds
// two bytes at a time, in W and PRODH, so that none is overwritten unread.
inline const rulestest::BuildCase kCompoundShiftsThroughPointers[] = {
    {"FSR0 left by an access-RAM count: the counter in INDF1", "*q <<= n;",
         "movff q; word2 FSR0L; movff q + 1; word2 FSR0L + 1; movf n, 0, 0; movwf INDF1, 0; bz 11; "
         "bcf STATUS, 0, 0; rlcf INDF0, 1, 0; movlw 1; rlcf PLUSW0, 1, 0; movlw 2; rlcf PLUSW0, 1, 0; movlw 3; "
         "rlcf PLUSW0, 1, 0; decf INDF1, 1, 0; bnz -9",
     rulestest::kAsExtended},
    {"FSR0 left by a banked count", "*q <<= N;",
         "movff q; word2 FSR0L; movff q + 1; word2 FSR0L + 1; movlb high( N ); movf N, 0, 1; movwf INDF1, 0; "
         "bz 11; bcf STATUS, 0, 0; rlcf INDF0, 1, 0; movlw 1; rlcf PLUSW0, 1, 0; movlw 2; rlcf PLUSW0, 1, 0; "
         "movlw 3; rlcf PLUSW0, 1, 0; decf INDF1, 1, 0; bnz -9",
     rulestest::kAsExtended},
    {"FSR0 right by a banked count", "*q >>= N;",
         "movff q; word2 FSR0L; movff q + 1; word2 FSR0L + 1; movlb high( N ); movf N, 0, 1; andlw 31; bz 12; "
         "movwf INDF1, 0; bcf STATUS, 0, 0; movlw 3; rrcf PLUSW0, 1, 0; movlw 2; rrcf PLUSW0, 1, 0; movlw 1; "
         "rrcf PLUSW0, 1, 0; rrcf INDF0, 1, 0; decf INDF1, 1, 0; bnz -9",
     rulestest::kAsExtended},
    {"FSR0 left by 8 returns to the first byte", "*q <<= 8;",
         "movff q; word2 FSR0L; movff q + 1; word2 FSR0L + 1; movf INDF0, 0, 0; clrf POSTINC0, 0; movff INDF0; "
         "word2 PRODH; movwf POSTINC0, 0; movf INDF0, 0, 0; movff PRODH; word2 POSTINC0; movwf INDF0, 0; "
         "movf POSTDEC0, 1, 0; movf POSTDEC0, 1, 0; movf POSTDEC0, 1, 0",
     rulestest::kAsExtended},
    {"program memory left by an access-RAM count", "*rq <<= n;",
         "movff rq; word2 TBLPTRL; movff rq + 1; word2 TBLPTRL + 1; movf n, 0, 0; bz 18; bcf STATUS, 0, 0; tblrd; "
         "rlcf TABLAT, 1, 0; tblwtpostinc; tblrd; rlcf TABLAT, 1, 0; tblwtpostinc; tblrd; rlcf TABLAT, 1, 0; "
         "tblwtpostinc; tblrd; rlcf TABLAT, 1, 0; tblwtpostdec; tblrdpostdec; tblrdpostdec; decf WREG, 1, 0; "
         "bnz -16",
     rulestest::kAsExtended},
    {"program memory right by a banked count", "*rq >>= N;",
         "movff rq; word2 TBLPTRL; movff rq + 1; word2 TBLPTRL + 1; movlb high( N ); movf N, 0, 1; andlw 31; "
         "bz 18; tblrdpreinc; tblrdpreinc; tblrdpreinc; bcf STATUS, 0, 0; rrcf TABLAT, 1, 0; tblwtpostdec; tblrd; "
         "rrcf TABLAT, 1, 0; tblwtpostdec; tblrd; rrcf TABLAT, 1, 0; tblwtpostdec; tblrd; rrcf TABLAT, 1, 0; "
         "tblwt; decf WREG, 1, 0; bnz -16",
     rulestest::kAsExtended},
    {"24-bit program memory left by 8 returns to the first byte", "*rq3 <<= 8;",
         "movff rq3; word2 TBLPTRL; movff rq3 + 1; word2 TBLPTRL + 1; tblrd; movf TABLAT, 0, 0; clrf TABLAT, 0; "
         "tblwtpostinc; tblrd; movff TABLAT; word2 PRODH; movwf TABLAT, 0; tblwtpostinc; movff PRODH; "
         "word2 TABLAT; tblwt; tblrdpostdec; tblrdpostdec",
     rulestest::kAsExtended},
};

// Every table of both builds, run by each build's test.
inline void check_this_build()
{
    // The head ends inside the body of f, so a row's statement is compiled as code of f and can
    // use just the variables kDecls declares, unless it declares its own.
    const std::string head = std::string(kDecls) + "void f(void) { ";
    // A table is checked only if it is named here; one added above without its own call would
    // compile and never be run.
    rulestest::check_builds(head, kPlainShiftsFromVariables);
    rulestest::check_builds(head, kPlainShiftsThroughPointers);
    rulestest::check_builds(head, kCompoundShiftsOfVariables);
    // The statements in this table change what q, rq or rq3 points at, so their code has to load
    // the pointer register before anything else.
    rulestest::check_builds(head, kCompoundShiftsThroughPointers);
}

} // namespace shift32cases

#endif
