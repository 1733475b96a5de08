// The compiler proper run as a program: options, messages, exit statuses,
// the preprocessor's command line and the life cycle of its files. The
// compiler finds "kvcpp" beside itself (through /proc/self/exe), so each
// case copies the compiler and the stand-in preprocessor into a fresh
// directory.
#include "driver.h"
#include "kdproc.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace driver_tests {

namespace {

// A file that cannot be opened reads as an empty string, because nothing is inserted from the
// failed stream. An empty result therefore does not prove that the file exists; the tests use
// exists() for that.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Truncates a file that is already there. The temporary stream closes at the end of the statement,
// so the text is complete on disk before a following run() starts the compiler.
void write_file(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

bool exists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

// Splits at newlines, which are dropped. A final newline adds no empty element, while an empty
// line in the middle is kept, so "a\n\nb\n" gives "a", "", "b".
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> v;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line))
        v.push_back(line);
    return v;
}

// Only the bytes are copied, so the mode has to be set afterwards or execv would refuse the copy.
// A failed assertion here leaves just this helper; the caller goes on.
void copy_program(const std::string &from, const std::string &to)
{
    write_file(to, read_file(from));
    ASSERT_EQ(chmod(to.c_str(), 0755), 0) << to;
}

// First device id for which `pred` holds.
template <class P> int find_device(P pred)
{
    // Ids run from 1 to KD_NUM_DEVICES inclusive, which leaves 0 free to mean that no device
    // matched. Callers assert that the result is not 0 before using it as an id.
    for (int id = 1; id <= KD_NUM_DEVICES; id++)
        if (pred(id))
            return id;
    return 0;
}

struct run_result {
    // The exit status as the parent sees it, 0 to 255, or 1000 plus the signal number when the
    // program was killed.
    int status;
    std::string out, err;
};

const char *const PREPROCESSED = "#line 1 \"prog.c\"\nint x;\n";

class DriverTest : public ::testing::Test {
protected:
    // Gives each test its own directory tree: bin for the programs, work as the current directory
    // of the runs, and the captured files directly under root.
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/driver_testXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        char real[PATH_MAX];
        // Tests compare whole paths with the compiler's output. Resolving links first keeps the
        // two equal where /tmp is itself a symbolic link.
        ASSERT_NE(realpath(tmpl, real), nullptr);
        root = real;
        bin = root + "/bin";
        work = root + "/work";
        ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
        // The directory of the built programs has to come from the environment of the test run;
        // without it the set-up stops here.
        const char *kv = std::getenv("KV_BIN_DIR");
        ASSERT_NE(kv, nullptr);
        // Copies are needed because /proc/self/exe resolves to the real file: through a symbolic
        // link the compiler would look for kvcpp in the build directory, not in bin.
        for (const char *prog : {"kvcc-extended", "kvcc-traditional"})
            copy_program(std::string(kv) + "/" + prog, bin + "/" + prog);
        copy_program(KVCPP_STUB_PATH, bin + "/kvcpp");
        write_file(root + "/preprocessed.txt", PREPROCESSED);
        // The stub records its arguments, one to a line, in the first file and copies the second
        // into the preprocessed file. Tests add KVCPP_STUB_DIAG for text in the error file and
        // KVCPP_STUB_STATUS for its exit status.
        env["KVCPP_STUB_ARGV"] = root + "/argv.txt";
        env["KVCPP_STUB_TEXT"] = root + "/preprocessed.txt";
    }

    void TearDown() override
    {
        std::string cmd = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    // Runs one program of bin to its end in a child process and collects its status and both
    // output streams. The capture files are reused, so a result holds the output of its own run
    // only.
    run_result run(std::vector<std::string> args, const std::string &prog = "kvcc-extended")
    {
        std::string exe = bin + "/" + prog;
        std::string out = root + "/stdout.txt", err = root + "/stderr.txt";
        std::fflush(stdout);
        pid_t pid = fork();
        if (pid == 0) {
            // Relative names in the arguments are resolved against work. The child leaves by
            // _exit, which skips the exit handlers and stream buffers inherited from the test
            // program; 120 and 121 tell a failed start from the compiler's own statuses.
            if (chdir(work.c_str()) != 0)
                _exit(120);
            // A KVCC_INCLUDE inherited from the developer's shell would add "-i" to the expected
            // argument lists. It is cleared before the loop, so a value set by the test itself
            // still gets through.
            unsetenv("KVCC_INCLUDE");
            for (const auto &e : env)
                setenv(e.first.c_str(), e.second.c_str(), 1);
            // O_TRUNC matters because a shorter output would otherwise keep the tail of the
            // previous run's text.
            int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fo, 1);
            dup2(fe, 2);
            // The pointers refer to the strings in exe and args, which live until execv replaces
            // the process. execv needs the closing null pointer to find the end of the list.
            std::vector<char *> argv;
            argv.push_back(const_cast<char *>(exe.c_str()));
            for (std::string &a : args)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(121);
        }
        int st = 0;
        // The captured files are read only after the child has ended, when its output is complete.
        waitpid(pid, &st, 0);
        run_result r;
        // Exit statuses end at 255, so a signal cannot be mistaken for one: a segmentation fault,
        // signal 11, gives 1011.
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + WTERMSIG(st);
        r.out = read_file(out);
        r.err = read_file(err);
        return r;
    }

    // The arguments of the last run that reached the preprocessor, with the program's path as
    // element 0. The record stays when a later run stops earlier, so a test that expects no
    // preprocessor run has to delete it first.
    std::vector<std::string> preprocessor_argv() { return lines(read_file(env["KVCPP_STUB_ARGV"])); }

    std::string root, bin, work;
    // Extra environment for the child. Entries last for the rest of the test, across several run()
    // calls, so a test erases those that a later step must not see.
    std::map<std::string, std::string> env;
};

} // namespace

