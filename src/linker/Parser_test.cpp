/*
 * Checks the command-line and command-file parser against a client that logs each call as a line
 * of text. Since a parser error ends the program, a whole parse runs in a child process: the call
 * log comes back through a pipe, the printed text and exit status through the child-run helper,
 * and the tests compare both. Command files are written to a temporary directory, or
 * testdata/empty.lkr serves, found relative to the directory the tests start in. The name checks
 * and the comment cutter end no program, so they are called directly.
 */
#include "Parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ChildRun_test.h"
#include "UtMisc.h"

namespace {

// Records every call as one line of text.
class Recorder : public ParserClient {
public:
    // Kept in call order; the tests compare the whole vector, so a missing, extra or moved call
    // fails them.
    std::vector<std::string> calls;
    std::string failWith; // when set, the Add operations fail with it

    // The call is logged before the outcome is chosen, so a refused call appears in the log too.
    // `error` is written only on refusal, as ParserClient lays down.
    bool result(const std::string &call, std::string &error)
    {
        calls.push_back(call);
        if (failWith.empty())
            return true;
        error = failWith;
        return false;
    }
    // Renders a region as name, start, end and kind, then the optional marks in a fixed order.
    // NAME=f START=010 END=20 FILL=0X3FFF PROTECTED becomes "f 0x0000000a 0x00000014 rom protected
    // fill=0X3FFF", whatever the order of the attributes in the directive.
    static std::string mem(const Memory &m)
    {
        // A type other than rom prints as ram, so data, share and access regions differ only by
        // the word their Add operation puts in front.
        return m.getName() + " " + hexPrint(m.getPhysicalStart(), 4) + " " +
               hexPrint(m.getPhysicalEnd(), 4) + (m.type() == rom ? " rom" : " ram") +
               (m.isProtected() ? " protected" : "") + (m.hasFill() ? " fill=" + m.getFill() : "");
    }
    // Sizes are logged in decimal: MINSIZE=0x40 gives "heap 64".
    bool AddMinHeapSize(uint32_t size, std::string &e) override
    {
        return result("heap " + std::to_string(size), e);
    }
    bool AddMapFile(const std::string &n, std::string &e) override { return result("map " + n, e); }
    bool AddOutputFile(const std::string &n, std::string &e) override
    {
        return result("out " + n, e);
    }
    bool AddObjectFile(const std::string &n, std::string &e) override
    {
        return result("obj " + n, e);
    }
    bool AddLibraryFile(const std::string &n, std::string &e) override
    {
        return result("lib " + n, e);
    }
    bool AddCodePage(const Memory &m, std::string &e) override { return result("code " + mem(m), e); }
    bool AddDataBank(const Memory &m, std::string &e) override { return result("data " + mem(m), e); }
    bool AddShareBank(const Memory &m, std::string &e) override
    {
        return result("share " + mem(m), e);
    }
    bool AddAccessBank(const Memory &m, std::string &e) override
    {
        return result("access " + mem(m), e);
    }
    // Both memory names are printed even when empty, so an absent RAM= shows up as a bare "ram="
    // at the end of the line.
    bool AddSectionDesc(const SectionDesc &d, std::string &e) override
    {
        return result("section " + d.getName() + " rom=" + d.getLoadMemory() +
                          " ram=" + d.getRunMemory(),
                      e);
    }
    bool AddStackDesc(const StackDesc &d, std::string &e) override
    {
        return result("stack " + std::to_string(d.getSize()) + " ram=" + d.getRunMemory(), e);
    }
    bool AddLibPath(const std::string &d, std::string &e) override { return result("libpath " + d, e); }
    bool AddStrip(bool s, std::string &e) override { return result(s ? "strip" : "nostrip", e); }
    // Has no way to refuse, so failWith does not apply here, nor to AddStripSection. The value is
    // signed: h=-1 is logged as "sym h=-1".
    void SymbolToBeAddedToSymbolTable(std::string n, int32_t v) override
    {
        calls.push_back("sym " + n + "=" + std::to_string(v));
    }
    void AddStripSection(std::string n) override { calls.push_back("stripsec " + n); }
};

// A directory of command files made for one test.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the X's in place, so the template must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/kvlink_test_XXXXXX";
        cPath = mkdtemp(tmpl);
    }
    // Removes the tree with its subdirectories, which some tests create. A failed removal is only
    // printed and does not fail the test.
    ~TempDir()
    {
        std::string cmd = "rm -rf '" + cPath + "'";
        if (std::system(cmd.c_str()) != 0)
            std::perror("rm");
    }
    // Replaces a file of the same name; a directory inside `name` must already exist. Binary mode
    // keeps "\r\n" exactly as given, and the temporary stream is closed at the end of its
    // statement, so the file is complete before its path is returned.
    std::string write(const std::string &name, const std::string &text)
    {
        std::string full = cPath + "/" + name;
        std::ofstream(full, std::ios::binary) << text;
        return full;
    }
    const std::string &path() const { return cPath; }

