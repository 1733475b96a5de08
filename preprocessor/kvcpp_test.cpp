// Runs the real kvcpp on small fixtures and checks its output text, line
// markers, error file and exit status.
#include <gtest/gtest.h>

#include "TextMatch_testutil.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each run fills one of these. `status` is -1 until a child process has been waited for. `text`
// begins as a copy of `out`; `pp` then replaces it with the output file's content or, after a
// failing run, with the text recovered from a second run.
struct Result {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
    std::string text; // the preprocessed text (output file, else standard output)
};

// Binary mode keeps carriage returns, so the tests compare exact bytes. A file that cannot be
// opened reads as an empty string, just like an empty file, which is why tests that care about the
// difference ask `exists` as well.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// True for a directory as well as for a file, since a successful `stat` is the whole test.
bool exists(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Gives each test a fresh directory and runs the programs inside it. Files stay between the runs
// of one test: `t.c`, `e.txt` and the captured streams are still there when the next run starts,
// so a test that depends on a file's absence has to account for earlier runs.
class Kvcpp : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override
    {
        // `mkdtemp` writes the chosen name over the X's, so the template has to be a writable
        // array and not a pointer to a literal.
        char templ[] = "/tmp/kvcpp_test.XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
    }

    void TearDown() override
    {
        // The single quotes suffice because `dir` consists of the fixed prefix and the characters
        // `mkdtemp` put in, none of which is a quote.
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    std::string path(const std::string &name) const { return dir + "/" + name; }

    // Writes a fixture file below the test directory, creating the directories its name calls for,
    // and replaces a file that is already there.
    void write(const std::string &name, const std::string &text)
    {
        std::string p = path(name);
        // Starts at the first character of `name` and makes a directory at each slash: "a/b/c.h"
        // makes "a", then "a/b". The result of `mkdir` is ignored because a directory left by an
        // earlier `write` is the normal case.
        for (size_t i = dir.size() + 1; i < p.size(); i++)
            if (p[i] == '/')
                ::mkdir(p.substr(0, i).c_str(), 0755);
        // The stream is a temporary, so it is flushed and closed at the end of this statement; a
        // child started next finds the whole text.
        std::ofstream(p, std::ios::binary) << text;
    }

    // Runs kvcpp (or another program of the tree) in the test directory;
    // `input` becomes its standard input.
    Result run(const std::vector<std::string> &args, const std::string &input = "",
               const std::string &program = "kvcpp")
    {
        // The child changes to the test directory before `execv`, so a relative program path is
        // looked up from there and not from where the tests were started.
        const char *bin = std::getenv("KV_BIN_DIR");
        std::string exe = std::string(bin != nullptr ? bin : ".") + "/" + program;
        // Standard input and both outputs are plain files in the test directory. The parent can
        // therefore simply wait for the child: there is no pipe that could fill up and block it.
        // An empty `input` makes the child see end of file at once.
        write(".stdin", input);
        pid_t pid = fork();
        if (pid == 0) {
            // From here on the child leaves through `_exit`, not `exit`, so that it neither runs
            // the test program's exit handlers nor flushes a second copy of its buffered output.
            // Status 127 stands for a child that could not change directory or start the program.
            if (chdir(dir.c_str()) != 0)
                _exit(127);
            int in = open(".stdin", O_RDONLY);
            int out = open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Replaces the three standard descriptors before `execv`; the new program inherits
            // them.
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            // By convention the first argument is the program's own path. The pointers refer to
            // strings owned by `exe` and `args`, which outlive the `execv` call, and `execv` needs
            // the closing null pointer to find the end of the list.
            std::vector<char *> argv{const_cast<char *>(exe.c_str())};
            for (const std::string &a : args)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        Result r;
        // A child killed by a signal gets 128 plus the signal's number, as in a shell: an abort,
        // signal 6, gives 134. A crash can thus not be taken for the status 1 of an ordinary
        // failing run.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = read_file(path(".stdout"));
        r.err = read_file(path(".stderr"));
        r.text = r.out;
        return r;
    }

    // Preprocesses `source` (as t.c) into out.i and returns the result with
    // the output file's text in `out` when there is one.
    Result pp(const std::string &source, std::vector<std::string> args = {})
    {
        write("t.c", source);
        // Without this, an output file from an earlier `pp` in the same test could pass for the
        // result of this run.
        std::remove(path("out.i").c_str());
        // The defaults go in front and the source name at the back, so the list reads -e e.txt -o
        // out.i, then the caller's options, then t.c. The erase in the failing branch below relies
        // on these positions.
        args.insert(args.begin(), {"-e", "e.txt", "-o", "out.i"});
        args.push_back("t.c");
        Result r = run(args);
        if (exists(path("out.i")))
            r.text = read_file(path("out.i"));
        // `status`, `out` and `err` stay those of the first run, whatever the second one gives.
        // The second run also writes `e.txt` again, so a test that reads that file after a failing
        // `pp` sees what the second run left.
        if (r.status != 0) {
            // A failing run leaves no output file. The text it makes up to
            // its end is seen on standard output, where it is written as it
            // goes, among the diagnostics: those of the run above, each of
            // which begins with the path of a file in the test directory,
            // are taken out of it one after the other.
            EXPECT_FALSE(exists(path("out.i")));
            // Positions 2 and 3 hold "-o" and "out.i"; taking them out sends the text to standard
            // output. An "-o" that the caller passed remains in the list.
            args.erase(args.begin() + 2, args.begin() + 4);
            std::string text = run(args).out;
            size_t from = 0;
            // Cuts the first run's output at each occurrence of the test directory's path, so a
            // piece reaches from one path to the next or to the end. For "D/t.c:1:Error [1030] x"
            // followed by "D/t.c:2:Error [1030] x", with D the directory, that gives two pieces,
            // each with its newline.
            for (size_t at = r.out.find(dir); at != std::string::npos;) {
                size_t next = r.out.find(dir, at + 1);
                // For the last piece `next` is npos, which `substr` takes as "up to the end";
                // subtracting `at` from it would give a meaningless length.
                std::string diagnostic = r.out.substr(at, next == std::string::npos ? next : next - at);
                size_t found = text.find(diagnostic, from);
                EXPECT_NE(found, std::string::npos) << diagnostic;
                if (found != std::string::npos) {
                    text.erase(found, diagnostic.size());
                    // What followed the erased piece now begins at `found`, so the search goes on
                    // from there. This keeps the pieces in order and stops a later one from
                    // matching text before an earlier one.
                    from = found;
                }
                at = next;
            }
            r.text = text;
        }
        return r;
    }
};

// The output without line markers and without diagnostic lines.
std::string text_of(const std::string &out)
{
    // A last line without a newline gains one here. Empty lines are kept, so a caller can still
    // see the line a directive left behind; `squeeze` is there for callers that do not care.
    std::string result, line;
    std::istringstream in(out);
    while (std::getline(in, line)) {
        // A marker is recognised by its prefix, a diagnostic by its level anywhere in the line,
        // since a file path and a line number come before the level.
        if (line.rfind("#line ", 0) == 0 || line.find(":Error [") != std::string::npos ||
            line.find(":Warning [") != std::string::npos ||
            line.find(":Fatal [") != std::string::npos)
            continue;
        result += line + "\n";
    }
    return result;
}

// The numbers of the diagnostics printed on standard output, in order.
std::vector<int> diags_of(const std::string &out)
{
    std::vector<int> numbers;
    // Group 1 is the level and group 2 the number: "t.c:3:Error [1027] unable" yields 1027. The
    // error file writes "Error[1027]", without the colon and the blank, so this pattern does not
    // fit its lines.
    for (const std::vector<std::string> &m : textmatch::findAll(out, ":(Fatal|Error|Warning|Message) \\[([0-9]+)\\] "))
        numbers.push_back(std::stoi(m[2]));
    return numbers;
}

// Squeezes runs of blanks and drops empty lines, for comparing text.
std::string squeeze(const std::string &text)
{
    std::string out, line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        std::string s;
        for (char c : line) {
            // Skips a blank at the start of a line or after another blank; the loop below takes
            // off the one that may be left at the end. "  a   b " becomes "a b", and a line of
            // blanks vanishes altogether. Tabs and carriage returns are left as they are.
            if (c == ' ' && (s.empty() || s.back() == ' '))
                continue;
            s += c;
        }
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        if (!s.empty())
            out += s + "\n";
    }
    return out;
}

// ------------------------------------------------------------ start-up

TEST_F(Kvcpp, StandardInputMacroCall)
{
    Result r = run({"-e", "e.txt"}, "#define F(a,b) a+b\nF(1,2)\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "#line 1 \"\"\n#line 2 \"\"\n1+2 \n");
    EXPECT_FALSE(exists(path("e.txt")));
}

TEST_F(Kvcpp, MissingIncludeIsReportedAtItsLine)
{
    Result r = pp("a\nb\n#include \"nope.h\"\nc\n");
    EXPECT_EQ(r.status, 1);
    std::string full = path("t.c");
    // The same diagnostic has two forms: path, line and level with colons on standard output, and
    // level first with the line set between blanks in the error file. Both are compared with the
    // full path, although the source was named as plain "t.c".
    EXPECT_NE(r.out.find(full + ":3:Error [1027] unable to locate 'nope.h'\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(read_file(path("e.txt")), "Error[1027] " + full + " 3 : unable to locate 'nope.h'\n");
    // The failed #include still leaves its empty line, so the lines after it keep their numbers.
    EXPECT_EQ(text_of(r.text), "a\nb\n\nc\n");
}

TEST_F(Kvcpp, ErrorFileLifeCycle)
{
    // A warning keeps the file at level 2, not at level 1; neither fails.
    const std::string src = "#define _CONFIG_DECL(x) x\n_CONFIG_DECL(1)\n";
    // 2003 is a warning, so the run succeeds and yet the error file exists afterwards. The same
    // source at level 1 then has to remove the file that this run left.
    Result r = pp(src);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(diags_of(r.out), std::vector<int>{2003});
    EXPECT_TRUE(exists(path("e.txt")));
    r = pp(src, {"--diagnostic-level=1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(exists(path("e.txt")));
    // An old error file is replaced.
    write("e.txt", "stale\n");
    r = pp("#undef\n");
    EXPECT_EQ(r.status, 1);
    // `rfind` with position 0 tests for a prefix. As the file now begins with the new error, the
    // stale line is gone and was not appended to.
    EXPECT_EQ(read_file(path("e.txt")).rfind("Error[1030] ", 0), 0u);
    // No error file named: nothing is read, status 1.
    write("t.c", "x\n");
    // Calls `run` directly because `pp` would add the "-e" option whose absence is being tested.
    r = run({"t.c"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // An error file that cannot be opened.
    r = run({"-e", "no/such/dir/e.txt", "t.c"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "unable to open file no/such/dir/e.txt");
}

TEST_F(Kvcpp, OptionErrorsAndSuppression)
{
    Result r = run({"-e", "e.txt", "--bogus"});
    EXPECT_EQ(r.status, 1);
    // Option errors go to standard error and begin with the option as it was given, whereas
    // diagnostics about the source go to standard output.
    EXPECT_EQ(r.err.rfind("--bogus: ", 0), 0u) << r.err;

    write("t.c", "#define _CONFIG_DECL 1\n_CONFIG_DECL\n");
    // One number is refused as that of an error message and one is malformed, yet neither fails
    // the run. The third is hexadecimal: 7 * 256 + 13 * 16 + 3 = 2003, the warning this source
    // would otherwise give.
    r = run({"-e", "e.txt", "--suppress-message=1199", "--suppress-message=12a",
             "--suppress-message=0x7d3", "t.c"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("--suppress-message=1199:  error messages cannot be suppressed\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("--suppress-message=12a:  "), std::string::npos);
    EXPECT_TRUE(diags_of(r.out).empty()) << r.out; // 2003 (0x7d3) suppressed
    r = run({"-e", "e.txt", "--suppress-message=1200", "t.c"});
    EXPECT_EQ(diags_of(r.out), std::vector<int>{2003});

    // A bad level number is an option error.
    r = run({"-e", "e.txt", "-w", "x", "t.c"});
    EXPECT_EQ(r.status, 1);
    // A second source name.
    r = run({"-e", "e.txt", "t.c", "t.c"});
    // The order of the two numbers matters: the warning from the first name's text comes before
    // the complaint about the second name.
    EXPECT_EQ(diags_of(r.out), (std::vector<int>{2003, 1033}));
    EXPECT_EQ(r.status, 1);
}

TEST_F(Kvcpp, CommandLineMacros)
{
    // A name alone and a name with an empty value both become 1, and the value begins after the
    // first equals sign, so "W=a=b" defines W as "a=b".
    Result r = pp("X Y W __STDC__\n", {"-dX", "-dY=", "-dW=a=b"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(text_of(r.text), "1 1 a=b 1\n");
    r = pp("__STDC__\n", {"-d__STDC__"});
    EXPECT_EQ(r.status, 0);
    // Defining __STDC__ as 1 agrees with the value it has anyway and is silent. The value 0 is
    // reported as a conflict, and yet 0 is what the text shows, so the command line's value
    // stands.
    r = pp("__STDC__\n", {"-d__STDC__=0"});
    EXPECT_EQ(diags_of(r.out), std::vector<int>{1034});
    EXPECT_EQ(text_of(r.text), "0\n");
    // A second, different "-d" keeps the first; its diagnostic reaches both
    // standard output and the error file.
    r = pp("V\n", {"-dV=1", "-dV=2"});
    EXPECT_EQ(text_of(r.text), "1\n");
    EXPECT_EQ(diags_of(r.out), std::vector<int>{1034});
    EXPECT_NE(read_file(path("e.txt")).find("Error[1034] "), std::string::npos);
}

TEST_F(Kvcpp, SelfReferentialCommandLineMacrosExpandOnce)
{
    // A name is not expanded again inside its own expansion: N gives "N+1" and stops there, where
    // it would otherwise grow without end.
    Result r = pp("X N\n", {"-dX=X", "-dN=N+1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(text_of(r.text), "X N+1\n");
    // Cycles through several macros end as well.
    r = pp("#define A B\n#define B A\n#define F(x) x(x)\nA B F(F)\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(squeeze(text_of(r.text)), "A B F(F)\n");
}

TEST_F(Kvcpp, VerboseSummary)
{
    Result r = pp("x\n", {"--verbose"});
    EXPECT_EQ(r.status, 0);
    // The preprocessed text goes to out.i, so standard output holds just the summary here. The
    // line for messages appears when the level is raised to 3.
    EXPECT_NE(r.out.find("Errors:    0\nWarnings:  0\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Messages:"), std::string::npos);
    r = pp("x\n", {"--verbose", "-w", "3"});
    EXPECT_NE(r.out.find("Messages:  0\n"), std::string::npos);
}

TEST_F(Kvcpp, ForcedIncludeComesFirst)
{
    write("sys/pre.h", "pre\n#define M 7\n");
    Result r = pp("M\n", {"-i", "sys", "-z", "pre.h"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.text, "#line 1 \"t.c\"\n#line 1 \"t.c\"\n#line 1 \"sys/pre.h\"\npre\n"
                     "#line 3 \"sys/pre.h\"\n#line 1 \"t.c\"\n7 \n");
    r = pp("M\n", {"-z", "missing.h"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(diags_of(r.out), std::vector<int>{1027});
}

TEST_F(Kvcpp, OutputFileIsWrittenWholeOrNotAtAll)
{
    Result r = pp("a\n", {"-o", "out.i"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(path("out.i")), "#line 1 \"t.c\"\n#line 1 \"t.c\"\na\n");
    // #error ends the run at once; the line read before it must not survive as a partial output
    // file.
    r = pp("a\n#error stop here\nb\n", {"-o", "out2.i"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(exists(path("out2.i")));
    EXPECT_NE(read_file(path("e.txt")).find("Error[1099] " + path("t.c") + " 2 : stop here"),
              std::string::npos);
    r = pp("a\n", {"-o", "no/such/dir/out.i"});
    EXPECT_EQ(r.status, 1);
    // An output that cannot be opened and a source that cannot be read share the number 1500. A
    // header that is missing, or turns out to be a directory, has 1027 instead.
    EXPECT_EQ(diags_of(r.out), std::vector<int>{1500});
    r = run({"-e", "e.txt", "missing.c"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(diags_of(r.out), std::vector<int>{1500});
    // A directory is neither a source nor a header.
    write("d/x.h", "x\n");
    r = run({"-e", "e.txt", "d"});
    EXPECT_EQ(diags_of(r.out), std::vector<int>{1500});
    r = pp("#include \"d\"\n");
    EXPECT_EQ(diags_of(r.out), std::vector<int>{1027});
}

// An error that does not end the run still fails it: the output file is
// neither left with the text read so far nor kept from an earlier run.
TEST_F(Kvcpp, FailingRunLeavesNoOutput)
{
    // Each case holds one error after which reading goes on, with the single number expected for
    // it; `what` names the case in the trace of a failure.
    struct Case {
        const char *what;
        const char *source;
        int diagnostic;
    };
    const Case cases[] = {
        {"missing include", "#include \"nosuch.h\"\nint x;\n", 1027},
        {"unterminated #if", "#if 1\nint x;\n", 1002},
        {"too few macro arguments", "#define F(a, b) a + b\nF(1)\nint y;\n", 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Puts an output file in place first, so that the check below shows it being removed and
        // not merely never created.
        write("out.i", "earlier good output\n");
        write("t.c", c.source);
        Result r = run({"-e", "e.txt", "-o", "out.i", "t.c"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(diags_of(r.out), std::vector<int>{c.diagnostic});
        EXPECT_FALSE(exists(path("out.i")));
    }
    // Nor is its temporary left beside the output.
    DIR *d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    // Looks for a prefix, so a temporary made by adding a suffix to "out.i" would be caught
    // whatever that suffix is.
    while (const dirent *e = readdir(d))
        EXPECT_NE(std::string(e->d_name).rfind("out.i", 0), 0u) << e->d_name;
    closedir(d);
    // A failing run whose output names its own source keeps the source.
    write("s.c", "#include \"nosuch.h\"\n");
    // Here the file named by "-o" is the input itself. The rule that a failing run removes the old
    // output must not apply, or the run would delete its own source.
    Result r = run({"-e", "e.txt", "-o", "s.c", "s.c"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(path("s.c")), "#include \"nosuch.h\"\n");
}

// A directory named as the error file or the output is refused by name and
// stays (a plain remove deletes an empty directory); nothing is written.
TEST_F(Kvcpp, DirectoryNamedAsAnOutputStays)
{
    write("t.c", "int x;\n");
    ASSERT_EQ(::mkdir(path("d").c_str(), 0755), 0);
    // The first case names the directory as the error file, the second as the output with a usable
    // error file beside it.
    const struct {
        std::vector<std::string> args;
        const char *err;
    } cases[] = {
        {{"-e", "d", "t.c"}, "kvcpp: error file 'd' is a directory\n"},
        {{"-e", "e.txt", "-o", "d", "t.c"}, "kvcpp: output file 'd' is a directory\n"},
    };
    for (const auto &c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.err;
        // Compares all of standard error, so a further message would fail the test as well.
        EXPECT_EQ(r.err, c.err);
        struct stat st;
        EXPECT_TRUE(::stat(path("d").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << c.err;
    }
    // The second case names e.txt as its error file, so its absence shows that the output was
    // refused before the error file was made.
    EXPECT_FALSE(exists(path("e.txt")));
}

TEST_F(Kvcpp, ErrorLimitEndsTheRun)
{
    std::string src;
    for (int i = 0; i < 30; i++)
        src += "#undef\n";
    Result r = pp(src + "last\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(diags_of(r.out).size(), 25u);
    EXPECT_FALSE(exists(path("out.i")));
    EXPECT_NE(read_file(path("e.txt")).find(" 25 : identifier expected in #undef"),
              std::string::npos);
}

TEST_F(Kvcpp, DateAndTimeHaveTheirExactForm)
{
    Result r = pp("__DATE__ __TIME__\n");
    // The month is one of the twelve English abbreviations, the day has two digits, and each
    // string carries its quotes, as both macros expand to string literals.
    const char *const form = "\"(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{2} [0-9]{4}\" "
                             "\"[0-9]{2}:[0-9]{2}:[0-9]{2}\"\n";
    EXPECT_TRUE(textmatch::match(text_of(r.text), form)) << r.out;
}

// ------------------------------------------------------------ scanner

struct TextCase {
    // Becomes part of the test's name, so it must be made of letters, digits and underscores and
    // be unique within its table.
    const char *name;
    const char *source;
    const char *expected; // text without markers, blanks squeezed
    // The numbers expected from `diags_of`, in the order they are printed. An empty list means
    // that there must be none.
    std::vector<int> diagnostics;
};

// The scanner, macro and directive tables are all run by this one suite, each under its own
// prefix.
class KvcppText : public Kvcpp, public ::testing::WithParamInterface<TextCase> {
};

// Google Test finds this by the argument's namespace when it prints a parameter, so it has to stay
// in the same namespace as the type.
static void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

TEST_P(KvcppText, Preprocesses)
{
    const TextCase &c = GetParam();
    Result r = pp(c.source);
    // The actual text is squeezed but `expected` is not, so a table entry must already be free of
    // empty lines and of doubled, leading or trailing blanks.
    EXPECT_EQ(squeeze(text_of(r.text)), c.expected) << r.text << r.out;
    EXPECT_EQ(diags_of(r.out), c.diagnostics) << r.out;
}

const TextCase scanner_cases[] = {
    {"TrigraphDirective", "?\?=define Q 1\nQ\n", "1\n", {}},
    {"TrigraphsReplaced", "a ?\?( ?\?) ?\?! ?\?' ?\?< ?\?> ?\?- b\n", "a [ ] | ^ { } ~ b\n", {}},
    {"OtherTrigraphKept", "a ?\?x b\n", "a ?\?x b\n", {}},
    {"TrigraphSplice", "ab?\?/\ncd\n", "abcd\n", {}},
    {"CrLfSplice", "ab\\\r\ncd\r\n", "abcd\n", {}},
    {"DirectiveRunTogether", "#definex 1\nx\n#ifx\nA\n#endif\n", "1\nA\n", {}},
    {"EndifWithJunk", "#if 1\n#endifx\n", "", {1020}},
    {"PragmaExpanded", "#define N 4\n#pragma udata N\n", "#pragma udata 4\n", {}},
    {"Comments", "a /* one */ b // gone\nc\n", "a b\nc\n", {}},
    {"StringWithEscapedQuote", "#define X 1\n\"a \\\" X\" X\n", "\"a \\\" X\" 1\n", {}},
    {"StringEndingInBackslash", "#define X 1\n\"C:\\\\\" X \"q\"\n", "\"C:\\\\\" 1 \"q\"\n", {}},
    {"CharConstants", "#define a 1\n'ab' L'\\'' a\n", "'ab' L'\\'' 1\n", {}},
    {"AdjacentQuotesAreNoConstant", "#define a 1\n'' a\n", "'' 1\n", {}},
    {"NumbersAreOneToken", "#define ul X\n#define f X\n0x1Ful 0b101 09 1.5e3f\n",
     "0x1Ful 0b101 09 1.5e3f\n", {}},
    {"UnterminatedCommentStops", "a\n/* open\n\n", "a\n", {1021}},
    {"NullDirective", "# \na\n", "a\n", {}},
};

INSTANTIATE_TEST_SUITE_P(Scanner, KvcppText, ::testing::ValuesIn(scanner_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Kvcpp, LineSplicesAndMultiLineCommentsKeepLineNumbers)
{
    Result r = pp("one \\\ntwo \\\nthree\nfour\n");
    EXPECT_EQ(r.text, "#line 1 \"t.c\"\n#line 1 \"t.c\"\none two\n#line 3 \"t.c\"\n three\nfour\n");
    r = pp("a /* x\ny\nz */ b\nc\n");
    EXPECT_EQ(r.text, "#line 1 \"t.c\"\n#line 1 \"t.c\"\na \n#line 3 \"t.c\"\n  b\nc\n");
}

// Comments of some megabytes (each read once, in time that grows with
// their length) vanish and keep the line count.
TEST_F(Kvcpp, LongCommentsKeepTheirLines)
{
    // Fills 4194304 characters. Every 1000th becomes a star, or a newline where the index is a
    // multiple of 3000, which gives 1398 newlines. Each star is followed by an x, so none of them
    // ends the comment early.
    std::string block(4 << 20, 'x');
    for (size_t i = 1000; i < block.size(); i += 1000)
        block[i] = i % 3000 == 0 ? '\n' : '*';
    std::string text = "/*" + block + "*/ a\n// " + std::string(4 << 20, '/') + "\nb\n/*\n*/c\n";
    Result r = pp(text);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(squeeze(text_of(r.text)), "a\nb\nc\n");
    EXPECT_NE(r.text.find("#line 1399 \"t.c\"\n  a\n"), std::string::npos);
    EXPECT_NE(r.text.find("#line 1403 \"t.c\"\n c\n"), std::string::npos);
}

// A character constant may run over lines: an apostrophe with no partner
// ahead reads the rest of the file for one, once in each of two hundred
// nested inclusions of the header (found by fuzzing, where it took half a
// minute). Each level ends with its text, the limit with its diagnostic.
TEST_F(Kvcpp, ApostropheWithoutPartnerInDeepInclusions)
{
    std::string rest;
    for (int i = 0; i < 60; i++)
        rest += "    X(a" + std::to_string(i) + ", f(" + std::to_string(i) + ")) X(b, g(1))   \\\n";
    // The header includes itself without a guard, so it is read again at each level until the
    // depth limit. The apostrophe in "it's" has no partner, since none of the sixty lines of
    // `rest` contains one, and each of those ends in a backslash that joins it to the next.
    write("h.h", "int it's;\n#include \"h.h\"\n#define CASES(X) \\\n" + rest + "\n");
    Result r = pp("#include \"h.h\"\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("include files nested more than 200 deep"), std::string::npos) << r.out;
    EXPECT_FALSE(exists(path("out.i")));
}

TEST_F(Kvcpp, UnterminatedCommentReportedAtItsFirstLine)
{
    Result r = pp("a\nb /* open\nc\n", {"-o", "out.i"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(path("t.c") + ":2:Error [1021] unterminated comment"), std::string::npos)
        << r.out;
    EXPECT_FALSE(exists(path("out.i")));
}

TEST_F(Kvcpp, TrigraphLookAheadWorksOnStandardInput)
{
    Result r = run({"-e", "e.txt"}, "?\?=define Q 1\nQ a?b ?\?x ?\n");
    EXPECT_EQ(r.status, 0);
    // Compared without `squeeze`: the two blanks after the 1 are the one that ends the expansion
    // and the one from the source. Question marks that turn out not to start a trigraph have to
    // come back unchanged, in order.
    EXPECT_EQ(text_of(r.text), "1  a?b ?\?x ?\n");
}

// ------------------------------------------------------------- macros

const TextCase macro_cases[] = {
    {"ObjectLike", "#define X 1 + 2\nX\n", "1 + 2\n", {}},
    {"OwnNameOnce", "#define X X+1\nX\n", "X+1\n", {}},
    {"MacroInItsOwnArgument", "#define A(x) [x]\n#define B(x) A(x)\nB(B(1)) A(A(2))\n", "[[1] ] [[2] ]\n", {}},
    {"OwnCallInTheBodyStays", "#define h(x) h(x)\nh(h(1))\n", "h(h(1) )\n", {}},
    {"CycleEndsAtTheFirstName", "#define P Q\n#define Q P\nP Q\n", "P Q\n", {}},
    {"NameStopsInTheBodyItLedTo", "#define f(x) x g\n#define g f\nf(1)(2)\n", "1 f (2)\n", {}},
    {"StoppedNameStaysStoppedInAnArgument", "#define id(x) x\n#define K id(K)\nK\n", "K\n", {}},
    {"ArgumentsRescanned", "#define F(a) a\n#define G 5\nF(G) F(F(2))\n", "5 2\n", {}},
    {"SurplusArgumentsJoinTheLast", "#define F(a,b) [b]\nF(1,2,3)\n", "[2,3]\n", {}},
    {"TooFewArguments", "#define F(a,b) a\nF(1)\n", ")\n", {1024}},
    {"Paste", "#define CAT(a,b) a##b\n#define T a ## b\nCAT(x,y) T\n", "xy ab\n", {}},
    {"Stringize", "#define S(x) #x\nS(a  b)\n", "\"a b\"\n", {}},
    {"StringizeDropsMarkers", "#define S(x) #x\n#define X S(X)\nX\n", "\"X\"\n", {}},
    {"StringizeEscapes", "#define S(x) #x\nS(\"a\\n\" '\"')\n",
     "\"\\\"a\\\\n\\\" '\\\"'\"\n", {}},
    {"NameWithoutParenthesis", "#define F(x) x\nF + F x\n", "F+ F x\n", {}},
    {"NameThenNewlineThenCall", "#define F(x) <x>\nF\n(1)\n", "<1>\n", {}},
    {"EmptyParameterList", "#define F() ok\nF() F(x)\n", "ok )\n", {1032}},
    {"VariadicCopiesComment", "#define V(x,...) x __VA_ARGS__\nV(1, a /* c */ b)\n",
     "1 a b\n", {}},
    {"LineCommentEndsWithItsExpansion", "#define V(...) __VA_ARGS__\nV(a // c) b\n", "a b\n", {}},
    {"VariadicParenInString", "#define V(...) [__VA_ARGS__]\nV(\")\", ')', (1))\n",
     "[\")\", ')', (1)]\n", {}},
    {"CharConstantsProtectArguments", "#define F(a,b) [a|b]\nF(',', ')')\n", "[','|')']\n", {}},
    {"NoGlueAfterExpansion", "#define A -1\nx-A\n", "x- -1\n", {}},
    {"NoGlueAtSeparator", "#define N(a) -a\nN(-1)\n", "- -1\n", {}},
    {"NoGlueAfterFunctionName", "#define F(x) x\n#define E\nF y -E-\n", "F y - -\n", {}},
    {"RedefinitionAgrees", "#define F(a) a+1\n#define F(b) b+1\n#define G(a,b) a-b\n"
                           "#define G(a,b) b-a\nG(1,2)\n",
     "1-2\n", {}},
    {"RedefinitionDisagrees", "#define X\n#define X \n", "", {1034}},
    {"Undef", "#define X 1\n#undef X\nX\n#undef __LINE__\n__LINE__\n", "X\n__LINE__\n", {}},
    {"UndefErrors", "#undef\n#undef X Y Z\n", "Z\n", {1030, 1020}},
    {"DefineErrors",
     "#define\n#define ,\n#define F(a,a) a\n#define G(a b) x\n#define H(...,x) y\n"
     "#define I-1\n#define J #\n#define K(a) # 1\n",
     "", {1035, 1035, 1037, 1038, 1036, 1038, 1039, 1040, 1041}},
    {"PredefinedLineAndFile", "\n__LINE__ __FILE__\n", "2 \"t.c\"\n", {}},
    {"BlanksAfterStringizingHash", "#define S(x) # x\nS(a)\n", "\"a\"\n", {}},
    {"StringizeJoinsWhiteSpaceAndLines", "#define S(x) #x\nS(  a \t\n   b  )\n", "\"a b\"\n", {}},
    {"StringizeEscapesOnlyInLiterals", "#define S(x) #x\nS(: @\\n) S(x \"p\\\\\" '\\\\')\n",
     "\": @\\n\" \"x \\\"p\\\\\\\\\\\" '\\\\\\\\'\"\n", {}},
    {"LineAtTheEndOfALine", "int a = __LINE__\n;\n", "int a = 1\n;\n", {}},
    {"LineAtTheEndOfALineThroughAMacro", "#define L __LINE__\nint b = L\n;\n", "int b = 2\n;\n", {}},
    {"LineAtTheEndOfAnIfLine", "\n#if 2 == __LINE__\nok\n#endif\n", "ok\n", {}},
    {"ConfigDeclWarns", "#define _CONFIG_DECL(a) a\n_CONFIG_DECL(1)\n", "1\n", {2003}},
};

// Two traces from this table: F(1,2,3) for a macro with the parameters a and b binds b to "2,3",
// since the surplus joins the last argument. With f(x) as "x g" and g as f, the call f(1)(2) gives
// "1 f (2)", because the f reached through g still lies within the expansion of f and is not
// called again.
INSTANTIATE_TEST_SUITE_P(Macros, KvcppText, ::testing::ValuesIn(macro_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Kvcpp, EndOfInputInMacroArguments)
{
    Result r = pp("#define F(a) a\nF(1\n");
    EXPECT_EQ(r.status, 1);
    // Input that ends inside a call has its own number for a macro with fixed parameters, 1022,
    // and another for one with a variable list, 1023.
    EXPECT_EQ(diags_of(r.out), std::vector<int>{1022});
    r = pp("#define V(...) a\nV(1\n");
    EXPECT_EQ(diags_of(r.out), std::vector<int>{1023});
}

TEST_F(Kvcpp, FileNamesAreEscapedInMarkersAndFile)
{
    write("a/b.c", "__FILE__\n");
    // The file was written as a/b.c but is named with a backslash, which is taken as a separator.
    // The name keeps the backslash, doubled in the markers and in __FILE__ so that both are valid
    // string literals.
    Result r = run({"-e", "e.txt", "a\\b.c"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "#line 1 \"a\\\\b.c\"\n#line 1 \"a\\\\b.c\"\n\"a\\\\b.c\"\n");
}

// ------------------------------------------------- conditional expressions

struct ExprCase {
    // The expression exactly as it is put after "#if".
    const char *expr;
    // Whether the group after the #if is the one taken, also where the expression is malformed and
    // diagnosed.
    bool value;
    std::vector<int> diagnostics;
};

class KvcppExpr : public Kvcpp, public ::testing::WithParamInterface<ExprCase> {
};

// Case values print as their expression, so test names stay the same from
// one run to the next.
static void PrintTo(const ExprCase &c, std::ostream *os)
{
    *os << '"' << c.expr << '"';
}

TEST_P(KvcppExpr, Evaluates)
{
    const ExprCase &c = GetParam();
    // The three macros are there for the expressions to use: ONE as a value, FN as a call and
    // EMPTY as an operand that expands to nothing. Exactly one of T and F must come out, which
    // shows the value the condition was given.
    Result r = pp("#define ONE 1\n#define FN(x) x\n#define EMPTY\n#if " + std::string(c.expr) +
                  "\nT\n#else\nF\n#endif\n");
    EXPECT_EQ(text_of(r.text), c.value ? "T\n" : "F\n") << c.expr << "\n" << r.out;
    EXPECT_EQ(diags_of(r.out), c.diagnostics) << c.expr;
}

// Values are 32 bits wide: 0xFFFFFFFF equals -1, and 1 << 33 equals 2, because the count is
// reduced to 33 - 32 = 1. A decimal number too large for the type stops at the maximum, so
// 4294967295 equals 2147483647. Right shifts of negative numbers keep the sign: -7 >> 1 is -4. In
// '\n' > -1 the comparison is unsigned, which makes -1 the larger side. Operands that are not
// reached, as in 1 || 1/0, must not report their division, yet a type error such as 1.0 % 1 is
// reported even there.
const ExprCase expr_cases[] = {
    {"1 || 1/0", true, {}},
    {"0 && 1/0", false, {}},
    {"(0 ? 1/0 : 2) == 2", true, {}},
    {"(1 ? 2 : 1/0) == 2", true, {}},
    {"1/0", true, {1104}},
    {"1 % 0", true, {1104}},
    {"0/0", false, {1104}},
    {"-1 < 0u", false, {}},
    {"0xFFFFFFFF == -1", true, {}},
    {"0xFFFFFFFF > 0", true, {}},
    {"0x7FFFFFFF > -1", true, {}},
    {"4294967295 == 2147483647", true, {}},
    {"(1 << 33) == 2", true, {}},
    {"(-8 >> 1) == -4", true, {}},
    {"(-7 >> 1) == -4 && (-1 >> 31) == -1 && (-2147483647 - 1 >> 31) == -1", true, {}},
    {"(0x80000000 >> 31) == 1", true, {}},
    {"-2147483647 - 1 == (-2147483647 - 1) / -1", true, {}},
    {"UNDEFINED_NAME", false, {}},
    {"EMPTY", false, {1002, 1029}},
    {"1.5 > 1", true, {}},
    {"1.5 % 1", false, {1135}},
    {"~1.0", false, {1140}},
    {"1.0 << 1", true, {1136}},
    {"1.0 & 1", true, {1137}},
    {"1.0 | 1", true, {1138}},
    {"1.0 ^ 1", true, {1139}},
    {"0 && 1.0 % 1", false, {1135}},
    {"'\\n' == 10 && !('\\n' > -1) && '\xff' == -1", true, {}},
    {"'\\377' > 0 && '\\xff' == 255", true, {}},
    {"'\\q'", false, {1103}},
    {"0, 1", true, {}},
    {"defined ONE && defined(FN) && !defined NOPE", true, {}},
    {"defined 3", false, {1031}},
    {"defined(3)", false, {1030, 1029}},
    {"FN(0) + ONE", true, {}},
    {"1 2", true, {1029}},
    {"(1", true, {1002, 1029}},
    {"1 ? 2", true, {1002}},
    {"017 == 15 && 0b101 == 5 && 09 == 0 && 10u == 10", true, {}},
    {"-1u > 0", true, {}},
    {"!0 == 1 && ~0 == -1 && +3 == 3", true, {}},
    {"1 == 1 != 0 && 2 >= 2 && 2 <= 2 && 3 > 2 && (5 ^ 1) == 4 && (6 & 3) == 2 && (4 | 1) == 5",
     true, {}},
};

// No name generator is given, because an expression is not a valid test name; the cases are
// numbered and shown through `PrintTo`.
INSTANTIATE_TEST_SUITE_P(Expressions, KvcppExpr, ::testing::ValuesIn(expr_cases));

// Nesting beyond the evaluator's limit is a malformed expression, however
// deep it goes; nesting within the limit evaluates as usual.
TEST_F(Kvcpp, NestingOfConditionsIsLimited)
{
    // Repeats a string: times("ab", 2) is "abab". It builds conditions of any depth without
    // spelling them out.
    auto times = [](const std::string &s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    // The depths lie well to either side of the limit: 200 parentheses or 400 operators evaluate,
    // 10000 do not. Beyond the limit a single 1029 is expected, not one for each level. The 10000
    // open parentheses without partners also give just that one, whereas the short "(1" gives 1002
    // as well.
    const struct {
        std::string expr;
        bool value;
        std::vector<int> diagnostics;
    } cases[] = {
        {times("(", 200) + "1" + times(")", 200), true, {}},
        {times("(", 10000) + "1" + times(")", 10000), false, {1029}},
        {times("(", 10000), false, {1029}},
        {times("!", 400) + "1", true, {}},
        {times("-", 10000) + "1", false, {1029}},
        {times("1 ? ", 400) + "1" + times(" : 0", 400), true, {}},
        {"0 ? 0 : " + times("0 ? 0 : ", 10000) + "1", false, {1029}},
        {times("1 ? ", 10000) + "1" + times(" : 0", 10000), false, {1029}},
    };
    for (const auto &c : cases) {
        Result r = pp("#if " + c.expr + "\nT\n#else\nF\n#endif\nafter\n");
        // "after" follows the #endif, so it shows that the conditional was closed properly and
        // reading went on. The messages quote 40 characters of the expression, as some run to tens
        // of thousands.
        EXPECT_EQ(text_of(r.text), c.value ? "T\nafter\n" : "F\nafter\n") << c.expr.substr(0, 40);
        EXPECT_EQ(diags_of(r.out), c.diagnostics) << c.expr.substr(0, 40);
        EXPECT_EQ(r.status, c.diagnostics.empty() ? 0 : 1) << c.expr.substr(0, 40);
    }
}

// ------------------------------------------------------------ directives

const TextCase directive_cases[] = {
    {"SecondElseSelectsAgain", "#if 1\nA\n#else\nB\n#else\nC\n#endif\n", "A\nC\n", {}},
    {"ElifAfterTakenGroup", "#if 1\nA\n#elif 1\nB\n#else\nC\n#endif\n", "A\n", {}},
    {"ElifSelects", "#if 0\nA\n#elif 0\nB\n#elif 1\nC\n#elif 1\nD\n#endif\n", "C\n", {}},
    {"ElifAfterElseCanSelect", "#if 1\nA\n#else\nB\n#elif 1\nC\n#endif\n", "A\nC\n", {}},
    {"NestedInFalseGroup", "#if 0\n#if 1\nA\n#else\nB\n#endif\nC\n#else\nD\n#endif\n", "D\n", {}},
    {"NestedFalseGroupStillEvaluated", "#if 0\n#if 1/0\n#endif\n#endif\nE\n", "E\n", {1104}},
    {"NestedInSkippedRest", "#if 1\nA\n#else\n#if 1\nB\n#else\nC\n#endif\nD\n#endif\nE\n",
     "A\nE\n", {}},
    {"Ifdef", "#define X\n#ifdef X\nA\n#endif\n#ifndef X\nB\n#endif\n#ifdef (\n#endif\n", "A\n",
     {1030}},
    {"IfdefRunTogether", "#define X\n#ifdefX\nA\n#endif\n", "A\n", {}},
    {"ElseWithoutIf", "#else\nA\n#endif\nB\n", "B\n", {1028, 1028}},
    {"ElifWithoutIf", "#elif 1\nA\n", "A\n", {1028}},
    {"ElseWithJunk", "#if 0\n#else x\nA\n#endif\n", "A\n", {1020}},
    {"LineDirective", "#line 10 \"foo.c\"\n__LINE__ __FILE__\n", "10 \"foo.c\"\n", {}},
    {"LineFromMacro", "#define L 20\n#line L\n__LINE__;\n", "20;\n", {}},
    {"LineErrors", "#line x\n#line 5 \"a\" b\n", "", {1016, 1020}},
    {"ConditionalLeftOpen", "#if 0\nA\n", "", {1002}},
};

// Two traces from this table: each #else turns the selection round, so "#if 1 A #else B #else C"
// gives A and C. An #if nested in a skipped group still has its condition evaluated, so the 1/0
// there is reported with 1104, though the text around it is skipped.
INSTANTIATE_TEST_SUITE_P(Directives, KvcppText, ::testing::ValuesIn(directive_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Kvcpp, LineNameTooLong)
{
    Result r = pp("#line 1 \"" + std::string(300, 'n') + "\"\n__FILE__\n");
    EXPECT_EQ(diags_of(r.out), std::vector<int>{1042});
    // A name that is too long is refused and the former one stays in force, so __FILE__ still
    // gives "t.c".
    EXPECT_EQ(text_of(r.text), "\"t.c\"\n");
}

TEST_F(Kvcpp, ErrorDirective)
{
    Result r = pp("#define WHY because\n#error stop WHY /* c */ now\nnot reached\n");
    EXPECT_EQ(r.status, 1);
    // Macros in the message are expanded, and the comment turns into blanks that are not squeezed
    // together, hence the gap before "now".
    EXPECT_NE(r.out.find("Error [1099] stop because   now\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("not reached"), std::string::npos);
    // The directive is the last thing in the file and has no newline; its message must still be
    // complete.
    r = pp("#error last line");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("[1099] last line\n"), std::string::npos);
}

TEST_F(Kvcpp, OpenConditionalInIncludeIsReportedAndClosed)
{
    write("open.h", "#if 0\nhidden\n");
    Result r = pp("#include \"open.h\"\nafter\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(path("open.h") + ":3:Error [1002] syntax error, '#endif' expected"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(squeeze(text_of(r.text)), "after\n");
}

// -------------------------------------------------------- include search

TEST_F(Kvcpp, IncludeSearchOrder)
{
    // Quoted: the source's directory, then the current directory, then the
    // system directories in order; <...>: only the system directories.
    write("src/t.c", "#include \"a.h\"\n#include \"b.h\"\n#include \"c.h\"\n#include <a.h>\n"
                     "#include <d.h>\n");
    write("src/a.h", "src_a\n");
    write("a.h", "cwd_a\n");
    write("b.h", "cwd_b\n");
    write("s1/c.h", "s1_c\n");
    write("s2/c.h", "s2_c\n");
    write("s2/a.h", "s2_a\n");
    write("s2/d.h", "s2_d\n");
    // The current directory of the search is the test directory, as `run` starts the program
    // there. "s2\" ends in a backslash, which is accepted as a separator: the markers name the
    // file "s2/a.h".
    Result r = run({"-e", "e.txt", "-i", "s1", "--include", "s2\\", "src/t.c"});
    EXPECT_EQ(r.status, 0) << r.out;
    // "a.h" in quotes is found beside the source. "b.h" is not there and comes from the current
    // directory. "c.h" is in both system directories, and s1 was given first. <a.h> passes over
    // the two nearer copies and takes the one in s2.
    EXPECT_EQ(squeeze(text_of(r.text)), "src_a\ncwd_b\ns1_c\ns2_a\ns2_d\n");
    EXPECT_NE(r.out.find("#line 1 \"src/a.h\"\n"), std::string::npos);
    EXPECT_NE(r.out.find("#line 1 \"b.h\"\n"), std::string::npos);
    EXPECT_NE(r.out.find("#line 1 \"s2/a.h\"\n"), std::string::npos);
    EXPECT_NE(r.out.find("#line 1 \"src/t.c\"\n\n#line 1 \"b.h\"\n"), std::string::npos);
    EXPECT_NE(r.out.find("#line 4 \"src/t.c\"\n\n#line 1 \"s2/d.h\"\n"), std::string::npos);
}

TEST_F(Kvcpp, IncludeOperands)
{
    write("sub/h.h", "in_h\n");
    write("m.h", "in_m\n");
    // The operand may come from a macro, and a backslash in a quoted name works as a separator.
    // The last line has no valid header name: it is reported with 1026, and the y after the
    // rejected word remains in the text.
    Result r = pp("#define H \"m.h\"\n#include H\n#include \"sub\\h.h\"\n#include x y\n");
    EXPECT_EQ(squeeze(text_of(r.text)), "in_m\nin_h\ny\n");
    EXPECT_EQ(diags_of(r.out), std::vector<int>{1026});
    // A header found beside a source named without a directory gets the prefix "./"; the backslash
    // from the directive is kept and doubled.
    EXPECT_NE(r.text.find("#line 1 \"./sub\\\\h.h\"\n"), std::string::npos) << r.text;
}

TEST_F(Kvcpp, ConditionalsAtTheEndOfAnIncludeWithoutFinalNewline)
{
    // Each header ends directly after a directive, with no newline, so the end of the file has to
    // complete the directive. In closed.h that is an #endif, which counts; the other three leave
    // their #if open.
    write("closed.h", "#if 1\nA\n#endif");
    write("open.h", "#if 0\nA\n#else");
    write("open2.h", "#if 0\n#elif 0");
    write("open3.h", "#if 0");
    Result r = pp("#include \"closed.h\"\nB\n#if 1\n#include \"open.h\"\nC\n"
                  "#include \"open2.h\"\nD\n#include \"open3.h\"\nE\n#endif\nF\n");
    // C, D and E stand after headers that end inside an open group. They come out because each of
    // those groups is closed at the end of its own header, while the source's own #if 1 stays open
    // until its #endif.
    EXPECT_EQ(squeeze(text_of(r.text)), "A\nB\nC\nD\nE\nF\n") << r.text;
    EXPECT_EQ(diags_of(r.out), (std::vector<int>{1002, 1002, 1002})) << r.out;
}

TEST_F(Kvcpp, MarkersStartALineAfterAnIncludeWithoutFinalNewline)
{
    write("nl.h", "inc // tail");
    Result r = pp("#include \"nl.h\"\nnext\n");
    // The header ends without a newline, so one is added before the marker; otherwise "#line"
    // would continue the header's last line and not be read as a marker.
    EXPECT_EQ(r.text, "#line 1 \"t.c\"\n#line 1 \"t.c\"\n#line 1 \"./nl.h\"\ninc \n"
                      "#line 1 \"t.c\"\n\nnext\n");
}

TEST_F(Kvcpp, BrokenHeaderNamesEndTheRun)
{
    Result r = pp("#include \"\"\nafter\n");
    EXPECT_EQ(r.status, 1);
    // The number is that of a missing header name, but an empty name in quotes ends the run, while
    // the malformed operand in the test above lets it go on.
    EXPECT_EQ(diags_of(r.out), std::vector<int>{1026});
    EXPECT_EQ(r.out.find("after"), std::string::npos);
    r = pp("#include <open\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(diags_of(r.out), std::vector<int>{1025});
}

TEST_F(Kvcpp, IncludeDepthIsLimited)
{
    // There is no guard, so the header includes itself until the depth limit stops the run. The
    // single diagnostic shows that the levels above do not report it again.
    write("self.h", "x\n#include \"self.h\"\n");
    Result r = pp("#include \"self.h\"\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(diags_of(r.out), std::vector<int>{100});
}

// ------------------------------------------------------------ line markers

// Every marker names the line that the next output line belongs to. In the
// sources below a token "L<n>" stands on line n of t.c and "H<n>" on line n
// of h.h; each must come out on an output line that the markers number n in
// that file.
struct LineCase {
    // Becomes part of the test's name, under the same rules as in `TextCase`.
    const char *name;
    const char *source;
};

const LineCase line_cases[] = {
    {"DefineThenEmptyLine", "#define X 1\n\nL3\n"},
    {"UndefThenEmptyLine", "#undef X\n\nL3\n"},
    {"IfThenEmptyLine", "#if 1\n\nL3\n#endif\n\nL6\n"},
    {"FalseGroupThenEmptyLine", "#if 0\nL2\n#endif\n\nL5\n"},
    {"IfdefThenEmptyLine", "#ifdef X\n#endif\n\nL4\n"},
    {"HeaderGuard", "#ifndef G\n#define G\n\nL4\n\n#endif\n\nL8\n"},
    {"ElifAndElse", "#if 0\n#elif 1\n\nL4\n#else\n\nL7\n#endif\n\nL10\n"},
    {"ElseTaken", "#if 0\n#else\n\nL4\n#endif\n\n\nL8\n"},
    {"SeveralEmptyLines", "#define X 1\n\n\n\nL5\n"},
    {"DirectiveAtTheFirstLine", "#define X 1\nL2\n"},
    {"LineDirective", "#line 20\n\nL21\n#define Y\nL23\n"},
    {"LineDirectiveWithName", "#line 7 \"t.c\"\n\n\nL9\n"},
    {"CommentSpanningLines", "/* a\nb */\n\nL4\n"},
    {"CommentSpanningLinesInText", "L1 /* a\n */ L2\n\nL4\n"},
    {"CommentInDirective", "#define X 1 /* c\n d */\n\nL4\n"},
    {"CommentInCondition", "#if 1 /* c\n */\n\nL4\n#endif\n"},
    {"LineCommentAfterDirective", "#define X 1 // c\n\nL3\n"},
    {"LineSplice", "L1 \\\nx\n\nL4\n"},
    {"LineSpliceInDirective", "#define X \\\n 1\n\nL4\n"},
    {"NullDirective", "#\n\nL3\n"},
    {"DirectiveWithErrors", "#define 3\n\nL3\n#undef X y\n\nL6\n#if 1\n#endif x\n\nL10\n"},
    {"DirectivesInARow", "#define A 1\n#define B 2\n#undef A\n\nL5\n"},
    {"Include", "#include \"h.h\"\n\nL3\n#include \"h.h\"\nL5\n"},
    {"MacroCallOverLines", "#define F(a, b) a + b\nL2 F(x,\ny) L3\n\nL5\n"},
    {"MacroCallOverEmptyLines", "#define F(a) a\nF(\n\n)\n\nL6\n"},
    {"NestedMacroCallOverLines", "#define F(a, b) a b\n#define G(x) x\nG(F(a,\nb)) L4\nL5\n"},
    {"ArgumentOverLines", "#define F(a) a\nF(x\n+ y) L3\nL4\n"},
    {"MacroNameThenCallOnTheNextLine", "#define F(a) a\nF\n(x) L3\nL4\n"},
    {"VariableArgumentsOverLines", "#define F(...) __VA_ARGS__\nF(a,\nb)\n\nL5\n"},
    {"CallWithoutParametersBrokenByANewline", "#define F() 1\nF(\n)\n\nL5\n"},
    {"TwoCommentsOverLines", "L1 /* a\nb */ /* c\nd */ L3\n\nL5\n"},
    {"CommentInFalseGroup", "#if 0\n/* a\nb */\n#endif\n\nL6\n"},
    {"NestedConditionals", "#if 1\n#if 0\nx\n#else\n\nL6\n#endif\n#endif\n\nL10\n"},
    {"TwoSplicesInARow", "a \\\n\\\nb\n\nL5\n"},
    {"TrigraphSplice", "ab?\?/\ncd\n\nL4\n"},
    {"CarriageReturns", "#define X 1\r\n\r\nL3\r\n"},
    // After a splice the marker comes before all of the last line's text,
    // also what the scanner matched before the newline was read.
    {"SpliceThenTrailingBlank", "x(y, \\\n z) L2 \nL3\n"},
    {"SpliceThenSemicolon", "int \\\n L2;\nL3\n"},
    {"SpliceInAString", "\"ab\\\ncd\" L2 L2\nL3\n"},
    {"SpliceInACharConstant", "'a\\\n' L2 \nL3\n"},
    {"SpliceInMacroArguments", "#define F(a, b) a b\nF(x, \\\n y) L3 \nL4\n"},
    {"SpliceThenCommentOverLines", "a \\\n L2; /* x\n */ L3\n"},
    {"SpliceBeforeAMacroCallOverLines", "#define F(a) a\nx \\\n L3 F(\n1) L4 \nL5\n"},
    {"SpliceInAFalseGroup", "#if 0\na \\\n b\n#endif\nL5\n"},
};

class KvcppLines : public Kvcpp, public ::testing::WithParamInterface<LineCase> {
};

static void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << c.name;
}

// The tokens "L<n>" and "H<n>" that stand on output lines numbered wrong,
// each with the file and line the markers give it.
std::string misplaced_tokens(const std::string &text)
{
    std::string wrong, file, line;
    long number = 0;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        std::vector<std::vector<std::string>> marker =
            textmatch::findAll(line, "^#line ([0-9]+) \"(.*)\"$");
        // A marker is not a line of text: it sets the count and must not advance it.
        if (!marker.empty()) {
            number = std::stol(marker[0][1]);
            file = marker[0][2];
            continue;
        }
        // The word boundaries make "L21" one token, so L2 is not found within it. A token in a
        // skipped group, such as L2 in "FalseGroupThenEmptyLine", does not come out and adds
        // nothing here.
        for (const std::vector<std::string> &m : textmatch::findAll(line, "\\b([LH])([0-9]+)\\b")) {
            const std::string want = m[1] == "L" ? "t.c" : "./h.h";
            if (file != want || std::stol(m[2]) != number)
                wrong += m[0] + " at " + file + ":" + std::to_string(number) + "\n";
        }
        number++;
    }
    return wrong;
}

TEST_P(KvcppLines, MarkersNameTheLineOfTheNextOutputLine)
{
    write("h.h", "#ifndef HG\n#define HG\n\nH4\n\n#endif\n");
    Result r = pp(GetParam().source);
    // `misplaced_tokens` returns an empty string when all is well; otherwise the failure lists
    // each token with the place the markers give it.
    EXPECT_EQ(misplaced_tokens(r.text), "") << r.text;
}

INSTANTIATE_TEST_SUITE_P(Markers, KvcppLines, ::testing::ValuesIn(line_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Through the compiler proper: a diagnostic on a known line names that
// line, in the source and in a header.
TEST_F(Kvcpp, CompilerDiagnosticsNameTheirLines)
{
    // A complete function on one line whose only error is the undefined name, so the line named
    // must be the one on which this text begins.
    const std::string bad = "int f(void) { return undefined_name; }\n";
    const std::string guard = "#ifndef HG\n#define HG\n\nint h;\n\n#endif\n";
    const struct {
        std::string source, header;
        std::string where; // file and line the diagnostic must name
    } cases[] = {
        {"#define X 1\n\n" + bad, "", "t.c:3"},
        {"#ifndef G\n#define G\n\n\n" + bad + "#endif\n", "", "t.c:5"},
        {"#if 0\nx\n#endif\n\n" + bad, "", "t.c:5"},
        {"#undef X\n\n" + bad, "", "t.c:3"},
        {"#line 30\n\n" + bad, "", "t.c:31"},
        {"/* a\n b */\n\n" + bad, "", "t.c:4"},
        {"int \\\n a;\n\n" + bad, "", "t.c:4"},
        {"int f(void) { return \\\n undefined_name; }\n", "", "t.c:2"},
        {"#define F(a, b) a b\nint f(void) { F(return, \\\n undefined_name); }\n", "", "t.c:3"},
        {"#define F(a, b) a\nint F(x,\n y);\n\n" + bad, "", "t.c:5"},
        {"#include \"h.h\"\n\n#include \"h.h\"\n\n" + bad, guard, "t.c:5"},
        {"#include \"h.h\"\n", "#define Y 2\n\n" + bad, "h.h:3"},
    };
    for (const auto &c : cases) {
        write("t.c", c.source);
        // Written in each round, even when empty, so that a header from the case before is not
        // left in place.
        write("h.h", c.header);
        Result r = run({"-p", "9R6416", "t.c"}, "", "kvcc-extended");
        EXPECT_NE(r.status, 0) << c.source;
        // The pattern takes the characters after the last slash, so the directory's path is left
        // out and "t.c:3" remains to be compared.
        std::vector<std::vector<std::string>> found =
            textmatch::findAll(r.out, "([^/]+:[0-9]+):Error \\[1105\\]");
        // This check is fatal because the next one reads the first element. It also demands
        // exactly one such error, so a second report of the same name would be noticed.
        ASSERT_EQ(found.size(), 1u) << c.source << r.out;
        EXPECT_EQ(found[0][1], c.where) << c.source << r.out;
    }
}

} // namespace
