// Bit-field rules that both builds select by the same rule lines (fields
// in RAM, behind FSR0 and in program memory): one row per statement with
// each build's code, run by BitfieldRules.BothBuilds and
// BitfieldTradRules.BothBuilds.
#ifndef COMPILER_RULES_BITFIELD_CASES_TESTUTIL_H
#define COMPILER_RULES_BITFIELD_CASES_TESTUTIL_H

#include "rules_testutil.h"

#include <string>

namespace bitfieldcases {

// s: one-bit a at bit 0 and d at bit 7 around an unsigned 3-bit b at 1
// and a signed 3-bit c at 4; t: one-bit fields at member offset 4, g
// signed; w: an unsigned 2-bit lo at 0, a signed 3-bit f at 2 and an
// unsigned 3-bit hi at 5; v: a signed one-bit sa.
inline const char kDecls[] =
    "struct s { unsigned a:1; unsigned b:3; signed c:3; unsigned d:1; };\n"
    "struct t { unsigned char pad[4]; unsigned e:1; signed g:1; unsigned h:6; };\n"
    "struct u { unsigned char pad[2]; unsigned char lo:2, z:3, sg:1, top:2; };\n"
    "struct w { unsigned char lo:2; signed char f:3; unsigned char hi:3; };\n"
    "struct v { signed sa:1; unsigned char m:3; signed sb:3; };\n"
    "near struct s ns; struct s bs; volatile near struct s vs; extern struct s *p; rom struct s rs;\n"
    "far rom struct s fs; extern rom struct s *rp; extern far rom struct s *fp; extern struct t *tp;\n"
    "extern rom struct t *rtp; extern far rom struct t *ftp;\n"
    "extern struct u *up; near struct w nw; struct w bw; extern struct w *wp; near struct v nv; struct v bv;\n"
    "extern struct s *g(void); extern struct s arr[4]; extern unsigned char i; near unsigned char x;\n";

inline const std::string kP = "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; ";
inline const std::string kRp = "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; ";
inline const std::string kWp = "movff wp; word2 FSR0L; movff wp + 1; word2 FSR0L + 1; ";
inline const std::string kTp = "movff tp; word2 FSR0L; movff tp + 1; word2 FSR0L + 1; ";

// The signed 3-bit field f at bit 2 of *wp in W, sign-extended.
inline const std::string kFInW = "movf INDF0, 0, 0; andlw 28; rrncf WREG, 1, 0; rrncf WREG, 1, 0; btfbc WREG+0,2,2; "
                                 "iorlw -8; ";

// Steps of one-bit fields: a toggle.
inline const rulestest::BuildCase kOneBitIncrementsToggle[] = {
    {"a statement through FSR0", "p->a++;", kP + "btg INDF0, 0, 0", rulestest::kAsExtended},
    {"a decrement toggles too", "--p->a;", kP + "btg INDF0, 0, 0", rulestest::kAsExtended},
    {"program memory", "rp->a--;", kRp + "tblrd; btg TABLAT, 0, 0; tblwt", rulestest::kAsExtended},
    {"a post-increment tests the old bit", "if (p->a++) x = 1;",
         kP + "movf INDF0, 0, 0; btg INDF0, 0, 0; andlw 1; bz ___if_lbl00001; movlw 1; movwf x, 0; "
              "___if_lbl00001:", rulestest::kAsExtended},
    {"a pre-decrement tests the new bit", "if (--p->a) x = 1;",
         kP + "btg INDF0, 0, 0; movf INDF0, 0, 0; andlw 1; bz ___if_lbl00001; movlw 1; movwf x, 0; "
              "___if_lbl00001:", rulestest::kAsExtended},
    {"program memory, the old bit", "if (rp->a++) x = 1;",
         kRp + "tblrd; movf TABLAT, 0, 0; btg TABLAT, 0, 0; andlw 1; tblwt; bz ___if_lbl00001; movlw 1; "
               "movwf x, 0; ___if_lbl00001:", rulestest::kAsExtended},
    {"the value of a signed field's increment is 0 or -1: the field's own step", "x = ++tp->g;",
         kTp + "movlw 4; addwf FSR0L, 1, 0; movlw 0; addwfc FSR0L + 1, 1, 0; movf INDF0, 0, 0; andlw 2; "
               "rrncf WREG, 1, 0; btfbc WREG+0,0,2; iorlw -2; incf WREG, 1, 0; movwf PRODL, 0; movf PRODL, 0, 0; "
               "andlw 1; movwf PRODL, 0; movwf PRODL + 1, 0; rlncf PRODL, 1, 0; movlw 253; andwf INDF0, 0, 0; "
               "iorwf PRODL, 0, 0; movwf INDF0, 0; movf PRODL + 1, 0, 0; btfbc WREG+0,0,2; iorlw -2; movwf x, 0",
     rulestest::kAsExtended},
    {"member offset 4 through a 16-bit program-memory pointer, the old bit", "if (rtp->e++) x = 1;",
         "movff rtp; word2 TBLPTRL; movff rtp + 1; word2 TBLPTRL + 1; movlw 4; addwf TBLPTRL, 1, 0; movlw 0; "
         "addwfc TBLPTRH, 1, 0; tblrd; movf TABLAT, 0, 0; btg TABLAT, 0, 0; andlw 1; tblwt; "
         "bz ___if_lbl00001; movlw 1; movwf x, 0; ___if_lbl00001:", rulestest::kAsExtended},
    {"program memory, the new bit", "if (++rp->a) x = 1;",
         kRp + "tblrd; btg TABLAT, 0, 0; movf TABLAT, 0, 0; andlw 1; tblwt; bz ___if_lbl00001; movlw 1; "
               "movwf x, 0; ___if_lbl00001:", rulestest::kAsExtended},
};

// W stored into a field wider than one bit. W waits in a temporary while
// a pointer is loaded: in banked RAM in the extended build, in access RAM
// (no bank selection) in the other.
inline const rulestest::BuildCase kWIntoWiderFields[] = {
    {"a statement: cut, rotated into place, merged", "nw.f = x;",
         "movf x, 0, 0; andlw 7; movwf PRODL, 0; rlncf PRODL, 1, 0; rlncf PRODL, 1, 0; movlw 227; "
         "andwf nw, 0, 0; iorwf PRODL, 0, 0; movwf nw, 0", rulestest::kAsExtended},
    {"bit offset 0: no rotate", "nw.lo = x;",
         "movf x, 0, 0; andlw 3; movwf PRODL, 0; movlw 252; andwf nw, 0, 0; iorwf PRODL, 0, 0; movwf nw, 0",
     rulestest::kAsExtended},
    {"the value kept in PRODH, sign-extended", "x = (bw.f = x);",
         "movf x, 0, 0; movlb high( bw ); andlw 7; movwf PRODL, 0; movwf PRODL + 1, 0; rlncf PRODL, 1, 0; "
         "rlncf PRODL, 1, 0; movlw 227; andwf bw, 0, 1; iorwf PRODL, 0, 0; movwf bw, 1; movf PRODL + 1, 0, 0; "
         "btfbc WREG+0,2,2; iorlw -8; movwf x, 0", rulestest::kAsExtended},
    {"through FSR0: W waits in a temporary while FSR0 is loaded", "p->b = x;",
         "movf x, 0, 0; movlb high( __tmp_0 ); movwf __tmp_0, 1; " + kP +
             "movlb high( __tmp_0 ); movf __tmp_0, 0, 1; andlw 7; movwf PRODL, 0; rlncf PRODL, 1, 0; "
             "movlw 241; andwf INDF0, 0, 0; iorwf PRODL, 0, 0; movwf INDF0, 0",
     "movf x, 0, 0; movwf __tmp_0, 0; " + kP +
         "movf __tmp_0, 0, 0; andlw 7; movwf PRODL, 0; rlncf PRODL, 1, 0; "
         "movlw 241; andwf INDF0, 0, 0; iorwf PRODL, 0, 0; movwf INDF0, 0"},
    {"program memory, the value kept", "x = (rp->b = x);",
         "movf x, 0, 0; movlb high( __tmp_0 ); movwf __tmp_0, 1; " + kRp +
             "movlb high( __tmp_0 ); movf __tmp_0, 0, 1; andlw 7; movwf PRODL, 0; movwf PRODL + 1, 0; "
             "rlncf PRODL, 1, 0; tblrd; movlw 241; andwf TABLAT, 0, 0; iorwf PRODL, 0, 0; movwf TABLAT, 0; "
             "tblwt; movf PRODL + 1, 0, 0; movwf x, 0",
     "movf x, 0, 0; movwf __tmp_0, 0; " + kRp +
         "movf __tmp_0, 0, 0; andlw 7; movwf PRODL, 0; movwf PRODL + 1, 0; "
         "rlncf PRODL, 1, 0; tblrd; movlw 241; andwf TABLAT, 0, 0; iorwf PRODL, 0, 0; movwf TABLAT, 0; "
         "tblwt; movf PRODL + 1, 0, 0; movwf x, 0"},
    {"the pointer from a call in PRODH:PRODL: W survives in the temporary", "x = (g()->b = x);",
         "movf x, 0, 0; movlb high( __tmp_0 ); movwf __tmp_0, 1; movff __tmp_0; word2 POSTINC1; call g, 0; "
         "word2 g; movf POSTDEC1, 1, 0; movff INDF1; word2 __tmp_0; movff PRODL; word2 FSR0L; movff PRODH; "
         "word2 FSR0L + 1; movlb high( __tmp_0 ); movf __tmp_0, 0, 1; andlw 7; movwf PRODL, 0; "
         "movwf PRODL + 1, 0; rlncf PRODL, 1, 0; movlw 241; andwf INDF0, 0, 0; iorwf PRODL, 0, 0; "
         "movwf INDF0, 0; movf PRODL + 1, 0, 0; movwf x, 0",
     "movf x, 0, 0; movwf __tmp_0, 0; movff __tmp_0; word2 POSTINC1; call g, 0; "
     "word2 g; movf POSTDEC1, 1, 0; movff INDF1; word2 __tmp_0; movff PRODL; word2 FSR0L; movff PRODH; "
     "word2 FSR0L + 1; movf __tmp_0, 0, 0; andlw 7; movwf PRODL, 0; "
     "movwf PRODL + 1, 0; rlncf PRODL, 1, 0; movlw 241; andwf INDF0, 0, 0; iorwf PRODL, 0, 0; "
     "movwf INDF0, 0; movf PRODL + 1, 0, 0; movwf x, 0"},
};

// Steps of fields wider than one bit. A post-step whose old value is used
// is a rule of each build's own: the extended build keeps the old value at
// INDF1, the other in __AARGB0 (BitfieldTradRules.PostStepsLeaveTheOldValueInAargb0).
inline const rulestest::BuildCase kIncrementsOfWiderFields[] = {
    {"pre-increment: the new value, sign-extended", "x = ++wp->f;",
         kWp + kFInW + "incf WREG, 1, 0; movwf PRODL, 0; movf PRODL, 0, 0; andlw 7; movwf PRODL, 0; "
                        "movwf PRODL + 1, 0; rlncf PRODL, 1, 0; rlncf PRODL, 1, 0; movlw 227; andwf INDF0, 0, 0; "
                        "iorwf PRODL, 0, 0; movwf INDF0, 0; movf PRODL + 1, 0, 0; btfbc WREG+0,2,2; iorlw -8; "
                        "movwf x, 0", rulestest::kAsExtended},
    {"post-increment: the old value back from INDF1", "x = wp->lo++;",
         kWp + "movf INDF0, 0, 0; andlw 3; movwf INDF1, 0; incf WREG, 1, 0; andlw 3; movwf PRODL, 0; "
               "movlw 252; andwf INDF0, 0, 0; iorwf PRODL, 0, 0; movwf INDF0, 0; movf INDF1, 0, 0; movwf x, 0",
     rulestest::kOtherRule},
    {"a post-decrement statement stops at the store", "p->b--;",
         kP + "movf INDF0, 0, 0; andlw 14; rrncf WREG, 1, 0; decf WREG, 1, 0; movwf PRODL, 0; movf PRODL, 0, 0; "
              "andlw 7; movwf PRODL, 0; rlncf PRODL, 1, 0; movlw 241; andwf INDF0, 0, 0; iorwf PRODL, 0, 0; "
              "movwf INDF0, 0", rulestest::kAsExtended},
    {"a post-increment statement keeps the new value", "p->b++;",
         kP + "movf INDF0, 0, 0; andlw 14; rrncf WREG, 1, 0; incf WREG, 1, 0; movwf PRODL, 0; movf PRODL, 0, 0; "
              "andlw 7; movwf PRODL, 0; movwf PRODL + 1, 0; rlncf PRODL, 1, 0; movlw 241; andwf INDF0, 0, 0; "
              "iorwf PRODL, 0, 0; movwf INDF0, 0; movf PRODL + 1, 0, 0", rulestest::kAsExtended},
    {"program memory, post-decrement: one table read, one write", "x = rp->b--;",
         kRp + "tblrd; movf TABLAT, 0, 0; andlw 14; rrncf WREG, 1, 0; movwf INDF1, 0; decf WREG, 1, 0; andlw 7; "
               "movwf PRODL, 0; rlncf PRODL, 1, 0; movlw 241; andwf TABLAT, 0, 0; iorwf PRODL, 0, 0; "
               "movwf TABLAT, 0; tblwt; movf INDF1, 0, 0; movwf x, 0",
     rulestest::kOtherRule},
};

// Every table of both builds, run by each build's test.
inline void check_this_build()
{
    const std::string head = std::string(kDecls) + "void f(void) { ";
    rulestest::check_builds(head, kOneBitIncrementsToggle);
    rulestest::check_builds(head, kWIntoWiderFields);
    rulestest::check_builds(head, kIncrementsOfWiderFields);
}

} // namespace bitfieldcases

#endif
