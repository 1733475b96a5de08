// Built-in names and the pending __builtin_enum_label statements.
#include <gtest/gtest.h>

#include <string>

#include "builtin.h"
#include "sym.h"
#include "unit_testutil.h"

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
    unit_test::scoped_unit scoped;
    unit_t &u = scoped.u;
    symbol_t a{}, b{}, c{};
    addBuiltinEnumLabelInfo(u, &a, 10, "main.c");
    addBuiltinEnumLabelInfo(u, &b, 10, "inc.h");
    addBuiltinEnumLabelInfo(u, &c, 10, "main.c"); // newest first
    EXPECT_EQ(getBuiltinEnumLabelInfoHead(u)->label, &c);
    std::string file = "main.c"; // an equal name, not the same text
    EXPECT_EQ(getBuiltinEnumLabelSymbol(u, 10, file.c_str()), &c);
    EXPECT_EQ(getBuiltinEnumLabelSymbol(u, 10, "inc.h"), &b);
    EXPECT_EQ(getBuiltinEnumLabelSymbol(u, 11, "main.c"), nullptr);

    // Of the two main.c:10 entries the newest, c, goes and a shows through, which leaves b and
    // then a in the list.
    removeEnumLabelInfo(u, 10, "main.c");
    EXPECT_EQ(getBuiltinEnumLabelSymbol(u, 10, "main.c"), &a);
    removeEnumLabelInfo(u, 12, "main.c"); // nothing there: no change
    EXPECT_EQ(getBuiltinEnumLabelSymbol(u, 10, "inc.h"), &b);

    testing::internal::CaptureStdout();
    freeBuiltinDataStructures(u);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Warning: statement at inc.h:10 is optimized out\n"
                   "Warning: statement at main.c:10 is optimized out\n");
    EXPECT_EQ(getBuiltinEnumLabelInfoHead(u), nullptr);
    // The list is empty by now, so a second call must print nothing.
    testing::internal::CaptureStdout();
    freeBuiltinDataStructures(u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
