#include "scan_testutil.h"
#include "unit.h"

#include "platform.h"

#include <iterator>
#include <vector>

namespace {

using scantest::options;
using scantest::run;

struct pragma_case {
    const char *input;
    const char *tokens;
};

// Each case gets its own run with the same options. EXPECT rather than ASSERT lets the remaining
// cases run after a mismatch, and the printed input tells which one failed.
void expect_cases(const std::vector<pragma_case> &cases, const options &opt = options())
{
    for (const pragma_case &c : cases)
        EXPECT_EQ(run(c.input, opt), c.tokens) << "input: " << c.input;
}

// A small configuration table: two bytes, three settings.
config_value_t osc_values[] = {{"LP", "LP oscillator", 0x00}, {"XT", "XT oscillator", 0x01},
                               {"HS", "HS oscillator", 0x02}, {nullptr, nullptr, 0}};
config_value_t onoff_values[] = {{"ON", "Enabled", 0x00}, {"OFF", "Disabled", 0x08},
                                 {nullptr, nullptr, 0}};
config_value_t wdtps_values[] = {{"1", "1:1", 0x00}, {"128", "1:128", 0x0E}, {nullptr, nullptr, 0}};
// Value and setting arrays end with an entry whose name is null. The masks of the two settings do
// not overlap: OSC values 0 to 2 fit in 0x07, and OFF is 0x08 under PWRT's mask 0x08.
config_setting_t byte1_settings[] = {{"OSC", "Oscillator Selection", 0x07, osc_values},
                                     {"PWRT", "Power-up Timer", 0x08, onoff_values},
                                     {nullptr, nullptr, 0, nullptr}};
// PWRT occurs in both bytes, so the table also holds a duplicate setting name.
config_setting_t byte2_settings[] = {{"WDTPS", "Watchdog Postscale", 0x0E, wdtps_values},
                                     {"PWRT", "shadowed by the first byte", 0x01, onoff_values},
                                     {nullptr, nullptr, 0, nullptr}};
// Needs no null entry at the end, because the table is filled from the array's begin and end.
config_byte_t test_bytes[] = {{0x300001, 0, 0xFF, byte1_settings},
                              {0x300002, 0, 0xFF, byte2_settings}};

options with_config_table()
{
    options opt;
    opt.setup = [](unit_t &u) {
        pragma_config_bytes(u).assign(std::begin(test_bytes), std::end(test_bytes));
    };
    return opt;
}

// Dependencies are expected as full paths, so the expected text is built at run time and does not
// depend on the directory the test runs in.
std::string full(const char *name)
{
    return "[" + plat_fullpath(name) + "]";
}

TEST(LineMarker, SetsLineAndFileAndRecordsEachFileOnce)
{
    options opt;
    opt.tail = true;
    EXPECT_EQ(run("#line 10 \"a.c\"\n__LINE__ __FILE__", opt),
              "I0:10 s(a.c)/3 | line=10 file=a.c deps=" + full("a.c"));
    // No file name keeps the current file.
    EXPECT_EQ(run("#line 5\n__LINE__", opt), "I0:5 | line=5 file=t.c deps=" + full("t.c"));
    EXPECT_EQ(run("#line 1 \"a.c\"\n#line 5 \"b.c\"\n#line 9 \"a.c\"\nx\n", opt),
              "id(x) | line=10 file=a.c deps=" + full("a.c") + full("b.c"));
    // A marker at the very end of the input.
    EXPECT_EQ(run("#line 3 \"z.c\"", opt), "| line=2 file=z.c deps=" + full("z.c"));
}

// A marker without a valid number changes neither file nor line count, so __LINE__ on the second
// line is still 2. With junk after the file name, the line and file take effect but no dependency
// is recorded.
TEST(LineMarker, Diagnostics)
{
    options opt;
    opt.tail = true;
    EXPECT_EQ(run("#line x\n__LINE__", opt), "#1016 I0:2 | line=2 file=t.c deps=");
    EXPECT_EQ(run("#line \"a.c\"\n", opt), "#1016 | line=2 file=t.c deps=");
    // The rest of the line is dropped, not scanned as C.
    EXPECT_EQ(run("#line 5 \"a.c\" junk more\n__LINE__", opt),
              "#1020 I0:5 | line=5 file=a.c deps=");
}

// A repeated attribute is reported as 1014 and the record still arrives; the syntax errors, 1013,
// drop it. Addresses follow C number rules: 010 is octal and shows as 8, 0x100 as 256. After an
// error the rest of the line is skipped, so z on the next line scans normally.
TEST(Pragma, SectionPragmas)
{
    expect_cases({
        {"#pragma code\n", "P<sect 1 null ov0 acc0>@1:t.c"},
        {"#pragma udata access overlay buf = 0x100\n", "P<sect 3 buf ov1 acc1 @256>@1:t.c"},
        {"#pragma idata access access x\n", "#1014 P<sect 2 x ov0 acc1>@1:t.c"},
        {"#pragma udata overlay overlay x\n", "#1014 P<sect 3 x ov1 acc0>@1:t.c"},
        {"#pragma romdata tab=010\n", "P<sect 4 tab ov0 acc0 @8>@1:t.c"},
        {"#pragma code mycode\n", "P<sect 1 mycode ov0 acc0>@1:t.c"},
        {"#pragma romdata x = foo\n", "#1013"},
        {"#pragma code overlay\n", "#1013"},
        {"#pragma code x y\n", "#1013"},
        {"#pragma code 5\n", "#1013"},
        {"#pragma romdata x = 0x10 y\nz", "#1013 id(z)"},
        {"#pragma udata x =\n", "#1013"},
    });
}

TEST(Pragma, TmpdataListAndUnknownPragmas)
{
    expect_cases({
        {"#pragma tmpdata\n", "P<tmpdata null>@1:t.c"},
        {"#pragma tmpdata mytmp junk 5\nx", "P<tmpdata mytmp>@1:t.c id(x)"},
        {"#pragma list\n#pragma nolist\nx", "id(x)"},
        {"#pragma foo bar\nx", "#2002 id(x)"},
        {"#pragma 5 foo\nx", "id(x)"},
        {"#pragma\nx", "id(x)"},
    });
}

TEST(Pragma, RecordCarriesTheLineAndFileOfThePragma)
{
    expect_cases({
        {"#line 20 \"f.c\"\n#pragma code\n__LINE__", "P<sect 1 null ov0 acc0>@20:f.c I0:21"},
        {"#pragma code\n#pragma udata u\n", "P<sect 1 null ov0 acc0>@1:t.c P<sect 3 u ov0 acc0>@2:t.c"},
    });
}

TEST(Pragma, InterruptSaveAndNosaveLists)
{
    expect_cases({
        {"#pragma interruptlow isr nosave=WREG, section(\".tmpdata\")\n",
         "P<intlow isr ns=100000001000 sv=0000000000000>@1:t.c"},
        {"#pragma interrupt isr nosave=WREG, section(\".tmpdata\")\n",
         "#2076 P<int isr ns=000000001000 sv=0000000000000>@1:t.c"},
        {"#pragma interrupt isr save=PROD nosave=PROD\n",
         "#2074 #1228 P<int isr ns=000010000000 sv=0000010000000>@1:t.c"},
        {"#pragma interrupt isr nosave=FSR2\n", "#2077 P<int isr ns=000000000000 sv=0000000000000>@1:t.c"},
        {"#pragma interrupt isr mysec save=WREG\n",
         "#2074 P<int isr tmp=mysec ns=000000000000 sv=1000000000000>@1:t.c"},
        {"#pragma interrupt isr save=foo, section(\"mydata\"), section(\"MATH_DATA\"), bar\n",
         "#2074 P<int isr ns=000000000000 sv=0000000000100 secsave N:bar S:mydata N:foo>@1:t.c"},
        {"#pragma interrupt isr save=STATUS, FSR1, PCL, FSR0H, __RETVAL0\n",
         "#2074 #2074 #2074 #2074 #2074 P<int isr ns=000000000000 sv=0001000000100>@1:t.c"},
        {"#pragma interruptlow isr nosave=BSR, STATUS, PRODH, TBLPTRL, TBLPTRU, TABLAT, FSR0L, "
         "PCLATH, PCLATU, __RETVAL0\n",
         "P<intlow isr ns=011111110111 sv=0000000000000>@1:t.c"},
        {"#pragma interrupt isr save\n", "P<int isr ns=000000000000 sv=0000000000000>@1:t.c"},
        {"#pragma interrupt isr nosave\n", "P<int isr ns=000000000000 sv=0000000000000>@1:t.c"},
        {"#pragma interrupt isr save nosave\n",
         "#1002 P<int isr ns=000000000000 sv=0000000000000>@1:t.c"},
        {"#pragma interrupt isr\n", "P<int isr ns=000000000000 sv=0000000000000>@1:t.c"},
    });
}

// Positions 7 and 12, TBLPTRU and PCLATU, are set in both runs. What differs is warning 2074,
// given for each name under the default model and not at all under model 0.
TEST(Pragma, InterruptSaveOfUpperBytesDependsOnTheMemoryModel)
{
    options small;
    small.memory_model = 0;
    EXPECT_EQ(run("#pragma interrupt isr save=TBLPTRU, PCLATU\n", small),
              "P<int isr ns=000000000000 sv=0000000100001>@1:t.c");
    EXPECT_EQ(run("#pragma interrupt isr save=TBLPTRU, PCLATU\n"),
              "#2074 #2074 P<int isr ns=000000000000 sv=0000000100001>@1:t.c");
}

// Not every error drops the record. Leftover input (1020) and a missing function name (1018) do,
// as does nosave without "=", whereas save without "=" reports 1002 and still delivers it. The
// first case shows that save must come before nosave.
TEST(Pragma, InterruptDiagnostics)
{
    expect_cases({
        {"#pragma interrupt isr nosave=PROD save=WREG\n", "#1020"},
        {"#pragma interrupt\n", "#1018"},
        {"#pragma interrupt 5\nx", "#1018 id(x)"},
        {"#pragma interrupt isr save WREG\n", "#1002 P<int isr ns=000000000000 sv=0000000000000>@1:t.c"},
        {"#pragma interrupt isr save=5\n", "#1017 P<int isr ns=000000000000 sv=0000000000000>@1:t.c"},
        {"#pragma interrupt isr save=section(foo)\n", "#1002 #1020"},
        {"#pragma interrupt isr save=section(\"x\"\n",
         "#1002 P<int isr ns=000000000000 sv=0000000000000>@1:t.c"},
        {"#pragma interrupt isr nosave WREG\n", "#1002"},
        {"#pragma interruptlow isr nosave=section(\"foo\")\n",
         "#2077 P<intlow isr ns=000000000000 sv=0000000000000>@1:t.c"},
        {"#pragma interruptlow isr nosave=5\n", "#1017 P<intlow isr ns=000000000000 sv=0000000000000>@1:t.c"},
        {"#pragma interrupt isr save=WREG 5\n", "#2074 #1020"},
        {"#pragma interrupt isr sec other\n", "#1020"},
    });
}

TEST(Pragma, Varlocate)
{
    expect_cases({
        {"#pragma varlocate 3 a, b\n", "VB(a,3) VB(b,3)"},
        {"#pragma varlocate 259 a\n", "VB(a,3)"},
        {"#pragma varlocate \"sec\" x, y\n", "VS(x,\"sec\") VS(y,\"sec\")"},
        {"#pragma varlocate \"C:\\dir\\x\" v\n", "VS(v,\"C:\\dir\\x\")"},
        {"#pragma varlocate 3\n", ""},
        {"#pragma varlocate x\n", "#1013"},
        {"#pragma varlocate 3 a b\n", "#1013 VB(a,3)"},
        {"#pragma varlocate 3 a,\n", "#1013 VB(a,3)"},
    });
}

TEST(Pragma, Config)
{
    options generic = with_config_table();
    generic.generic = 1;
    EXPECT_EQ(run("#pragma config OSC=HS\nx", generic), "#1227 id(x)");
    expect_cases(
        {
            {"#pragma config OSC=HS, PWRT=ON\n", "P<config PWRT=ON OSC=HS>@1:t.c"},
            {"#pragma config OSC=HS, OSC=XT\n", "P<config OSC=XT OSC=HS>@1:t.c"},
            {"#pragma config WDTPS = 128\n", "P<config WDTPS=128>@1:t.c"},
            {"#pragma config FOO=ON\n", "#1224"},
            {"#pragma config OSC=ON\n", "#1225"},
            {"#pragma config OSC HS\n", "#1002"},
            {"#pragma config OSC=HS PWRT=ON\n", "#1002"},
            {"#pragma config OSC=HS, FOO=1\n", "#1224"},
            {"#pragma config\n", "#1224"},
        },
        with_config_table());
}

TEST(Pragma, DiagnosticTextsNameTheirArguments)
{
    options opt = with_config_table();
    opt.raw = true;
    EXPECT_NE(run("#pragma config OSC=ON\n", opt)
                  .find("Error [1225] configuration value 'ON' not recognized for configuration "
                        "setting 'OSC'"),
              std::string::npos);
    // The quoted name is the repeated attribute, not the section x being declared.
    EXPECT_NE(run("#pragma idata access access x\n", opt)
                  .find("Error [1014] redundant attribute specifier declaring section 'access'"),
              std::string::npos);
    EXPECT_NE(run("#pragma interrupt isr nosave=WREG\n", opt)
                  .find("Warning [2076] WREG ignored in the interrupt nosave list"),
              std::string::npos);
    EXPECT_NE(run("#line 2 \"a.c\" 3\n", opt).find("Error [1020] unexpected input following '#line'"),
              std::string::npos);
}

// A pragma's diagnostics name the pragma's own line, also those posted
// after its line end has been read; the line after it counts on from there.
TEST(Pragma, DiagnosticsNameThePragmasOwnLine)
{
    options opt = with_config_table();
    opt.raw = true;
    const struct {
        const char *input;
        const char *diagnostic;
    } cases[] = {
        {"x\n#pragma foo\n__LINE__", ":2:Warning [2002]"},
        {"x\n#pragma interrupt isr nosave=WREG\n__LINE__", ":2:Warning [2076]"},
        {"x\n#pragma udata a b\n__LINE__", ":2:Error [1013]"},
        {"x\n#pragma config OSC=ON\n__LINE__", ":2:Error [1225]"},
        {"x\n#pragma config OSC=XT\n__LINE__", nullptr},
    };
    for (const auto &c : cases) {
        std::string out = run(c.input, opt);
        if (c.diagnostic != nullptr) {
            EXPECT_NE(out.find(c.diagnostic), std::string::npos) << c.input << "\n" << out;
        }
        EXPECT_NE(out.find("I0:3"), std::string::npos) << c.input << "\n" << out;
    }
}

} // namespace

