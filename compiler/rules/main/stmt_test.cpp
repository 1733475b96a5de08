// Statement rules compiled from C: function brackets, the trace of the
// reduction, frame initialisers, and the stop at a rule without code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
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
    // Every rule of the extended build has code; the non-extended build
    // still stops at its bit-field rules.
    const char *bin = std::getenv("KV_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    char dir[] = "/tmp/stmt_nocode_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string work = dir;
    std::ofstream(work + "/t.c") << "struct { unsigned char a : 3; } b; unsigned char r;\n"
                                    "void f(void) { b.a = r; }\n";
    const std::string cmd = "cd '" + work + "' && '" + bin + "/kvcc-traditional' -p 9R6416 t.c -fo=t.o > out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    std::stringstream out;
    out << std::ifstream(work + "/out.txt").rdbuf();
    std::system(("rm -rf '" + work + "'").c_str());
    EXPECT_NE(status, 0);
    EXPECT_NE(out.str().find("Fatal [100] -internal- no code for rule "), std::string::npos) << out.str();
}

} // namespace
