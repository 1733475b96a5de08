// Structure members compiled from C: a member of a structure at a known
// place folds into the operand, with no code of its own; through a pointer
// its offset is added to FSR0 or TBLPTR at run time. Locals start at frame
// slot 1.
#include <gtest/gtest.h>

#include "member_cases_testutil.h"
#include "rules_testutil.h"

namespace member_tests {

namespace {

// s: bytes a-d at 0-3, w at 4, l at 6, e at 308 (0x134) after the padding;
// u: a small structure for frame slots; t: an aggregate member g of 4
// bytes at offset 2 of 10 bytes.
const char kDecls[] =
    "struct s { unsigned char a, b, c, d; int w; long l; unsigned char pad[298]; unsigned char e; };\n"
    "struct u { int w; char c; int v; long l; };\n"
    "struct t { char x, y; struct { char q[4]; } g; char z[4]; };\n"
    "extern near struct s ns; extern struct s bs; extern rom struct s rs; extern far rom struct s fs;\n"
    "extern near unsigned char x; extern int xi; extern long xl; extern struct t bt, bt2;\n";

TEST(MemberRules, MembersAtKnownPlacesFoldIntoTheOperand)
{
    rulestest::check_bodies(kDecls, {
        {"offset 3 in access RAM", "x = ns.d;", "movf ns + 3, 0, 0; movwf x, 0"},
        {"a 16-bit member in banked RAM", "xi = bs.w;", "movff bs + 4; word2 xi; movff bs + 5; word2 xi + 1"},
        {"a store into members", "ns.d = 5; bs.w = xi;",
         "movlw 5; movwf ns + 3, 0; movff xi; word2 bs + 4; movff xi + 1; word2 bs + 5"},
        {"a 16-bit member of a local at slot 1, offset 3: slot 4", "struct u l; l.v = xi;",
         "movlb high( xi ); movf xi, 0, 1; movwf 4, 0; movf xi + 1, 0, 1; movwf 5, 0"},
        {"a 32-bit member of a local read", "struct u l; xl = l.l;",
         "movsf 6; word2 xl; movsf 7; word2 xl + 1; movsf 8; word2 xl + 2; movsf 9; word2 xl + 3"},
        {"program memory with a 16-bit address", "x = rs.c;",
         "movlw rs + 2; movwf TBLPTRL, 0; movlw high( rs + 2 ); movwf TBLPTRL + 1, 0; tblrd; movf TABLAT, 0, 0; "
         "movwf x, 0"},
        {"program memory with a 24-bit address", "xl = fs.l;",
         "movlw fs + 6; movwf TBLPTRL, 0; movlw high( fs + 6 ); movwf TBLPTRL + 1, 0; movlw upper( fs + 6 ); "
         "movwf TBLPTRL + 2, 0; tblrdpostinc; movff TABLAT; word2 xl; tblrdpostinc; movff TABLAT; word2 xl + 1; "
         "tblrdpostinc; movff TABLAT; word2 xl + 2; tblrd; movff TABLAT; word2 xl + 3"},
        {"an aggregate member of 4 bytes at offset 2", "bt2.g = bt.g;",
         "movff bt + 2; word2 bt2 + 2; movff bt + 3; word2 bt2 + 3; movff bt + 4; word2 bt2 + 4; movff bt + 5; "
         "word2 bt2 + 5"},
    });
}

// The members behind a pointer, rows both builds select by the same rule
// lines.
TEST(MemberRules, BothBuilds)
{
    membercases::check_this_build();
}

TEST(MemberRules, QualifiersBeforeTheStructureKeywordCount)
{
    // rom, near and far written before "struct" place the object as they
    // do after it: the same code both ways.
    for (const char *pair : {"rom struct s|struct s rom", "near struct s|struct s near"}) {
        std::string a(pair), b = a.substr(a.find('|') + 1);
        a.resize(a.find('|'));
        const std::string s = "struct s { unsigned char a, b, c; }; extern near unsigned char x;\n";
        EXPECT_EQ(rulestest::body(s + "extern " + a + " v; void f(void) { x = v.c; }"),
                  rulestest::body(s + "extern " + b + " v; void f(void) { x = v.c; }"))
            << pair;
    }
}

} // namespace

} // namespace member_tests
