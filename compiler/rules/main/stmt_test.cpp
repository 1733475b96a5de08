// Statement rules compiled from C: function brackets, the trace of the
// reduction, frame initialisers, and the stop at a rule without code.
#include <gtest/gtest.h>

#include <string>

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
    std::string out = rulestest::generate("struct { unsigned char a : 3; } b; unsigned char r;\n"
                                          "void f(void) { b.a = r; }\n");
    EXPECT_NE(out.find("Fatal [100] -internal- no code for rule "), std::string::npos) << out;
    EXPECT_NE(out.find("=1\n"), std::string::npos) << out;
}

} // namespace
