// Structure members in the non-extended build compiled from C: a member of
// a structure in the frame is the frame slot at the structure's offset plus
// the member's (no code of its own); a member behind FSR0 has its offset
// added to FSR0; a member's address behind FSR0 is copied from FSR0 unless
// FSR0 is where it is wanted.
#include <gtest/gtest.h>

#include <string>

#include "member_cases_testutil.h"
#include "rules_testutil.h"

namespace member_trad_tests {

namespace {

// P: a at 0, b at 1, w at 2, t at 4, l at 7 (11 bytes). N: c at 0, in at 1,
// arr at 12. npp and nnp are near pointers (members through I_MEMBERRAM8).
const char kDecls[] =
    "struct P { unsigned char a, b; unsigned int w; unsigned short long t; unsigned long l; };\n"
    "struct N { unsigned char c; struct P in; unsigned char arr[4]; };\n"
    "extern near unsigned char x; extern near unsigned int gi; extern near unsigned short long gt;\n"
    "extern near unsigned long gl; extern unsigned char *q;\n"
    "extern near struct P *npp; extern near struct N *nnp;\n"
    "struct S2 { char a, b; }; struct S2 s2(void); struct S3 { char a, b, c; }; struct S3 s3(void);\n"
    "struct S4 { char a, b; unsigned int w; }; struct S4 s4(void); unsigned long l4(void); extern int G, H;\n"
    "struct B4 { unsigned char a, b, c; unsigned char e : 4; }; struct B4 b4(void);\n";


const rulestest::Bodies check{kDecls};

TEST(TradMemberRules, MembersOfFrameStructures)
{
    check({
        {"offset 0 of the structure at slot 0: INDF2", "auto struct P s; x = s.a;", "movf INDF2, 0, 0; movwf x, 0"},
        {"offset 1 of the structure at slot 0: PLUSW2, never the slot-0 form", "auto struct P s; x = s.b;",
         "movlw 1; movf PLUSW2, 0, 0; movwf x, 0"},
        {"offset 0 and 1 of the structure at slot 1", "auto char c; auto struct P s; x = s.a; s.b = x;",
         "movlw 1; movf PLUSW2, 0, 0; movwf x, 0; movlw 2; movff x; word2 PLUSW2"},
        {"16-bit member", "auto struct P s; gi = s.w;",
         "movlw 2; movff PLUSW2; word2 gi; movlw 3; movff PLUSW2; word2 gi + 1"},
        {"24-bit member", "auto struct P s; gt = s.t;",
         "movlw 4; movff PLUSW2; word2 gt; movlw 5; movff PLUSW2; word2 gt + 1; movlw 6; movff PLUSW2; "
         "word2 gt + 2"},
        {"32-bit member", "auto struct P s; gl = s.l;",
         "movlw 7; movff PLUSW2; word2 gl; movlw 8; movff PLUSW2; word2 gl + 1; movlw 9; movff PLUSW2; "
         "word2 gl + 2; movlw 10; movff PLUSW2; word2 gl + 3"},
        {"stores: slot 0, slot 1 walked, wider members", "auto struct P s; s.a = x; s.b = 7; s.w = gi;",
         "movf x, 0, 0; movwf INDF2, 0; movf POSTINC2, 1, 0; movlw 7; movwf POSTDEC2, 0; movlw 2; movff gi; "
         "word2 PLUSW2; movlw 3; movff gi + 1; word2 PLUSW2"},
        {"nested members and an array member add up", "auto struct N n; x = n.in.b; n.arr[2] = x; gi = n.in.w;",
         "movlw 2; movf PLUSW2, 0, 0; movwf x, 0; movlw 14; movff x; word2 PLUSW2; movlw 3; movff PLUSW2; "
         "word2 gi; movlw 4; movff PLUSW2; word2 gi + 1"},
        {"the sum of two members", "auto struct P s; x = s.a + s.b;",
         "movlw 1; movf PLUSW2, 0, 0; addwf INDF2, 0, 0; movwf x, 0"},
        {"compound assignment of the member at slot 0", "auto struct P s; s.a += x;",
         "movf x, 0, 0; addwf INDF2, 1, 0"},
        {"the address of a member", "auto struct P s; q = &s.b;",
         "movlb high( q ); movf FSR2L, 0, 0; addlw 1; movwf q, 1; movff FSR2L + 1; word2 q + 1"},
    });
}

TEST(TradMemberRules, MembersOfParameters)
{
    // The parameter occupies FSR2-12 .. FSR2-2.
    EXPECT_EQ(rulestest::body(std::string(kDecls) + "void f(struct P s) { x = s.a; gl = s.l; }"),
              "movlw 244; movf PLUSW2, 0, 0; movwf x, 0; movlw 251; movff PLUSW2; word2 gl; movlw 252; "
              "movff PLUSW2; word2 gl + 1; movlw 253; movff PLUSW2; word2 gl + 2; movlw 254; movff PLUSW2; "
              "word2 gl + 3");
    EXPECT_EQ(rulestest::body(std::string(kDecls) + "void f(struct P s) { s.w += 5; }"),
              "movf FSR2L, 0, 0; addlw 246; movwf FSR0L, 0; movlw 255; addwfc FSR2L + 1, 0, 0; movwf FSR0L + 1, 0; "
              "movlw 5; addwf POSTINC0, 1, 0; movlw 0; addwfc POSTDEC0, 1, 0");
}

TEST(TradMemberRules, MembersOfStructureValues)
{
    check({
        {"a member of an assignment's value in the frame: the source's slot", "auto struct S3 u, v; x = (u = v).c;",
         "movff FSR2L; word2 FSR0L; movff FSR2L + 1; word2 FSR0L + 1; movlw 3; movff PLUSW2; word2 POSTINC0; "
         "movlw 4; movff PLUSW2; word2 POSTINC0; movlw 5; movff PLUSW2; word2 POSTINC0; movlw 5; "
         "movf PLUSW2, 0, 0; movwf x, 0"},
        {"a member of a 3-byte structure returned in the math registers", "x = s3().c;",
         "call s3, 0; word2 s3; movff __AARGB2; word2 __tmp_0; movff __AARGB2 + 1; word2 __tmp_0 + 1; "
         "movff __AARGB2 + 2; word2 __tmp_0 + 2; movff __tmp_0 + 2; word2 x"},
        {"a member of a 2-byte structure returned in PRODL:PRODH", "x = s2().b;",
         "call s2, 0; word2 s2; movff PRODL; word2 __tmp_0; movff PRODH; word2 __tmp_0 + 1; movff __tmp_0 + 1; "
         "word2 x"},
    });
}

// A 4-byte structure that a call leaves in the math registers is copied
// whole before a member or bit-field is read, while the low half of a 16 by 16 product
// and a 32-bit result cut to 16 bits are still read in place.
TEST(TradMemberRules, MembersOfFourByteResults)
{
    const auto copied = [](const std::string &f) {
        return "call " + f + ", 0; word2 " + f + "; movff __AARGB3; word2 __tmp_0; movff __AARGB3 + 1; "
               "word2 __tmp_0 + 1; movff __AARGB3 + 2; word2 __tmp_0 + 2; movff __AARGB3 + 3; word2 __tmp_0 + 3; ";
    };
    check({
        {"the 16-bit member at offset 2", "gi = s4().w;",
         copied("s4") + "movff __tmp_0 + 2; word2 gi; movff __tmp_0 + 3; word2 gi + 1"},
        {"the byte at offset 1", "x = s4().b;", copied("s4") + "movff __tmp_0 + 1; word2 x"},
        {"a bit-field in the last byte", "x = b4().e;",
         copied("b4") + "movlb high( __tmp_0 + 3 ); movf __tmp_0 + 3, 0, 0; andlw 15; movwf x, 0"},
        {"a 16 by 16 product", "auto int a; gi = G * a;",
         "movff G; word2 __AARGB1; movff G + 1; word2 __AARGB1 + 1; movff POSTINC2; word2 __BARGB1; movff POSTDEC2; "
         "word2 __BARGB1 + 1; call FXM1616S, 0; word2 FXM1616S; movff __AARGB3; word2 gi; movff __AARGB3 + 1; "
         "word2 gi + 1"},
        {"a 32-bit result cut to 16 bits", "gi = l4();",
         "call l4, 0; word2 l4; movff __AARGB3; word2 gi; movff __AARGB3 + 1; word2 gi + 1"},
    });
}
// Members behind FSR0 with an operand or the pointer in the frame (the rows
// without one are in the table both builds run).
TEST(TradMemberRules, MembersBehindFsr0)
{
    check({
        {"32-bit member from the frame", "auto struct P s; npp->l = s.l;",
         "movff npp; word2 FSR0L; movff npp + 1; word2 FSR0L + 1; movlw 7; addwf FSR0L, 1, 0; movlw 0; "
         "addwfc FSR0H, 1, 0; movlw 7; movff PLUSW2; word2 POSTINC0; movlw 8; movff PLUSW2; word2 POSTINC0; "
         "movlw 9; movff PLUSW2; word2 POSTINC0; movlw 10; movff PLUSW2; word2 POSTINC0"},
        {"an aggregate member copied from the frame: its 11 bytes", "auto struct N m; nnp->in = m.in;",
         "movff nnp; word2 FSR0L; movff nnp + 1; word2 FSR0L + 1; movf POSTINC0, 1, 0; movlw 1; movff PLUSW2; "
         "word2 POSTINC0; movlw 2; movff PLUSW2; word2 POSTINC0; movlw 3; movff PLUSW2; word2 POSTINC0; movlw 4; "
         "movff PLUSW2; word2 POSTINC0; movlw 5; movff PLUSW2; word2 POSTINC0; movlw 6; movff PLUSW2; "
         "word2 POSTINC0; movlw 7; movff PLUSW2; word2 POSTINC0; movlw 8; movff PLUSW2; word2 POSTINC0; movlw 9; "
         "movff PLUSW2; word2 POSTINC0; movlw 10; movff PLUSW2; word2 POSTINC0; movlw 11; movff PLUSW2; "
         "word2 POSTINC0"},
        {"through a pointer in the frame", "auto struct N *r; r = nnp; x = r->in.b;",
         "movff nnp; word2 POSTINC2; movff nnp + 1; word2 POSTDEC2; movff POSTINC2; word2 FSR0L; "
         "movff POSTDEC2; word2 FSR0L + 1; movf POSTINC0, 1, 0; movf POSTINC0, 1, 0; movf INDF0, 0, 0; "
         "movwf x, 0"},
    });
}

// The members behind a pointer, rows both builds select by the same rule
// lines.
TEST(TradMemberRules, BothBuilds)
{
    membercases::check_this_build();
}

} // namespace

} // namespace member_trad_tests
