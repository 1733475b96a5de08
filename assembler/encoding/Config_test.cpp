// CONFIG, __CONFIG and __IDLOCS: settings looked up in the CONFIG settings
// database, the errors of each directive and the words they list.
#include "AsmRun_test.h"

namespace {

// Runs the whole assembler on small sources and checks what the configuration directives leave in
// the listing and the hex file. Each test calls assemble, which writes the source, runs it for one
// processor and returns the listing lines; the exit status stays in the status member and the hex
// file is read separately. A further call overwrites the status and the files, so checks must come
// before the next assemble.
class ConfigTest : public AsmRunTest {
protected:
    // Assembles the source (END added); returns the listing's lines.
    std::vector<std::string> assemble(const std::string &processor, const std::string &source)
    {
        write("t.asm", source + "        END\n");
        status = run({"t.asm", "/p" + processor}).status;
        return listing("t.LST");
    }
    // Stays -1 until assemble has run; the cases below expect 0 for a run without errors and 1
    // once an error was reported.
    int status = -1;
};

TEST_F(ConfigTest, SettingsByName)
{
    // One run holds all the failing items. The first line is accepted, which is what makes the
    // second OSC a repeat.
    auto lst = assemble("9R6416", "        CONFIG OSC=HS, WDT=OFF\n        CONFIG OSC=XT\n        CONFIG FOO=1\n"
                                  "        CONFIG WDT=FOO\n        CONFIG OSC\n        CONFIG PWRT=ON,,\n");
    EXPECT_EQ(status, 1);
    const char *want[] = {
        "Error[176]  : CONFIG Directive Error:  (multiple definitions found for setting \"OSC\")",
        "Error[176]  : CONFIG Directive Error:  (setting \"FOO\" not found for the processor 9R6416)",
        "Error[176]  : CONFIG Directive Error:  (value \"FOO\" not valid for setting \"WDT\")",
        "Error[176]  : CONFIG Directive Error:  (missing \"=\" in parameter \"OSC\")",
    };
    for (const char *w : want)
        EXPECT_TRUE(contains(lst, w)) << w;
    // After a failed item the empty-pair error is no longer given.
    EXPECT_FALSE(contains(lst, "Error[176]  : CONFIG Directive Error:  (missing setting=value pair in parameter list)"));
    // A fresh run, since the mute after a failed item lasts for the whole run.
    lst = assemble("9R6416", "        CONFIG PWRT=ON,\n");
    EXPECT_TRUE(contains(lst, "Error[176]  : CONFIG Directive Error:  (missing setting=value pair in parameter list)"));

    // The family name in place of a part selects a generic device.
    lst = assemble("RUSK", "        CONFIG OSC=HS\n");
    EXPECT_TRUE(contains(lst, "Error[176]  : CONFIG Directive Error:  (directives must be used for a specific device)"));
    lst = assemble("9L025", "        CONFIG OSC=HS\n");
    EXPECT_TRUE(contains(lst, "Error[176]  : CONFIG Directive Error:  (processor \"9L025\" is invalid for CONFIG directive)"));
}

// Outside object mode the registers' final values reach the hex file at
// their addresses, once, whichever CONFIG lines set them.
TEST_F(ConfigTest, AbsoluteOutputHoldsTheRegisterBytes)
{
    // In each record 03 is the byte count, 0001 the address and 00 the type, then come the three
    // register bytes. WDT changes the last one from 1E to 1F, OSC=XT the first from 02 to 01.
    const struct {
        const char *source;
        const char *record; // bytes of 0x300001-0x300003
    } cases[] = {
        {"        CONFIG WDT=OFF\n        NOP\n", ":03000100021F1E"},
        {"        CONFIG WDT=ON\n        NOP\n", ":03000100021F1F"},
        // A later CONFIG line's setting (oscillator XT) is in the bytes too.
        {"        CONFIG WDT=OFF\n        NOP\n        CONFIG OSC=XT\n", ":03000100011F1E"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.source);
        assemble("9R6416", k.source);
        const std::string hex = read("t.HEX");
        // This extended linear address record sets the upper address half to 0x0030, so the record
        // at 0001 lands at 0x300001.
        EXPECT_NE(hex.find(":020000040030CA\n"), std::string::npos) << hex;
        EXPECT_NE(hex.find(k.record), std::string::npos) << hex;
        // First and last match agree only when the record occurs once.
        EXPECT_EQ(hex.find(k.record), hex.rfind(k.record)) << hex;
    }
    // Without a CONFIG line the register defaults are not written.
    assemble("9R6416", "        NOP\n");
    EXPECT_EQ(read("t.HEX").find(":020000040030CA"), std::string::npos);
}

TEST_F(ConfigTest, NumericConfigurationWordsAndIdLocations)
{
    struct Case {
        const char *processor;
        std::string source;
        std::vector<std::string> lines;   // listed in this order
        int status;
    };
    // A message alone leaves status 0, as the too-large ID value shows; an error makes it 1.
    const std::vector<Case> cases = {
        {"9M02B", "        __CONFIG 0x3FF1\n        __IDLOCS 0x1234\n",
         {"2007   3FF1           00001         __CONFIG 0x3FF1",
          "2000   0001 0002 0003 00002         __IDLOCS 0x1234", "       0004 "},
         0},
        {"9M02B", "        __IDLOCS 0x12345\n",
         {"Message[304]: ID Locations value too large.  Last four hex digits used. (2345)",
          "2000   0002 0003 0004 00001         __IDLOCS 0x12345", "       0005 "},
         0},
        {"9L025", "        __CONFIG 0xFF5\n        __IDLOCS 0xABCD\n",
         {"0FFF   0FF5           00001         __CONFIG 0xFF5",
          "0100   000A 000B 000C 00002         __IDLOCS 0xABCD", "       000D "},
         0},
        // Rusk bytes become one word once both halves are in.
        {"9R6416", "        __CONFIG 0x300001, 0x22\n        __CONFIG 0x300000, 0xFF\n        __CONFIG 0x200000, 1\n",
         {"Warning[230]: __CONFIG has been deprecated for Tavork devices.  Use directive CONFIG.",
          "300001                00001         __CONFIG 0x300001, 0x22",
          "300000 22FF           00002         __CONFIG 0x300000, 0xFF",
          "Error[126]  : Argument out of range (not a valid config register address)"},
         1},
        {"9N021", "        __CONFIG 0xFFF0\n        __IDLOCS 1\n",
         {"FE00   FFF0           00001         __CONFIG 0xFFF0",
          "Error[123]  : Illegal directive (Not valid for this processor)"},
         1},
        {"9R6416", "        CONFIG OSC=HS\n        __CONFIG 0x300001, 0x22\n",
         {"Error[177]  : __CONFIG directives cannot be used with CONFIG directives"}, 1},
        {"9R6416", "        __IDLOCS 0x200008, 1\n", {"Error[126]  : Argument out of range (not a valid ID location)"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        auto lst = assemble(c.processor, c.source);
        EXPECT_EQ(status, c.status);
        size_t at = 0;
        for (const std::string &want : c.lines) {
            // The search resumes after the last line found, so the wanted lines must appear in
            // order and match whole. A missing line leaves the position alone and the rest are
            // still looked for.
            auto it = std::find(lst.begin() + static_cast<long>(std::min(at, lst.size())), lst.end(), want);
            EXPECT_NE(it, lst.end()) << want;
            if (it != lst.end())
                at = static_cast<size_t>(it - lst.begin()) + 1;
        }
    }
}

}  // namespace