namespace {

// A unit that ends inside a pragma line (here at the error limit) leaves no
// look-ahead behind: the next unit's pragma must not release a token value
// that its parser owns.
TEST(Pragma, UnitEndingInsidePragmaLeavesNothingForTheNext)
{
    const std::string first = "#pragma udata access access x\n";
    const std::string second = "y\n#pragma list\nz\n";
    ChildResult child = run_compiler_child([&] {
        unit_test::scoped_unit scoped;
        unit_t &u = scoped.u;
        u.device = scantest::rusk_device();
        u.diag.file = "t.c";
        u.dependent_files = list_create(sizeof(char *));
        for (unsigned i = 1; i < maxerror; i++)
            post_error(u.diag, 1013);
        yyinitlex(u);
        FILE *in = fmemopen(const_cast<char *>(first.data()), first.size(), "r");
        yyrestart(u, in);
        hl_value_t v;
        try {
            while (yylex(&v, u) != 0) {
            }
        } catch (const compile_abort &) {
            std::printf("ended at the limit\n");
        }
        // Has to run after the abort as well, since it ends the scan before the same unit is set
        // up again. The look-ahead printed next must be -1, meaning none is held.
        yyuninitlex(u);
        std::fclose(in);
        std::printf("look-ahead %d\n", u.front->pragmas.lookahead);
        yyinitlex(u);
        in = fmemopen(const_cast<char *>(second.data()), second.size(), "r");
        yyrestart(u, in);
        for (int t; (t = yylex(&v, u)) != 0;) {
            std::printf("%s\n", scantest::token_text(v, t).c_str());
            // The parser takes the names and frees them.
            if (t == IDENTIFIER) {
                std::free(v.w[0].s);
                v.w[0].s = nullptr;
            }
        }
        yyuninitlex(u);
        std::fclose(in);
        return 0;
    });
    EXPECT_EQ(child.status, 0) << child.out;
    EXPECT_NE(child.out.find("ended at the limit\nlook-ahead -1\nid(y)\nid(z)\n"), std::string::npos)
        << child.out;
}

} // namespace
