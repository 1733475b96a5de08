#include "child_testutil.h"
#include "diag.h"
#include "position.h"

#include "platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The diagnostics keep process-wide counters, so every case runs in a child
// process (run_compiler_child) with its standard output captured.
std::string read_file(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool exists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

class DiagTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/diag_testXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        efile = dir + "/t.err";
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string dir, efile;
};

} // namespace

TEST_F(DiagTest, PostedDiagnosticFormatsOnStdoutAndErrorFile)
{
    std::string src = dir + "/sub/../t.c";
    auto r = run_compiler_child([&] {
        yyfilename = src;
        yylineno = 42;
        if (error_init(efile) != 0)
            return 1;
        post_error(1105, "foo");
        post_error(2002, "weird");
        post_error(3000); // level 2: counted, not printed
        yylineno = 7;
        error_level = 3;
        post_error(4001); // no entry: empty text; 4000 and up counted nowhere
        unsigned counts = get_error_count() * 100 + get_warning_count() * 10 + get_message_count();
        error_uninit();
        return counts == 111 ? 0 : 2;
    });
    EXPECT_EQ(r.status, 0);
    std::string full = dir + "/t.c";
    EXPECT_EQ(r.out, full + ":42:Error [1105] symbol 'foo' has not been defined\n" + full +
                         ":42:Warning [2002] unknown pragma 'weird'\n" + full +
                         ":7:Message [4001] \n");
    EXPECT_EQ(read_file(efile), "Error[1105] " + full + " 42 : symbol 'foo' has not been defined\n" +
                                    "Warning[2002] " + full + " 42 : unknown pragma 'weird'\n" +
                                    "Message[4001] " + full + " 7 : \n");
}

TEST_F(DiagTest, LevelDecidesPrintingAndKeepingTheErrorFile)
{
    struct {
        int level;
        int number;
        bool printed;
        bool kept;
    } cases[] = {
        {1, 2052, false, false}, {2, 2052, true, true},  {2, 3002, false, false},
        {3, 3002, true, true},   {1, 1101, true, true},  {3, 2052, true, true},
    };
    for (const auto &c : cases) {
        // The preprocessor's own lines are in the file already; they alone
        // do not keep it.
        { std::ofstream(efile) << "Warning[2002] x.c 1 : unknown pragma 'a'\n"; }
        auto r = run_compiler_child([&] {
            error_level = c.level;
            yyfilename = "t.c";
            yylineno = 1;
            if (error_init(efile) != 0)
                return 1;
            post_error(c.number);
            error_uninit();
            return 0;
        });
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(!r.out.empty(), c.printed) << c.level << " " << c.number;
        EXPECT_EQ(exists(efile), c.kept) << c.level << " " << c.number;
        if (c.kept) {
            std::string text = read_file(efile);
            EXPECT_EQ(text.rfind("Warning[2002] x.c 1 : unknown pragma 'a'\n", 0), 0u)
                << "appends after the preprocessor's lines";
        }
    }
}

