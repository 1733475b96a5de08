// Sources that once aborted the compiler, in both builds: each must end
// with its diagnostic and a failing status, or compile, and never end in
// an internal error, a signal or an object left behind after an error.
#include "Coff.h"
#include "program_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace bad_source_tests {

namespace {

using programtest::read_file;

const char *const kBuilds[] = {"kvcc-extended", "kvcc-traditional"};

struct refused_case {
    std::string source;
    int status;                         // the compiler's exit status
    std::vector<std::string> expected;  // texts its output must hold
};

class BadSource : public programtest::ScratchProgram {
protected:
    // Compiles every case with both builds and checks its status, its
    // diagnostics and that an object exists exactly when it succeeded.
    void check(const std::vector<refused_case> &cases, const std::string &options = "-p 9R6416")
    {
        for (const char *build : kBuilds) {
            for (const refused_case &c : cases) {
                SCOPED_TRACE(std::string(build) + ": " + c.source.substr(0, 80));
                std::remove((dir + "/t.o").c_str());
                const int status = run_on(c.source, build, options);
                const std::string out = read_file(dir + "/out.txt");
                EXPECT_EQ(status, c.status) << out.substr(0, 2000);
                for (const std::string &e : c.expected)
                    EXPECT_NE(out.find(e), std::string::npos) << out.substr(0, 2000);
                EXPECT_EQ(out.find("nternal"), std::string::npos) << out.substr(0, 2000);
                EXPECT_EQ(access((dir + "/t.o").c_str(), F_OK) == 0, c.status == 0);
            }
        }
    }

    // The contents of the object's initialised data section.
    std::string idata()
    {
        std::unique_ptr<Coff> c(Coff::make(dir + "/t.o"));
        if (!c)
            return "(no object)";
        const Data &raw = c->cRawData[".idata_t.o"];
        return std::string(reinterpret_cast<const char *>(raw.bytes()), raw.size());
    }
};

// A named field of no bits or of a negative width, or a width that is
// not an integer, is refused at its declaration (1170), a width above 8
// bits is 1171, one that is not constant 1219. Any later use of a refused
// field never reaches code generation.
TEST_F(BadSource, BitFieldWidths)
{
    check({
        {"struct { unsigned a : 0; } s;\nvoid main(void) { s.a = 1; }\n", 1, {"t.c:1:Error [1170]"}},
        {"struct { int b : -1; } s;\nvoid main(void) { s.b = 1; }\n", 1, {"t.c:1:Error [1170]"}},
        {"struct { int : -3; char c; } s;\n", 1, {"t.c:1:Error [1170]"}},
        {"struct { int c : 1.5; } s;\n", 1, {"t.c:1:Error [1170]"}},
        {"struct { float f : 3; } s;\n", 1, {"t.c:1:Error [1170]"}},
        {"struct { int *p : 3; } s;\n", 1, {"t.c:1:Error [1170]"}},
        {"struct { char c : 9; } s;\nvoid main(void) { s.c = 1; }\n", 1, {"t.c:1:Error [1171]"}},
        {"struct { unsigned long c : 2147483648u; } s;\n", 1, {"t.c:1:Error [1171]"}},
        {"int n;\nstruct { int c : n; } s;\n", 1, {"t.c:2:Error [1219]"}},
        {"union { unsigned a : 0; char c; } u;\n", 1, {"t.c:1:Error [1170]"}},
        // Fields of one to eight bits.
        {"struct { unsigned a : 1; signed b : 7; unsigned c : 8; } s;\n"
         "void main(void) { s.a = 1; s.b = -2; s.c = 3; }\n",
         0, {}},
    });
}

// An unnamed field of no bits takes no storage and closes the byte of the
// fields before it: the next field starts in the next byte.
TEST_F(BadSource, UnnamedEmptyFieldClosesItsByte)
{
    struct {
        const char *source;
        std::string data;  // the initialised data of s and x
    } cases[] = {
        {"struct { unsigned a : 3; unsigned : 0; unsigned b : 2; } s = { 1, 3 };\n", std::string("\x01\x03\x07", 3)},
        {"struct { unsigned a : 3; unsigned : 0; } s = { 1 };\n", std::string("\x01\x07", 2)},
        {"struct { unsigned : 0; char c; } s = { 5 };\n", std::string("\x05\x07", 2)},
        {"struct { char c; unsigned : 0; char d; } s = { 5 };\n", std::string("\x05\x00\x07", 3)},
    };
    for (const char *build : kBuilds) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(build) + ": " + c.source);
            ASSERT_EQ(run_on(std::string(c.source) + "char x = 7;\nvoid main(void) { }\n", build, "-p 9R6416"), 0)
                << read_file(dir + "/out.txt");
            EXPECT_EQ(idata(), c.data);
        }
    }
}

