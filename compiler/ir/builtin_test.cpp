// Built-in names and the pending __builtin_enum_label statements.
#include <gtest/gtest.h>

#include <string>

#include "builtin.h"
#include "sym.h"

namespace {

TEST(Builtin, Names)
{
    const builtin_info_t *b = getBuiltinInfo("__builtin_ittype");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->name, "__builtin_ittype");
    EXPECT_EQ(b->token, 2002);
    b = getBuiltinInfo("__builtin_enum_label");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->token, 2001);
    EXPECT_EQ(getBuiltinInfo("__builtin_other"), nullptr);
    EXPECT_EQ(getBuiltinInfo(""), nullptr);
    EXPECT_EQ(getBuiltinInfo(nullptr), nullptr);
    EXPECT_EQ(builtinInfo[2].name, nullptr);
}

TEST(Builtin, PendingLabels)
{
    symbol_t a{}, b{}, c{};
    addBuiltinEnumLabelInfo(&a, 10, "main.c");
    addBuiltinEnumLabelInfo(&b, 10, "inc.h");
    addBuiltinEnumLabelInfo(&c, 10, "main.c"); // newest first
    EXPECT_EQ(builtinEnumLabelInfoHead->label, &c);
    std::string file = "main.c"; // an equal name, not the same text
    EXPECT_EQ(getBuiltinEnumLabelSymbol(10, file.c_str()), &c);
    EXPECT_EQ(getBuiltinEnumLabelSymbol(10, "inc.h"), &b);
    EXPECT_EQ(getBuiltinEnumLabelSymbol(11, "main.c"), nullptr);

    removeEnumLabelInfo(10, "main.c");
    EXPECT_EQ(getBuiltinEnumLabelSymbol(10, "main.c"), &a);
    removeEnumLabelInfo(12, "main.c"); // nothing there: no change
    EXPECT_EQ(getBuiltinEnumLabelSymbol(10, "inc.h"), &b);

    testing::internal::CaptureStdout();
    freeBuiltinDataStructures();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Warning: statement at inc.h:10 is optimized out\n"
                   "Warning: statement at main.c:10 is optimized out\n");
    EXPECT_EQ(builtinEnumLabelInfoHead, nullptr);
    testing::internal::CaptureStdout();
    freeBuiltinDataStructures();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