private:
    std::string cPath;
};

// What one child run leaves behind: its exit status, the text it printed and the client calls it
// made, in order.
struct ParseRun {
    int status;
    std::string out;
    std::vector<std::string> calls;
};

// Parses the arguments in a child process (every parser error ends the
// program); `dir`, when given, becomes the working directory first.
ParseRun parseArgs(std::vector<std::string> args, const std::string &dir = "")
{
    ParseRun run;
    // The child writes its call log to fds[1] and the parent reads it from fds[0].
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    // The pipe is read only after runChild has returned with the exit status, so the whole log
    // must fit into the pipe's buffer; a longer one would block the child with nobody reading.
    ChildResult r = runChild([&]() {
        close(fds[0]);
        // Must come before parsing, so that relative names resolve in `dir`. Status 99 cannot be
        // mistaken for the 0 or 1 of a parse, and _exit skips the exit handlers.
        if (!dir.empty() && chdir(dir.c_str()) != 0)
            _exit(99);
        // parse() starts at argv[1], so a program name has to fill slot 0. The other entries point
        // into `args`, which outlives the call.
        std::vector<const char *> argv = {"_kvlink"};
        for (const std::string &a : args)
            argv.push_back(a.c_str());
        Recorder rec;
        // Report the calls made so far when the parser ends the program.
        static Recorder *current;
        static int fd;
        // atexit takes a function without captures, so the recorder and the descriptor reach it
        // through statics. `rec` is a local, but std::exit does not unwind the stack, so it is
        // still alive when the handler runs.
        current = &rec;
        fd = fds[1];
        std::atexit([]() {
            // Every call gets a line end, which is how the parent separates them again.
            std::string all;
            for (const std::string &c : current->calls)
                all += c + "\n";
            if (write(fd, all.data(), all.size()) < 0)
                std::perror("write");
            close(fd);
        });
        Parser().parse((int)argv.size(), argv.data(), rec);
        // Reached only when parse() accepted everything, so status 0 means success. It must be
        // std::exit and not _exit, or the handler above would not send the log.
        std::exit(0);
    });
    // Needed before the loop: read reports the end of the data only once no write end is open, so
    // with this one left open the parent would wait forever.
    close(fds[1]);
    std::string all;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        all.append(buf, (size_t)n);
    close(fds[0]);
    // getline drops the line ends and yields no empty entry after the last one, so a run without
    // calls gives an empty vector.
    std::istringstream in(all);
    for (std::string line; std::getline(in, line);)
        run.calls.push_back(line);
    run.status = r.status;
    run.out = r.out;
    return run;
}

// The complete output of a run that fails with one error, count included. Comparing against it
// also proves that nothing else was printed, such as a warning or a second error.
std::string errorOut(const std::string &message)
{
    return "Error - " + message + "\nErrors    : 1\n\n";
}

} // namespace

