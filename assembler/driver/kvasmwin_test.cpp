// Runs of the kvasmwin program on small sources: exit statuses, output file
// names and the frame of the listing, error and COD files.
#include "AsmRun_test.h"

namespace kvasmwin_tests {

namespace {

const std::string kProc = "/p9R6416";

uint16_t le16(const std::string &s, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8));
}

std::string codText(const std::string &cod, size_t at)
{
    return cod.substr(at + 1, static_cast<uint8_t>(cod[at]));
}

TEST_F(AsmRunTest, EndOnlySourceWritesListingErrorAndCodFiles)
{
    write("t.asm", "  END\n");
    ChildResult r = run({"t.asm", kProc});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read("t.ERR"), "");
    auto lst = listing("t.LST");
    ASSERT_GT(lst.size(), 6u);
    EXPECT_EQ(lst[0].substr(0, 10), "KVASM  5.1");
    EXPECT_EQ(lst[0].substr(12, 32), std::string(27, ' ') + "T.ASM");
    EXPECT_NE(lst[0].find("         PAGE  1"), std::string::npos);
    EXPECT_EQ(lst[3], "LOC  OBJECT CODE     LINE SOURCE TEXT");
    EXPECT_EQ(lst[4], "  VALUE");
    EXPECT_EQ(lst[6], std::string(22, ' ') + "00001   END");
    EXPECT_TRUE(contains(lst, "Errors   :     0"));
    EXPECT_TRUE(contains(lst, "Warnings :     0 reported,     0 suppressed"));
    EXPECT_TRUE(contains(lst, "Messages :     0 reported,     0 suppressed"));
    EXPECT_TRUE(contains(lst, "__9R6416                          00000001"));
    EXPECT_EQ(read("t.LST").back(), '\f');

    std::string cod = read("t.COD");
    ASSERT_GE(cod.size(), 512u);
    EXPECT_EQ(cod.size() % 512, 0u);
    EXPECT_EQ(codText(cod, 256), dir + "/t.asm");
    EXPECT_EQ(codText(cod, 350), "KVASM");
    EXPECT_EQ(codText(cod, 330), " 5.1");
    EXPECT_EQ(codText(cod, 453), "9R6416");
    EXPECT_EQ(static_cast<uint8_t>(cod[438]), 4);   // address size
    uint16_t names = le16(cod, 430), lines = le16(cod, 434), syms = le16(cod, 426);
    ASSERT_NE(names, 0);
    ASSERT_NE(lines, 0);
    ASSERT_NE(syms, 0);
    ASSERT_LE((names + 1u) * 512u, cod.size());
    EXPECT_EQ(codText(cod, names * 512u), upper(dir + "/t.asm"));
    // Both symbol tables hold the processor symbol (kind 139, value 1): the
    // short one in 16-byte records, the long one with a big-endian value.
    size_t shortRec = syms * 512u, longRec = le16(cod, 462) * 512u;
    ASSERT_NE(longRec, 0u);
    EXPECT_EQ(codText(cod, shortRec), "__9R6416");
    EXPECT_EQ(static_cast<uint8_t>(cod[shortRec + 13]), 139);
    EXPECT_EQ(le16(cod, shortRec + 14), 1);
    EXPECT_EQ(codText(cod, longRec), "__9R6416");
    EXPECT_EQ(cod.substr(longRec + 9, 6), std::string("\x8B\0\0\0\0\x01", 6));
    // The first line record is the page header's (flags 0xFF), then the
    // source line (0x90: first line of a source line, no code).
    EXPECT_EQ(static_cast<uint8_t>(cod[lines * 512u + 1]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(cod[lines * 512u + 7]), 0x90);
    EXPECT_EQ(le16(cod, lines * 512u + 8), 1);
}