TEST(DriverPaths, PathdirAndPathfile)
{
    // The result ends in a backslash whichever separator the path used; the separators inside the
    // directory part stay as they were.
    EXPECT_EQ(pathdir("/usr/bin/kvcc"), "/usr/bin\\");
    EXPECT_EQ(pathdir("a\\b\\kvcc"), "a\\b\\");
    EXPECT_EQ(pathdir("a\\b/c\\kvcc"), "a\\b\\"); // the last '/' wins over any '\'
    // A bare name yields the current directory, whereas a file directly under "/" yields an empty
    // directory part plus the backslash.
    EXPECT_EQ(pathdir("kvcc"), ".\\");
    EXPECT_EQ(pathdir("/kvcc"), "\\");
    EXPECT_EQ(pathfile("/usr/bin/kvcc"), "kvcc");
    EXPECT_EQ(pathfile("c:\\dir\\x.o"), "x.o");
    EXPECT_EQ(pathfile("x.o"), "x.o");
    // Nothing follows the last separator, so the file name is empty.
    EXPECT_EQ(pathfile("dir/"), "");
}

// Each on/off switch takes its three spellings from its one row: "-X+"
// and the bare "-X" set its field to the on value, "-X-" to the other.
TEST(DriverOptions, EachSwitchSetsItsFieldFromItsRow)
{
    // `on` is the value stored by "-X+" and "-X". It is 0 for "Oi" because that field suppresses
    // what the switch turns on: "-Oi+" stores 0 and "-Oi-" stores 1.
    const struct {
        const char *name;
        int options_t::*field;
        int on;
    } switches[] = {
        {"O", &options_t::global_optimize_flag, 1},
        {"Oi", &options_t::suppress_integer_promotion_flag, 0},
        {"Om", &options_t::merge_duplicate_strings_flag, 1},
        {"On", &options_t::do_banking_optimizations, 1},
        {"Ou", &options_t::do_unreachable_code_removal, 1},
        {"Os", &options_t::do_code_straightening, 1},
        {"Ot", &options_t::do_tail_merging, 1},
        {"Ob", &options_t::do_branch_optimizations, 1},
        {"Od", &options_t::do_dead_code_removal, 1},
        {"Opa", &options_t::do_procedural_abstraction, 1},
        {"Op", &options_t::do_copy_propagation, 1},
        {"Or", &options_t::do_redundant_store_elimination, 1},
        {"Ow", &options_t::do_wreg_tracking, 1},
    };
    for (const auto &sw : switches) {
        for (const char *form : {"+", "-", ""}) {
            std::string arg = std::string("-") + sw.name + form;
            options_t opt;
            // Starting from 7 makes an option that leaves its field untouched fail the comparison
            // below, whichever value is expected.
            opt.*sw.field = 7; // neither value
            // A fresh record for each form, since the option table built by cmd_init points into
            // this one `opt`. `opt` is declared first and so outlives it.
            command_line_t cl;
            char *argv[] = {const_cast<char *>("kvcc"), &arg[0], nullptr};
            ASSERT_EQ(cmd_init(cl, opt, 2, argv), 1) << arg;
            // The command line has no source file, yet parsing still reports 1, go on.
            EXPECT_EQ(cmd_parse_args(cl, opt), 1) << arg;
            // `*form` is the terminating null for the bare spelling, which therefore counts as on.
            // For "-Oi-" the expected value is 1 - 0 = 1.
            EXPECT_EQ(opt.*sw.field, *form == '-' ? 1 - sw.on : sw.on) << arg;
            cmd_free(cl);
        }
    }
}

