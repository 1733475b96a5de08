// 16-bit shifts into static locations that both builds select by the
// same rule lines (the shifts by 7 of the extended build are rules of its
// own; the other build loops over the count; the math library's routine
// is named without the leading underscores there): one row per statement with each build's code, run by
// Shift16Rules.BothBuilds and ShiftWideTradRules.BothBuilds.
#ifndef COMPILER_RULES_SHIFT16_CASES_TESTUTIL_H
#define COMPILER_RULES_SHIFT16_CASES_TESTUTIL_H

#include "rules_testutil.h"

#include <string>

namespace shift16cases {

// Access-RAM x, n, i, j, si (signed); banked I, J; pointers q and rq.
inline const char kDecls[] = "extern near unsigned char x, n; extern near unsigned int i, j; extern near int si;\n"
                      "extern unsigned int I, J; extern unsigned int *q; extern rom unsigned int *rq;\n";

// The copy of j into i that a shift in place at i begins with.
inline const char kCopyJ[] = "movff j; word2 i; movff j + 1; word2 i + 1; ";

inline const rulestest::BuildCase kLeftIntoStaticLocations[] = {
    {"1: the copy, then one carry-clear rotate in place", "i = j << 1;",
         std::string(kCopyJ) + "bcf STATUS, 0, 0; rlcf i, 1, 0; rlcf i + 1, 1, 0", rulestest::kAsExtended},
    {"7: through a right rotate", "i = j << 7;",
         std::string(kCopyJ) + "rrcf i + 1, 0, 0; rrcf i, 0, 0; movwf i + 1, 0; clrf i, 0; bnc 2; bsf i, 7, 0",
     rulestest::kOtherRule},
    {"8 moves the low byte up", "i = j << 8;", "movff j; word2 i + 1; clrf i, 0", rulestest::kAsExtended},
    {"12 swaps the low byte", "i = j << 12;", "swapf j, 0, 0; clrf i, 0; andlw 240; movwf i + 1, 0",
     rulestest::kAsExtended},
    {"12 between banks", "I = J << 12;",
         "movlb high( J ); swapf J, 0, 1; movlb high( I ); clrf I, 1; andlw 240; movwf I + 1, 1",
     rulestest::kAsExtended},
    {"11 into a banked variable from access RAM", "I = j << 11;",
         "movf j, 0, 0; movlb high( I ); clrf I, 1; rlcf WREG, 0, 0; rlcf WREG, 0, 0; rlcf WREG, 0, 0; andlw 248; "
         "movwf I + 1, 1", rulestest::kAsExtended},
    {"16 clears", "i = j << 16;", "clrf i, 0; clrf i + 1, 0", rulestest::kAsExtended},
    {"a count in W with its Z flag: the copies keep it", "i = j << n;",
         "movf n, 0, 0; movff j; word2 i; movff j + 1; word2 i + 1; bz 6; bcf STATUS, 0, 0; rlcf i, 1, 0; "
         "rlcf i + 1, 1, 0; decf WREG, 0, 0; bnz -4", rulestest::kAsExtended},
    {"into banked RAM the loop selects its bank", "I = J << n;",
         "movf n, 0, 0; movff J; word2 I; movff J + 1; word2 I + 1; bz 7; movlb high( I ); bcf STATUS, 0, 0; "
         "rlcf I, 1, 1; rlcf I + 1, 1, 1; decf WREG, 0, 0; bnz -4", rulestest::kAsExtended},
    {"1 by a count in W: the math library's routine into PRODH:PRODL", "i = (unsigned int)1 << n;",
         "movf n, 0, 0; call __pow2x16, 0; word2 __pow2x16; movff PRODL; word2 i; movff PRODL + 1; word2 i + 1",
     "movf n, 0, 0; call pow2x16, 0; word2 pow2x16; movff PRODL; word2 i; movff PRODL + 1; word2 i + 1"},
    {"12 of a zero-extended byte", "i = (unsigned int)(x + 1) << 12;",
         "incf x, 0, 0; movwf i, 0; clrf i + 1, 0; swapf i, 0, 0; clrf i, 0; andlw 240; movwf i + 1, 0",
     rulestest::kAsExtended},
};

inline const rulestest::BuildCase kRightIntoStaticLocations[] = {
    {"1 clears the carry first, signed or not", "si = si >> 1;",
         "movff si; word2 si; movff si + 1; word2 si + 1; bcf STATUS, 0, 0; rrcf si + 1, 1, 0; rrcf si, 1, 0",
     rulestest::kAsExtended},
    {"7: bit 8 through the carry", "i = j >> 7;",
         std::string(kCopyJ) + "rlcf i, 0, 0; rlcf i + 1, 0, 0; movwf i, 0; clrf i + 1, 0; bnc 2; bsf i + 1, 0, 0",
     rulestest::kOtherRule},
    {"8 moves the high byte down", "i = j >> 8;", "movff j + 1; word2 i; clrf i + 1, 0", rulestest::kAsExtended},
    {"4: a constant loop in place", "i = j >> 4;",
         std::string(kCopyJ) + "movlw 4; bcf STATUS, 0, 0; rrcf i + 1, 1, 0; rrcf i, 1, 0; decf WREG, 0, 0; bnz -4",
     rulestest::kAsExtended},
    {"11 between banks", "I = J >> 11;",
         "movlb high( J ); movf J + 1, 0, 1; movlb high( I ); clrf I + 1, 1; rrcf WREG, 0, 0; rrcf WREG, 0, 0; "
         "rrcf WREG, 0, 0; andlw 31; movwf I, 1", rulestest::kAsExtended},
    {"a count in W from banked into banked RAM", "I = J >> n;",
         "movf n, 0, 0; movff J; word2 I; movff J + 1; word2 I + 1; bz 7; movlb high( I ); bcf STATUS, 0, 0; "
         "rrcf I + 1, 1, 1; rrcf I, 1, 1; decf WREG, 0, 0; bnz -4", rulestest::kAsExtended},
};

// Every table of both builds, run by each build's test.
inline void check_this_build()
{
    const std::string head = std::string(kDecls) + "void f(void) { ";
    rulestest::check_builds(head, kLeftIntoStaticLocations);
    rulestest::check_builds(head, kRightIntoStaticLocations);
}

} // namespace shift16cases

#endif
