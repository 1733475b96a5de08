// The device data reader: expansion of value sets, byte kinds and layouts
// into per-device bytes, the faults it refuses, and the shipped file.
#include "devdata.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Small but with the odd cases in it: a comment after a header, value names that are digits, a
// byte kind without settings, and a gap in the layout between offsets 0 and 3.
const char *const SMALL =
    "values onoff\n"
    "    ON  1 \"Enabled\"\n"
    "    OFF 0 \"Disabled\"\n"
    "values div   # numbers count from the setting's lowest bit\n"
    "    1 0 \"1:1\"\n"
    "    2 1 \"1:2\"\n"
    "    4 2 \"1:4\"\n"
    "byte b1 0x11\n"
    "    WDT   0x01 onoff \"Watchdog Timer\"\n"
    "    WDTPS 0x18 div   \"Watchdog Postscale\"\n"
    "byte empty 0x00\n"
    "layout l\n"
    "    0x0 empty\n"
    "    0x3 b1\n"
    "device 9R6416 0x300000 l\n";

// Follows the text through to the device table: base 0x300000 plus offsets 0 and 3 gives two
// bytes, and the gap between them yields none.
TEST(DevData, ExpandsLayoutsIntoBytesWithValuesInPosition)
{
    devdata::DeviceData data;
    std::string error;
    ASSERT_TRUE(devdata::parse(SMALL, data, error)) << error;
    ASSERT_EQ(1u, data.devices.size());
    const devdata::DeviceConfig &d = data.devices[0];
    ASSERT_EQ(2u, d.bytes.size());
    EXPECT_EQ(0x300000u, d.bytes[0].address);
    // The byte without settings still takes its place in the table.
    EXPECT_TRUE(d.bytes[0].settings.empty());
    EXPECT_EQ(0x300003u, d.bytes[1].address);
    EXPECT_EQ(0x11, d.bytes[1].defaultValue);
    const devdata::ConfigByte *byte = nullptr;
    const devdata::ConfigSetting *s = nullptr;
    ASSERT_TRUE(d.find("WDTPS", byte, s));
    // Compares addresses, as find() has to return the device's own byte and not a copy.
    EXPECT_EQ(&d.bytes[1], byte);
    EXPECT_EQ(0x18, s->mask);
    EXPECT_EQ("Watchdog Postscale", s->description);
    ASSERT_EQ(3u, s->values.size());
    EXPECT_EQ("4", s->values[2].name);
    // The file gives the number 2; the lowest bit of mask 0x18 is bit 3, so the stored bits are 2
    // << 3, or 0x10.
    EXPECT_EQ(0x10, s->values[2].bits);
    EXPECT_EQ("1:4", s->values[2].description);
    EXPECT_FALSE(d.find("OSC", byte, s));
    EXPECT_EQ(&d, data.device("9R6416"));
    // Names are matched with case, so the lower-case spelling finds nothing.
    EXPECT_EQ(nullptr, data.device("9r6416"));
}

