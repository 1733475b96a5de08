// 8-bit arithmetic that both builds select by the same rule lines (access
// RAM, banked RAM, FSR0, TBLPTR and W; the frame rules of the two builds
// are lines of their own and stay in each build's test): one row per
// statement with each build's code, run by Arith8Rules.BothBuilds and
// TradArith8Rules.BothBuilds.
#ifndef COMPILER_RULES_ARITH8_CASES_TESTUTIL_H
#define COMPILER_RULES_ARITH8_CASES_TESTUTIL_H

#include "rules_testutil.h"

#include <string>

namespace arith8cases {

// Access-RAM x, y, s (signed); banked B, C, S, T (signed); pointers p and
// q (signed); program memory r and a pointer rp into it; a function g.
inline const char kHead[] = "extern near unsigned char x, y; extern near signed char s;\n"
                            "extern unsigned char B, C; extern unsigned char *p; extern signed char S, T, *q;\n"
                            "extern rom unsigned char r; extern rom unsigned char *rp; void g(void);\n"
                            "void f(void) { ";

// The loads of p into FSR0 and of rp into TBLPTR, before `code`.
inline std::string withP(const char *code)
{
    // The result is a std::string so that a row can append further text with `+`. The MOVFF pair
    // leaves the full address of `*p` in FSR0 before `code` begins, so `code` can start at INDF0.
    return "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; " + std::string(code);
}
inline std::string withRp(const char *code)
{
    // The same for program memory: TBLPTR holds the address when `code` starts, but `code` has to
    // fetch the byte into TABLAT itself with a table read.
    return "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; " + std::string(code);
}
// The call of g when the zero flag is clear.
inline const std::string kCallUnlessZero = "; bz ___if_lbl00001; call g, 0; word2 g; ___if_lbl00001:";

// The last field stands where a row would give the second build's own code, and here marks that
// code as the same. When the old value is used, it is loaded into W before the byte changes, and
// neither INCF with destination F nor TBLWT disturbs W. When the new value is used, the byte is
// read after the change. Program memory takes a read, a change in TABLAT and a write; one byte is
// involved, so TBLPTR stays put.
inline const rulestest::BuildCase kIncrementAndDecrement[] = {
    {"post-increment as a statement", "x++;", "incf x, 1, 0", rulestest::kAsExtended},
    {"post-decrement of a banked byte", "B--;", "movlb high( B ); decf B, 1, 1", rulestest::kAsExtended},
    {"old value used: W holds it", "y = x++;", "movf x, 0, 0; incf x, 1, 0; movwf y, 0", rulestest::kAsExtended},
    {"pre-increment used reads the byte itself", "y = ++x;", "incf x, 1, 0; movf x, 0, 0; movwf y, 0",
     rulestest::kAsExtended},
    {"pre-increment of a banked byte hands on the byte", "y = ++B;", "movlb high( B ); incf B, 1, 1; movff B; word2 y",
     rulestest::kAsExtended},
    {"through FSR0", "(*p)--;", "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; decf INDF0, 1, 0",
     rulestest::kAsExtended},
    {"pre-increment through FSR0 used", "y = ++*p;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; incf INDF0, 1, 0; movf INDF0, 0, 0; movwf y, 0",
     rulestest::kAsExtended},
    {"program memory: read, change, write back", "(*rp)++;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; tblrd; incf TABLAT, 1, 0; tblwt",
     rulestest::kAsExtended},
    {"program memory, old value used", "y = (*rp)--;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; tblrd; movf TABLAT, 0, 0; decf TABLAT, 1, 0; tblwt; movwf y, 0",
     rulestest::kAsExtended},
    {"program memory pre-increment: the value is TABLAT", "y = ++*rp;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; tblrd; incf TABLAT, 1, 0; tblwt; movf TABLAT, 0, 0; movwf y, 0",
     rulestest::kAsExtended},
};

// Results are taken modulo 256, so adding 0xFF is the same as subtracting 1: 5 + 255 = 260, which
// leaves 4. MOVLB leaves W alone, so C's bank can be selected after `x + 1` has been computed
// there.
inline const rulestest::BuildCase kAddLogicAndTheirSpecialConstants[] = {
    {"x + 1 is INCF into W", "y = x + 1;", "incf x, 0, 0; movwf y, 0", rulestest::kAsExtended},
    {"constant on the left gives the same", "y = 1 + x;", "incf x, 0, 0; movwf y, 0", rulestest::kAsExtended},
    {"x + 0xFF is DECF", "y = x + 0xFF;", "decf x, 0, 0; movwf y, 0", rulestest::kAsExtended},
    {"banked complement", "y = B ^ 0xFF;", "movlb high( B ); comf B, 0, 1; movwf y, 0", rulestest::kAsExtended},
    {"x | 0 emits nothing of its own", "y = x | 0;", "movf x, 0, 0; movwf y, 0", rulestest::kAsExtended},
    {"W and a banked byte: the byte's bank after W is loaded", "y = C & (x + 1);",
         "incf x, 0, 0; movlb high( C ); andwf C, 0, 1; movwf y, 0", rulestest::kAsExtended},
    {"W with a constant", "y = (x + 1) ^ 0x5A;", "incf x, 0, 0; xorlw 90; movwf y, 0", rulestest::kAsExtended},
    {"x & 0 is not folded: the general rules", "y = x & 0;", "movlw 0; andwf x, 0, 0; movwf y, 0",
     rulestest::kAsExtended},
    {"through FSR0 plus 1", "y = *p + 1;", "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; incf INDF0, 0, 0; movwf y, 0",
     rulestest::kAsExtended},
    {"program memory complement reads TABLAT", "y = r ^ 0xFF;",
         "movlw r; movwf TBLPTRL, 0; movlw high( r ); movwf TBLPTRL + 1, 0; tblrd; comf TABLAT, 0, 0; movwf y, 0",
     rulestest::kAsExtended},
};

// SUBFWB subtracts a borrow as well, so the carry is set first to mean no borrow. Constants are
// turned into cheaper forms modulo 256: `x - 0xFF` is x + 1, and W - 3 is W + 253, so 10 gives
// 263, which leaves 7. `0xFF - x` is the negation of x + 1: for 5, INCF gives 6 and NEGF 250.
inline const rulestest::BuildCase kSubtraction[] = {
    {"byte minus W is SUBWF", "y = x - (y + 1);", "incf y, 0, 0; subwf x, 0, 0; movwf y, 0", rulestest::kAsExtended},
    {"W minus byte sets the carry first", "y = (y + 1) - x;", "incf y, 0, 0; bsf STATUS, 0, 0; subfwb x, 0, 0; movwf y, 0",
     rulestest::kAsExtended},
    {"x - 1 is DECF", "y = x - 1;", "decf x, 0, 0; movwf y, 0", rulestest::kAsExtended},
    {"x - 0xFF is INCF", "y = x - 0xFF;", "incf x, 0, 0; movwf y, 0", rulestest::kAsExtended},
    {"0xFF - x complements", "y = 0xFF - x;", "incf x, 0, 0; negf WREG, 0; movwf y, 0", rulestest::kAsExtended},
    {"W minus a constant adds its negation", "y = (x + 1) - 3;", "incf x, 0, 0; addlw 253; movwf y, 0",
     rulestest::kAsExtended},
    {"x - 0 emits nothing of its own", "y = x - 0;", "movf x, 0, 0; movwf y, 0", rulestest::kAsExtended},
    {"another constant on the left: W minus the byte", "y = 3 - x;", "movlw 3; bsf STATUS, 0, 0; subfwb x, 0, 0; movwf y, 0",
     rulestest::kAsExtended},
    {"0xFF minus a program-memory byte", "y = 0xFF - r;",
         "movlw r; movwf TBLPTRL, 0; movlw high( r ); movwf TBLPTRL + 1, 0; tblrd; incf TABLAT, 0, 0; negf WREG, 0; movwf y, 0",
     rulestest::kAsExtended},
};

// A byte result needs just PRODL. Powers of two become masks and nibble or bit moves: 77 % 32 is
// 77 & 31 = 13. For / 16 the low nibble is masked off before SWAPF, or it would end up in the high
// nibble: 0xB7 becomes 0xB0, then 0x0B. For / 128, RLNCF brings bit 7 round to bit 0. `*p % 1` is
// 0 whatever `*p` holds, yet the loads of FSR0 stay in the expected code.
inline const rulestest::BuildCase kMultiplicationDivisionModulo[] = {
    {"W times a byte: MULWF, product in PRODL", "y = x * (y + 1);", "incf y, 0, 0; mulwf x, 0; movf PRODL, 0, 0; movwf y, 0",
     rulestest::kAsExtended},
    {"W times 2 doubles", "y = (x + 1) * 2;", "incf x, 0, 0; addwf WREG, 0, 0; movwf y, 0", rulestest::kAsExtended},
    {"W times 16: the multiplier is as cheap and numbered first", "y = (x + 1) * 16;",
         "incf x, 0, 0; mullw 16; movf PRODL, 0, 0; movwf y, 0", rulestest::kAsExtended},
    {"W modulo 32 masks", "y = (x + 1) % 32;", "incf x, 0, 0; andlw 31; movwf y, 0", rulestest::kAsExtended},
    {"x * 1 passes through", "y = x * 1;", "movf x, 0, 0; movwf y, 0", rulestest::kAsExtended},
    {"W times 0 keeps W's code", "y = (x + 1) * 0;", "incf x, 0, 0; clrf WREG, 0; movwf y, 0", rulestest::kAsExtended},
    {"W times a constant: MULLW", "y = (x + 1) * 3;", "incf x, 0, 0; mullw 3; movf PRODL, 0, 0; movwf y, 0",
     rulestest::kAsExtended},
    {"signed byte times -1: copied to the destination and negated there", "T = S * -1;",
         "movff S; word2 T; movlb high( T ); negf T, 1", rulestest::kAsExtended},
    {"W / 16", "y = (x + 1) / 16;", "incf x, 0, 0; andlw 240; swapf WREG, 1, 0; movwf y, 0", rulestest::kAsExtended},
    {"W / 128", "y = (x + 1) / (unsigned char)128;", "incf x, 0, 0; andlw 128; rlncf WREG, 1, 0; movwf y, 0",
     rulestest::kAsExtended},
    {"signed W / -1 negates", "s = (s + 1) / -1;", "incf s, 0, 0; negf WREG, 0; movwf s, 0", rulestest::kAsExtended},
    {"x / 1 passes through", "y = B / 1;", "movff B; word2 y", rulestest::kAsExtended},
    {"x % 1 is 0 but the pointer's code stays", "y = *p % 1;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; clrf y, 0", rulestest::kAsExtended},
};

// The zero flag that the last instruction left is the condition: one
// branch, no test of its own.
inline const rulestest::BuildCase kResultsTestedForZero[] = {
    {"pre-increment", "if (++x) g();", "incf x, 1, 0" + kCallUnlessZero, rulestest::kAsExtended},
    {"banked pre-decrement", "if (--B) g();", "movlb high( B ); decf B, 1, 1" + kCallUnlessZero,
     rulestest::kAsExtended},
    {"through FSR0", "if (++*p) g();", withP("incf INDF0, 1, 0") + kCallUnlessZero, rulestest::kAsExtended},
    {"x + 1 in W", "if (x + 1) g();", "incf x, 0, 0" + kCallUnlessZero, rulestest::kAsExtended},
    {"x & y in W", "if (x & y) g();", "movf x, 0, 0; andwf y, 0, 0" + kCallUnlessZero, rulestest::kAsExtended},
};

// Every table of both builds, run by each build's test.
inline void check_this_build()
{
    // kHead ends inside the open body of `f`, so a row's statement can follow it directly. A new
    // table has to be added to this list, or neither build's test will run it.
    rulestest::check_builds(kHead, kIncrementAndDecrement);
    rulestest::check_builds(kHead, kAddLogicAndTheirSpecialConstants);
    rulestest::check_builds(kHead, kSubtraction);
    rulestest::check_builds(kHead, kMultiplicationDivisionModulo);
    // Here the flag matters as much as the value: `++x` from 255 gives 0, INCF sets the zero flag
    // and BZ skips the call. An instruction that changes that flag must not come between the
    // arithmetic and the branch. The rows are joined from kCallUnlessZero during initialization,
    // so that string has to stay defined above the table.
    rulestest::check_builds(kHead, kResultsTestedForZero);
}

} // namespace arith8cases

#endif
