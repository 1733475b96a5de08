/*
 * Pins down the exact text of diagnostics on standard output and in the error file, along with the
 * counts, the abort behaviour and the catalogue's contents. Cases that print or may abort build
 * their diag_t inside a child process; its exit status carries back a count or a small code naming
 * the failed step, while the parent compares the captured output and the files left behind. The
 * fixture gives each of its cases a fresh directory. Position and catalogue lookups, which print
 * nothing, run directly in the test process.
 */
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

// Every case runs in a child process (run_compiler_child) with its standard
// output captured; the abort point is the child's own.
std::string read_file(const std::string &path)
{
    // A file that cannot be opened reads as an empty string, so a comparison with expected text
    // fails rather than the helper.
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
        // mkdtemp replaces the X characters in place, so the template must be a writable array and
        // not a string literal.
        char tmpl[] = "/tmp/diag_testXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // Only the name is made here; the file appears when a case writes it or error_init opens
        // it.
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
    // The directory "sub" is never created, so the expected path requires ".." to be resolved from
    // the text of the name alone.
    std::string src = dir + "/sub/../t.c";
    auto r = run_compiler_child([&] {
        diag_t d;
        d.file = src;
        d.line = 42;
        if (error_init(d, efile) != 0)
            return 1;
        // The argument fills the %s of the catalogue text, giving "symbol 'foo' has not been
        // defined".
        post_error(d, 1105, "foo");
        post_error(d, 2002, "weird");
        post_error(d, 3000); // level 2: counted, not printed
        // Line and level change between posts to show that both are read anew for each diagnostic.
        d.line = 7;
        d.level = 3;
        post_error(d, 4001); // no entry: empty text; 4000 and up counted nowhere
        // Packs the counts into decimal digits: one error, one warning and one message make 111.
        // Had 4001 been counted as a message, the sum would be 112.
        unsigned counts = get_error_count(d) * 100 + get_warning_count(d) * 10 + get_message_count(d);
        error_uninit(d);
        return counts == 111 ? 0 : 2;
    });
    EXPECT_EQ(r.status, 0);
    std::string full = dir + "/t.c";
    // The line for 3000 is absent although it was counted. 4001 still prints its prefix, with
    // nothing after the last space.
    EXPECT_EQ(r.out, full + ":42:Error [1105] symbol 'foo' has not been defined\n" + full +
                         ":42:Warning [2002] unknown pragma 'weird'\n" + full +
                         ":7:Message [4001] \n");
    // The error file puts the kind and number first and the path and line after them, the reverse
    // of standard output.
    EXPECT_EQ(read_file(efile), "Error[1105] " + full + " 42 : symbol 'foo' has not been defined\n" +
                                    "Warning[2002] " + full + " 42 : unknown pragma 'weird'\n" +
                                    "Message[4001] " + full + " 7 : \n");
}

TEST_F(DiagTest, LevelDecidesPrintingAndKeepingTheErrorFile)
{
    // Printing and keeping go together in each row. At level 1 warning 2052 is counted but not
    // printable, so the file goes; at level 2 the same holds for message 3002, which needs level
    // 3.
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
        // The child works on the real file system, so the parent can inspect the error file after
        // it ends.
        auto r = run_compiler_child([&] {
        diag_t d;
            d.level = c.level;
            d.file = "t.c";
            d.line = 1;
            if (error_init(d, efile) != 0)
                return 1;
            post_error(d, c.number);
            // Makes the keep-or-delete decision under test; its result is ignored because the
            // parent looks at the file itself.
            error_uninit(d);
            return 0;
        });
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(!r.out.empty(), c.printed) << c.level << " " << c.number;
        EXPECT_EQ(exists(efile), c.kept) << c.level << " " << c.number;
        if (c.kept) {
            std::string text = read_file(efile);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(text.rfind("Warning[2002] x.c 1 : unknown pragma 'a'\n", 0), 0u)
                << "appends after the preprocessor's lines";
        }
    }
}

