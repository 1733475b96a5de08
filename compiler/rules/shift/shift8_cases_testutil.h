// Byte shifts and complements that both builds select by the same rule
// lines (access RAM, banked RAM, FSR0, TBLPTR and W; the frame rules of the
// two builds are lines of their own and stay in each build's test): one
// row per statement with each build's code, run by Shift8Rules.BothBuilds
// and Shift8TradRules.BothBuilds.
#ifndef COMPILER_RULES_SHIFT8_CASES_TESTUTIL_H
#define COMPILER_RULES_SHIFT8_CASES_TESTUTIL_H

#include "rules_testutil.h"

namespace shift8cases {

// Access-RAM x, y, n, s (signed); banked B, C; pointers p and r.
inline const char kHead[] = "extern near unsigned char x, y, n; extern near signed char s;\n"
                            "extern unsigned char B, C; extern unsigned char *p; extern rom unsigned char *r;\n"
                            "void f(void) { ";

#define KP "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; "
#define KR "movff r; word2 TBLPTRL; movff r + 1; word2 TBLPTRL + 1; "

// By a constant into W, the byte unchanged.
inline const rulestest::BuildCase kByConstantIntoW[] = {
    {"left 1 of a byte: W doubled, numbered first at the same cost", "y = x << 1;",
     "movf x, 0, 0; addwf WREG, 0, 0; movwf y, 0", rulestest::kAsExtended},
    {"left 4 of a banked byte", "y = B << 4;", "movlb high( B ); swapf B, 0, 1; andlw 240; movwf y, 0",
     rulestest::kAsExtended},
    {"right 4", "y = x >> 4;", "swapf x, 0, 0; andlw 15; movwf y, 0", rulestest::kAsExtended},
    {"right 5 of a banked byte", "y = B >> 5;",
     "movlb high( B ); movf B, 0, 1; andlw 224; swapf WREG, 0, 0; rrncf WREG, 0, 0; movwf y, 0",
     rulestest::kAsExtended},
    {"right 7", "y = x >> 7;", "rlncf x, 0, 0; andlw 1; movwf y, 0", rulestest::kAsExtended},
    {"signed right shifts are logical", "s = s >> 1;", "rrncf s, 0, 0; andlw 127; movwf s, 0", rulestest::kAsExtended},
    {"left 3 multiplies into PRODL", "y = x << 3;", "movf x, 0, 0; mullw 8; movf PRODL, 0, 0; movwf y, 0",
     rulestest::kAsExtended},
    {"left 9 gives 0", "y = x << 9;", "movf x, 0, 0; mullw 0; movf PRODL, 0, 0; movwf y, 0", rulestest::kAsExtended},
    {"right 1 of a byte through FSR0", "y = *p >> 1;", KP "rrncf INDF0, 0, 0; andlw 127; movwf y, 0",
     rulestest::kAsExtended},
};

// Shift-assign by a constant, the byte changed where it lies.
inline const rulestest::BuildCase kAssignByConstantInPlace[] = {
    {"left 1", "x <<= 1;", "bcf x, 7, 0; rlncf x, 1, 0", rulestest::kAsExtended},
    {"left 2 multiplies", "x <<= 2;", "movlw 4; mulwf x, 0; movff PRODL; word2 x", rulestest::kAsExtended},
    {"left 7 through the carry", "x <<= 7;", "rrcf x, 1, 0; clrf x, 0; rrcf x, 1, 0", rulestest::kAsExtended},
    {"right 2 of a banked byte", "B >>= 2;",
     "movlb high( B ); bcf STATUS, 0, 0; rrcf B, 1, 1; bcf STATUS, 0, 0; rrcf B, 1, 1", rulestest::kAsExtended},
    {"left 8 clears", "x <<= 8;", "clrf x, 0", rulestest::kAsExtended},
    {"right 8 clears", "x >>= 8;", "clrf x, 0", rulestest::kAsExtended},
    {"banked left 9 clears after its bank", "B <<= 9;", "movlb high( B ); clrf B, 1", rulestest::kAsExtended},
    {"a count of 0 leaves the byte", "x <<= 0;", "", rulestest::kAsExtended},
    {"program memory: read, shift, write", "*r <<= 4;",
     KR "tblrd; swapf TABLAT, 0, 0; andlw 240; movwf TABLAT, 0; tblwt", rulestest::kAsExtended},
};

// By a count known only at run time: every loop tests its counter and runs
// it down to 0, so a count of 0 skips it and 8 or more leaves 0.
inline const rulestest::BuildCase kByRunTimeCount[] = {
    {"byte in place by W", "x <<= n;",
     "movf n, 0, 0; movf WREG, 0, 0; bz 5; rlncf x, 1, 0; bcf x, 0, 0; decf WREG, 1, 0; bnz -3",
     rulestest::kAsExtended},
    {"banked byte in place by W", "B >>= n;",
     "movf n, 0, 0; movlb high( B ); movf WREG, 0, 0; bz 5; rrncf B, 1, 1; bcf B, 7, 1; decf WREG, 1, 0; bnz -3",
     rulestest::kAsExtended},
    // The temporary lies in banked RAM in the extended build, in access RAM
    // in the other.
    {"count and value in W: the count in a temporary", "y = (x + 1) << (n + 1);",
     "incf n, 0, 0; movlb high( __tmp_0 ); movwf __tmp_0, 1; incf x, 0, 0; movlb high( __tmp_0 ); "
     "movf __tmp_0, 1, 1; bz 5; rlncf WREG, 1, 0; andlw 254; decf __tmp_0, 1, 1; bnz -3; movwf y, 0",
     "incf n, 0, 0; movwf __tmp_0, 0; incf x, 0, 0; movf __tmp_0, 1, 0; bz 5; rlncf WREG, 1, 0; andlw 254; "
     "decf __tmp_0, 1, 0; bnz -3; movwf y, 0"},
    // The temporary is taken once the kids are reduced: the inner shift's
    // comes first, the outer's after it.
    {"count and value in W, the value a shift of its own", "y = ((x + 1) << (n + 1)) << (x + 2);",
     "movlw 2; addwf x, 0, 0; movlb high( __tmp_0 + 1 ); movwf __tmp_0 + 1, 1; incf n, 0, 0; "
     "movlb high( __tmp_0 ); movwf __tmp_0, 1; incf x, 0, 0; movlb high( __tmp_0 ); movf __tmp_0, 1, 1; bz 5; "
     "rlncf WREG, 1, 0; andlw 254; decf __tmp_0, 1, 1; bnz -3; movlb high( __tmp_0 + 1 ); "
     "movf __tmp_0 + 1, 1, 1; bz 5; rlncf WREG, 1, 0; andlw 254; decf __tmp_0 + 1, 1, 1; bnz -3; movwf y, 0",
     "movlw 2; addwf x, 0, 0; movwf __tmp_0 + 1, 0; incf n, 0, 0; movwf __tmp_0, 0; incf x, 0, 0; "
     "movf __tmp_0, 1, 0; bz 5; rlncf WREG, 1, 0; andlw 254; decf __tmp_0, 1, 0; bnz -3; "
     "movf __tmp_0 + 1, 1, 0; bz 5; rlncf WREG, 1, 0; andlw 254; decf __tmp_0 + 1, 1, 0; bnz -3; movwf y, 0"},
    {"value in W, count copied to the stack top", "y = (x + 1) << n;",
     "incf x, 0, 0; movff n; word2 INDF1; movf INDF1, 1, 0; bz 5; rlncf WREG, 1, 0; andlw 254; "
     "decf INDF1, 1, 0; bnz -3; movwf y, 0",
     rulestest::kAsExtended},
    {"banked value by a count in W: MOVFF needs no bank", "y = B >> (n + 1);",
     "incf n, 0, 0; movff B; word2 INDF1; movf WREG, 0, 0; bz 5; rrncf INDF1, 1, 0; "
     "bcf INDF1, 7, 0; decf WREG, 1, 0; bnz -3; movf INDF1, 0, 0; movwf y, 0",
     rulestest::kAsExtended},
    {"through FSR0 by a byte", "*p >>= n;",
     KP "movf n, 0, 0; movf WREG, 0, 0; bz 5; rrncf INDF0, 1, 0; bcf INDF0, 7, 0; decf WREG, 1, 0; bnz -3",
     rulestest::kAsExtended},
};

inline const rulestest::BuildCase kComplement[] = {
    {"a byte into W", "y = ~x;", "comf x, 0, 0; movwf y, 0", rulestest::kAsExtended},
    {"a banked byte", "y = ~B;", "movlb high( B ); comf B, 0, 1; movwf y, 0", rulestest::kAsExtended},
    {"through FSR0", "y = ~*p;", KP "comf INDF0, 0, 0; movwf y, 0", rulestest::kAsExtended},
};

#undef KP
#undef KR

// Every table of both builds, run by each build's test.
inline void check_this_build()
{
    rulestest::check_builds(kHead, kByConstantIntoW);
    rulestest::check_builds(kHead, kAssignByConstantInPlace);
    rulestest::check_builds(kHead, kByRunTimeCount);
    rulestest::check_builds(kHead, kComplement);
}

} // namespace shift8cases

#endif