TEST_F(DiagTest, NothingCountedDeletesTheErrorFile)
{
    { std::ofstream(efile) << "Warning[2002] x.c 1 : unknown pragma 'a'\n"; }
    auto r = run_compiler_child([&] {
        if (error_init(efile) != 0)
            return 1;
        return error_uninit() == 0 ? 0 : 2;
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(exists(efile));
}

TEST_F(DiagTest, ErrorInitReportsAnUnopenableFile)
{
    auto r = run_compiler_child([&] { return error_init(dir + "/no/such/dir/t.err"); });
    EXPECT_EQ(r.status, 1);
}

TEST_F(DiagTest, FatalAndErrorLimitReturnToTheAbortPoint)
{
    auto fatal = run_compiler_child([&] {
        yyfilename = "t.c";
        post_error(1101);
        post_error(101);
        return 0;
    });
    EXPECT_EQ(fatal.status, KVCC_CHILD_ABORTED);
    EXPECT_NE(fatal.out.find("Fatal [101] -internal- Out of memory\n"), std::string::npos);

    auto limit = run_compiler_child([&] {
        yyfilename = "t.c";
        for (int i = 0; i < 24; i++)
            post_error(1101);
        for (int i = 0; i < 30; i++)
            post_error(2052); // warnings alone never reach the limit
        if (get_error_count() != 24)
            return 3;
        try {
            post_error(1101);
        } catch (const compile_abort &) {
            return get_error_count() == 25 ? 25 : 4;
        }
        return 5;
    });
    EXPECT_EQ(limit.status, 25);
    // The 25th error is printed before the return to the abort point.
    size_t errors = 0;
    for (size_t p = limit.out.find("Error [1101]"); p != std::string::npos;
         p = limit.out.find("Error [1101]", p + 1))
        errors++;
    EXPECT_EQ(errors, 25u);
}

// A diagnostic posted at a given line (and file) is reported there; the
// current line and file stay as they were, also after a Fatal one.
TEST_F(DiagTest, PostingAtALineKeepsTheCurrentPlace)
{
    auto r = run_compiler_child([&] {
        yyfilename = "t.c";
        yylineno = 5;
        post_error_at(9, nullptr, 2052);
        post_error_at(3, "u.c", 1105, "foo");
        if (yylineno != 5 || yyfilename != "t.c")
            return 2;
        try {
            post_error_at(12, "v.c", 101);
        } catch (const compile_abort &) {
            return yylineno == 5 && yyfilename == "t.c" ? 0 : 3;
        }
        return 4;
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("t.c:9:Warning [2052]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("u.c:3:Error [1105] symbol 'foo'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("v.c:12:Fatal [101]"), std::string::npos) << r.out;
}

// The passes' view of the position: a null file keeps the file, a saved
// position comes back whole, and the line and file alone read the same.
TEST(DiagPosition, SetReadAndRestore)
{
    const diag_position_t before = diag_position();
    diag_set_position(7, "a.c");
    const diag_position_t saved = diag_position();
    diag_set_position(12, nullptr);
    EXPECT_EQ(diag_line(), 12);
    EXPECT_STREQ(diag_file(), "a.c");
    diag_set_position(3, "b.c");
    EXPECT_EQ(diag_position().line, 3);
    EXPECT_EQ(diag_position().file, "b.c");
    diag_restore_position(saved);
    EXPECT_EQ(diag_line(), 7);
    EXPECT_STREQ(diag_file(), "a.c");
    diag_restore_position(before);
}

TEST_F(DiagTest, SuppressedNumbersAreNeitherCountedNorPrinted)
{
    auto r = run_compiler_child([&] {
        yyfilename = "t.c";
        if (is_message_suppressed(1500))
            return 2;
        suppress_message(1500);
        suppress_message(2052);
        suppress_message(2052);
        post_error(1500, "x.h");
        post_error(2052);
        post_error(2053);
        if (!is_message_suppressed(1500) || is_message_suppressed(2053))
            return 3;
        return static_cast<int>(get_error_count() * 10 + get_warning_count());
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.find("1500"), std::string::npos);
    EXPECT_NE(r.out.find("Warning [2053]"), std::string::npos);
}

TEST_F(DiagTest, ParserReportsAreUnnumbered)
{
    auto r = run_compiler_child([&] {
        yyfilename = dir + "/p.c";
        yylineno = 3;
        if (error_init(efile) != 0)
            return 1;
        yyerror("syntax error");
        yyerror("yacc stack overflow");
        yywarning("symbol '%s' unknown in varlocate", "v");
        yyerror("Syntax error"); // the capitalised text is diagnostic 1100
        int counts = static_cast<int>(get_error_count() * 10 + get_warning_count());
        error_uninit();
        return counts;
    });
    EXPECT_EQ(r.status, 31);
    std::string p = dir + "/p.c";
    EXPECT_EQ(r.out, p + ":3:Error: syntax error\n" + p + ":3:Error: yacc stack overflow\n" + p +
                         ":3:Warning: symbol 'v' unknown in varlocate\n" + p +
                         ":3:Error [1100] syntax error\n");
    EXPECT_EQ(read_file(efile), "Error[yy] " + p + " 3 : syntax error\n" + "Error[yy] " + p +
                                    " 3 : yacc stack overflow\n" + "Warning[yy] " + p +
                                    " 3 : symbol 'v' unknown in varlocate\n" + "Error[1100] " + p +
                                    " 3 : syntax error\n");

    auto quiet = run_compiler_child([&] {
        error_level = 1;
        yywarning("w");
        return static_cast<int>(get_warning_count());
    });
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
}

TEST(DiagCatalogue, EntriesByKindAndOrder)
{
    std::set<int> numbers;
    int fatal = 0, error = 0, warning = 0, message = 0;
    int pos1114 = -1, pos1159 = -1, pos1115 = -1;
    for (unsigned i = 0; i < MESSAGE_TABLE_SZ; i++) {
        const message_t &m = message_table[i];
        ASSERT_NE(m.text, nullptr) << i;
        EXPECT_TRUE(numbers.insert(m.number).second) << "duplicate " << m.number;
        EXPECT_LE(std::strlen(m.text), 101u) << m.number;
        bool no_help = m.number == 101 || m.number == 151 || m.number == 153 || m.number == 154;
        EXPECT_EQ(m.help == nullptr, no_help) << m.number;
        if (m.help != nullptr && m.number != 1000) {
            EXPECT_GT(std::strlen(m.help), 0u) << m.number;
        }
        if (m.number < 1000)
            fatal++;
        else if (m.number < 2000)
            error++;
        else if (m.number < 3000)
            warning++;
        else
            message++;
        if (m.number == 1114)
            pos1114 = static_cast<int>(i);
        if (m.number == 1159)
            pos1159 = static_cast<int>(i);
        if (m.number == 1115)
            pos1115 = static_cast<int>(i);
    }
    EXPECT_EQ(fatal, 8);
    EXPECT_EQ(error, 170);
    EXPECT_EQ(warning, 34);
    EXPECT_EQ(message, 3);
    EXPECT_EQ(pos1159, pos1114 + 1);
    EXPECT_EQ(pos1115, pos1159 + 1);
    EXPECT_STREQ(message_table[MESSAGE_TABLE_SZ - 1].text,
                 "nosave= location '%s' is part of the minimal automatic, but will not be saved");
    EXPECT_STREQ(find_message(1208)->text, "\"#pragma interrupt\" detected inside function body");
    EXPECT_STREQ(find_message(1000)->help, "");
}

TEST(DiagCatalogue, RetrieveMessage)
{
    char buf[128];
    retrieve_message(1500, buf, sizeof buf);
    EXPECT_STREQ(buf, "unable to open file '%s'");
    std::strcpy(buf, "junk");
    retrieve_message(1, buf, sizeof buf);
    EXPECT_STREQ(buf, "");
    char small[8];
    retrieve_message(1500, small, sizeof small);
    EXPECT_STREQ(small, "unable ");
}

TEST(DiagCatalogue, ListingAndHelp)
{
    auto one = run_compiler_child([] {
        show_message_help(101);
        return 0;
    });
    EXPECT_EQ(one.out, "101: -internal- Out of memory\n\n");
    auto none = run_compiler_child([] {
        show_message_help(1001);
        return 0;
    });
    EXPECT_EQ(none.out, "");
    auto list = run_compiler_child([] {
        show_message_list();
        return 0;
    });
    EXPECT_EQ(list.out.rfind("1000: %s\n1002: syntax error, '%s' expected\n", 0), 0u);
    EXPECT_EQ(list.out.find("-internal-"), std::string::npos);
    size_t lines = 0;
    for (char c : list.out)
        lines += c == '\n';
    EXPECT_EQ(lines, MESSAGE_TABLE_SZ - 8);
    auto all = run_compiler_child([] {
        show_message_help(0);
        return 0;
    });
    EXPECT_EQ(all.out.rfind("1000: %s\n\n\n1002: syntax error, '%s' expected\n", 0), 0u);
    EXPECT_NE(all.out.find("1099: %s\nsource code '#error' directive message\n\n"),
              std::string::npos);
}

TEST(DiagDeathTest, InternalErrorStop)
{
    yyfilename = "stop.c";
    yylineno = 12;
    show_assert_lineno = 1;
    EXPECT_DEATH(KV_ASSERT(1 == 2), "^Internal compiler error processing stop.c: 12\n$");
    show_assert_lineno = 0;
    EXPECT_DEATH(_assert("x", "f", 1), "^Internal compiler error\n$");
    show_assert_lineno = 1;
}