TEST_F(DiagTest, NothingCountedDeletesTheErrorFile)
{
    { std::ofstream(efile) << "Warning[2002] x.c 1 : unknown pragma 'a'\n"; }
    auto r = run_compiler_child([&] {
        diag_t d;
        if (error_init(d, efile) != 0)
            return 1;
        // With all counts at 0, a result of 0 means the removal succeeded; a failed one would give
        // -1 and status 2.
        return error_uninit(d) == 0 ? 0 : 2;
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(exists(efile));
}

TEST_F(DiagTest, ErrorInitReportsAnUnopenableFile)
{
    auto r = run_compiler_child([&] {
        // Opening for append creates a missing file but not missing directories, so fopen fails
        // and the 1 becomes the child's status.
        diag_t d; return error_init(d, dir + "/no/such/dir/t.err"); });
    EXPECT_EQ(r.status, 1);
}

TEST_F(DiagTest, FatalAndErrorLimitReturnToTheAbortPoint)
{
    auto fatal = run_compiler_child([&] {
        diag_t d;
        d.file = "t.c";
        post_error(d, 1101);
        // Throws out of the lambda, so the return after it is not reached and the child reports
        // the abort status instead of 0.
        post_error(d, 101);
        return 0;
    });
    EXPECT_EQ(fatal.status, KVCC_CHILD_ABORTED);
    EXPECT_NE(fatal.out.find("Fatal [101] -internal- Out of memory\n"), std::string::npos);

    auto limit = run_compiler_child([&] {
        diag_t d;
        d.file = "t.c";
        // 24 errors stay one below maxerror, so none of these calls throws.
        for (int i = 0; i < 24; i++)
            post_error(d, 1101);
        for (int i = 0; i < 30; i++)
            post_error(d, 2052); // warnings alone never reach the limit
        // The codes 3, 4 and 5 tell a wrong count before the limit, a wrong count at it and a
        // missing throw apart.
        if (get_error_count(d) != 24)
            return 3;
        try {
            // Brings the count to 25 and must throw; catching it here lets the child return the
            // count itself as status.
            post_error(d, 1101);
        } catch (const compile_abort &) {
            return get_error_count(d) == 25 ? 25 : 4;
        }
        return 5;
    });
    EXPECT_EQ(limit.status, 25);
    // The 25th error is printed before the return to the abort point.
    size_t errors = 0;
    // Each search starts one past the previous match, so every printed error is counted once.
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
        diag_t d;
        d.file = "t.c";
        d.line = 5;
        // A null file keeps "t.c" and changes only the reported line, from 5 to 9.
        post_error_at(d, 9, nullptr, 2052);
        post_error_at(d, 3, "u.c", 1105, "foo");
        // Checked before the Fatal case so that a failure on the normal return path gets its own
        // code.
        if (d.line != 5 || d.file != "t.c")
            return 2;
        try {
            // The restored values can be seen only after the exception has left post_error_at,
            // hence the check inside the handler.
            post_error_at(d, 12, "v.c", 101);
        } catch (const compile_abort &) {
            return d.line == 5 && d.file == "t.c" ? 0 : 3;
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
    diag_t d;
    const diag_position_t before = diag_position(d);
    diag_set_position(d, 7, "a.c");
    const diag_position_t saved = diag_position(d);
    // Moves the line to 12 while "a.c" stays, as the next two checks confirm.
    diag_set_position(d, 12, nullptr);
    EXPECT_EQ(diag_line(d), 12);
    EXPECT_STREQ(diag_file(d), "a.c");
    diag_set_position(d, 3, "b.c");
    EXPECT_EQ(diag_position(d).line, 3);
    EXPECT_EQ(diag_position(d).file, "b.c");
    diag_restore_position(d, saved);
    EXPECT_EQ(diag_line(d), 7);
    EXPECT_STREQ(diag_file(d), "a.c");
    diag_restore_position(d, before);
}

TEST_F(DiagTest, SuppressedNumbersAreNeitherCountedNorPrinted)
{
    auto r = run_compiler_child([&] {
        diag_t d;
        d.file = "t.c";
        // Asks while the set is still empty, before any number has been suppressed.
        if (is_message_suppressed(d, 1500))
            return 2;
        suppress_message(d, 1500);
        suppress_message(d, 2052);
        // Suppressing a number twice is harmless, since the numbers are kept in a set.
        suppress_message(d, 2052);
        post_error(d, 1500, "x.h");
        post_error(d, 2052);
        post_error(d, 2053);
        if (!is_message_suppressed(d, 1500) || is_message_suppressed(d, 2053))
            return 3;
        // 1500 and 2052 are dropped, so only 2053 counts: 0 * 10 + 1 gives the expected status 1.
        return static_cast<int>(get_error_count(d) * 10 + get_warning_count(d));
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.find("1500"), std::string::npos);
    EXPECT_NE(r.out.find("Warning [2053]"), std::string::npos);
}

TEST_F(DiagTest, ParserReportsAreUnnumbered)
{
    auto r = run_compiler_child([&] {
        diag_t d;
        d.file = dir + "/p.c";
        d.line = 3;
        if (error_init(d, efile) != 0)
            return 1;
        // In lower case this is not the text that maps to 1100, so it is written without a number.
        yyerror(d, "syntax error");
        yyerror(d, "yacc stack overflow");
        yywarning(d, "symbol '%s' unknown in varlocate", "v");
        yyerror(d, "Syntax error"); // the capitalised text is diagnostic 1100
        // Three errors, the one posted as 1100 included, and one warning give 31.
        int counts = static_cast<int>(get_error_count(d) * 10 + get_warning_count(d));
        error_uninit(d);
        return counts;
    });
    EXPECT_EQ(r.status, 31);
    std::string p = dir + "/p.c";
    // The first and last lines share their wording; only the number [1100] shows which route each
    // took.
    EXPECT_EQ(r.out, p + ":3:Error: syntax error\n" + p + ":3:Error: yacc stack overflow\n" + p +
                         ":3:Warning: symbol 'v' unknown in varlocate\n" + p +
                         ":3:Error [1100] syntax error\n");
    EXPECT_EQ(read_file(efile), "Error[yy] " + p + " 3 : syntax error\n" + "Error[yy] " + p +
                                    " 3 : yacc stack overflow\n" + "Warning[yy] " + p +
                                    " 3 : symbol 'v' unknown in varlocate\n" + "Error[1100] " + p +
                                    " 3 : syntax error\n");

    // At level 1 yywarning returns before it counts, so both the count and the output stay empty.
    auto quiet = run_compiler_child([&] {
        diag_t d;
        d.level = 1;
        yywarning(d, "w");
        return static_cast<int>(get_warning_count(d));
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
        // insert reports false for a number seen before. Lookups return the first match, so a
        // duplicate's text could not be reached through them.
        EXPECT_TRUE(numbers.insert(m.number).second) << "duplicate " << m.number;
        // Keeps every text well inside the 128-byte buffer vpost_error copies it into, so none is
        // cut.
        EXPECT_LE(std::strlen(m.text), 101u) << m.number;
        bool no_help = m.number == 101 || m.number == 151 || m.number == 153 || m.number == 154;
        EXPECT_EQ(m.help == nullptr, no_help) << m.number;
        // 1000 is left out because its help is an empty string rather than null, as the last check
        // confirms.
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
        // Positions are noted because the table is not in numeric order here: 1159 sits between
        // 1114 and 1115, and the listings follow table order.
        if (m.number == 1114)
            pos1114 = static_cast<int>(i);
        if (m.number == 1159)
            pos1159 = static_cast<int>(i);
        if (m.number == 1115)
            pos1115 = static_cast<int>(i);
    }
    // The four counts add up to the table size: 8 + 170 + 34 + 3 = 215. Adding an entry means
    // updating its kind's count and MESSAGE_TABLE_SZ.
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
    // Old content in the buffer proves that a number without entry really empties it.
    std::strcpy(buf, "junk");
    retrieve_message(1, buf, sizeof buf);
    EXPECT_STREQ(buf, "");
    // Eight bytes hold seven characters and the terminator, so the text is cut after "unable ".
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
    // 101 has no help, so the second newline directly follows the text's own.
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
    // The text of 1000 is just "%s", printed literally because listings do not format the texts.
    EXPECT_EQ(list.out.rfind("1000: %s\n1002: syntax error, '%s' expected\n", 0), 0u);
    EXPECT_EQ(list.out.find("-internal-"), std::string::npos);
    size_t lines = 0;
    for (char c : list.out)
        lines += c == '\n';
    // One newline per entry, less the eight Fatal ones, whose numbers lie below the listing's
    // limit of 500: 215 - 8 = 207 lines.
    EXPECT_EQ(lines, MESSAGE_TABLE_SZ - 8);
    auto all = run_compiler_child([] {
        show_message_help(0);
        return 0;
    });
    // The empty help of 1000 leaves three newlines in a row: one after the text and two after the
    // help.
    EXPECT_EQ(all.out.rfind("1000: %s\n\n\n1002: syntax error, '%s' expected\n", 0), 0u);
    EXPECT_NE(all.out.find("1099: %s\nsource code '#error' directive message\n\n"),
              std::string::npos);
}

TEST(DiagDeathTest, InternalErrorStop)
{
    diag_t d;
    d.file = "stop.c";
    d.line = 12;
    diag_report_internal_errors(&d);
    // EXPECT_DEATH runs the statement in a child, so the test goes on after abort. The anchors
    // cover the whole standard error, which shows that the failed expression is not printed.
    EXPECT_DEATH(KV_ASSERT(1 == 2), "^Internal compiler error processing stop.c: 12\n$");
    d.internal_errors_name_position = false;
    EXPECT_DEATH(_assert("x", "f", 1), "^Internal compiler error\n$");
    // With no record registered the short text comes from the null check, not from the flag
    // cleared above.
    diag_report_internal_errors(nullptr);
    EXPECT_DEATH(_assert("x", "f", 1), "^Internal compiler error\n$");
}
