// Runs the real kvcc against a stand-in compiler proper copied beside it.
#include "compiler_path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A file that can't be opened reads as an empty string, so a caller that must tell it from an
// empty file passes `exists`.
std::string readFile(const std::string &path, bool *exists = nullptr)
{
    std::ifstream in(path, std::ios::binary);
    if (exists)
        *exists = static_cast<bool>(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Returns void because the ASSERT macros need it; a failed one leaves only this helper and the
// caller carries on.
void copyExecutable(const std::string &from, const std::string &to)
{
    std::ifstream in(from, std::ios::binary);
    ASSERT_TRUE(in) << from;
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    // Closing flushes the copy and drops the write descriptor. While a file is open for writing,
    // Linux refuses to execute it with ETXTBSY.
    out.close();
    ASSERT_EQ(chmod(to.c_str(), 0755), 0) << to;
}

std::string kvccBinary()
{
    // KV_BIN_DIR lets the tests run against another directory's kvcc; without it the path compiled
    // in as KVCC_BUILT is used.
    const char *bin = std::getenv("KV_BIN_DIR");
    return bin ? std::string(bin) + "/kvcc" : std::string(KVCC_BUILT);
}

struct Outcome {
    // Holds kvcc's exit status, or 200 plus the signal number when kvcc itself was killed. Two
    // values come from the forked child before kvcc starts: 120 when redirection or chdir failed,
    // 121 when exec failed.
    int status = -1;
    std::string out;
    std::string err;
};

class Kvcc : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/kvcc-test-XXXXXX";
        // mkdtemp overwrites the X characters in place, so it needs a writable, terminated buffer.
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        dir = buf.data();
        copyExecutable(kvccBinary(), dir + "/kvcc");
        copyExecutable(KVCC_TEST_CHILD, dir + "/kvcc-extended");
        copyExecutable(KVCC_TEST_CHILD, dir + "/kvcc-traditional");
    }

    void TearDown() override
    {
        // `dir` stays empty when mkdtemp failed, and then there is nothing to remove. The
        // error_code overload keeps a failed removal from throwing.
        if (!dir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }

    // Runs `exe` with argv[0] = argv0 and the arguments, in `cwd`, with
    // KVCC_CHILD_STATUS set to `childStatus`; captures standard output and
    // standard error.
    Outcome run(const std::vector<std::string> &args, int childStatus = 0, std::string argv0 = "",
            std::string exe = "", std::string cwd = "", std::string pathEnv = "")
    {
        // The order matters: argv0 falls back to `exe`, which must have its own default by then.
        if (exe.empty())
            exe = dir + "/kvcc";
        if (argv0.empty())
            argv0 = exe;
        if (cwd.empty())
            cwd = dir;
        const std::string outFile = dir + "/stdout.txt", errFile = dir + "/stderr.txt";
        Outcome r;
        pid_t pid = fork();
        if (pid == 0) {
            int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int efd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || efd < 0 || dup2(fd, 1) < 0 || dup2(efd, 2) < 0 ||
                chdir(cwd.c_str()) != 0)
                _exit(120);
            // Set after the fork, so the test process keeps its own environment and one run can't
            // influence the next.
            setenv("KVCC_CHILD_STATUS", std::to_string(childStatus).c_str(), 1);
            if (!pathEnv.empty())
                setenv("PATH", pathEnv.c_str(), 1);
            std::vector<char *> av;
            av.push_back(const_cast<char *>(argv0.c_str()));
            for (const std::string &a : args)
                av.push_back(const_cast<char *>(a.c_str()));
            av.push_back(nullptr);
            // With `pathEnv` given, execvp searches the PATH just set, so a bare `exe` such as
            // "kvcc" is found there; otherwise `exe` is used as a path.
            if (pathEnv.empty())
                execv(exe.c_str(), av.data());
            else
                execvp(exe.c_str(), av.data());
            // Reached only when exec failed. _exit skips the exit handlers and stdio buffers
            // inherited from the test process, which would otherwise run or be written twice.
            _exit(121);
        }
        int st = 0;
        waitpid(pid, &st, 0);
        // For example, a kvcc that dies of SIGKILL (9) gives 209.
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 200 + WTERMSIG(st);
        r.out = readFile(outFile);
        r.err = readFile(errFile);
        return r;
    }

    // Argument vector the stand-in recorded, or empty when `program` never ran.
    std::vector<std::string> childArgs(const std::string &program, const std::string &where = "")
    {
        bool exists = false;
        std::string raw = readFile((where.empty() ? dir : where) + "/" + program + ".args", &exists);
        std::vector<std::string> v;
        if (!exists)
            return v;
        size_t start = 0;
        // Each argument in the record ends with a NUL, so "kvcc\0x.c\0" gives two strings and two
        // NULs in a row give an empty argument. Bytes after the last NUL are dropped.
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\0') {
                v.push_back(raw.substr(start, i - start));
                start = i + 1;
            }
        }
        return v;
    }

    bool ran(const std::string &program) { return !childArgs(program).empty(); }

    std::vector<std::string> withArgv0(const std::vector<std::string> &args)
    {
        // Matches the argv[0] that run() uses when neither `argv0` nor `exe` is given.
        std::vector<std::string> v{dir + "/kvcc"};
        v.insert(v.end(), args.begin(), args.end());
        return v;
    }
};

