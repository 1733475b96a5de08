// Runs the kvlib program on object files made through the object library
// and checks its output, exit status and files byte for byte.
#include "CoffFixture_test.h"
#include "ProgramRun_test.h"
#include "UtMisc.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

std::string banner()
{
    return std::string(Version::librarian()) + "\n" + Version::notice() + "\n\n";
}

const std::string HELP =
    "Syntax:   kvlib [/q] /{ctdrxh} LIBRARY [MEMBER...]  \n"
    "  /q      : quiet mode                       \n"
    "  /c      : create library LIBRARY           \n"
    "  /t      : list library LIBRARY             \n"
    "  /d      : delete MEMBER from LIBRARY       \n"
    "  /r      : add or replace MEMBER in LIBRARY \n"
    "  /x      : extract MEMBER from LIBRARY      \n"
    "  /h, /?  : show this help screen            \n"
    "\n";

std::string summary(int errors) { return "Errors    : " + std::to_string(errors) + "\n\n"; }

// Banner, the given messages and the summary with their count.
std::string output(const std::vector<std::string> &errors, const std::string &text = "")
{
    std::string s = banner() + text;
    for (const std::string &e : errors)
        s += "Error - " + e + "\n";
    return s + summary(static_cast<int>(errors.size()));
}

std::string notMember(const std::string &name, const std::string &lib = "x.lib")
{
    return "'" + name + "' is not a member of library '" + lib + "'.";
}

Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string &s) { return Bytes(s.begin(), s.end()); }

// Text field of a member header: `value`, then zero bytes up to `width`.
Bytes field(const std::string &value, size_t width)
{
    Bytes b = text(value);
    b.resize(width, 0);
    return b;
}

struct Member {
    std::string name;  // as stored in the header
    Bytes image;
    uint32_t stamp;
};

// A library file as kvlib must write it.
Bytes library(const std::vector<Member> &members)
{
    Bytes b = text("!<arch>\n");
    for (const Member &m : members) {
        std::string name = m.name + "/";
        name.resize(256, ' ');
        b = b + text(name) + field(std::to_string(m.stamp) + "l", 12) +
            field(std::to_string(m.image.size()) + "l", 10) + text("`\n") + m.image;
    }
    return b;
}

class KvlibTest : public ProgramTest {
protected:
    ChildResult run(const std::vector<std::string> &args) { return runIn("", "kvlib", args); }

    // Writes an object file that defines `ext` and returns its image.
    Bytes object(const std::string &name, const std::string &ext, uint32_t stamp = 1000000000)
    {
        Coff c = sampleModule(path(name), ext);
        c.preWrite();
        c.cFileHdr.f_timdat = stamp;
        EXPECT_TRUE(c.write());
        return readFile(path(name));
    }

    // An object the tools read, whose first section's size was zeroed while
    // its raw data stayed in the file: the next section's data does not
    // lie where a member written as it stands would have it.
    void zeroedObject(const std::string &name)
    {
        Bytes b = object(name, "_fz");
        putLE32(&b[38 + 16], 0);
        writeFile(path(name), b);
    }

    // a.o defines _fa, b.o defines _fb; x.lib holds both.
    void makeLibrary()
    {
        a = object("a.o", "_fa");
        b = object("b.o", "_fb", 1100000000);
        ChildResult r = run({"-c", "x.lib", "a.o", "b.o"});
        ASSERT_EQ(r.status, 0) << r.out;
        ASSERT_EQ(readFile(path("x.lib")), library({{"a.o", a, 1000000000}, {"b.o", b, 1100000000}}));
    }

    Bytes a, b;
};

TEST_F(KvlibTest, CommandLineErrors)
{
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const std::string noLibrary = output({"library filename is required"});
    const std::string badObject = output({"invalid object filename"});
    const Case cases[] = {
        {{}, banner() + HELP},
        {{"/q"}, ""},
        {{"-q", "-Q"}, ""},
        {{"-h"}, banner() + HELP},
        {{"/H"}, banner() + HELP},
        {{"/?"}, banner() + HELP},
        {{"/q", "/h"}, HELP},
        {{"-?"}, banner() + HELP},
        {{"/cq", "x.lib"}, banner() + HELP},
        {{"-k", "x.lib"}, banner() + HELP},
        {{"x.lib", "/c", "a.o"}, banner() + HELP},
        {{""}, banner() + HELP},
        {{"/c"}, noLibrary},
        {{"-C", ""}, noLibrary},
        {{"/c", ".lib"}, noLibrary},
        {{"/c", "dir/.lib"}, noLibrary},
        {{"/c", "x.o"}, noLibrary},
        {{"/c", "/q"}, ""},
        {{"/c", "x.lib", "/h"}, badObject},
        {{"/c", "x.lib", "/q"}, ""},
        {{"/c", "x.lib", ".o"}, badObject},
        {{"/c", "x.lib", "a.o", ""}, badObject},
        {{"/c", "x.lib", "a.c"}, badObject},
    };
    for (const Case &c : cases) {
        std::string shown;
        for (const std::string &a : c.args)
            shown += "[" + a + "] ";
        ChildResult r = run(c.args);
        EXPECT_EQ(r.status, 1) << shown;
        EXPECT_EQ(r.out, c.out) << shown;
    }
    EXPECT_FALSE(exists("x.lib"));
}

