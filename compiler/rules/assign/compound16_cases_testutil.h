// 16-bit compound assignments that both builds select by the same rule
// lines (targets in access RAM, banked RAM, through FSR0 and in program
// memory; the frame rules of the two builds are lines of their own and
// stay in each build's test): one row per statement with each build's code, run by
// Compound16Rules.BothBuilds and CompoundTradRules.BothBuilds.
#ifndef COMPILER_RULES_COMPOUND16_CASES_TESTUTIL_H
#define COMPILER_RULES_COMPOUND16_CASES_TESTUTIL_H

#include "rules_testutil.h"

#include <string>

namespace compound16cases {

// Access-RAM ints a, b, bytes x, y, sc; banked ints B, C, U; pointers p (to
// RAM) and rp (to program memory). Longs: access q, q2, uq; banked Q, Q2,
// UQ; pointers pq, rq. Short longs: access l, l2; banked L, L2; pointers
// pl, rl. g returns an int.
inline const char kDecls[] = "extern near int a, b; extern near unsigned char x, y; extern near signed char sc;\n"
                      "extern int B, C; extern unsigned int U; extern unsigned char X; extern int *p; extern rom int *rp;\n"
                      "extern near long q, q2; extern long Q, Q2; extern unsigned long UQ; extern near unsigned long uq;\n"
                      "extern near short long l, l2; extern short long L, L2; extern long *pq; extern rom long *rq;\n"
                      "extern short long *pl; extern rom short long *rl; int g(void);\n";

// The code that loads p, rp, pq, rq, pl and rl into FSR0 or TBLPTR.
inline std::string load(const char *ptr, const char *reg)
{
    return std::string("movff ") + ptr + "; word2 " + reg + "; movff " + ptr + " + 1; word2 " + reg + " + 1; ";
}

inline const rulestest::BuildCase kTargetsInRam[] = {
    {"access RAM operand: low byte, then the carry form", "a += b;",
         "movf b, 0, 0; addwf a, 1, 0; movf b + 1, 0, 0; addwfc a + 1, 1, 0", rulestest::kAsExtended},
    {"a banked operand selects its bank per byte", "a &= B;",
         "movlb high( B ); movf B, 0, 1; andwf a, 1, 0; movlb high( B + 1 ); movf B + 1, 0, 1; andwf a + 1, 1, 0",
     rulestest::kAsExtended},
    {"banked both", "B |= C;",
         "movlb high( C ); movf C, 0, 1; movlb high( B ); iorwf B, 1, 1; movlb high( C + 1 ); movf C + 1, 0, 1; "
         "movlb high( B + 1 ); iorwf B + 1, 1, 1", rulestest::kAsExtended},
    {"an operand through FSR0", "a += *p;",
         load("p", "FSR0L") + "movf POSTINC0, 0, 0; addwf a, 1, 0; movf POSTINC0, 0, 0; addwfc a + 1, 1, 0",
     rulestest::kAsExtended},
    {"an operand in program memory", "a |= *rp;",
         load("rp", "TBLPTRL") + "tblrdpostinc; movf TABLAT, 0, 0; iorwf a, 1, 0; tblrdpostinc; movf TABLAT, 0, 0; "
                                 "iorwf a + 1, 1, 0", rulestest::kAsExtended},
    {"a register pair (a call's value in PRODH:PRODL)", "a += g();",
         "call g, 0; word2 g; movf PRODL, 0, 0; addwf a, 1, 0; movf PRODL + 1, 0, 0; addwfc a + 1, 1, 0",
     rulestest::kAsExtended},
};

inline const rulestest::BuildCase kConstantOperands[] = {
    {"+= 1: INCF, then the carry", "a += 1;", "incf a, 1, 0; movlw 0; addwfc a + 1, 1, 0", rulestest::kAsExtended},
    {"|= 0x0100: one bit of the high byte", "a |= 0x100;", "bsf a + 1, 0, 0", rulestest::kAsExtended},
    {"identities emit nothing", "a &= 0xFFFF; a ^= 0; a |= 0; a += 0; a -= 0;", "", rulestest::kAsExtended},
    {"banked += 1", "B += 1;", "movlb high( B ); incf B, 1, 1; movlb high( B + 1 ); movlw 0; addwfc B + 1, 1, 1",
     rulestest::kAsExtended},
    {"banked -= 0x0100: DECF of the high byte alone", "B -= 0x100;", "movlb high( B + 1 ); decf B + 1, 1, 1",
     rulestest::kAsExtended},
    {"&= 0xFF00 clears the low byte", "U &= 0xFF00;", "movlb high( U ); clrf U, 1", rulestest::kAsExtended},
    {"through FSR0: the pointer returns", "*p ^= 0x00FF;",
         load("p", "FSR0L") + "comf POSTINC0, 1, 0; movf POSTDEC0, 1, 0", rulestest::kAsExtended},
    {"through FSR0 += 1", "*p += 1;", load("p", "FSR0L") + "incf POSTINC0, 1, 0; movlw 0; addwfc POSTDEC0, 1, 0",
     rulestest::kAsExtended},
    {"in program memory, an unchanged low byte is stepped over", "*rp += 0x0100;",
         load("rp", "TBLPTRL") + "tblrdpostinc; tblrd; incf TABLAT, 1, 0; tblwtpostdec", rulestest::kAsExtended},
    {"in program memory -= 2", "*rp -= 2;",
         load("rp", "TBLPTRL") + "movlw 2; tblrd; subwf TABLAT, 1, 0; tblwtpostinc; movlw 0; tblrd; subwfb TABLAT, 1, 0; "
                                 "tblwtpostdec", rulestest::kAsExtended},
};

inline const rulestest::BuildCase kTargetsThroughPointers[] = {
    {"an access-RAM operand", "*p += a;",
         load("p", "FSR0L") + "movf a, 0, 0; addwf POSTINC0, 1, 0; movf a + 1, 0, 0; addwfc POSTDEC0, 1, 0",
     rulestest::kAsExtended},
    {"program memory with an access-RAM operand", "*rp ^= a;",
         load("rp", "TBLPTRL") + "movf a, 0, 0; tblrd; xorwf TABLAT, 1, 0; tblwtpostinc; movf a + 1, 0, 0; tblrd; "
                                 "xorwf TABLAT, 1, 0; tblwtpostdec", rulestest::kAsExtended},
};

inline const rulestest::BuildCase kSubtraction[] = {
    {"access RAM", "a -= b;", "movf b, 0, 0; subwf a, 1, 0; movf b + 1, 0, 0; subwfb a + 1, 1, 0",
     rulestest::kAsExtended},
    {"through FSR0 from banked RAM", "B -= *p;",
         load("p", "FSR0L") + "movf POSTINC0, 0, 0; movlb high( B ); subwf B, 1, 1; movf POSTINC0, 0, 0; "
                              "movlb high( B + 1 ); subwfb B + 1, 1, 1", rulestest::kAsExtended},
    {"banked -= 1", "B -= 1;", "movlb high( B ); decf B, 1, 1; movlb high( B + 1 ); movlw 0; subwfb B + 1, 1, 1",
     rulestest::kAsExtended},
    {"a banked operand from a target through FSR0", "*p -= B;",
         load("p", "FSR0L") + "movlb high( B ); movf B, 0, 1; subwf POSTINC0, 1, 0; movf B + 1, 0, 1; "
                              "subwfb POSTDEC0, 1, 0", rulestest::kAsExtended},
};

inline const rulestest::BuildCase kMultiplyAndDivideByConstants[] = {
    {"*= 2: one doubling", "B *= 2;", "movlb high( B ); bcf STATUS, 0, 0; rlcf B, 1, 1; rlcf B + 1, 1, 1",
     rulestest::kAsExtended},
    {"*= 4: two doublings under one bank selection", "B *= 4;",
         "movlb high( B ); bcf STATUS, 0, 0; rlcf B, 1, 1; rlcf B + 1, 1, 1; bcf STATUS, 0, 0; rlcf B, 1, 1; "
         "rlcf B + 1, 1, 1", rulestest::kAsExtended},
    {"unsigned /= 256: the high byte moves down", "U /= 256;",
         "movff U + 1; word2 U; movlb high( U + 1 ); clrf U + 1, 1", rulestest::kAsExtended},
    // The non-extended build multiplies a banked int by a constant in place,
    // by a rule of its own.
    {"*= 3 goes to the library", "B *= 3;",
         "movlw 3; movwf POSTINC1, 0; clrf POSTINC1, 0; movff B; word2 POSTINC1; movff B + 1; word2 POSTINC1; "
         "call __mul16, 0; word2 __mul16; movf POSTDEC1, 1, 0; movff POSTDEC1; word2 B + 1; movff INDF1; word2 B",
     rulestest::kOtherRule},
};

// Every table of both builds, run by each build's test.
inline void check_this_build()
{
    const std::string head = std::string(kDecls) + "void f(void) { ";
    rulestest::check_builds(head, kTargetsInRam);
    rulestest::check_builds(head, kConstantOperands);
    rulestest::check_builds(head, kTargetsThroughPointers);
    rulestest::check_builds(head, kSubtraction);
    rulestest::check_builds(head, kMultiplyAndDivideByConstants);
}

} // namespace compound16cases

#endif
