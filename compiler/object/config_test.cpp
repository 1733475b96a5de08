// Configuration bits: the generated device tables, the "--help-config"
// listing and the configuration sections, through the compiler run as a
// program on small sources whose objects are read back.
#include "Coff.h"
#include "config.h"
#include "kdproc.h"
#include "pragma_config.h"
#include "program_testutil.h"
#include "unit_testutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace config_tests {

namespace {

using programtest::read_file;

int32_t device(const char *name)
{
    int32_t id = 0;
    EXPECT_TRUE(convertQelProcName(name, &id)) << name;
    return id;
}

TEST(ConfigTables, EveryRuskDeviceButFourHasATable)
{
    int tables = 0;
    std::set<uint32_t> bases;
    for (int32_t id = 1; id <= KD_NUM_DEVICES; id++) {
        int count = -1;
        const config_byte_t *bytes = get_config_bytes(id, &count);
        if (getInstSet(id) != KD_FAMILY_RUSK) {
            EXPECT_EQ(nullptr, bytes) << getQelProcName(id);
            EXPECT_EQ(-1, count);
            continue;
        }
        if (bytes == nullptr) {
            EXPECT_EQ(-1, count) << "the count is left alone";
            continue;
        }
        tables++;
        EXPECT_GE(count, 4);
        EXPECT_LE(count, 12);
        for (int b = 0; b < count; b++) {
            EXPECT_EQ(0, bytes[b].specified);
            ASSERT_NE(nullptr, bytes[b].settings);
        }
    }
    EXPECT_EQ(161, tables);

    // The sample device: its bytes at 0x300001 on, the extended-mode
    // setting off in the erased state.
    int count = 0;
    const config_byte_t *bytes = get_config_bytes(device("9R6416"), &count);
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ(0x300001u, bytes[0].address);
    bool xinst = false;
    for (int b = 0; b < count; b++)
        for (const config_setting_t *s = bytes[b].settings; s->name != nullptr; s++)
            if (std::string(s->name) == "XINST") {
                xinst = true;
                EXPECT_EQ(0x300006u, bytes[b].address);
                EXPECT_EQ(0, bytes[b].value & s->mask);
            }
    EXPECT_TRUE(xinst);
    // A device that keeps its bytes in program flash.
    bytes = get_config_bytes(device("9RJ128A"), &count);
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ(6, count);
    EXPECT_EQ(0x1FFF8u, bytes[0].address);
    EXPECT_EQ(0x1FFFDu, bytes[5].address);
}

// A unit sets the bits of its own copy of its device's table: the table
// and the next unit's copy keep the defaults. A device without a table
// leaves none to set.
TEST(ConfigTables, EachUnitSetsItsOwnCopy)
{
    int count = 0;
    const config_byte_t *table = get_config_bytes(device("9R6416"), &count);
    ASSERT_NE(nullptr, table);
    {
        unit_test::scoped_unit first;
        first.u.device = device("9R6416");
        pragma_config_initialize(first.u);
        std::vector<config_byte_t> &bytes = pragma_config_bytes(first.u);
        ASSERT_EQ(static_cast<size_t>(count), bytes.size());
        bytes[0].specified = 0x07;
        bytes[0].value = static_cast<uint8_t>(bytes[0].value ^ 0x07);
    }
    EXPECT_EQ(0, table[0].specified);
    unit_test::scoped_unit second;
    second.u.device = device("9R6416");
    pragma_config_initialize(second.u);
    EXPECT_EQ(0, pragma_config_bytes(second.u)[0].specified);
    EXPECT_EQ(table[0].value, pragma_config_bytes(second.u)[0].value);

    unit_test::scoped_unit none;
    none.u.device = 1;
    while (getInstSet(none.u.device) == KD_FAMILY_RUSK) // other families have no tables
        none.u.device++;
    pragma_config_initialize(none.u);
    EXPECT_TRUE(pragma_config_bytes(none.u).empty());
}

// Runs the compiler (with the toolchain's preprocessor) in a scratch
// directory.
class ConfigCompile : public programtest::ScratchProgram {
protected:
    // Compiles `text` as t.c with the given extra arguments; the exit
    // status, and the standard output in `out`.
    int compile(const std::string &text, const std::string &args = "-p 9R6416",
                const char *program = "kvcc-extended")
    {
        const int status = run_on(text, program, args);
        out = read_file(dir + "/out.txt");
        return status;
    }

    std::unique_ptr<Coff> object() { return std::unique_ptr<Coff>(Coff::make(dir + "/t.o")); }

    // The configuration sections of the object: name to its one byte.
    std::map<std::string, const scnhdr *> configSections(const Coff &c)
    {
        std::map<std::string, const scnhdr *> found;
        for (const auto &s : c.cScnHdr)
            if (s.first.rfind(".config_", 0) == 0)
                found[s.first] = &s.second;
        return found;
    }

    uint8_t byteOf(Coff &c, const std::string &section) { return c.cRawData[section].bytes()[0]; }