TEST(DevData, RefusesFaultyData)
{
    const std::string values = "values v\n    ON 1 \"a\"\n    OFF 0 \"b\"\n";
    const struct {
        const char *what;
        std::string text;
        const char *error;
    } cases[] = {
        {"unknown keyword", "setting X\n", "1: unknown keyword 'setting'"},
        {"entry outside a block", "    ON 1 \"a\"\n", "1: indented line outside a block"},
        {"unterminated description", "values v\n    ON 1 \"a\n", "2: unterminated description"},
        {"value number repeated", "values v\n    ON 1 \"a\"\n    OFF 1 \"b\"\n", "3: value 'OFF' repeats"},
        {"one value only", "values v\n    ON 1 \"a\"\nbyte b 0x01\n    X 0x01 v \"x\"\n",
         "4: setting X needs two values"},
        {"unknown value set", values + "byte b 0x00\n    X 0x01 w \"x\"\n",
         "5: unknown value set 'w'"},
        {"bits not one run", values + "byte b 0x00\n    X 0x05 v \"x\"\n", "5: the bits of X are not one run"},
        {"settings overlap", values + "byte b 0x00\n    X 0x01 v \"x\"\n    Y 0x01 v \"y\"\n",
         "6: the bits of Y overlap"},
        {"value does not fit", "values v\n    ON 2 \"a\"\n    OFF 0 \"b\"\nbyte b 0x00\n    X 0x01 v \"x\"\n",
         "5: value ON does not fit"},
        {"default is no value", "values v\n    A 1 \"a\"\n    B 2 \"b\"\nbyte b 0x00\n    X 0x03 v \"x\"\n",
         "4: the default of byte b is no value of X"},
        {"default not a byte", "byte b 0x100\n", "1: default '0x100' is not a byte"},
        {"offsets descend", "byte b 0x00\nlayout l\n    0x3 b\n    0x1 b\n", "4: offsets must ascend"},
        {"offset beyond 16 addresses", "byte b 0x00\nlayout l\n    0x10 b\n", "3: offset '0x10' is not 0 to 15"},
        {"unknown byte", "layout l\n    0x0 b\ndevice D 0x300000 l\n", "2: unknown byte 'b'"},
        {"unknown layout", "device D 0x300000 l\n", "1: unknown layout 'l'"},
        {"device twice", "byte b 0\nlayout l\n    0 b\ndevice D 0x300000 l\ndevice D 0x300000 l\n",
         "5: device 'D' listed twice"},
        {"setting twice in a device",
         values + "byte b 0x00\n    X 0x01 v \"x\"\nlayout l\n    0 b\n    1 b\ndevice D 0x300000 l\n",
         "9: device D has setting X twice"},
        {"byte key twice", "byte b 0\nbyte b 1\n", "2: byte 'b' defined twice"},
        {"processor of no family", "processor P 1 0x1 Foo 0 0x1F 1 0 0 0 0 0\n", "1: bad processor record 'P'"},
        {"processor field missing", "processor P 1 0x1 Lorn 0 0x1F 1 0 0 0 0\n", "1: expected processor NAME"},
        {"processor twice", "processor P 1 0x1 Lorn 0 0x1F 1 0 0 0 0 0\nprocessor P 1 0x2 Lorn 0 0x1F 1 0 0 0 0 0\n",
         "2: processor 'P' listed twice"},
    };
    // Data and error are new for each case, so no message can be left over from the case before.
    for (const auto &c : cases) {
        devdata::DeviceData data;
        std::string error;
        EXPECT_FALSE(devdata::parse(c.text, data, error)) << c.what;
        // rfind from position 0 can match only at the start, so this tests a prefix: the expected
        // text may stop early but must include the line number.
        EXPECT_EQ(0u, error.rfind(c.error, 0)) << c.what << ": " << error;
    }
}

// The shipped file: the bench's device has its extended-mode setting where
// the core model looks for it, and its processor record.
TEST(DevData, ShippedFileReads)
{
    devdata::DeviceData data;
    std::string error;
    // The path is a macro set by the build. An assertion, since the lookups below mean nothing if
    // the file was not read; error is printed to show the line at fault.
    ASSERT_TRUE(devdata::read(KV_DEVICE_DATA, data, error)) << error;
    const devdata::DeviceConfig *d = data.device("9R6416");
    ASSERT_NE(nullptr, d);
    const devdata::ConfigByte *byte = nullptr;
    const devdata::ConfigSetting *s = nullptr;
    ASSERT_TRUE(d->find("XINST", byte, s));
    // The address is the sum of the device's base and the layout offset, so a change to either one
    // in the file shows up here.
    EXPECT_EQ(0x300006u, byte->address);
    // Masked, so the other settings of the byte may change their defaults without failing this
    // test.
    EXPECT_EQ(0, byte->defaultValue & s->mask);  // erased: the extended set is off
    const devdata::ProcessorRecord *p = data.processor("9R6416");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ("Rusk", p->family);
    // Processor lookup is case-sensitive in the same way as device lookup.
    EXPECT_EQ(nullptr, data.processor("9r6416"));

    // A file that cannot be opened fails before any parsing, so the message has the path but no
    // line number.
    EXPECT_FALSE(devdata::read("/nonexistent/rusk-config.txt", data, error));
    EXPECT_EQ("/nonexistent/rusk-config.txt: cannot be read", error);
}

