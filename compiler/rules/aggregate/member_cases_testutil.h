// Structure members behind a pointer that both builds select by the same
// rule lines (the member's offset added to FSR0 or TBLPTR, a member's
// address copied out of it or left there; members of frame structures are
// lines of each build's own and stay in its test): one row per statement
// with each build's code, run by MemberRules.BothBuilds and
// TradMemberRules.BothBuilds.
#ifndef COMPILER_RULES_MEMBER_CASES_TESTUTIL_H
#define COMPILER_RULES_MEMBER_CASES_TESTUTIL_H

#include "rules_testutil.h"

#include <string>

namespace membercases {

// s: bytes a-d at 0-3, w at 4, l at 6, e at 308 (0x134) after the padding;
// u: int w at 0, v at 3. P: a at 0, b at 1, w at 2, t at 4, l at 7 (11
// bytes). N: c at 0, in at 1, arr at 12. Big: z at 256. npp, nnp and bp
// are declared near, pp far; rp and fp point into program memory.
inline const char kDecls[] =
    "struct s { unsigned char a, b, c, d; int w; long l; unsigned char pad[298]; unsigned char e; };\n"
    "struct u { int w; char c; int v; long l; };\n"
    "struct P { unsigned char a, b; unsigned int w; unsigned short long t; unsigned long l; };\n"
    "struct N { unsigned char c; struct P in; unsigned char arr[4]; };\n"
    "struct Big { unsigned char pad[256]; unsigned char z; };\n"
    "extern struct s *p; extern struct u *up; extern rom struct s *rp; extern far rom struct s *fp;\n"
    "extern struct P *pp; extern near struct P *npp; extern near struct N *nnp; extern near struct Big *bp;\n"
    "extern near unsigned char x; extern int xi; extern long xl; extern near unsigned int gi;\n"
    "extern near unsigned long gl; extern unsigned char *q; extern near unsigned char *nq;\n"
    "extern rom unsigned char *rq; extern far rom unsigned char *fq;\n";

// Each row gives a label, the C statement, the extended build's code and then the other build's,
// with kAsExtended where the two are the same. An offset is added low byte first, and the high
// byte then takes the carry through ADDWFC. The MOVLW between them is harmless because it leaves
// the carry alone. For e, 308 = 1 * 256 + 52, so 52 goes to TBLPTRL and 1 to TBLPTRH; a 24-bit
// pointer needs a third step that adds 0 plus the carry to TBLPTRU. Offset 256 has a zero low
// byte, so no carry can arise and one INCF of FSR0H is enough.
inline const rulestest::BuildCase kMembersThroughPointers[] = {
    {"offset 0 through FSR0: no addition", "xi = up->w;",
         "movff up; word2 FSR0L; movff up + 1; word2 FSR0L + 1; movff POSTINC0; word2 xi; movff POSTDEC0; "
         "word2 xi + 1",
     rulestest::kAsExtended},
    {"offset 3 through FSR0: MOVLW, ADDWF, then the high byte with the carry", "xi = up->v;",
         "movff up; word2 FSR0L; movff up + 1; word2 FSR0L + 1; movlw 3; addwf FSR0L, 1, 0; movlw 0; "
         "addwfc FSR0H, 1, 0; movff POSTINC0; word2 xi; movff POSTDEC0; word2 xi + 1",
     rulestest::kAsExtended},
    {"a 32-bit store through FSR0", "p->l = xl;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movlw 6; addwf FSR0L, 1, 0; movlw 0; "
         "addwfc FSR0H, 1, 0; movff xl; word2 POSTINC0; movff xl + 1; word2 POSTINC0; movff xl + 2; "
         "word2 POSTINC0; movff xl + 3; word2 POSTINC0",
     rulestest::kAsExtended},
    {"offset 308 through a 16-bit program-memory pointer", "x = rp->e;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; movlw 52; addwf TBLPTRL, 1, 0; movlw 1; "
         "addwfc TBLPTRH, 1, 0; tblrd; movf TABLAT, 0, 0; movwf x, 0",
     rulestest::kAsExtended},
    {"offset 308 through a 24-bit program-memory pointer", "x = fp->e;",
         "movff fp; word2 TBLPTRL; movff fp + 1; word2 TBLPTRL + 1; movff fp + 2; word2 TBLPTRL + 2; movlw 52; "
         "addwf TBLPTRL, 1, 0; movlw 1; addwfc TBLPTRH, 1, 0; movlw 0; addwfc TBLPTRU, 1, 0; tblrd; "
         "movf TABLAT, 0, 0; movwf x, 0",
     rulestest::kAsExtended},
    {"offset 0: nothing beyond the pointer's load", "npp->a = x;",
         "movff npp; word2 FSR0L; movff npp + 1; word2 FSR0L + 1; movff x; word2 INDF0",
     rulestest::kAsExtended},
    {"offset 1: PLUSW0 in the extended build, one POSTINC0 in the other", "x = npp->b;",
         "movff npp; word2 FSR0L; movff npp + 1; word2 FSR0L + 1; movlw 1; movf PLUSW0, 0, 0; movwf x, 0",
     "movff npp; word2 FSR0L; movff npp + 1; word2 FSR0L + 1; movf POSTINC0, 1, 0; movf INDF0, 0, 0; movwf x, 0"},
    {"16-bit member at offset 2: PLUSW0, or the offset added to FSR0", "npp->w = gi;",
         "movff npp; word2 FSR0L; movff npp + 1; word2 FSR0L + 1; movlw 2; movff gi; word2 PLUSW0; movlw 3; "
         "movff gi + 1; word2 PLUSW0",
     "movff npp; word2 FSR0L; movff npp + 1; word2 FSR0L + 1; movlw 2; addwf FSR0L, 1, 0; movlw 0; "
     "addwfc FSR0H, 1, 0; movff gi; word2 POSTINC0; movff gi + 1; word2 POSTDEC0"},
    {"a member of a member", "x = nnp->in.b;",
         "movff nnp; word2 FSR0L; movff nnp + 1; word2 FSR0L + 1; movf POSTINC0, 1, 0; movf POSTINC0, 1, 0; "
         "movf INDF0, 0, 0; movwf x, 0",
     rulestest::kAsExtended},
    {"a 32-bit read through a far pointer", "gl = pp->l;",
         "movff pp; word2 FSR0L; movff pp + 1; word2 FSR0L + 1; movlw 7; addwf FSR0L, 1, 0; movlw 0; "
         "addwfc FSR0H, 1, 0; movff POSTINC0; word2 gl; movff POSTINC0; word2 gl + 1; movff POSTINC0; "
         "word2 gl + 2; movff INDF0; word2 gl + 3",
     rulestest::kAsExtended},
    {"offset 256: only FSR0H moves", "x = bp->z;",
         "movff bp; word2 FSR0L; movff bp + 1; word2 FSR0L + 1; incf FSR0H, 1, 0; movf INDF0, 0, 0; movwf x, 0",
     rulestest::kAsExtended},
};

// These rows expect the address itself, so the register is advanced as for an access and then
// copied out: two MOVFF from FSR0 or TBLPTRL:H, three for a 24-bit pointer. Where the statement
// goes on to store through the address, it stays in FSR0 and no copy appears. In the row for
// fp->b, INCF sets the carry on this processor, so the two ADDWFC of 0 after it still carry 0xFFFF
// + 1 into TBLPTRU. The offset of arr is 12 because c takes 1 byte and the struct P before it 11;
// index 0 adds nothing.
inline const rulestest::BuildCase kMemberAddresses[] = {
    {"into a 2-byte variable: the addition and two MOVFF", "q = &p->c;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movlw 2; addwf FSR0L, 1, 0; movlw 0; "
         "addwfc FSR0H, 1, 0; movff FSR0L; word2 q; movff FSR0L + 1; word2 q + 1",
     rulestest::kAsExtended},
    {"into FSR0 itself: only the addition", "*&p->c = 1;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movlw 2; addwf FSR0L, 1, 0; movlw 0; "
         "addwfc FSR0H, 1, 0; movlw 1; movwf INDF0, 0",
     rulestest::kAsExtended},
    {"offset 1 through FSR0: MOVF POSTINC0,F", "q = &p->b;",
         "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; movf POSTINC0, 1, 0; movff FSR0L; word2 q; "
         "movff FSR0L + 1; word2 q + 1",
     rulestest::kAsExtended},
    {"a 16-bit program-memory address", "rq = &rp->c;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; movlw 2; addwf TBLPTRL, 1, 0; movlw 0; "
         "addwfc TBLPTRH, 1, 0; movff TBLPTRL; word2 rq; movff TBLPTRL + 1; word2 rq + 1",
     rulestest::kAsExtended},
    {"a 24-bit program-memory address: three bytes", "fq = &fp->b;",
         "movff fp; word2 TBLPTRL; movff fp + 1; word2 TBLPTRL + 1; movff fp + 2; word2 TBLPTRL + 2; "
         "incf TBLPTRL, 1, 0; movlw 0; addwfc TBLPTRH, 1, 0; movlw 0; addwfc TBLPTRU, 1, 0; movff TBLPTRL; "
         "word2 fq; movff TBLPTRL + 1; word2 fq + 1; movff TBLPTRL + 2; word2 fq + 2",
     rulestest::kAsExtended},
    {"into RAM: FSR0 copied, no BANKSEL", "nq = &npp->b;",
         "movff npp; word2 FSR0L; movff npp + 1; word2 FSR0L + 1; movf POSTINC0, 1, 0; movff FSR0L; word2 nq; "
         "movff FSR0L + 1; word2 nq + 1",
     rulestest::kAsExtended},
    {"an array member at offset 12", "nq = &nnp->arr[0];",
         "movff nnp; word2 FSR0L; movff nnp + 1; word2 FSR0L + 1; movlw 12; addwf FSR0L, 1, 0; movlw 0; "
         "addwfc FSR0H, 1, 0; movff FSR0L; word2 nq; movff FSR0L + 1; word2 nq + 1",
     rulestest::kAsExtended},
    {"wanted in FSR0 itself: no copy of the address", "*(unsigned int *)&npp->w = gi;",
         "movff npp; word2 FSR0L; movff npp + 1; word2 FSR0L + 1; movlw 2; movff gi; word2 PLUSW0; movlw 3; "
         "movff gi + 1; word2 PLUSW0",
     "movff npp; word2 FSR0L; movff npp + 1; word2 FSR0L + 1; movlw 2; addwf FSR0L, 1, 0; movlw 0; "
     "addwfc FSR0H, 1, 0; movff gi; word2 POSTINC0; movff gi + 1; word2 POSTDEC0"},
    {"through a far pointer at offset 0", "q = &pp->a;",
         "movff pp; word2 FSR0L; movff pp + 1; word2 FSR0L + 1; movff FSR0L; word2 q; movff FSR0L + 1; word2 q + 1",
     rulestest::kAsExtended},
};

// Every table of both builds, run by each build's test.
inline void check_this_build()
{
    // All rows of both tables compile behind this one prefix, so whatever a new row names must be
    // declared in kDecls, with the near, far or rom its expected code relies on. The function's
    // brace is opened here and no row closes it, so a row holds just the statement, and the
    // closing brace has to come after it.
    const std::string head = std::string(kDecls) + "void f(void) { ";
    // The expected code covers the access as well as the addition, so the order of the FSR0 steps
    // matters. A 16-bit access uses POSTINC0 and then POSTDEC0, which puts FSR0 back on the
    // member's low byte. The 32-bit store to p->l steps POSTINC0 four times, so FSR0 goes from
    // offset 6 to offset 10. The PLUSW0 forms index with W and leave FSR0 at the start of the
    // structure.
    rulestest::check_builds(head, kMembersThroughPointers);
    // Both fixtures reach the tables through this function alone, so a further table needs its own
    // call here or neither build runs it. The destinations q, nq, rq and fq come from the same
    // prefix, and the pointer's kind sets how many bytes a row expects to be copied.
    rulestest::check_builds(head, kMemberAddresses);
}

} // namespace membercases

#endif