TEST_F(Kvcc, ChoosesTheBuildAndHandsOnEveryArgument)
{
    struct Case {
        std::vector<std::string> args;
        const char *program;
    };
    const Case cases[] = {
        {{"x.c"}, "kvcc-traditional"},
        {{"--extended", "x.c"}, "kvcc-extended"},
        {{"--extended", "--extended", "x.c"}, "kvcc-extended"},
        {{"x.c", "--extended", "-p", "Rusk"}, "kvcc-extended"},
        {{"--extended", "-p", "rUsK", "x.c"}, "kvcc-extended"},
        {{"--extended", "-p", "9R6416", "x.c"}, "kvcc-extended"},
        {{"--extended", "-p9r6416", "x.c"}, "kvcc-extended"},
        {{"--extended", "-p", " 9R6416\t", "x.c"}, "kvcc-extended"},
        {{"--no-extended", "-p", "9R163", "x.c"}, "kvcc-traditional"},
        {{"--no-extended", "-p", "9R6416", "x.c"}, "kvcc-traditional"},
        {{"-p", "9M20A", "x.c"}, "kvcc-traditional"},
        // "-pa" is its own option and never "-p a".
        {{"--extended", "-pa", "8", "x.c"}, "kvcc-extended"},
        {{"--extended", "-pa=8", "x.c"}, "kvcc-extended"},
        {{"--extended", "--pa=8", "x.c"}, "kvcc-extended"},
        // Options of the compiler proper pass untouched, including the help
        // options, bad values and a "-p" without a name.
        {{"x.c", "--bogus", "-O", "-pa=zz", "--help", "-Ik dir", "\"q\"", "-p"}, "kvcc-traditional"},
        {{"--extended", "x.c", "-pa"}, "kvcc-extended"},
    };
    for (const Case &c : cases) {
        std::string what;
        for (const std::string &a : c.args)
            what += "[" + a + "]";
        SCOPED_TRACE(what);
        // All rows share one directory, so both old records go first; otherwise a leftover could
        // satisfy this row or make the other program seem to have run.
        std::remove((dir + "/kvcc-extended.args").c_str());
        std::remove((dir + "/kvcc-traditional.args").c_str());
        Outcome r = run(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        const std::string other = std::string(c.program) == "kvcc-extended" ? "kvcc-traditional" : "kvcc-extended";
        EXPECT_EQ(childArgs(c.program), withArgv0(c.args));
        EXPECT_FALSE(ran(other));
    }
}

TEST_F(Kvcc, RefusesAndReportsWithoutStartingAChild)
{
    // Status 1 goes with option errors and status 2 with a known device that lacks extended mode.
    // The latter message uses the device table's spelling, so "9r163" is reported as '9R163'.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *out;
    };
    const Case cases[] = {
        {{"--extended", "-p", "9R163", "x.c"}, 2, "Device '9R163' does not support extended mode\n"},
        {{"--extended", "-p", "9r163", "x.c"}, 2, "Device '9R163' does not support extended mode\n"},
        {{"-p", "9M20A", "--extended", "x.c"}, 2, "Device '9M20A' does not support extended mode\n"},
        {{"--extended", "--no-extended", "x.c"}, 1,
         "Cannot specify both the --extended and --no-extended command-line options\n"},
        {{"--no-extended", "x.c", "--extended"}, 1,
         "Cannot specify both the --extended and --no-extended command-line options\n"},
        {{"-p", "9R6416", "-p", "9R163", "x.c"}, 1, "The -p option may only be specified once\n"},
        {{"-p", "9R6416", "-p", "9R163", "-p", "Rusk", "x.c"}, 1, "The -p option may only be specified once\n"},
        {{"-p", " bogus ", "x.c"}, 1, "Unknown processor 'bogus'\n"},
        {{"-p", "PIC9R6416", "x.c"}, 1, "Unknown processor 'PIC9R6416'\n"},
        // Every problem is reported in one run.
        {{"-p", "a1", "--extended", "-p", "b2", "--no-extended", "x.c"}, 1,
         "Unknown processor 'a1'\nThe -p option may only be specified once\nUnknown processor 'b2'\n"
         "Cannot specify both the --extended and --no-extended command-line options\n"},
    };
    for (const Case &c : cases) {
        std::string what;
        for (const std::string &a : c.args)
            what += "[" + a + "]";
        SCOPED_TRACE(what);
        Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_FALSE(ran("kvcc-extended"));
        EXPECT_FALSE(ran("kvcc-traditional"));
    }
}