TEST_F(DriverTest, CommandLineMessagesAndStatuses)
{
    // A device of the right family that lacks extended mode, so that the refusal comes from the
    // mode check and not from the family check.
    int plain_rusk = find_device([](int id) {
        return getInstSet(id) == KD_FAMILY_RUSK && !supports_extended_mode(id);
    });
    ASSERT_NE(plain_rusk, 0);
    std::string plain = getQelProcName(plain_rusk);
    write_file(work + "/t.c", "int x;\n");

    // Rows cover separate, attached and "=" forms of an option's value. Message numbers are read
    // in C notation, so 0x3e8 asks for message 1000. `prefix` is set where only the start of a
    // banner or a long listing is compared.
    struct {
        std::vector<std::string> args;
        int status;
        std::string out; // expected standard output, or its start when `prefix`
        bool prefix;
    } cases[] = {
        {{"-w", "4", "t.c"}, 1, "Warning level must be 1, 2, or 3\n", false},
        {{"-w0", "t.c"}, 1, "Warning level must be 1, 2, or 3\n", false},
        {{"-p", "XYZ"}, 1, "Unknown processor 'XYZ'\n", false},
        {{"-p", " XYZ "}, 1, "Unknown processor 'XYZ'\n", false},
        {{"-p", plain, "t.c"},
         1,
         "Fatal [104] a non-extended mode device cannot be specifed to the extended mode compiler\n",
         false},
        {{"--no-extended", "t.c"},
         1,
         "Fatal [102] --no-extended cannot be specified to the extended mode compiler\n",
         false},
        {{"--help-message", "101"}, 0, "101: -internal- Out of memory\n\n", false},
        {{"--help-message=0x3e8"}, 0, "1000: %s\n\n", false},
        {{"--help-message-list"}, 0, "1000: %s\n1002: syntax error, '%s' expected\n", true},
        {{"--help-message-all"}, 0, "1000: %s\n\n\n1002: syntax error, '%s' expected\n", true},
        {{"--help-message=x1"}, 1, "--help-message=x1:  invalid numeric value\n", false},
        {{"-pa", "-1", "t.c"}, 1, "Procedural abstraction repeat count must be greater than 0\n",
         false},
        {{"--bogus", "t.c"}, 1, "--bogus:  unknown option\n", false},
        {{"-v"}, 0, "Ostrand KVC v3.10 ", true},
        {{"-h"}, 0, "C grammar", true},
        {{}, 0, "C grammar", true},
        {{"-O-", "-Ou+", "-verbose"}, 1, "Ostrand KVC v3.10 ", true},
    };
    for (const auto &c : cases) {
        run_result r = run(c.args);
        // The row without arguments has no args[0] to name it by.
        std::string what = c.args.empty() ? std::string("(none)") : c.args[0];
        EXPECT_EQ(r.status, c.status) << what;
        if (c.prefix)
            EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << what;
        else
            EXPECT_EQ(r.out, c.out) << what;
    }
}

TEST_F(DriverTest, AtMost128IncludeDirectoriesAndDefinitions)
{
    write_file(work + "/t.c", "int x;\n");
    for (const char *opt : {"-I", "-D"}) {
        std::vector<std::string> args;
        // Builds "-I0" to "-I127", exactly 128 values, and likewise for "-D".
        for (int i = 0; i < 128; i++)
            args.push_back(opt + std::to_string(i));
        args.push_back("t.c");
        run_result ok = run(args);
        EXPECT_EQ(ok.status, 0) << opt << ok.out;
        // The count is 1 for the program path, 2 words for each of the 128 values, and 10 fixed
        // ones: "-o", "t.i", "-e", the error file, "t.c", the diagnostic level and four "-d"
        // names. Together that is 267.
        EXPECT_EQ(preprocessor_argv().size(), 1u + 2 * 128 + 10) << opt;
        // The 129th value stands after the source name, and the refusal must quote it.
        args.push_back(std::string(opt) + "last");
        run_result refused = run(args);
        EXPECT_EQ(refused.status, 1) << opt;
        EXPECT_NE(refused.out.find("last"), std::string::npos) << refused.out;
    }
}

TEST_F(DriverTest, HelpListsTheVisibleOptionsOnly)
{
    run_result r = run({});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage: kvcc-extended [options] file [options]"), std::string::npos);
    EXPECT_NE(r.out.find("-Ou+"), std::string::npos);
    EXPECT_NE(r.out.find("Define a macro"), std::string::npos);
    EXPECT_NE(r.out.find("--help-config"), std::string::npos);
    EXPECT_EQ(r.out.find("no-extended"), std::string::npos); // hidden
    EXPECT_EQ(r.out.find("-sco"), std::string::npos);
    EXPECT_EQ(r.out.find("Dump basic blocks"), std::string::npos);
}