// These checks go by the name alone; nothing here has to exist. The extension matches in either
// case but needs a name before it, so ".o" and "dir\\.lib" are files of no known kind. Both slash
// and backslash separate directories, and a name ending in one is not a file.
TEST(ParserTest, FileKindsByName)
{
    struct Case {
        const char *name;
        bool obj, lib, cmd, file;
    } cases[] = {
        {"a.o", true, false, false, true},       {"main.O", true, false, false, true},
        {".o", false, false, false, true},       {"LIB.LIB", false, true, false, true},
        {"dir\\.lib", false, false, false, true}, {"x.lib", false, true, false, true},
        {"t.lkr", false, false, true, true},     {"dir/", false, false, false, false},
        {"dir\\", false, false, false, false},   {"dir/a.o", true, false, false, true},
        {"a.obj", false, false, false, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.obj, Parser::isObjectFile(c.name)) << c.name;
        EXPECT_EQ(c.lib, Parser::isLibraryFile(c.name)) << c.name;
        EXPECT_EQ(c.cmd, Parser::isCmdFile(c.name)) << c.name;
        EXPECT_EQ(c.file, Parser::isFile(c.name)) << c.name;
    }
    // Only plain decimal digits count: a sign, the letter O in "6O" and empty text are refused.
    EXPECT_TRUE(Parser::isNum("60"));
    EXPECT_FALSE(Parser::isNum("-1"));
    EXPECT_FALSE(Parser::isNum("6O"));
    EXPECT_FALSE(Parser::isNum(""));
    EXPECT_FALSE(Parser::isDir(""));
    EXPECT_TRUE(Parser::isDir("nowhere"));

    // The blank before the first marker stays, and the second marker goes with the rest of the cut
    // text.
    std::string line = "CODEPAGE NAME=a // comment // more";
    Parser::eatComments(line);
    EXPECT_EQ("CODEPAGE NAME=a ", line);
}