TEST_F(KvlibTest, CreateAndList)
{
    makeLibrary();
    std::string list =
        "Member: 'a.o'                      Size: " + std::to_string(a.size()) +
        "    Date: Sun Sep  9 01:46:40 2001 \n"
        "Member: 'b.o'                      Size: " + std::to_string(b.size()) +
        "    Date: Tue Nov  9 11:33:20 2004 \n";
    ChildResult r = run({"-t", "x.lib"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner() + list + summary(0));

    // Member names of a listing are ignored; quiet prints nothing.
    r = run({"/T", "x.lib", "zz.o"});
    EXPECT_EQ(r.out, banner() + list + summary(0));
    r = run({"/q", "-t", "x.lib"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");

    // Upper-case options and names, quiet given in upper case.
    r = run({"/Q", "/C", "Y.LIB", "A.O"});
    EXPECT_EQ(r.status, 1);  // A.O does not exist: names keep their case
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(exists("Y.LIB"));
    object("A.O", "_fa");
    r = run({"/Q", "/C", "Y.LIB", "A.O"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(path("Y.LIB")), library({{"A.O", a, 1000000000}}));

    // No members: only the magic; listing it prints no member line.
    r = run({"-c", "e.lib"});
    EXPECT_EQ(r.out, output({}));
    EXPECT_EQ(readFile(path("e.lib")), text("!<arch>\n"));
    r = run({"-t", "e.lib"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, output({}));
}

TEST_F(KvlibTest, CreateKeepsOnlyFileNames)
{
    ASSERT_EQ(mkdir(path("sub").c_str(), 0777), 0);
    Bytes s = object("sub/s.o", "_fs");
    // Either separator stands between directory and file name.
    ChildResult r = run({"-c", "sub\\z.lib", "sub\\s.o"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readFile(path("sub/z.lib")), library({{"s.o", s, 1000000000}}));
    r = run({"-t", "sub\\z.lib"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, output({}, "Member: 's.o'                      Size: " +
                                    std::to_string(s.size()) +
                                    "    Date: Sun Sep  9 01:46:40 2001 \n"));
    r = run({"-d", "sub/z.lib", "s.o"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile(path("sub/z.lib")), text("!<arch>\n"));
}

TEST_F(KvlibTest, CreateFailuresLeaveTheLibrary)
{
    makeLibrary();
    const Bytes before = readFile(path("x.lib"));
    object("a2.o", "_fa");
    writeFile(path("bad.o"), text("not an object"));
    zeroedObject("zeroed.o");
    struct Case {
        std::vector<std::string> args;
        std::string firstError;
    };
    const Case cases[] = {
        {{"-c", "x.lib", "a.o", "missing.o"}, "Could not open Coff file 'missing.o' for reading."},
        {{"-c", "x.lib", "a.o", "a2.o"}, "Symbol '_fa' has multiple external definitions."},
        {{"-c", "x.lib", "a.o", "a.o"}, "Symbol '_fa' has multiple external definitions."},
        {{"-c", "x.lib", "bad.o"}, ""},
        // Its member would not read back (the library used to be written,
        // status 0, and could not be read).
        {{"-c", "x.lib", "a.o", "zeroed.o"},
         "Coff file 'zeroed.o' cannot be written as it stands: its headers place the raw data "
         "of section '.idata' elsewhere than its image has it."},
    };
    for (const Case &c : cases) {
        ChildResult r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.args.back();
        EXPECT_NE(r.out.find("Error - " + c.firstError), std::string::npos) << r.out;
        EXPECT_EQ(readFile(path("x.lib")), before) << c.args.back();
    }
}

TEST_F(KvlibTest, Delete)
{
    makeLibrary();
    const Bytes before = readFile(path("x.lib"));

    // Every missing name is reported and nothing is deleted.
    ChildResult r = run({"-d", "x.lib", "c.o", "a.o", "A.O"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, output({notMember("c.o"), notMember("A.O")}));
    EXPECT_EQ(readFile(path("x.lib")), before);

    // No names: the same library again.
    r = run({"-d", "x.lib"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile(path("x.lib")), before);

    r = run({"-d", "x.lib", "a.o"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, output({}));
    EXPECT_EQ(readFile(path("x.lib")), library({{"b.o", b, 1100000000}}));

    r = run({"-d", "x.lib", "a.o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, output({notMember("a.o")}));
}

TEST_F(KvlibTest, DeleteRemovesTheFirstOfEqualNames)
{
    a = object("a.o", "_fa");
    Bytes a2 = object("a2.o", "_fa2", 1200000000);
    Bytes plain = readFile(path("a2.o"));
    writeFile(path("x.lib"), library({{"a.o", a, 1000000000}, {"a.o", a2, 1200000000}}));
    ChildResult r = run({"-d", "x.lib", "a.o"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readFile(path("x.lib")), library({{"a.o", plain, 1200000000}}));
}

TEST_F(KvlibTest, Replace)
{
    makeLibrary();
    // A new a.o keeps its place; c.o goes to the end.
    Bytes a2 = object("a.o", "_fa", 1200000000);
    Bytes c = object("c.o", "_fc");
    ChildResult r = run({"-r", "x.lib", "a.o", "c.o"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, output({}));
    const Bytes expected =
        library({{"a.o", a2, 1200000000}, {"b.o", b, 1100000000}, {"c.o", c, 1000000000}});
    EXPECT_EQ(readFile(path("x.lib")), expected);

    // The member is known by its file name, so an object file named with its
    // directory replaces the member of that file name.
    ASSERT_EQ(mkdir(path("sub").c_str(), 0777), 0);
    Bytes b2 = object("sub/b.o", "_fb", 1300000000);
    r = run({"-r", "x.lib", "sub/b.o"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readFile(path("x.lib")),
              library({{"a.o", a2, 1200000000}, {"b.o", b2, 1300000000}, {"c.o", c, 1000000000}}));

    // No names rewrites the same library.
    const Bytes now = readFile(path("x.lib"));
    r = run({"-r", "x.lib"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile(path("x.lib")), now);
}

TEST_F(KvlibTest, ReplaceFailures)
{
    makeLibrary();
    const Bytes before = readFile(path("x.lib"));
    object("d.o", "_fb");  // defines what b.o defines
    object("c.o", "_fc");
    zeroedObject("zeroed.o");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {{"-r", "x.lib", "c.o", "missing.o"}, {"Could not open Coff file 'missing.o' for reading."}},
        {{"-r", "x.lib", "c.o", "d.o"}, {"Symbol '_fb' has multiple external definitions."}},
        {{"-r", "y.lib", "c.o"}, {"Could not open library file 'y.lib' for reading."}},
        {{"-r", "x.lib", "zeroed.o"},
         {"Coff file 'zeroed.o' cannot be written as it stands: its headers place the raw data "
          "of section '.idata' elsewhere than its image has it."}},
    };
    for (const Case &c : cases) {
        ChildResult r = run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, output(c.errors));
        EXPECT_EQ(readFile(path("x.lib")), before);
    }
    EXPECT_FALSE(exists("y.lib"));
}

TEST_F(KvlibTest, Extract)
{
    makeLibrary();
    ASSERT_EQ(unlink(path("a.o").c_str()), 0);
    ASSERT_EQ(unlink(path("b.o").c_str()), 0);

    // Any missing name: nothing is written.
    ChildResult r = run({"-x", "x.lib", "a.o", "c.o", "d.o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, output({notMember("c.o"), notMember("d.o")}));
    EXPECT_FALSE(exists("a.o"));

    r = run({"-x", "x.lib", "a.o"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, output({}, "Extracting member 'a.o'.\n"));
    EXPECT_EQ(readFile(path("a.o")), a);
    EXPECT_FALSE(exists("b.o"));

    // No names: every member in library order.
    ASSERT_EQ(unlink(path("a.o").c_str()), 0);
    r = run({"-x", "x.lib"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, output({}, "Extracting member 'a.o'.\nExtracting member 'b.o'.\n"));
    EXPECT_EQ(readFile(path("a.o")), a);
    EXPECT_EQ(readFile(path("b.o")), b);

    r = run({"-q", "-x", "x.lib", "b.o"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");

    // A write that fails stops the extraction; what came before stays, and
    // so does the directory in the member's way.
    ASSERT_EQ(unlink(path("a.o").c_str()), 0);
    ASSERT_EQ(unlink(path("b.o").c_str()), 0);
    ASSERT_EQ(mkdir(path("b.o").c_str(), 0777), 0);
    r = run({"-x", "x.lib"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, output({"Could not open Coff file 'b.o' for writing: it is a directory."},
                            "Extracting member 'a.o'.\nExtracting member 'b.o'.\n"));
    EXPECT_EQ(readFile(path("a.o")), a);
    struct stat st;
    EXPECT_TRUE(stat(path("b.o").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

TEST_F(KvlibTest, ExtractWritesOnlyPlainNamesInTheCurrentDirectory)
{
    a = object("a.o", "_fa");
    Bytes b1 = object("b1.o", "_fb1"), b2 = object("b2.o", "_fb2"), b3 = object("b3.o", "_fb3");
    ASSERT_EQ(unlink(path("a.o").c_str()), 0);
    ASSERT_EQ(mkdir(path("sub").c_str(), 0777), 0);
    writeFile(path("sub/x.lib"), library({{"a.o", a, 1}, {"..", b1, 2}, {"..\\up.o", b2, 3},
                                           {"in\\dir.o", b3, 4}}));
    std::string bad = "' of library 'x.lib' has a name that is not a plain file name.";
    ChildResult r = runIn("sub", "kvlib", {"-x", "x.lib"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, output({"Member '.." + bad, "Member '..\\up.o" + bad, "Member 'in\\dir.o" + bad}));
    EXPECT_FALSE(exists("sub/a.o"));
    EXPECT_FALSE(exists("up.o"));

    r = runIn("sub", "kvlib", {"-x", "x.lib", "..\\up.o", "a.o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, output({"Member '..\\up.o" + bad}));
    EXPECT_FALSE(exists("sub/a.o"));
}

TEST_F(KvlibTest, LibraryWithRepeatedDefinitions)
{
    a = object("a.o", "_fa");
    Bytes a2 = object("a2.o", "_fa", 1200000000);
    b = object("b.o", "_fb");
    writeFile(path("x.lib"),
              library({{"a.o", a, 1000000000}, {"a2.o", a2, 1200000000}, {"b.o", b, 1000000000}}));
    const Bytes before = readFile(path("x.lib"));
    const std::string twice = "Symbol '_fa' has multiple external definitions.";

    // The error loading counts fails the run: the listing is shown and
    // fails, nothing is extracted.
    ChildResult r = run({"-t", "x.lib"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.substr(0, banner().size() + 8 + twice.size()), banner() + "Error - " + twice);
    EXPECT_NE(r.out.find("Member: 'a2.o'"), std::string::npos);
    EXPECT_NE(r.out.find(summary(1)), std::string::npos);
    ASSERT_EQ(std::remove(path("b.o").c_str()), 0);
    r = run({"-x", "x.lib", "b.o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, output({twice}));
    EXPECT_FALSE(exists("b.o"));

    // Delete checks the index it leaves: it fails unless it removes the
    // cause, and then succeeds without an error.
    r = run({"-d", "x.lib", "b.o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, output({twice}));
    EXPECT_EQ(readFile(path("x.lib")), before);
    r = run({"-d", "x.lib", "a2.o"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, output({}));
    EXPECT_EQ(readFile(path("x.lib")), library({{"a.o", a, 1000000000}, {"b.o", b, 1000000000}}));
}

// A directory named as the library is refused by name and stays.
TEST_F(KvlibTest, DirectoryNamedAsTheLibraryStays)
{
    makeLibrary();
    ASSERT_EQ(mkdir(path("d.lib").c_str(), 0777), 0);
    ChildResult r = run({"-c", "d.lib", "a.o"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, output({"Could not open library file 'd.lib' for writing: it is a directory."}));
    struct stat st;
    EXPECT_TRUE(stat(path("d.lib").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

TEST_F(KvlibTest, BadLibraries)
{
    writeFile(path("n.lib"), text("not a library"));
    writeFile(path("s.lib"), text("!<ar"));
    writeFile(path("t.lib"), text("!<arch>\nshort header"));
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"-t", "missing.lib"}, "Could not open library file 'missing.lib' for reading."},
        {{"-x", "n.lib"}, "File 'n.lib' is not a valid library file."},
        {{"-d", "s.lib"}, "Could not read archive magic string in library file 's.lib'."},
        {{"-t", "t.lib"}, "File 't.lib' is not a valid library file."},
    };
    for (const Case &c : cases) {
        ChildResult r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.args[1];
        EXPECT_EQ(r.out, output({c.error})) << c.args[1];
    }
    EXPECT_EQ(readFile(path("s.lib")), text("!<ar"));
}

} // namespace