TEST_F(DriverTest, NoFileHelpConfigAndOptionNotes)
{
    // Each of these is refused with a failing status.
    run_result none = run({"-O"});
    EXPECT_EQ(none.out, "no file specified.\n");
    EXPECT_EQ(none.status, 1);
    // With "--verbose" the totals are printed even though nothing was compiled. The status is 1
    // while both totals are 0, so here it does not come from the error count.
    run_result verbose_none = run({"--verbose"});
    EXPECT_NE(verbose_none.out.find("no file specified.\nErrors:    0\nWarnings:  0\n"),
              std::string::npos);
    EXPECT_EQ(verbose_none.status, 1);

    run_result no_p = run({"--help-config"});
    EXPECT_EQ(no_p.err, "Must specify a processor with -p to use --help-config\n");
    EXPECT_EQ(no_p.status, 1);
    // The processor name is matched without regard to case. "rusk" names the whole family, which
    // has no configuration settings of its own to list.
    run_result generic = run({"-p", "rUsK", "--help-config"});
    EXPECT_EQ(generic.err, "Must specify a non-generic processor with -p to use --help-config\n");
    EXPECT_EQ(generic.status, 1);
    // Device 290 is the one used when the command line picks no specific device: the preprocessor
    // tests expect its name both without "-p" and with "-p rusk".
    std::string dev = getQelProcName(290);
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    run_result listed = run({"-p", dev, "--help-config"});
    EXPECT_EQ(listed.out.rfind("Configuration settings available for processor " + dev + "\n", 0),
              0u);
    EXPECT_EQ(listed.status, 0);

    // "-nw": numbers up to 1199 are refused but the run goes on; C notation.
    run_result nw = run({"-nw", "1199", "-nw=0x4b1", "-nw", "12x", "-On0", "-On2", "-sco",
                         "-Oa-", "-pa=0"});
    // The messages follow the order of the options. 0x4b1 is 1201, above the limit of 1199, so it
    // is accepted without a word. The run gets through all of these and ends on the missing source
    // file, which gives the failing status.
    EXPECT_EQ(nw.out, "1199:  error messages cannot be suppressed\n"
                      "12x:  invalid numeric value\n"
                      "-On0:  Option has been deprecated.  Please use -On-.\n"
                      "-On2:  Option has been deprecated.  Please use -On+.\n"
                      "Warning [2025] default overlay locals is unsupported in extended mode, -sco ignored\n"
                      "Warning [2029] default access RAM is unsupported in extended mode, -Oa ignored\n"
                      "-pa=0 specified; disabling procedural abstraction\n"
                      "no file specified.\n");
    EXPECT_EQ(nw.status, 1);
}

TEST_F(DriverTest, PreprocessorCommandLineAndFileLifeCycle)
{
    write_file(work + "/prog.c", "int x;\n");
    write_file(work + "/prog.o", "stale object");
    // The value holds a semicolon and a space and must still reach the preprocessor as one
    // argument after "-i".
    env["KVCC_INCLUDE"] = "/sys/inc;/more inc";
    env["KVCPP_STUB_DIAG"] = "Warning[2002] prog.c 1 : unknown pragma 'a'\n";
    // The source is given as "prog" and found as prog.c, and options after it still count.
    // Suppressed numbers are passed on in decimal, so 0x4b1 becomes 1201.
    run_result r = run({"-I", "dir1", "-Idir two", "-D", "X=1", "-DY", "-z", "inc.h", "prog",
                        "-nw", "1200", "-nw", "0x4b1", "-verbose"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The order is the compiler's own, not that of the command line: includes, definitions, output
    // files, "-z", the source, then the derived options. The default error file carries its full
    // path while prog.i stays relative. Level 2 applies because no "-w" was given.
    std::vector<std::string> expect = {bin + "/kvcpp",
                                       "--include",
                                       "dir1",
                                       "--include",
                                       "dir two",
                                       "--define",
                                       "X=1",
                                       "--define",
                                       "Y",
                                       "-o",
                                       "prog.i",
                                       "-e",
                                       work + "/prog.err",
                                       "-z",
                                       "inc.h",
                                       "prog.c",
                                       "--diagnostic-level=2",
                                       "-d__Rusk",
                                       std::string("-d__") + getQelProcName(290),
                                       "-d__SMALL__",
                                       "-d__EXTENDEDZX__",
                                       "-i",
                                       "/sys/inc;/more inc",
                                       "--verbose",
                                       "--suppress-message=1200",
                                       "--suppress-message=1201"};
    EXPECT_EQ(preprocessor_argv(), expect);
    EXPECT_EQ(r.out.rfind("Ostrand KVC v3.10 ", 0), 0u);
    // The stub wrote one warning to the error file, but the totals count only the diagnostics of
    // the compiler proper, so they show 0.
    EXPECT_NE(r.out.find("Errors:    0\nWarnings:  0\n"), std::string::npos);
    // The preprocessor's warnings alone do not keep the error file; the
    // temporary is gone; the stale object was deleted before the passes.
    EXPECT_FALSE(exists(work + "/prog.err"));
    EXPECT_FALSE(exists(work + "/prog.i"));
    EXPECT_NE(read_file(work + "/prog.o"), "stale object"); // written anew by the object writer
}

TEST_F(DriverTest, TraditionalBuildDiffers)
{
    write_file(work + "/t.c", "int x;\n");
    ASSERT_EQ(mkdir((work + "/e").c_str(), 0755), 0);
    // "-p rusk" names the family and resolves to device 290, and "-ml" selects the __LARGE__
    // definition. A "-fe" name is handed to the preprocessor as typed, unlike the default one,
    // which gets its full path.
    run_result r = run({"-ml", "-w3", "-fe", "e/x.err", "-fo", "o.o", "t.c", "-p", "rusk"},
                       "kvcc-traditional");
    // The unit is labeled with the non-extended grammar and compiles.
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::vector<std::string> argv = preprocessor_argv();
    std::vector<std::string> tail(argv.begin() + 1, argv.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"-o", "t.i", "-e", "e/x.err", "t.c",
                                               "--diagnostic-level=3", "-d__Rusk",
                                               std::string("-d__") + getQelProcName(290),
                                               "-d__LARGE__", "-d__TRADITIONALZX__"}));

    run_result ext = run({"--extended", "t.c"}, "kvcc-traditional");
    EXPECT_EQ(ext.out,
              "Fatal [103] --extended cannot be specified to the non-extended mode compiler\n");
    EXPECT_EQ(ext.status, 1);
    // The extended build accepts "--extended" silently; the output holds just the note on "-sca"
    // and the missing file.
    EXPECT_EQ(run({"--extended", "-sca"}).out, "Warning [2027] default auto locals is redundant in "
                                                "extended mode, -sca ignored\nno file specified.\n");

    int mell = find_device([](int id) { return getInstSet(id) == KD_FAMILY_MELL; });
    ASSERT_NE(mell, 0);
    std::string name = getQelProcName(mell);
    // This device fails two checks, and the one for "-bs" comes first: its message stands alone,
    // with status 1. Without "-bs" the next run reaches the family check.
    run_result bs = run({"-p", name, "-bs", "t.c"}, "kvcc-traditional");
    EXPECT_EQ(bs.out, "multi-bank stack supported only on Rusk core");
    EXPECT_EQ(bs.status, 1);
    run_result family = run({"-p", name, "t.c"}, "kvcc-traditional");
    EXPECT_EQ(family.out, "Error: unsupported processor " + name + "\n");
    // An exit status keeps only the low 8 bits, so -1 arrives as 255.
    EXPECT_EQ(family.status, 255); // -1
}