// Values may stand in the next argument (/z abc=0x1F) or be attached (-mmap.txt, /zdef=010). /z
// numbers follow C prefixes, so 010 is octal 8, and reading stops at the first unusable character,
// so 12z gives 12. 0x100000000 does not fit 32 bits and arrives as -1, the bits 0xFFFFFFFF, not as
// the 0 that dropping high bits would give. /n, /d, /quiet and /v make no client call.
TEST(ParserTest, CommandLineSettingsInOrder)
{
    ParseRun r = parseArgs({"/O", "out.cof", "-mmap.txt", "main.o", "LIB.LIB", "/l", "a;b;", "/s",
                       "-strip-section", ".cinit", "-strip-sections", "/z", "abc=0x1F",
                       "/zdef=010", "/z", "g=12z", "/z", "h=-1", "/z", "big=0x100000000",
                       "/n", "60", "/d", "/quiet", "/v", "testdata/empty.lkr"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.out);
    EXPECT_EQ((std::vector<std::string>{"out out.cof", "map map.txt", "obj main.o",
                                        "lib LIB.LIB", "libpath a", "libpath b", "strip",
                                        "stripsec .cinit", "strip", "sym abc=31", "sym def=8",
                                        "sym g=12", "sym h=-1", "sym big=-1"}),
              r.calls);
}

// A missing, empty or malformed value gives the same message for a switch. An empty element at the
// start or in the middle of a path list is refused (";a", "a;;b"), while the trailing semicolon of
// "a;b;" in the test above is accepted. An unknown "-Y" is quoted in lower case as a switch, but
// "/Y" as it was typed, because a slash may also begin a path.
TEST(ParserTest, CommandLineErrors)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"main.o"}, "linker command file required."},
        {{".o", "testdata/empty.lkr"}, "unrecognized input: .o"},
        {{"dir\\.lib"}, "unrecognized input: dir\\.lib"},
        {{"readme.txt"}, "unrecognized input: readme.txt"},
        {{"-Y"}, "unknown switch: -y"},
        {{"/Y"}, "unrecognized input: /Y"},
        {{"/dev/null"}, "unrecognized input: /dev/null"},
        {{"-"}, "unknown switch: -"},
        {{"-strip-section"}, "-strip-section switch requires <section name>"},
        {{"-strip-section", ""}, "-strip-section switch requires <section name>"},
        {{"/o"}, "-o switch requires <filename>"},
        {{"/o", "dir\\"}, "-o switch requires <filename>"},
        {{"/m", ""}, "-m switch requires <filename>"},
        {{"/l", ";a"}, "-l switch requires <pathlist>"},
        {{"/l", "a;;b"}, "-l switch requires <pathlist>"},
        {{"/l", ""}, "-l switch requires <pathlist>"},
        {{"/k"}, "-k switch requires <pathlist>"},
        {{"/a", "inhx32"}, "-a switch requires <hexformat>"},
        {{"/n", "-1"}, "-n switch requires <length>"},
        {{"/n", "6O"}, "-n switch requires <length>"},
        {{"/z", "abc"}, "/z symbol=0Xnnn"},
        {{"/z", "=5"}, "/z symbol=0Xnnn"},
        {{"/z", "abc="}, "/z symbol=0Xnnn"},
        {{"/z", "a b=1"}, "/z symbol=0Xnnn"},
        {{"testdata/empty.lkr", "testdata/empty.lkr"},
         "Multliple inclusion of linker command file 'testdata/empty.lkr' "},
        {{"nothere.lkr"}, "Could not find linker command file 'nothere.lkr'."},
        {{"testdata/nothere.lkr"}, "Could not find linker command file 'testdata/nothere.lkr'."},
    };
    for (const Case &c : cases) {
        // No directory is passed, so the testdata names resolve from where the tests were started.
        ParseRun r = parseArgs(c.args);
        EXPECT_EQ(1, r.status) << c.message;
        EXPECT_EQ(errorOut(c.message), r.out);
    }

    // /o followed by /m takes /m as the file name; a client refusal is reported.
    ParseRun r = parseArgs({"/o", "/m", "testdata/empty.lkr"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ((std::vector<std::string>{"out /m"}), r.calls);

    // Quiet mode: nothing printed, same status.
    r = parseArgs({"/q", "/n", "x"});
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("", r.out);
}

// A leading slash is ambiguous between a switch and an absolute path. The first object file does
// not exist, yet it reaches the client as a path.
TEST(ParserTest, SlashArgumentsThatNameFilesArePaths)
{
    TempDir dir;
    std::string lkr = dir.write("h.lkr", "FILES " + dir.path() + "/obj.o\n");
    dir.write("obj.o", "");
    // Absolute paths are files; a switch form that names no file is a switch.
    ParseRun r = parseArgs({"/tmp/nonexistent_kvlink_dir/x.o", lkr});
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ((std::vector<std::string>{"obj /tmp/nonexistent_kvlink_dir/x.o",
                                        "obj " + dir.path() + "/obj.o"}),
              r.calls);
    // No call stands for /dev/nothere.o, so it was not taken as an object file despite its
    // extension; /omain.out is /o with its value attached.
    r = parseArgs({"/dev/nothere.o", "/omain.out", lkr});
    EXPECT_EQ((std::vector<std::string>{"out main.out", "obj " + dir.path() + "/obj.o"}), r.calls);
}

TEST(ParserTest, HelpTextAndWarnings)
{
    // Running without arguments prints the help and, like an error, ends with status 1.
    ParseRun none = parseArgs({});
    EXPECT_EQ(1, none.status);
    EXPECT_EQ(23u + 0, (size_t)std::count(none.out.begin(), none.out.end(), '\n'));
    EXPECT_EQ(0u, none.out.find("Syntax:   kvlink { cmdfile | [objfile] | [libfile] | [option] } ...  \n"
                                "  'cmdfile' is the name of a linker command file.              \n"));
    EXPECT_NE(std::string::npos,
              none.out.find("\n\nLinker command line options:                                   \n"));
    EXPECT_NE(std::string::npos,
              none.out.find("   /v              : verbose mode operation (display all warnings "
                            "and errors)\n"));
    for (const char *h : {"/?", "-h", "/H", "/help"}) {
        // Help wins over its surroundings: the /q before it does not silence it, and the
        // unrecognizable "nothing" after it is not reported.
        ParseRun r = parseArgs({"a.o", "/q", h, "nothing"});
        EXPECT_EQ(1, r.status) << h;
        EXPECT_EQ(none.out, r.out) << h;
    }

    // Ignored options are no errors: status stays 0, and without /v the warning is not shown. The
    // second run adds /v and gets one line for each ignored option; its /n 0 shows that zero is a
    // valid length.
    ParseRun quietWarn = parseArgs({"/a", "INHX32", "/x", "testdata/empty.lkr"});
    EXPECT_EQ(0, quietWarn.status);
    EXPECT_EQ("", quietWarn.out);
    ParseRun warn = parseArgs({"/v", "/aINHX32", "/x", "/n", "0", "/w", "testdata/empty.lkr"});
    EXPECT_EQ("Warning - '/a' command line option ignored with '/x'\n"
              "Warning - '/n' command line option ignored with '/w'\n",
              warn.out);
}

// Numbers here are decimal unless prefixed with 0x, so START=010 is ten, not the eight that /z
// makes of it. Attributes come in any order, only the first "=" splits them (NAME=a=b), and START
// may equal END. One line can hold several directives, as with LIBPATH and HEAP. Quotes keep
// blanks together; a name whose quote is never closed yields no call, while the d.o before it
// does. LKRPATH changes only the parser's own search path, so it logs nothing.
TEST(ParserTest, CommandFileDirectives)
{
    TempDir dir;
    std::string f = dir.write(
        "t.lkr",
        "// only a comment\n"
        "\n"
        "CODEPAGE NAME=page START=0x0 END=0x7FFF // page 0\n"
        "CODEPAGE END=0x10 START=0x10 NAME=a=b FILL=0x1\n"
        "CODEPAGE NAME=f START=010 END=20 FILL=0X3FFF PROTECTED\n"
        "CODEPAGE NAME=g START=0 END=1 FILL=0x12345\n"
        "CODEPAGE NAME=h START=0 END=1 FILL=255\r\n"
        "DATABANK NAME=gpr0 START=0x80 END=0xFF PROTECTED\n"
        "SHAREBANK\tNAME=s START=0x0 END=0xF\n"
        "ACCESSBANK NAME=acc START=0x0 END=0x5F\n"
        "SECTION NAME=.code ROM=page\n"
        "SECTION NAME=.d RAM=gpr0 ROM=page\n"
        "STACK SIZE=0x40\n"
        "STACK SIZE=16 RAM=gpr0\n"
        "LIBPATH a;b HEAP MINSIZE=0x40\n"
        "LIBPATH \"dir with blank\" LKRPATH k1;k2\n"
        "FILES a.o \"b c.lib\" C.O\n"
        "FILES d.o \"open quote.o\n");
    ParseRun r = parseArgs({f});
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ((std::vector<std::string>{
                  "code page 0x00000000 0x00007fff rom",
                  "code a=b 0x00000010 0x00000010 rom fill=0x0001",
                  "code f 0x0000000a 0x00000014 rom protected fill=0X3FFF",
                  "code g 0x00000000 0x00000001 rom fill=0x00012345",
                  "code h 0x00000000 0x00000001 rom fill=255",
                  "data gpr0 0x00000080 0x000000ff ram protected",
                  "share s 0x00000000 0x0000000f ram",
                  "access acc 0x00000000 0x0000005f ram",
                  "section .code rom=page ram=",
                  "section .d rom=page ram=gpr0",
                  "stack 64 ram=",
                  "stack 16 ram=gpr0",
                  "libpath a",
                  "libpath b",
                  "heap 64",
                  "libpath dir with blank",
                  "obj a.o",
                  "lib b c.lib",
                  "obj C.O",
                  "obj d.o",
              }),
              r.calls);
}

// Directive names are case-sensitive, and blanks around "=" break an attribute. 0xFFFFFFFF is the
// largest number accepted, but START=0 END=0xFFFFFFFF is still refused: that region would hold
// 0x100000000 bytes, a size beyond 32 bits.
TEST(ParserTest, CommandFileErrors)
{
    TempDir dir;
    struct Case {
        std::string text;
        std::string message; // "@" stands for "<file>:<line>'"
        // Line the error is reported at, counted from 1 with blank lines included; unused where
        // the message has no "@".
        int line;
    } cases[] = {
        {"codepage NAME=p START=0 END=1\n", "Unrecognized input in '@: codepage", 1},
        {"\nFOO\n", "Unrecognized input in '@: FOO", 2},
        {"CODEPAGE NAME=page START=0x100 END=0xFF\n",
         "region 'page' starting location > ending location", 1},
        {"DATABANK NAME=all START=0 END=0xFFFFFFFF\n",
         "region 'all' is larger than the address space", 1},
        {"DATABANK NAME=gpr0 START=0x80 END=0xFF PROTECTED PROTECTED\n",
         "Invalid attributes for DATABANK in '@", 1},
        {"CODEPAGE NAME = page START=0 END=1\n", "Invalid attributes for CODEPAGE in '@", 1},
        {"CODEPAGE NAME= START=0 END=1\n", "Invalid attributes for CODEPAGE in '@", 1},
        {"CODEPAGE NAME=a NAME=b START=0 END=1\n", "Invalid attributes for CODEPAGE in '@", 1},
        {"CODEPAGE NAME=a START=0\n", "Invalid attributes for CODEPAGE in '@", 1},
        {"CODEPAGE NAME=a START=0 END=1 HEAP MINSIZE=1\n",
         "Invalid attributes for CODEPAGE in '@", 1},
        {"DATABANK NAME=a START=0 END=1 FILL=0x1\n", "Invalid attributes for DATABANK in '@", 1},
        {"SHAREBANK NAME=a START=0x1G END=0x10\n", "Invalid attributes for SHAREBANK in '@", 1},
        {"ACCESSBANK NAME=a START=0 END=8k\n", "Invalid attributes for ACCESSBANK in '@", 1},
        {"CODEPAGE NAME=a START=1x10 END=0x20\n", "Invalid attributes for CODEPAGE in '@", 1},
        {"CODEPAGE NAME=a START=0x END=0x20\n", "Invalid attributes for CODEPAGE in '@", 1},
        {"CODEPAGE NAME=a START=0 END=0x100000000\n", "Invalid attributes for CODEPAGE in '@", 1},
        {"CODEPAGE NAME=a START=0 END=4294967296\n", "Invalid attributes for CODEPAGE in '@", 1},
        {"SECTION NAME=.code\n", "Invalid attributes for SECTION in '@", 1},
        {"SECTION NAME=.code ROM=p PROTECTED\n", "Invalid attributes for SECTION in '@", 1},
        {"STACK RAM=gpr0\n", "Invalid attributes for STACK in '@", 1},
        {"STACK SIZE=-1\n", "Invalid attributes for STACK in '@", 1},
        {"HEAP\n", "Invalid attributes for HEAP in '@", 1},
        {"HEAP MINSIZE=1 MINSIZE=2\n", "Invalid attributes for HEAP in '@", 1},
        {"LIBPATH\n", "Illegal <libpath> for LIBPATH in '@", 1},
        {"LIBPATH a;;b\n", "Illegal <libpath> for LIBPATH in '@", 1},
        {"LIBPATH \"open\n", "Illegal <libpath> for LIBPATH in '@", 1},
        {"LKRPATH ;\n", "Illegal <lkrpath> for LKRPATH in '@", 1},
        {"FILES\n", "Illegal <filename> for FILES in '@", 1},
        {"FILES a.o b.lib readme.txt\n", "Illegal <filename> for FILES in '@", 1},
        {"INCLUDE\n", "Illegal <filename> for INCLUDE in '@", 1},
        {"INCLUDE x.txt\n", "Illegal <filename> for INCLUDE in '@", 1},
        {"CODEPAGE NAME=p START=0 END=1\n" + std::string(1024, ' ') + "\nFOO\n",
         "Line too long in '@", 2},
    };
    for (const Case &c : cases) {
        // The same file is rewritten each round. That does not count as a second inclusion,
        // because each run has a new Parser in its own process.
        std::string f = dir.write("e.lkr", c.text);
        std::string message = c.message;
        size_t at = message.find('@');
        if (at != std::string::npos)
            message.replace(at, 1, f + ":" + std::to_string(c.line) + "'");
        ParseRun r = parseArgs({f});
        EXPECT_EQ(1, r.status) << c.text;
        EXPECT_EQ(errorOut(message), r.out) << c.text;
    }

    // A line of exactly the limit is read; the directives before a failing
    // line have already reached the client.
    std::string f = dir.write("ok.lkr", "FILES a.o\n" + std::string(1023, ' ') + "\r\nFILES b.o x\n");
    ParseRun r = parseArgs({f});
    EXPECT_EQ(errorOut("Illegal <filename> for FILES in '" + f + ":3'"), r.out);
    // b.o stands before the refused x on the same line and is delivered too, so names are handed
    // over one by one, not after the whole line was checked.
    EXPECT_EQ((std::vector<std::string>{"obj a.o", "obj b.o"}), r.calls);
}

TEST(ParserTest, CommandFileSearchAndInclusion)
{
    TempDir dir;
    // LKRPATH must precede INCLUDE, since a directory serves only the searches that come after it.
    // The included file is handled in full at its INCLUDE line, so inc.o is logged before top.o.
    dir.write("top.lkr", "LKRPATH sub\nINCLUDE inc.lkr\nFILES top.o\n");
    std::string sub = dir.path() + "/sub";
    ASSERT_EQ(0, mkdir(sub.c_str(), 0755));
    dir.write("sub/inc.lkr", "FILES inc.o\n");
    dir.write("sub/self.lkr", "INCLUDE self.lkr\n");
    dir.write("sub/later.lkr", "FILES later.o\n");
    dir.write("twice.lkr", "INCLUDE top.lkr\n");

    // Found as ./top.lkr; INCLUDE searches "." and then the LKRPATH dirs.
    ParseRun r = parseArgs({"top.lkr"}, dir.path());
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ((std::vector<std::string>{"obj inc.o", "obj top.o"}), r.calls);

    // A command file is not searched in a /k directory given after it.
    r = parseArgs({"later.lkr", "/k", "sub"}, dir.path());
    EXPECT_EQ(errorOut("Could not find linker command file 'later.lkr'."), r.out);
    r = parseArgs({"/k", "sub", "later.lkr"}, dir.path());
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ((std::vector<std::string>{"obj later.o"}), r.calls);

    // self.lkr includes itself. The second search finds the same "sub/self.lkr", and the inclusion
    // check stops what would otherwise recurse without end.
    r = parseArgs({"/k", "sub", "self.lkr"}, dir.path());
    EXPECT_EQ(errorOut("Multliple inclusion of linker command file 'sub/self.lkr' "), r.out);
    // The check covers the whole run, not just nested files: top.lkr had been read to its end
    // before twice.lkr asked for it again.
    r = parseArgs({"top.lkr", "twice.lkr"}, dir.path());
    EXPECT_EQ(errorOut("Multliple inclusion of linker command file './top.lkr' "), r.out);
    // The same file under another name is read again.
    dir.write("once.lkr", "FILES once.o\n");
    r = parseArgs({"once.lkr", dir.path() + "/once.lkr"}, dir.path());
    EXPECT_EQ((std::vector<std::string>{"obj once.o", "obj once.o"}), r.calls);

    // A directory of that name is found but cannot be read.
    ASSERT_EQ(0, mkdir((dir.path() + "/d.lkr").c_str(), 0755));
    r = parseArgs({"d.lkr"}, dir.path());
    EXPECT_EQ(errorOut("Could not open './d.lkr'"), r.out);

    // An absolute INCLUDE is used as it is.
    dir.write("abs.lkr", "INCLUDE " + dir.path() + "/sub/inc.lkr\n");
    // Started from "/", so a search relative to the working directory could not lead to the file.
    r = parseArgs({dir.path() + "/abs.lkr"}, "/");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ((std::vector<std::string>{"obj inc.o"}), r.calls);
}