TEST_F(Kvcc, ChildStatusBecomesZeroOrThree)
{
    // 139 is what a shell reports for a child killed by SIGSEGV; as an
    // exit status it is a count like any other.
    for (int child : {0, 1, 5, 139, 255}) {
        // Every nonzero child status becomes 3, and kvcc adds no text of its own on either stream.
        Outcome r = run({"x.c"}, child);
        EXPECT_EQ(r.status, child == 0 ? 0 : 3) << child;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }
}

// A compiler proper killed by a signal is reported with the signal on the
// standard error, and the shell ends with status 4.
TEST_F(Kvcc, ChildKilledBySignalIsReported)
{
    const struct {
        const char *name;
        int number;
    } cases[] = {{"SEGV", SIGSEGV}, {"KILL", SIGKILL}, {"ABRT", SIGABRT}};
    for (const auto &c : cases) {
        const std::string child = dir + "/kvcc-traditional";
        {
            std::ofstream f(child, std::ios::binary | std::ios::trunc);
            f << "#!/bin/sh\nkill -s " << c.name << " $$\n";
        }
        ASSERT_EQ(chmod(child.c_str(), 0755), 0);
        Outcome r = run({"x.c"});
        EXPECT_EQ(r.status, 4) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err, "kvcc: " + child + " was killed by signal " + std::to_string(c.number) +
                             " (" + strsignal(c.number) + ")\n")
            << c.name;
    }
}