TEST_F(DriverTest, DumpedPreprocessorCommandLine)
{
    write_file(work + "/t.c", "int x;\n");
    run_result r = run({"-tp", "t.c"});
    EXPECT_EQ(r.status, 0);
    std::string exe = bin + "/kvcpp";
    // The program's path appears twice, once as the executable and once as the first parameter,
    // since the list shows the argument vector from element 0.
    std::string expect = "\n\tPreprocessor command line\n\n\tExecutable:   " + exe +
                         "\n\n\tParameters:\n\t\t" + exe + "\n\t\t-o\n\t\tt.i\n\t\t-e\n\t\t" + work +
                         "/t.err\n\t\tt.c\n\t\t--diagnostic-level=2\n\t\t-d__Rusk\n\t\t-d__" +
                         getQelProcName(290) + "\n\t\t-d__SMALL__\n\t\t-d__EXTENDEDZX__\n\n\n";
    EXPECT_EQ(r.out, expect);
}

TEST_F(DriverTest, PreprocessOnlyKeepsItsFiles)
{
    write_file(work + "/t.c", "int x;\n");
    // With "-E" no object is produced, so an existing one must survive; a full compilation deletes
    // it before the passes.
    write_file(work + "/t.o", "old object");
    env["KVCPP_STUB_DIAG"] = "Warning[2002] t.c 1 : unknown pragma 'a'\n";
    run_result r = run({"-E", "t.c"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(work + "/t.i"), PREPROCESSED);
    // A full compilation drops an error file that holds only the preprocessor's warnings. With
    // "-E" it is kept.
    EXPECT_EQ(read_file(work + "/t.err"), "Warning[2002] t.c 1 : unknown pragma 'a'\n");
    EXPECT_EQ(read_file(work + "/t.o"), "old object");
}

TEST_F(DriverTest, TemporaryNeverReplacesTheSourceOrAUsersFile)
{
    // A source named x.i and an existing prog.i of the user's.
    write_file(work + "/x.i", "int from_source;\n");
    write_file(work + "/prog.c", "int x;\n");
    write_file(work + "/prog.i", "user's own file\n");
    // The two sources reach the private temporary in different ways: for x.i the usual name is the
    // source itself, for prog.c it is a file that already exists.
    for (const char *source : {"x.i", "prog.c"}) {
        run_result r = run({source});
        EXPECT_EQ(r.status, 0) << source << r.out << r.err;
        std::vector<std::string> argv = preprocessor_argv();
        ASSERT_GE(argv.size(), 3u);
        ASSERT_EQ(argv[1], "-o");
        // Element 0 is the program and element 1 is "-o", so element 2 names the preprocessed
        // file.
        std::string temp = argv[2];
        EXPECT_NE(temp, "x.i");
        EXPECT_NE(temp, "prog.i");
        EXPECT_EQ(temp.find(work), std::string::npos) << temp;
        EXPECT_FALSE(exists(temp)) << "temporary removed: " << temp;
    }
    EXPECT_EQ(read_file(work + "/x.i"), "int from_source;\n");
    EXPECT_EQ(read_file(work + "/prog.i"), "user's own file\n");

    // The private temporary goes on the failure paths as well.
    env["KVCPP_STUB_STATUS"] = "2";
    run_result failed = run({"x.i"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_FALSE(exists(preprocessor_argv()[2]));
    env.erase("KVCPP_STUB_STATUS");

    // With -E the kept output would be the source itself: refused.
    run_result e = run({"-E", "x.i"});
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.err.find("x.i"), std::string::npos);
    EXPECT_EQ(read_file(work + "/x.i"), "int from_source;\n");
}

TEST_F(DriverTest, OutputsNeverReplaceTheSource)
{
    write_file(work + "/x.o", "int x;\n");
    write_file(work + "/t.c", "int t;\n");
    // No directory "sub" exists in work, so the system cannot resolve "./sub/../t.c". The match
    // with t.c has to come from reducing the path as text.
    struct {
        std::vector<std::string> args;
        std::string source;
    } refused[] = {
        {{"x.o"}, "x.o"},                        // the object file would be x.o
        {{"-fe", "t.c", "t.c"}, "t.c"},          // the error file is deleted first
        {{"-fo", "./sub/../t.c", "t.c"}, "t.c"}, // the object file is deleted first
    };
    for (const auto &c : refused) {
        run_result r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_NE(r.err.find("would replace the source"), std::string::npos) << r.err;
        EXPECT_TRUE(exists(work + "/" + c.source));
    }
    EXPECT_EQ(read_file(work + "/x.o"), "int x;\n");
    EXPECT_EQ(read_file(work + "/t.c"), "int t;\n");

    // An object file named like the preprocessed file: the preprocessed
    // text goes to a private temporary instead.
    run_result r = run({"-fo", "t.i", "t.c"});
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> argv = preprocessor_argv();
    ASSERT_GE(argv.size(), 3u);
    EXPECT_NE(argv[2], "t.i");
    EXPECT_FALSE(exists(argv[2]));
}

// A directory named as the object or the error file is refused by name and
// left as it was (a plain remove deletes an empty directory).
TEST_F(DriverTest, DirectoryNamedAsAnOutputStays)
{
    write_file(work + "/t.c", "int t;\n");
    // `shown` is the name expected in the message: as typed for "-fo" and "-fe", the full path for
    // the default error file.
    const struct {
        std::vector<std::string> args;
        std::string dir, shown;
    } cases[] = {
        {{"-fo", "out.o", "t.c"}, "out.o", "out.o"},
        {{"-fe", "e.err", "t.c"}, "e.err", "e.err"},
        {{"t.c"}, "t.err", work + "/t.err"},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(mkdir((work + "/" + c.dir).c_str(), 0755), 0);
        run_result r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.dir;
        EXPECT_EQ(r.err, "Error: output file '" + c.shown + "' is a directory\n") << c.dir;
        struct stat st;
        EXPECT_TRUE(stat((work + "/" + c.dir).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << c.dir;
        // rmdir succeeds only on an empty directory, so this also shows that nothing was written
        // into it.
        EXPECT_EQ(rmdir((work + "/" + c.dir).c_str()), 0);
    }
}

TEST_F(DriverTest, FailuresAroundThePreprocessor)
{
    write_file(work + "/t.c", "int x;\n");

    // The preprocessor's own status is not passed on: 3 becomes 1, and the compiler adds no
    // message to standard output.
    env["KVCPP_STUB_STATUS"] = "3";
    run_result failed = run({"t.c"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    env.erase("KVCPP_STUB_STATUS");
    // A failed preprocessor run leaves no preprocessed file behind.
    EXPECT_FALSE(exists(work + "/t.i"));

    // Nothing written to the preprocessed file: diagnostic 1500.
    env.erase("KVCPP_STUB_TEXT");
    run_result unopened = run({"t.c"});
    EXPECT_EQ(unopened.status, 1);
    EXPECT_EQ(unopened.out, work + "/t.c:0:Error [1500] unable to open file '" + work + "/t.c'\n");
    EXPECT_TRUE(exists(work + "/t.err"));
    env["KVCPP_STUB_TEXT"] = root + "/preprocessed.txt";

    run_result no_err = run({"-fe", root + "/no/such/dir/t.err", "t.c"});
    EXPECT_EQ(no_err.status, 1);
    EXPECT_EQ(no_err.out, "unable to open file " + root + "/no/such/dir/t.err");

    run_result missing = run({"nope.c"});
    EXPECT_EQ(missing.err, "Error: unable to locate 'nope.c'\n");
    EXPECT_EQ(missing.status, 1);
    // The name is quoted as typed, without the extension that the search tries.
    run_result missing_ext = run({"nope"});
    EXPECT_EQ(missing_ext.err, "Error: unable to locate 'nope'\n");
    EXPECT_EQ(missing_ext.status, 1);

    // Comes last because every later run in this test would lack its preprocessor. Other tests
    // have their own copy.
    ASSERT_EQ(unlink((bin + "/kvcpp").c_str()), 0);
    run_result absent = run({"t.c"});
    EXPECT_EQ(absent.out, "Error executing " + bin + "/kvcpp.  File or path is not found\n");
    EXPECT_EQ(absent.status, 1);
}

// A second source file is refused with its name before anything runs: no
// preprocessor, no object, no temporary, in both builds; the shell maps the
// failing compiler proper to its status 3.
TEST_F(DriverTest, ASecondSourceFileIsRefused)
{
    write_file(work + "/a.c", "int x;\n");
    write_file(work + "/b.c", "int y;\n");
    write_file(work + "/a.i", "a file of the user's\n"); // the preprocessed text would go to a temporary
    const std::string tmp = root + "/tmp";
    // The existing a.i would force a private temporary. Pointing TMPDIR at an empty directory
    // makes a forgotten one visible.
    ASSERT_EQ(mkdir(tmp.c_str(), 0755), 0);
    env["TMPDIR"] = tmp;
    const char *kv = std::getenv("KV_BIN_DIR");
    ASSERT_NE(kv, nullptr);
    // SetUp does not copy this program, as no other test needs it.
    copy_program(std::string(kv) + "/kvcc", bin + "/kvcc");
    // Only the first extra file is named: with a.c, b.c and c.c the message still speaks of b.c.
    const std::string refused = "Error: second source file 'b.c': compile one source file per run\n";
    const struct {
        const char *prog;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {"kvcc-extended", {"a.c", "b.c"}, 1},
        {"kvcc-extended", {"a.c", "-O-", "b.c", "c.c"}, 1},
        {"kvcc-traditional", {"-p", "rusk", "a.c", "b.c"}, 1},
        {"kvcc", {"a.c", "b.c"}, 3},
        {"kvcc", {"--extended", "a.c", "b.c"}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.prog) + " " + c.args.back());
        // A record left by an earlier run would look like a preprocessor run of this case.
        std::remove(env["KVCPP_STUB_ARGV"].c_str());
        run_result r = run(c.args, c.prog);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, refused);
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(exists(env["KVCPP_STUB_ARGV"])); // the preprocessor never ran
        // a.i is absent from the list because the test made it; its content is compared
        // separately.
        for (const char *left : {"a.o", "b.o", "a.err", "b.err", "b.i"})
            EXPECT_FALSE(exists(work + "/" + left)) << left;
        EXPECT_EQ(read_file(work + "/a.i"), "a file of the user's\n");
        // rmdir fails if anything is left inside; mkdir restores the empty directory for the next
        // case.
        EXPECT_EQ(std::system(("rmdir '" + tmp + "' && mkdir '" + tmp + "'").c_str()), 0) << "temporary left";
    }
}

TEST_F(DriverTest, TwentyFifthErrorEndsTheCompilation)
{
    std::string text = "#line 1 \"t.c\"\nvoid f(void) {\n";
    for (int i = 0; i < 30; ++i)
        text += "  break;\n";
    text += "}\n";
    write_file(root + "/preprocessed.txt", text);
    // The source has to exist to be accepted, but its content plays no part: the passes read the
    // text handed out by the stub.
    write_file(work + "/t.c", "\n");
    run_result r = run({"t.c"});
    // The exit status equals the number of errors reported.
    EXPECT_EQ(r.status, 25);
    size_t count = 0;
    for (size_t pos = r.out.find("Error [1125]"); pos != std::string::npos;
         pos = r.out.find("Error [1125]", pos + 1))
        ++count;
    EXPECT_EQ(count, 25u);
    EXPECT_NE(r.out.find(":26:Error [1125]"), std::string::npos) << r.out;
    EXPECT_FALSE(exists(work + "/t.o"));
}

TEST_F(DriverTest, TranslatorDebugTracesDeclarations)
{
    write_file(root + "/preprocessed.txt",
               "#line 1 \"t.c\"\nextern int v;\nint v;\nstatic char *p;\nint a[4];\n");
    write_file(work + "/t.c", "\n");
    run_result r = run({"-l", "t.c"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("   1 declaring[v] EE[RF BSC]\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("   2 redeclaring[v] "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("   3 declaring[p] SI[RF PTR][RF BSC]\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("declaring[a] NE[RFC ARY[4]][RF BSC]\n"), std::string::npos) << r.out;
}

// Units that once read freed memory or stopped on an internal error: each
// compiles to its exit status with the diagnostics named and nothing else.
TEST_F(DriverTest, FailingUnitsEndWithTheirDiagnosticsOnly)
{
    struct {
        const char *source;
        int status;
        std::vector<std::string> expected;
    } cases[] = {
        // The object writer reads symbol records after the syntax tree is
        // freed; their file names must still be there.
        {"void f(void) { }\n", 0, {}},
        {"volatile near unsigned char vr;\nvoid f(void) { }\n", 1, {"t.c:1:Error [1303]"}},
        // A function body after an object of the same name.
        {"int f;\nvoid f(void) { }\n", 1, {"t.c:2:Error [1109]"}},
        {"void f(void) { }\nint f;\nint g(void) { return f + 1; }\n", 1, {"t.c:2:Error [1109]"}},
    };
    for (const auto &c : cases) {
        write_file(root + "/preprocessed.txt", std::string("#line 1 \"t.c\"\n") + c.source);
        write_file(work + "/t.c", "\n");
        // Without this, an object from an earlier successful case would pass for output of this
        // run.
        std::remove((work + "/t.o").c_str());
        run_result r = run({"t.c"});
        EXPECT_EQ(r.status, c.status) << c.source << r.out << r.err;
        for (const std::string &e : c.expected)
            EXPECT_NE(r.out.find(e), std::string::npos) << c.source << r.out;
        // The missing first letter lets one search match both "Internal" and "internal".
        EXPECT_EQ(r.out.find("nternal"), std::string::npos) << c.source << r.out;
        EXPECT_EQ(r.err.find("nternal"), std::string::npos) << c.source << r.err;
        EXPECT_EQ(exists(work + "/t.o"), c.status == 0) << c.source;
    }
}

// Units that once ended in an internal error or never ended in both builds:
// a function that takes or returns an incomplete structure ends with its
// diagnostics; long chains of additions, whose costs add up beyond 16 bits,
// compile; so does a loop in a branch never taken, which code straightening
// once rotated for ever.
TEST_F(DriverTest, IncompleteStructuresAndLongChainsInBothBuilds)
{
    // `terms` counts the operands, the first g included: chain("int", 3) gives "int g;", then
    // "void f(void) { g = g+g+g; }".
    auto chain = [](const char *type, int terms) {
        std::string text = std::string(type) + " g;\nvoid f(void) { g = g";
        for (int i = 1; i < terms; i++)
            text += "+g";
        return text + "; }\n";
    };
    // `expected` lists texts that must occur, not every diagnostic: the first case ends with
    // status 4 but names three.
    struct {
        std::string source;
        int status;
        std::vector<std::string> expected;
    } cases[] = {
        {"struct s6 pass6(struct s6 v) { return v; }\n", 4,
         {"t.c:1:Error [1165]", "t.c:1:Error [1105]", "t.c:1:Error [1116]"}},
        {"struct s6 f(void) { }\n", 1, {"t.c:1:Error [1165]"}},
        {"void g(struct s6 v) { }\n", 1, {"t.c:1:Error [1165]"}},
        // The extended build lost the int chain's derivation from 295 terms.
        {chain("int", 600), 0, {}},
        {chain("long", 600), 0, {}},
        {"long g5;\nshort long g3, *gp1 = &g3;\n"
         "unsigned char f0(short *p, unsigned short long l1)\n"
         "{ if (1) { } else { if (*p == *gp1 || g5) { for (g5 = 2; g5 != 0; g5--) {\n"
         "  if (g3 > l1) break; } } } }\n",
         0, {}},
    };
    for (const char *prog : {"kvcc-extended", "kvcc-traditional"}) {
        for (const auto &c : cases) {
            // The chains run to well over a thousand characters, so only the start of the source
            // labels a failure.
            SCOPED_TRACE(std::string(prog) + ": " + c.source.substr(0, 40));
            write_file(root + "/preprocessed.txt", "#line 1 \"t.c\"\n" + c.source);
            write_file(work + "/t.c", "\n");
            std::remove((work + "/t.o").c_str());
            run_result r = run({"t.c"}, prog);
            EXPECT_EQ(r.status, c.status) << r.out.substr(0, 2000) << r.err;
            for (const std::string &e : c.expected)
                EXPECT_NE(r.out.find(e), std::string::npos) << r.out;
            EXPECT_EQ(r.out.find("nternal"), std::string::npos) << r.out.substr(0, 2000);
            EXPECT_EQ(r.err.find("nternal"), std::string::npos) << r.err;
            // Bounds the output, so that a flood of repeated messages fails even when the status
            // is right.
            EXPECT_LT(r.out.size(), 4000u);
            EXPECT_EQ(exists(work + "/t.o"), c.status == 0);
        }
    }
}

} // namespace driver_tests
