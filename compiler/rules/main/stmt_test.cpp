// Statement rules compiled from C: function brackets, the trace of the
// reduction, frame initialisers, and the stop at a rule without code.
#include <gtest/gtest.h>
#include "unit.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "brg.h"
#include "pcodell.h"
#include "rules_testutil.h"

namespace {

TEST(StmtRules, EmptyFunctionIsOnlyItsReturn)
{
    std::string out = rulestest::generate("void g(void){}\n", true);
    EXPECT_NE(out.find("   1: <    1>stmt: I_BFUNCT\n"), std::string::npos) << out;
    EXPECT_NE(out.find("   1: <    2>stmt: I_EFUNCT\n"), std::string::npos) << out;
    // The return label stays until branch resolution drops it unused.
    EXPECT_NE(out.find("\ng {\n___return_lbl00000:\nreturn 0\n}\n"), std::string::npos) << out;
}

TEST(StmtRules, InitialisedLocalArrayFillsItsSlots)
{
    EXPECT_EQ(rulestest::body("void f(void) { unsigned char a[4] = \"a\\xFF\"; }"),
              "movlw 97; movwf 1, 0; setf 2, 0; clrf 3, 0; clrf 4, 0");
}

TEST(StmtRules, RuleWithoutCodeStopsTheCompilation)
{
    // A rule without code gets the default action, which names the rule
    // in a Fatal diagnostic that ends the compilation. Every rule of both
    // builds has code, so the default action is run here as the reducer
    // would run it, for rule 109 at line 7.
    char dir[] = "/tmp/stmt_nocode_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string source = std::string(dir) + "/t.c";
    const std::string object = std::string(dir) + "/t.o";
    std::ofstream(source) << "\n";
    ChildResult r = runChild([&] {
        unit_test::scoped_unit scoped;
        if (_initialize_compiler(scoped.u, source.c_str(), nullptr, object.c_str(), rulestest::kDevice) != 0)
            _exit(121);
        pcodell_t node{};
        node.line = 7;
        std::printf("%s\n", brg::dbg_brg_rule_string(109));
        try {
            brg_no_action(scoped.u, 109, &node);
            std::printf("went on\n");
        } catch (const compile_abort &) {
            std::printf("=%u\n", get_error_count(kvcc_unit().diag));
        }
    });
    std::remove(source.c_str());
    std::remove(object.c_str());
    rmdir(dir);
    const std::string text = r.out.substr(0, r.out.find('\n'));
    ASSERT_FALSE(text.empty()) << r.out;
    EXPECT_NE(r.out.find(":7:Fatal [100] -internal- no code for rule 109 \"" + text + "\""), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("went on"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("=1\n"), std::string::npos) << r.out;
}

} // namespace

// Values copied into a location of their own: a conditional's arms byte by
// byte from RAM or from frame slots, an address into frame slots.
TEST(StmtRules, ValuesCopiedIntoTheirLocation)
{
    const rulestest::Bodies check{"struct s { unsigned char b[3]; }; extern struct s A, B, S;\n"
                                  "extern near unsigned char z; extern unsigned char C;\n"};
    check({
        {"banked objects: MOVFF of each byte", "S = z ? A : B;",
         "movf z, 0, 0; bz __tmplbl_1; movff A; word2 S; movff A + 1; word2 S + 1; movff A + 2; word2 S + 2; "
         "bra __tmplbl_0; __tmplbl_1:; movff B; word2 S; movff B + 1; word2 S + 1; movff B + 2; word2 S + 2; "
         "__tmplbl_0:"},
        {"a frame object: MOVSF of each byte", "struct s l; S = z ? l : B;",
         "movf z, 0, 0; bz __tmplbl_1; movsf 1; word2 S; movsf 2; word2 S + 1; movsf 3; word2 S + 2; "
         "bra __tmplbl_0; __tmplbl_1:; movff B; word2 S; movff B + 1; word2 S + 1; movff B + 2; word2 S + 2; "
         "__tmplbl_0:"},
        {"an address into frame slots: its bytes through W", "int l; l = (int)&C;", "movlw C; movwf 1, 0; movlw high( C ); movwf 2, 0"},
        {"an address and offset into frame slots", "int l; l = (int)(&C + 3);",
         "movlw C + 3; movwf 1, 0; movlw high( C + 3 ); movwf 2, 0"},
    });
}