// devgen refuses data that is off the devices' shape, names what is off
// and writes no table.
TEST(DevGen, FailsOnDataOffTheShape)
{
    // mkdtemp writes the final name over the X characters in place, so this has to be a writable
    // array and not a pointer to a literal.
    char tmpl[] = "/tmp/devgen_testXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    const std::string dir = tmpl;
    // The same value set as in the reader's test. These texts parse without fault, so the refusals
    // come from devgen's own checks and not from the reader.
    const std::string values = "values v\n    ON 1 \"a\"\n    OFF 0 \"b\"\n";
    // One text may be off in several ways, and all of its messages are looked for, so devgen has
    // to go on after the first fault instead of stopping there as the reader does.
    const struct {
        const char *what;
        std::string text;
        std::vector<const char *> messages;
        // Messages that must not appear. The default is empty, so a case lists them only to show
        // that a rule leaves some record alone.
        std::vector<const char *> absent = {};
    } cases[] = {
        {"a device outside the Rusk family, too few bytes and names",
         values + "byte b 0x00\n    WDT 0x01 v \"w\"\nlayout l\n    1 b\ndevice 9L025 0x300000 l\n"
                  "device 9R6416 0x300000 l\n",
         {"9L025 is not a Rusk device", "9R6416 has the extended instruction set but no XINST",
          "9R6416 has 1 bytes", "2 devices, not 161", "no setting is named OSC",
          "no value is named HS"}},
        {"extended-mode setting on a device without the set; the hole of the range",
         values + "byte b 0x00\n    XINST 0x40 v \"x\"\nlayout l\n    7 b\ndevice 9R123 0x300000 l\n",
         {"9R123 has XINST without the extended instruction set", "9R123 has a byte at 0x300007"}},
        {"flash-kept bytes away from the end of program memory",
         values + "byte b 0x00\n    XINST 0x40 v \"x\"\nlayout l\n    0 b\ndevice 9RJ8A 0x1000 l\n",
         {"9RJ8A keeps its bytes at 0x1000", "first six addresses of the last 8"}},
        {"processor records off the device table and the table's shape",
         "processor 9L025 1 0x0557 Lorn 0xFF 0x1F 1 0 0 0 0 0\n"
         "processor 9LXX 0 0x05FF Lorn 0x7FF 0x1E 3 0 0 0 0 0\n"
         "processor 9R6416 1 0x4620 Rusk 0xFFFF 0xFF 16 0x3FF 0x7E 0 1 0\n"
         // Access splits off the data memory: of a part the table names,
         // of the generic part by its type; the 9R163's memory does not
         // reach the last bank and leaves the split open.
         "processor 9R2M16D 1 0xA524 Rusk 0x1FFFFF 0xFF 16 0x3FF 0x7F 1 1 0\n"
         "processor RUSK 1 0x4620 Rusk 0x1FFFFF 0xFF 16 0x3FF 0x5F 1 1 0\n"
         "processor 9R163 1 0x8AB8 Rusk 0x3FFF 0xFF 4 0xFF 0x5F 0 1 0\n",
         {"9L025 has type 0x557, the device table 0x556", "9LXX has a bank ending at 0x1E", "9LXX has 3 banks",
          "9R6416 splits its access bank at 0x7E", "9R6416 differs from the device table in the extended",
          "9R2M16D splits its access bank at 0x7F, but its data memory ends at 0xF5F in the device table",
          "RUSK splits its access bank at 0x5F, but its data memory ends at 0xF7F in the device table",
          "6 processors, not 400", "2 Lorn processors, not 51", "not every family with a generic part has one",
          "5 listed processors, not 387"},
         {"9R163 splits"}},
    };
    for (const auto &c : cases) {
        // The same three paths serve each case: the data is overwritten, the log is truncated by
        // the shell's redirection, and the output should never come into being.
        const std::string data = dir + "/data.txt", out = dir + "/out.cpp", log = dir + "/log.txt";
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before devgen opens it.
        std::ofstream(data) << c.text;
        // Quotes keep each path one word for the shell. The error stream goes to the log, where
        // the messages are searched for.
        const std::string cmd = std::string("'") + DEVGEN_PATH + "' '" + data + "' '" + out + "' 2> '" + log + "'";
        // Only a result other than zero is asked for, not a particular exit code.
        EXPECT_NE(0, std::system(cmd.c_str())) << c.what;
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        // The whole log is printed on a miss, since a changed wording is easier to spot there than
        // from the missing text alone.
        for (const char *m : c.messages)
            EXPECT_NE(std::string::npos, text.str().find(m)) << c.what << ": " << m << "\n" << text.str();
        for (const char *m : c.absent)
            EXPECT_EQ(std::string::npos, text.str().find(m)) << c.what << ": " << m << "\n" << text.str();
        // F_OK asks only whether the file exists, so even an empty or partial output counts as a
        // table written. As the path is shared, a file left by one case would fail the following
        // ones too.
        EXPECT_NE(0, access(out.c_str(), F_OK)) << c.what;
    }
    // Expectations do not end the test, so this cleanup is reached even when some of the cases
    // have failed.
    std::system(("rm -rf '" + dir + "'").c_str());
}

} // namespace