// An array or structure larger than the family's address space, an object
// larger than its memory on the device and a section whose objects
// outgrow it are refused at the declaration, before anything of that size
// is made (the sizes multiplied out once overflowed, and the object writer
// made a buffer of every section's size).
TEST_F(BadSource, ObjectsLargerThanTheirMemory)
{
    const std::string space = "too large for the device's address space (2097152 bytes)";
    const std::string data = "too large for the device's data memory (3968 bytes)";
    const std::string program = "too large for the device's program memory (65536 bytes)";
    check({
        {"char a[65535][65535];\n", 1, {"t.c:1:Error [1000] array " + space}},
        {"char a[2147483647];\n", 1, {"t.c:1:Error [1000] array " + space}},
        {"char a[4294967295u];\n", 1, {"t.c:1:Error [1000] array " + space}},
        {"rom char t[100000000];\n", 1, {"t.c:1:Error [1000] array " + space}},
        {"long a[524289];\n", 1, {"t.c:1:Error [1000] array " + space}},
        {"typedef char T[1000];\nT x[10000];\n", 1, {"t.c:2:Error [1000] array " + space}},
        {"int n = sizeof(char[3000000]);\n", 1, {"t.c:1:Error [1000] array " + space}},
        // The structure keeps its first member, which data memory cannot hold either.
        {"struct S { char a[2000000]; char b[2000000]; } s;\n", 2,
         {"t.c:1:Error [1000] structure " + space, "t.c:1:Error [1000] 's' " + data}},
        {"struct S { char a[2000000]; char b[2000000]; } *p;\n", 1, {"t.c:1:Error [1000] structure " + space}},
        {"char a[4000];\n", 1, {"t.c:1:Error [1000] 'a' " + data}},
        {"extern char e[100000];\n", 1, {"t.c:1:Error [1000] 'e' " + data}},
        {"struct S { char a[3000]; char b[3000]; } s = { 1 };\n", 1, {"t.c:1:Error [1000] 's' " + data}},
        {"void f(void) { static char a[100000] = { 1 }; }\n", 1, {"t.c:1:Error [1000] 'a' " + data}},
        {"rom char t[70000] = { 1 };\n", 1, {"t.c:1:Error [1000] 't' " + program}},
        {"void f(void) { char a[100000] = { 1 }; }\n", 1, {"t.c:1:Error [1300]"}},
        {"char a[2000];\nchar b[2000];\n", 1, {"t.c:2:Error [1000] section '.udata_t.o' " + data + " at 'b'"}},
        {"rom char a[40000] = { 1 };\nrom char b[40000];\n", 1,
         {"t.c:2:Error [1000] section '.romdata_t.o' " + program + " at 'b'"}},
        // What fits, and a pointer to what would not.
        {"char a[3966];\nrom char t[65536] = { 1 };\nchar (*p)[100000];\n", 0, {}},
    });
    // Without a device, the family's data space.
    check({
        {"char a[4096];\n", 0, {}},
        {"char a[4097];\n", 1, {"t.c:1:Error [1000] 'a' too large for the device's data memory (4096 bytes)"}},
    }, "");
}

// Nesting within the parser's limit (2,043 nested calls) and chains of any
// length compile without the host stack growing with the depth: the
// labeler, the reducer, the temporaries' pass and the tree walks keep
// stacks of their own. The non-extended build passes each call's int
// argument in a temporary of the unit's block, which 2,000 of them
// overflow (1511); char arguments fit. The parser ends deeper nesting.
TEST_F(BadSource, DeepNestingAndLongChains)
{
    auto calls = [](const char *type, int depth) {
        std::string text = std::string(type) + " g(" + type + " x);\n" + type + " f(void) { return ";
        for (int i = 0; i < depth; i++)
            text += "g(";
        text += "1";
        return text + std::string(depth, ')') + "; }\n";
    };
    auto chain = [](const char *op, int terms) {
        std::string text = "char x, a[1";
        for (int i = 1; i < terms; i++)
            text += "+0";
        text += "];\nvoid f(void) { x = x";
        for (int i = 1; i < terms; i++)
            text += op;
        return text + "; }\n";
    };
    check({
        {calls("char", 2043), 0, {}},
        {calls("char", 2100), 1, {"t.c:2:Error: yacc stack overflow"}},
        {chain("+x", 30000), 0, {}},
        {chain(",x", 30000), 0, {}},
    });
    const std::string nested = calls("int", 2043);
    for (const char *build : kBuilds) {
        SCOPED_TRACE(build);
        std::remove((dir + "/t.o").c_str());
        const int status = run_on(nested, build, "-p 9R6416");
        const std::string out = read_file(dir + "/out.txt");
        if (std::string(build) == "kvcc-extended") {
            EXPECT_EQ(status, 0) << out;
        } else {
            EXPECT_EQ(status, 1) << out;
            EXPECT_NE(out.find("t.c:2:Error [1511]"), std::string::npos) << out;
        }
    }
}

} // namespace

} // namespace bad_source_tests
