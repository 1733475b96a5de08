// Links of extended-mode modules through the real _kvlink, on objects of the
// compiler: access data below 0x60 of bank 0 is refused with the link file
// that fits, and configuration bits that leave the extended instruction set
// off are warned of, verbose or not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

#include "LinkFixture_test.h"
#include "platform.h"

namespace {

class LinkExtendedTest : public ::testing::Test {
protected:
    // The tests run in src/linker of the source tree.
    void SetUp() override { lkr = plat_getcwd() + "/../../lkr/"; }
    // Compiles `source` as NAME.c with kvcc -p 9R6416 and `mode`.
    void compile(const std::string &name, const std::string &source, const char *mode)
    {
        std::ofstream(dir.path(name + ".c")) << source;
        ChildResult r = runTool(dir.dir(), "kvcc", "-p 9R6416 " + std::string(mode) + " " + name + ".c");
        ASSERT_EQ(r.status, 0) << r.out;
    }
    ChildResult link(const std::string &args) { return runTool(dir.dir(), "_kvlink", args); }

    ScratchDir dir;
    std::string lkr;
};

const char *const kNearData = "#pragma udata access acs\n"
                              "near int a, b, c;\n"
                              "void main(void) { a = 1; b = 2; c = 3; }\n";
const char *const kXinstOn = "#pragma config XINST = ON\n";
const char *const kXinstOff = "#pragma config XINST = OFF\n";

} // namespace

// Extended-mode access data under the non-extended link file lands at 0x00:
// refused, with the link file that fits; no object and no map are left. The
// non-extended build's modules link under that file as before.
TEST_F(LinkExtendedTest, AccessDataBelowTheFrameWindowIsRefused)
{
    compile("ext", std::string(kXinstOn) + kNearData, "--extended");
    ChildResult r = link("ext.o " + lkr + "9r6416_trad.lkr /o ext.cof /m ext.map");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(afterBanner(r.out),
              "Error - access-bank section 'acs' is placed at 0x0000, below 0x60 of bank 0, "
              "where extended-mode code reaches offsets from FSR2; use 9r6416.lkr for "
              "extended-mode modules.\nErrors    : 1\n\n");
    EXPECT_FALSE(std::ifstream(dir.path("ext.cof")));
    EXPECT_FALSE(std::ifstream(dir.path("ext.map")));

    r = link("ext.o " + lkr + "9r6416.lkr /o ext.cof");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(afterBanner(r.out), "Errors    : 0\n\n");

    compile("trad", kNearData, "--no-extended");
    r = link("trad.o " + lkr + "9r6416_trad.lkr /o trad.cof");
    EXPECT_EQ(r.status, 0) << r.out;
}

// Extended-mode modules whose configuration bits leave XINST off, set so or
// by the device's default, get a warning without /v (not with /q); the link
// succeeds. Non-extended modules and XINST = ON get none.
TEST_F(LinkExtendedTest, ExtendedSetLeftOffIsWarnedOf)
{
    const char *main = "void main(void) { }\n";
    compile("none", main, "--extended");
    compile("off", std::string(kXinstOff) + main, "--extended");
    compile("on", std::string(kXinstOn) + main, "--extended");
    compile("trad", main, "--no-extended");
    const std::string advice = " the extended instruction set off; write \"#pragma config XINST "
                               "= ON\" in one module.\n";
    const struct {
        std::string args, out;
    } cases[] = {
        {"none.o 9r6416.lkr",
         "Warning - the modules are extended-mode, but no module sets XINST, whose default "
         "leaves" + advice + "Errors    : 0\n\n"},
        {"off.o 9r6416.lkr /v",
         "Warning - the modules are extended-mode, but the configuration bits set XINST = OFF, "
         "which leaves" + advice + "Errors    : 0\nWarnings  : 1\n\n"},
        {"on.o 9r6416.lkr", "Errors    : 0\n\n"},
        {"trad.o 9r6416_trad.lkr", "Errors    : 0\n\n"},
    };
    for (const auto &c : cases) {
        const size_t blank = c.args.find(' ');
        ChildResult r = link(c.args.substr(0, blank) + " " + lkr + c.args.substr(blank + 1) + " /o x.cof");
        EXPECT_EQ(r.status, 0) << c.args;
        EXPECT_EQ(afterBanner(r.out), c.out) << c.args;
    }
    ChildResult quiet = link("none.o " + lkr + "9r6416.lkr /o x.cof /q");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
}
