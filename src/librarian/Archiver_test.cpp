/*
 * Checks, without touching a library file, that a command is stored once and kept, and that file
 * names are told apart by their ending.
 */
#include "ArParser.h"
#include "Archiver.h"

#include <gtest/gtest.h>

TEST(Archiver, TakesOneCommand)
{
    Archiver a;
    EXPECT_FALSE(a.cHasCmd);
    // Fails before the switch on cCmd, whose default, cmdCreate, would otherwise write a library
    // with an empty name.
    EXPECT_FALSE(a.run());  // nothing stored

    std::string error = "untouched";
    EXPECT_TRUE(a.AddCommand(ArParserClient::cmdDelete, "x.lib", {"a.o", "b.o"}, error));
    EXPECT_FALSE(a.AddCommand(ArParserClient::cmdList, "y.lib", {}, error));
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(a.cCmd, ArParserClient::cmdDelete);
    EXPECT_EQ(a.cArchive, "x.lib");
    EXPECT_EQ(a.cMembers, (std::list<std::string>{"a.o", "b.o"}));
}

TEST(ArParser, FileNameTests)
{
    struct Case {
        const char *name;
        bool archive;
        bool object;
    };
    // Case is ignored and the last ending decides, so "a.lib.o" is an object; an ending with no
    // stem, as in "dir\\.o", is neither.
    const Case cases[] = {
        {"x.lib", true, false},  {"X.LIB", true, false},   {".lib", false, false},
        {"a.o", false, true},    {"A.O", false, true},     {".o", false, false},
        {"dir\\x.lib", true, false}, {"dir/a.o", false, true}, {"dir\\.o", false, false},
        {"a.lib.o", false, true}, {"x.libs", false, false}, {"ab", false, false},
        {"", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ArParser::isArchiveFile(c.name), c.archive) << c.name;
        EXPECT_EQ(ArParser::isObjectFile(c.name), c.object) << c.name;
    }
}
