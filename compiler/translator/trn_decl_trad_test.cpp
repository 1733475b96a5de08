// Declarations in the non-extended build: a prototype's parameters are
// entered into the prototype's scope, so a name given twice in one
// parameter list is a redeclaration, reported once.
#include "driver.h"
#include "unit.h"
#include "trn_source_testutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TrnDeclTradUnits, PrototypeParametersShareTheirScope)
{
    trntest::expect_units({
        {"a name twice in a prototype", "int f(int a, char a);\n", " [1505] =1"},
        {"a name twice in a definition", "void f(int a, int a) { }\n", " [1505] =1"},
        {"distinct names", "int f(int a, char b);\n", " =0"},
        {"the same names in two prototypes", "int f(int a, char b);\nint g(char a, int b);\n", " =0"},
        {"a definition after its prototype", "int f(int a);\nint f(int a) { return a; }\n", " =0"},
        {"a parameter named as a file-scope object", "int a;\nint f(int a);\nint g(void) { return a; }\n",
         " =0"},
        {"a parameter named as a function's other local", "int f(int a) { { int a; a = 1; } return a; }\n",
         " =0"},
    });
}

// The translator's trace notes the failed redeclaration.
TEST(TrnDeclTradUnits, TraceNotesTheFailedRedeclaration)
{
    const std::string printed =
        trntest::translate("int f(int a, char a);\n", [](unit_t &u) { u.opt.debug_trans_flag = 1; });
    EXPECT_NE(printed.find("   1 declaring[a] AN"), std::string::npos) << printed;
    EXPECT_NE(printed.find("   1 cant redeclare[a] AN"), std::string::npos) << printed;
}

} // namespace