TEST_F(AsmRunTest, MissingEndIsError129AndFails)
{
    write("t.asm", "; no end\n");
    ChildResult r = run({"t.asm", kProc});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read("t.ERR"), "Error[129]   " + upper(dir + "/t.asm") + " 1 : Expected (END)\n");
    EXPECT_TRUE(contains(listing("t.LST"), "Error[129]  : Expected (END)"));
    EXPECT_TRUE(contains(listing("t.LST"), "Errors   :     1"));
}

TEST_F(AsmRunTest, NoProcessorIsError131)
{
    write("t.asm", "  END\n");
    ChildResult r = run({"t.asm"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(read("t.ERR").find(" : Processor type is undefined"), std::string::npos);
}

TEST_F(AsmRunTest, SourceWithOutputExtensionIsRefusedAndNothingIsWritten)
{
    write("t.lst", "  END\n");
    ChildResult r = run({"t.lst", kProc});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Illegal source file name \"t.lst\".\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"t.lst", "tmp"}));
    EXPECT_EQ(read("t.lst"), "  END\n");
}

TEST_F(AsmRunTest, ParameterErrorsShowTheTokenAndFail)
{
    write("t.asm", "  END\n");
    const char *const bad[] = {"/e?", "/e=", "/r=hex", "/t0", "/t-1", "/w3", "/dNAME=", "/d1abc", "/",
                               "/z", "/c+x", "/a=inhx99", "/pNOPART"};
    for (const char *opt : bad) {
        ChildResult r = run({"t.asm", kProc, opt});
        EXPECT_EQ(r.status, 1) << opt;
        EXPECT_EQ(r.out, std::string("Error in parameter \"") + opt + "\".\n") << opt;
    }
}

TEST_F(AsmRunTest, GoodOptionsAreAccepted)
{
    write("t.asm", "  END\n");
    const char *const good[] = {"/rhex", "/rHexadecimal", "/rd", "/t=4", "/w2", "/c-", "/m", "/ainhx8m",
                                "/a=INHX32", "/pTavo9r6416", "/dNAME", "/dNAME=1", "ENV:ignored", "/y"};
    for (const char *opt : good) {
        ChildResult r = run({"t.asm", kProc, opt});
        EXPECT_EQ(r.status, 0) << opt << ": " << r.out;
    }
}

TEST_F(AsmRunTest, OutputSwitchesAndNames)
{
    write("t.asm", "  END\n");
    ChildResult r = run({"t.asm", kProc, "/e-", "/l-", "/q"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(entries(), (std::vector<std::string>{"t.COD", "t.HEX", "t.asm", "tmp"}));

    r = run({"t.asm", kProc, "/eout.err", "/l=out.lst", "/x"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(exists("out.err"));
    EXPECT_TRUE(exists("out.lst"));
    EXPECT_TRUE(exists("t.XRF"));
    EXPECT_FALSE(exists("t.ERR"));
}

TEST_F(AsmRunTest, SixthDefineStopsWithoutDialog)
{
    write("t.asm", "  END\n");
    ChildResult r = run({"t.asm", kProc, "/dA", "/dB", "/dC", "/dD", "/dE", "/dF"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
}

TEST_F(AsmRunTest, CommandLineDialogs)
{
    write("t.asm", "  END\n");
    struct Case {
        std::vector<std::string> args;
        std::string out;
        int status;
    } cases[] = {
        {{}, "Parameter Error.  No source file specified.\n", 1},
        {{"missing.asm"}, "Couldn't open source file \"" + dir + "/missing.asm\".\n", 1},
        {{"t.asm", "/p9R123", "/y"}, "Error: extended mode not available for this device\n", 1},
        {{"t.asm", kProc, "/o"}, "", 0},   // an object file, no COD file
        {{"t.asm", kProc, "/y-", "/y"}, "Warning: extended mode is in effect -- previous setting overriden\n", 0},
        {{"t.asm", kProc, "/y", "/y-"}, "Warning: extended mode is not in effect -- previous setting overriden\n", 0},
    };
    for (const Case &c : cases) {
        ChildResult r = run(c.args);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.status, c.status) << c.out;
    }
    // The refused runs leave no COD file behind.
    EXPECT_FALSE(exists("missing.COD"));
}

// The base name runs to the last full stop, so sources that share a first
// part keep apart outputs.
TEST_F(AsmRunTest, BaseNameRunsToTheLastFullStop)
{
    write("a.v2.asm", "V2 EQU 2\n  END\n");
    write("a.v3.asm", "V3 EQU 3\n  END\n");
    EXPECT_EQ(run({"a.v2.asm", kProc}).status, 0);
    EXPECT_EQ(run({"a.v3.asm", kProc}).status, 0);
    for (const char *f : {"a.v2.ERR", "a.v2.LST", "a.v2.COD", "a.v3.ERR", "a.v3.LST", "a.v3.COD"})
        EXPECT_TRUE(exists(f)) << f;
    EXPECT_TRUE(contains(listing("a.v2.LST"), "V2                                00000002"));
    EXPECT_TRUE(contains(listing("a.v3.LST"), "V3                                00000003"));
}

// "/" separates directories, and an existing file whose name begins with
// "/" is the source, not an option.
TEST_F(AsmRunTest, SlashPathsNameTheSource)
{
    mkdir((dir + "/sub").c_str(), 0755);
    write("sub/x.asm", "  END\n");
    ChildResult r = run({dir + "/sub/x.asm", kProc});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(entries("sub"), (std::vector<std::string>{"x.COD", "x.ERR", "x.HEX", "x.LST", "x.asm"}));

    r = run({"sub/x.asm", kProc, "/l-"});
    EXPECT_EQ(r.status, 0) << r.out;
    // Without an extension the source is read with ".ASM" (or, where only
    // that exists, ".asm") added.
    write("y.ASM", "  END\n");
    EXPECT_EQ(run({"y", kProc}).status, 0);
    EXPECT_TRUE(exists("y.LST"));
    EXPECT_EQ(run({"sub/x", kProc}).status, 0);
}

TEST_F(AsmRunTest, QuotedSourcePathWithBlanks)
{
    write("my src.asm", "  END\n");
    ChildResult r = run({"\"my src.asm\"", kProc});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(exists("my src.LST"));
}

// A run leaves nothing in TMPDIR (the COD file's tables are kept in memory
// until it is written), a failed or refused run included; a planted file of
// a fixed name in the current directory is never touched.
TEST_F(AsmRunTest, ScratchFilesLeaveNothingBehind)
{
    write("t.asm", "  END\n");
    write("victim", "keep");
    ASSERT_EQ(symlink((dir + "/victim").c_str(), (dir + "/__file.lst").c_str()), 0);
    EXPECT_EQ(run({"t.asm", kProc}).status, 0);
    EXPECT_EQ(run({"t.asm"}).status, 1);
    EXPECT_EQ(run({"nothere.asm"}).status, 1);
    EXPECT_EQ(entries("tmp"), std::vector<std::string>{});
    EXPECT_EQ(read("victim"), "keep");
    // The failed second run took the first run's hex and COD files with it.
    EXPECT_EQ(entries(), (std::vector<std::string>{"__file.lst", "t.ERR", "t.LST", "t.asm", "tmp", "victim"}));
}

// A failing run leaves no hex file, none of an earlier run either: with
// errors, when one of the INHX8S pair cannot be written, when aborted.
TEST_F(AsmRunTest, FailingRunLeavesNoHexFile)
{
    write("t.asm", "  NOP\n  END\n");
    write("e.asm", "  NOP\n  MOVLW nowhere\n  END\n");
    struct Case {
        const char *source;
        std::vector<std::string> args;
        std::vector<std::string> planted;
        int status;
    } cases[] = {
        {"e.asm", {}, {"e.HEX"}, 1},
        {"e.asm", {"/aINHX8S"}, {"e.HXL", "e.HXH"}, 1},
        // The .HXH name is taken by a directory: the .HXL file goes too.
        {"t.asm", {"/aINHX8S"}, {"t.HXL"}, 1},
    };
    mkdir((dir + "/t.HXH").c_str(), 0755);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source + std::string(" ") + (c.args.empty() ? "" : c.args[0]));
        for (const std::string &f : c.planted)
            write(f, "earlier");
        std::vector<std::string> args{c.source, kProc};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(run(args).status, c.status);
        for (const std::string &f : c.planted)
            EXPECT_FALSE(exists(f)) << f;
    }
}

// A directory named as any output is refused by name and stays as it was
// (a plain remove deletes an empty directory); so does a pipe, which would
// also hold the open until something reads it.
TEST_F(AsmRunTest, DirectoryNamedAsAnOutputStays)
{
    write("t.asm", "  NOP\n  END\n");
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0644), 0);
    struct Case {
        std::vector<std::string> args;
        const char *name, *shown;
    } cases[] = {
        {{"/oout"}, "out", "object file \"out\": it is a directory."},
        {{"/oout.o", "/lout"}, "out", "list file \"out\": it is a directory."},
        {{"/eout"}, "out", "error file \"out\": it is a directory."},
        {{"/xout"}, "out", "cross reference file \"out\": it is a directory."},
        {{}, "t.HEX", "hex file"},
        {{}, "t.COD", "code file"},
        {{"/lpipe"}, "pipe", "list file \"pipe\": it is not a regular file."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) != "pipe") {
            unlink((dir + "/" + c.name).c_str());  // a file of an earlier case
            ASSERT_EQ(mkdir((dir + "/" + c.name).c_str(), 0755), 0);
        }
        std::vector<std::string> args{"t.asm", kProc};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ChildResult r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("Couldn't open " + std::string(c.shown)), std::string::npos) << r.out;
        struct stat st;
        ASSERT_EQ(stat((dir + "/" + c.name).c_str(), &st), 0);
        EXPECT_EQ(S_ISDIR(st.st_mode), std::string(c.name) != "pipe");
        if (S_ISDIR(st.st_mode)) {
            EXPECT_EQ(rmdir((dir + "/" + c.name).c_str()), 0);
        }
    }
}

// A failing run of absolute mode leaves neither a hex file nor a COD file
// (the COD of an earlier run, or this run's written before the hex file
// failed, used to stay and look current); its listing and error file are
// this run's account of the failure and stay.
TEST_F(AsmRunTest, FailedAbsoluteRunLeavesNoCodFile)
{
    write("t.asm", "  NOP\n  END\n");
    ASSERT_EQ(run({"t.asm", kProc}).status, 0);
    ASSERT_TRUE(exists("t.COD") && exists("t.HEX"));
    write("t.asm", "  GOTO nowhere\n  END\n");
    ChildResult r = run({"t.asm", kProc});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(exists("t.COD"));
    EXPECT_FALSE(exists("t.HEX"));
    EXPECT_TRUE(contains(listing("t.LST"), "Errors   :     1"));
    EXPECT_NE(read("t.ERR").find("Symbol not previously defined (nowhere)"), std::string::npos);

    write("t.asm", "  NOP\n  END\n");
    ASSERT_EQ(mkdir((dir + "/t.HEX").c_str(), 0755), 0);
    r = run({"t.asm", kProc});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(exists("t.COD"));
    EXPECT_TRUE(exists("t.LST"));
    EXPECT_EQ(rmdir((dir + "/t.HEX").c_str()), 0);
}

// The object of an assembly with errors is not written: the run removes an
// earlier one, and the sections the errors left (here two named .config)
// were once handed to the writer, which refused them with a message of its
// own.
TEST_F(AsmRunTest, FailedObjectRunWritesNoObject)
{
    write("t.asm", "c CODE\n  NOP\n  END\n");
    ASSERT_EQ(run({"t.asm", "/p9L025", "/o"}).status, 0);
    ASSERT_TRUE(exists("t.O"));
    write("t.asm", "  __CONFIG 0x300000, 0xFF\n  ORG 0\n  NOP\n  __CONFIG 0x300002, 0x11\n  END\n");
    ChildResult r = run({"t.asm", "/p9L025", "/o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Each object file section must be contiguous (section .config)"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Coff file"), std::string::npos) << r.out;
    EXPECT_FALSE(exists("t.O"));
    EXPECT_FALSE(exists("t.COD"));
}

// Paths are never cut: a source path of far more than 255 characters is
// opened and assembled; only the COD file's name fields shorten it.
TEST_F(AsmRunTest, LongPathsAreNotCut)
{
    std::string sub;
    for (int i = 0; i < 6; ++i) {
        sub += (i ? "/" : "") + std::string(50, static_cast<char>('a' + i));
        mkdir((dir + "/" + sub).c_str(), 0755);
    }
    write(sub + "/x.asm", "  END\n");
    std::string path = dir + "/" + sub + "/x.asm";
    ASSERT_GT(path.size(), 300u);
    ChildResult r = run({path, kProc});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(exists(sub + "/x.LST"));
    std::string cod = read(sub + "/x.COD");
    ASSERT_GE(cod.size(), 512u);
    EXPECT_EQ(codText(cod, 256), "x.asm");
}

// A failed write is a run-time error: the run fails and the file that could
// not be written completely is removed.
TEST_F(AsmRunTest, FailedWriteFailsTheRunAndRemovesTheFile)
{
    std::string source;
    for (int i = 0; i < 200; ++i)
        source += "L" + std::to_string(i) + " EQU " + std::to_string(i) + " ; a line that fills the listing\n";
    write("t.asm", source + "  END\n");
    ChildResult r = run({"t.asm", kProc}, 4096);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "I/O Error: Disk write error.\n");
    EXPECT_FALSE(exists("t.LST"));
    EXPECT_FALSE(exists("t.COD"));
    EXPECT_TRUE(exists("t.ERR"));
    EXPECT_EQ(entries("tmp"), std::vector<std::string>{});
}

TEST_F(AsmRunTest, IncludeFirstAssemblesAFileAheadOfTheSource)
{
    write("first.inc", "FIRST EQU 7\n");
    write("t.asm", "SECOND EQU FIRST + 1\n  END\n");
    ChildResult r = run({"t.asm", kProc, "/ifirst.inc"});
    EXPECT_EQ(r.status, 0) << r.out;
    auto lst = listing("t.LST");
    EXPECT_TRUE(contains(lst, "FIRST                             00000007"));
    EXPECT_TRUE(contains(lst, "SECOND                            00000008"));
    EXPECT_EQ(run({"t.asm", kProc, "/i+"}).status, 1);   // FIRST undefined
}

TEST_F(AsmRunTest, CommandLineDefinesAreListedAndSubstituted)
{
    write("t.asm", "X EQU COUNT * 2\n  END\n");
    ChildResult r = run({"t.asm", kProc, "/dCOUNT=21"});
    EXPECT_EQ(r.status, 0) << r.out;
    auto lst = listing("t.LST");
    EXPECT_TRUE(contains(lst, "COUNT                             21"));
    EXPECT_TRUE(contains(lst, "X                                 00000042"));   // 21 read in hexadecimal
    // With /c- first the whole option is upper-cased.
    write("u.asm", "X EQU LOWER\n  END\n");
    EXPECT_EQ(run({"u.asm", kProc, "/c-", "/dlower=3"}).status, 0);
    EXPECT_EQ(run({"u.asm", kProc, "/dlower=3"}).status, 1);
    // A #define whose value names another is expanded again; a line that
    // grows past 200 characters is error 148.
    write("v.asm", "X EQU OUTER\nY EQU LONG + LONG\n  END\n");
    r = run({"v.asm", kProc, "/dOUTER=INNER+1", "/dINNER=4", "/dLONG=" + std::string(120, '0') + "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(listing("v.LST"), "X                                 00000005"));
    EXPECT_NE(read("v.ERR").find(" 2 : Expanded source line exceeded 200 characters."), std::string::npos);
}

}  // namespace

} // namespace kvasmwin_tests