TEST_F(Kvcc, ChildThatCannotStart)
{
    // Removing the program gives the first of three ways to fail at exec. All of them end in
    // status 3 with the message on standard output; only the text differs.
    ASSERT_EQ(std::remove((dir + "/kvcc-traditional").c_str()), 0);
    Outcome r = run({"x.c"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "Error executing " + dir + "/kvcc-traditional.  File or path is not found\n");

    // Executable bit but no program inside.
    {
        std::ofstream f(dir + "/kvcc-extended", std::ios::binary | std::ios::trunc);
        // The literal is split because a hex escape takes every hex digit that follows, so "\x7fE"
        // would be read as one escape. The ELF magic with no valid header after it makes exec fail
        // with ENOEXEC.
        f << "\x7f" "ELFgarbage";
    }
    ASSERT_EQ(chmod((dir + "/kvcc-extended").c_str(), 0755), 0);
    r = run({"--extended", "x.c"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "Error executing " + dir +
                         "/kvcc-extended.  Specified file is not executable or has invalid executable-file format\n");

    // Not executable at all: the errno is reported as a number.
    ASSERT_EQ(chmod((dir + "/kvcc-extended").c_str(), 0644), 0);
    r = run({"--extended", "x.c"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "Error executing " + dir + "/kvcc-extended.  Unknown error [errno = " +
                         std::to_string(EACCES) + "]\n");
}

// The compiler proper is taken from the shell's own directory, not from the
// invocation path or the current directory.
TEST_F(Kvcc, FindsTheCompilerBesideItsOwnExecutable)
{
    const std::string decoy = dir + "/cwd";
    ASSERT_EQ(mkdir(decoy.c_str(), 0755), 0);
    copyExecutable(KVCC_TEST_CHILD, decoy + "/kvcc-traditional");

    // Found through PATH and started as a bare "kvcc" from another directory.
    Outcome r = run({"x.c"}, 0, "kvcc", "kvcc", decoy, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(childArgs("kvcc-traditional"), (std::vector<std::string>{"kvcc", "x.c"}));
    EXPECT_TRUE(childArgs("kvcc-traditional", decoy).empty());

    // Through a symbolic link elsewhere: the link's target directory counts.
    std::remove((dir + "/kvcc-traditional.args").c_str());
    // The old record is removed above, so a match below can come only from the run through the
    // link.
    const std::string link = decoy + "/kvcc";
    ASSERT_EQ(symlink((dir + "/kvcc").c_str(), link.c_str()), 0);
    // argv[0] is a made-up path that must reach the child unchanged and must play no part in
    // finding the program.
    r = run({"x.c"}, 0, "D:\\odd/path\\kvcc", link, decoy);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(childArgs("kvcc-traditional"), (std::vector<std::string>{"D:\\odd/path\\kvcc", "x.c"}));
    EXPECT_TRUE(childArgs("kvcc-traditional", decoy).empty());
}

TEST(KvccPath, DirectoryOfTheOwnPath)
{
    struct Case {
        const char *self, *program, *want;
    };
    // A '/' wins over any '\', so "D:\tools/bin\kvcc" is cut after "D:\tools". In "a\/kvcc" the
    // directory text "a\" already ends in a separator and gets no second one, while "/kvcc" leaves
    // an empty text that becomes "/".
    const Case cases[] = {
        {"/opt/kv/bin/kvcc", "kvcc-extended", "/opt/kv/bin/kvcc-extended"},
        {"D:\\tools\\bin\\kvcc.exe", "kvcc-extended", "D:\\tools\\bin/kvcc-extended"},
        {"D:\\tools/bin\\kvcc", "kvcc-extended", "D:\\tools/kvcc-extended"},
        {"kvcc", "kvcc-traditional", "./kvcc-traditional"},
        {"", "kvcc-traditional", "./kvcc-traditional"},
        {"/kvcc", "kvcc-traditional", "/kvcc-traditional"},
        {"\\kvcc", "kvcc-traditional", "/kvcc-traditional"},
        {"a\\/kvcc", "kvcc-traditional", "a\\kvcc-traditional"},
        {"a//kvcc", "kvcc-traditional", "a/kvcc-traditional"},
    };
    for (const Case &c : cases) {
        char *p = get_compiler_command_line(c.self, c.program);
        EXPECT_STREQ(p, c.want) << c.self;
        // The path comes from malloc and belongs to the caller.
        std::free(p);
    }
    // Size query: separator position plus 2; "." needs room for "./" and
    // the terminator too, and a buffer too small is never written.
    EXPECT_EQ(pathdir(nullptr, "/opt/kv/kvcc", 0), 9u);
    EXPECT_EQ(pathdir(nullptr, "kvcc", 0), 3u);
    char buf[16];
    // The query above gives 9 because it counts the terminator (separator at index 7, plus 2); a
    // successful call returns the length without it, 8.
    EXPECT_EQ(pathdir(buf, "/opt/kv/kvcc", sizeof buf), 8u);
    EXPECT_STREQ(buf, "/opt/kv/");
    std::strcpy(buf, "untouched");
    // One byte short of the 3 needed: the result exceeds the size passed, which tells the caller
    // that nothing was written. The same call with exactly 3 succeeds and returns 2.
    EXPECT_EQ(pathdir(buf, "kvcc", 2), 3u);
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(pathdir(buf, "kvcc", 3), 2u);
    EXPECT_STREQ(buf, "./");
}

} // namespace