    std::string out;
};

TEST_F(ConfigCompile, TouchedBytesBecomeAbsoluteOneByteSections)
{
    // 0x300001 of the 9R6416: default 0x02 (OSC = HS); FCMEN 0x40, IESO 0x80.
    ASSERT_EQ(0, compile("#pragma config OSC = XT, FCMEN = ON\n"
                         "#pragma config WDT = OFF\n"
                         "#pragma config IESO = ON\n"
                         "char v;\n"))
        << out;
    std::unique_ptr<Coff> c = object();
    ASSERT_TRUE(c);
    const auto sections = configSections(*c);
    ASSERT_EQ(2u, sections.size());
    ASSERT_TRUE(sections.count(".config_300001_t.o"));
    const scnhdr *h = sections.at(".config_300001_t.o");
    EXPECT_EQ(0x1100u, h->s_flags);
    EXPECT_EQ(0x300001u, h->s_paddr);
    EXPECT_EQ(1u, h->s_size);
    EXPECT_EQ(0xC1, byteOf(*c, ".config_300001_t.o"));
    // 0x300003: default 0x1F, WDT is bit 0.
    ASSERT_TRUE(sections.count(".config_300003_t.o"));
    EXPECT_EQ(0x1E, byteOf(*c, ".config_300003_t.o"));

    // The section is named after the object file, whatever its directory.
    ASSERT_EQ(0, std::system(("mkdir '" + dir + "/sub'").c_str()));
    ASSERT_EQ(0, compile("#pragma config WDT = OFF\n", "-p 9R6416 -fo=sub/x.o")) << out;
    c = std::unique_ptr<Coff>(Coff::make(dir + "/sub/x.o"));
    ASSERT_TRUE(c);
    EXPECT_EQ(1u, configSections(*c).count(".config_300003_x.o"));

    // Without settings there are none.
    ASSERT_EQ(0, compile("char v;\n")) << out;
    c = object();
    ASSERT_TRUE(c);
    EXPECT_TRUE(configSections(*c).empty());
}

// Which value stays is shown by the translator's tests.
TEST_F(ConfigCompile, SettingGivenTwiceIs1223)
{
    for (const char *text : {"#pragma config OSC = XT, OSC = LP\n",
                             "#pragma config OSC = XT\n#pragma config OSC = LP\n"}) {
        EXPECT_NE(0, compile(text));
        EXPECT_NE(out.find("configuration setting 'OSC' has already been specified"),
                  std::string::npos)
            << out;
    }
}

TEST_F(ConfigCompile, ConfigDeclTogetherWithThePragmaIs1226AtTheDeclaration)
{
    EXPECT_EQ(1, compile("#pragma config WDT = OFF\n"
                         "char a;\n"
                         "rom char _configuration = 1;\n"));
    EXPECT_NE(out.find("t.c:3:Error [1226] cannot specify both #pragma config and _CONFIG_DECL macro"),
              std::string::npos)
        << out;
    // The declaration alone is no fault.
    EXPECT_EQ(0, compile("rom char _configuration = 1;\n")) << out;
}

TEST_F(ConfigCompile, HelpListsEverySettingOfTheDevice)
{
    // A device without the extended instruction set: the non-extended build.
    ASSERT_EQ(0, compile("", "-p 9R123 --help-config", "kvcc-traditional")) << out;
    EXPECT_EQ(0u, out.rfind("Configuration settings available for processor 9R123\n"
                            "  Oscillator Selection:\n"
                            "    OSC = LP       \tLP\n"
                            "    OSC = XT       \tXT\n",
                            0))
        << out;
    EXPECT_NE(out.find("    OSC = RCIO     \tRC, OSC2 is a port pin\n"
                       "\n"
                       "  Oscillator System Clock Switch Enable:\n"
                       "    OSCS = ON      \tEnabled\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("    WDTPS = 128    \t1:128\n\n"), std::string::npos) << out;
    // Every value line of every device has the one format.
    for (int32_t id = 1; id <= KD_NUM_DEVICES; id++) {
        int count = 0;
        if (getInstSet(id) != KD_FAMILY_RUSK || get_config_bytes(id, &count) == nullptr)
            continue;
        ASSERT_EQ(0, compile("", std::string("-p ") + getQelProcName(id) + " --help-config",
                             supports_extended_mode(id) ? "kvcc-extended" : "kvcc-traditional"));
        std::istringstream lines(out);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(std::string("Configuration settings available for processor ") + getQelProcName(id),
                  line);
        while (std::getline(lines, line)) {
            const bool heading = line.rfind("  ", 0) == 0 && line[2] != ' ' && line.back() == ':';
            const size_t tab = line.find('\t');
            const bool value = line.rfind("    ", 0) == 0 && line[4] != ' ' &&
                               line.find(" = ") < tab && tab >= 19 && tab + 1 < line.size();
            EXPECT_TRUE(line.empty() || heading || value) << getQelProcName(id) << ": " << line;
        }
    }
}

} // namespace

} // namespace config_tests
