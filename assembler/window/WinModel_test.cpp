// The main window's model: settings round trip, processor matching, the
// refusal of an empty source name and the command line Assemble builds.
#include "WinModel.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "IniFile.h"
#include "ProcTable.h"
#include "SettingsFile_test.h"

namespace {

using kvasm::WinSettings;

class WinModelTest : public SettingsFileTest {
protected:
    // A new IniFile is built at each call, so the result reflects what is on disk and not what an
    // earlier object holds.
    WinSettings load() const { return kvasm::ReadWinSettings(kvasm::IniFile(path)); }
};

TEST_F(WinModelTest, NoSettingsFileGivesTheDefaults)
{
    WinSettings s = load();
    EXPECT_EQ(s.sourceFile, "");
    EXPECT_EQ(s.radix + s.warningLevel + s.hexOutput + s.macroExpansion, 0);
    EXPECT_TRUE(s.errorFile && s.listFile && s.caseSensitive);
    EXPECT_FALSE(s.xrefFile || s.objectFile || s.enhancedMode);
    EXPECT_EQ(s.processor, "Default");
    EXPECT_EQ(s.tabSize, 8);
    EXPECT_EQ(s.extraOptions, "");
    EXPECT_EQ(s.top, -1);   // centred
    EXPECT_EQ(s.left, -1);
}

TEST_F(WinModelTest, RoundTripKeepsForeignSectionsAndWritesEveryKeyInOrder)
{
    // The section name is in lower case to show that it is found regardless of case. Radix is
    // already present and Legacy is a key the window does not know.
    write("[OTHERTOOL]\nSourceFile=keep.c\n[kvasmwin]\nLegacy=yes\nRadix=1\n[Z]\nq=1\n");
    WinSettings s = load();
    s.sourceFile = "/src/prog.asm";
    s.radix = 2;
    s.warningLevel = 3;
    s.hexOutput = 1;
    s.errorFile = false;
    s.xrefFile = true;
    s.objectFile = true;
    s.caseSensitive = false;
    s.enhancedMode = true;
    s.macroExpansion = 2;
    s.processor = "9R6416";
    s.tabSize = 4;
    s.extraOptions = "/dX=1";
    s.top = 30;
    s.left = 40;
    kvasm::IniFile ini(path);
    kvasm::WriteWinSettings(ini, s);
    ASSERT_TRUE(ini.save());
    // Radix is changed where it stood, after Legacy; the keys that were missing follow in table
    // order, ahead of [Z]. The section header keeps its spelling, and the SourceFile of the other
    // section is untouched.
    EXPECT_EQ(read(), "[OTHERTOOL]\nSourceFile=keep.c\n[kvasmwin]\nLegacy=yes\nRadix=2\n"
                      "SourceFile=/src/prog.asm\nWarningLevel=3\nHexOutput=1\nErrorFile=OFF\nListFile=ON\n"
                      "XrefFile=ON\nObjectFile=ON\nCaseSensitive=OFF\nEnhancedMode=ON\nMacroExpansion=2\n"
                      "Processor=9R6416\nTabSize=4\nExtraOptions=/dX=1\nTop=30\nLeft=40\n[Z]\nq=1\n");
    WinSettings back = load();
    // The command line depends on all the stored settings but the window position, so one
    // comparison covers them; Top and Left are checked apart.
    EXPECT_EQ(kvasm::BuildCommandLine(back), kvasm::BuildCommandLine(s));
    EXPECT_EQ(back.top, 30);
    EXPECT_EQ(back.left, 40);
}

TEST(WinModel, SettingsFileLivesInTheUsersConfigurationDirectory)
{
    // The rows cover trailing slashes, the root, and the fall from an unset, empty or relative
    // XDG_CONFIG_HOME to HOME. The last three leave no directory and so give an empty path.
    struct Case {
        const char *xdg, *home, *path;
    } cases[] = {
        {"/x/cfg", "/h", "/x/cfg/tavo/OSTRAND.INI"},
        {"/x/cfg/", "/h", "/x/cfg/tavo/OSTRAND.INI"},
        {"/", "/h", "/tavo/OSTRAND.INI"},
        {nullptr, "/h", "/h/.config/tavo/OSTRAND.INI"},
        {"", "/h/", "/h/.config/tavo/OSTRAND.INI"},
        {"cfg", "/h", "/h/.config/tavo/OSTRAND.INI"},   // a relative value is not used
        {nullptr, nullptr, ""},
        {"cfg", "home", ""},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        // A null pointer cannot be appended to a std::string, so unset variables need a text of
        // their own in the trace.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(kvasm::SettingsFilePath(c.xdg, c.home), c.path);
    }
}

TEST_F(WinModelTest, SavingMakesTheMissingDirectoriesAndKeepsOtherLines)
{
    WinSettings s;
    s.processor = "9R6416";
    ASSERT_EQ(kvasm::SaveSettingsFile(path, s), "");   // neither config/ nor config/tavo/ was there
    struct stat st;
    ASSERT_EQ(stat(settingsDir.c_str(), &st), 0);
    // The usual umask takes away only group and other permissions, which 0700 does not grant, so
    // the mode can be compared exactly.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(load().processor, "9R6416");

    // This time the file exists with another section and an old tab size, so the save has to
    // update it instead of creating it.
    write("[OtherTool]\nA=1\n[KVASMWIN]\nTabSize=3\n");
    s.tabSize = 5;
    ASSERT_EQ(kvasm::SaveSettingsFile(path, s), "");
    // rfind with position 0 is a test for a prefix: the other section comes first and TabSize
    // stays at its place. The keys added after it are not spelled out here.
    EXPECT_EQ(read().rfind("[OtherTool]\nA=1\n[KVASMWIN]\nTabSize=5\n", 0), 0u) << read();
}

TEST_F(WinModelTest, SettingsThatCannotBeSavedSayWhy)
{
    // The settings directory's name is taken by a file.
    mkdir((dir + "/config").c_str(), 0700);
    // mkdir on this name answers EEXIST, which s_makeDirectories lets pass, so the failure shows
    // only when the settings file below it is written. The message must still carry that reason.
    std::ofstream(settingsDir) << "not a directory";
    EXPECT_EQ(kvasm::SaveSettingsFile(path, WinSettings()),
              "Couldn't save the settings in " + path + ": Not a directory.");
    EXPECT_EQ(kvasm::SaveSettingsFile("", WinSettings()),
              "Couldn't save the settings: neither XDG_CONFIG_HOME nor HOME is an absolute path.");
}

TEST_F(WinModelTest, StoredValuesAreReadByTheirForm)
{
    // The table keeps only a pointer to this text, so the string must live as long as the loop.
    const std::string longValue = "ExtraOptions=" + std::string(300, 'x') + "\n";
    struct Case {
        const char *name, *lines;
        // The lambdas capture nothing and so convert to plain function pointers; each checks only
        // the fields its lines touch.
        void (*check)(const WinSettings &);
    } cases[] = {
        {"lower-case on leaves a box unchecked", "ErrorFile=on\nXrefFile=ON\nCaseSensitive=On\n",
         [](const WinSettings &s) { EXPECT_FALSE(s.errorFile); EXPECT_TRUE(s.xrefFile); EXPECT_FALSE(s.caseSensitive); }},
        {"a number that is not one gives the default", "Radix=x\nTabSize=4a\nTop=\nLeft=12\n",
         [](const WinSettings &s) { EXPECT_EQ(s.radix, 0); EXPECT_EQ(s.tabSize, 8); EXPECT_EQ(s.top, -1); EXPECT_EQ(s.left, 12); }},
        {"an item out of its group selects the first", "Radix=7\nMacroExpansion=3\nHexOutput=-1\nWarningLevel=3\n",
         [](const WinSettings &s) { EXPECT_EQ(s.radix, 0); EXPECT_EQ(s.macroExpansion, 0); EXPECT_EQ(s.hexOutput, 0); EXPECT_EQ(s.warningLevel, 3); }},
        {"the tab size stays within the spin range", "TabSize=99\n",
         [](const WinSettings &s) { EXPECT_EQ(s.tabSize, 20); }},
        {"values are cut to 249 characters", longValue.c_str(),
         [](const WinSettings &s) { EXPECT_EQ(s.extraOptions, std::string(249, 'x')); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case's lines are the whole section, so keys it leaves out keep their defaults.
        write(std::string("[KVASMWIN]\n") + c.lines);
        c.check(load());
    }
}

TEST(WinModel, CommandLineForEachOption)
{
    // The six check boxes in their default state. They are in the line whether on or off, so
    // nearly all the cases share this part.
    const std::string base = " /c+ /y- /e+ /l+ /x- /o-";
    struct Case {
        const char *name;
        void (*set)(WinSettings &);
        std::string line;
    } cases[] = {
        {"all defaults", [](WinSettings &) {}, "s.asm" + base + " /t8 "},
        {"check boxes inverted", [](WinSettings &s) {
             // All six are turned against their defaults at once, so a box tied to the wrong
             // letter or the wrong sign shows up against the base line.
             s.caseSensitive = false; s.enhancedMode = true; s.errorFile = false;
             s.listFile = false; s.xrefFile = true; s.objectFile = true; },
         "s.asm /c- /y+ /e- /l- /x+ /o+ /t8 "},
        {"radix hexadecimal", [](WinSettings &s) { s.radix = 1; }, "s.asm" + base + " /rHex /t8 "},
        {"radix decimal", [](WinSettings &s) { s.radix = 2; }, "s.asm" + base + " /rDec /t8 "},
        {"radix octal", [](WinSettings &s) { s.radix = 3; }, "s.asm" + base + " /rOct /t8 "},
        {"all messages", [](WinSettings &s) { s.warningLevel = 1; }, "s.asm" + base + " /w0 /t8 "},
        {"warnings and errors", [](WinSettings &s) { s.warningLevel = 2; }, "s.asm" + base + " /w1 /t8 "},
        {"errors only", [](WinSettings &s) { s.warningLevel = 3; }, "s.asm" + base + " /w2 /t8 "},
        {"INHX8M", [](WinSettings &s) { s.hexOutput = 1; }, "s.asm" + base + " /aINHX8M /t8 "},
        {"INHX8S", [](WinSettings &s) { s.hexOutput = 2; }, "s.asm" + base + " /aINHX8S /t8 "},
        {"INHX32", [](WinSettings &s) { s.hexOutput = 3; }, "s.asm" + base + " /aINHX32 /t8 "},
        {"macro expansion on", [](WinSettings &s) { s.macroExpansion = 1; }, "s.asm" + base + " /m+ /t8 "},
        {"macro expansion off", [](WinSettings &s) { s.macroExpansion = 2; }, "s.asm" + base + " /m- /t8 "},
        {"processor", [](WinSettings &s) { s.processor = "9R6416"; }, "s.asm" + base + " /p9R6416 /t8 "},
        {"tab size", [](WinSettings &s) { s.tabSize = 20; }, "s.asm" + base + " /t20 "},
        {"extra options", [](WinSettings &s) { s.extraOptions = "/dA=1 /q"; }, "s.asm" + base + " /t8 /dA=1 /q"},
        {"groups in their order", [](WinSettings &s) {
             // Several groups are set together to fix the order of the output: radix, warnings,
             // hex format, macros, then the processor and the tab size.
             s.radix = 1; s.warningLevel = 3; s.hexOutput = 3; s.macroExpansion = 2; s.processor = "X"; },
         "s.asm" + base + " /rHex /w2 /aINHX32 /m- /pX /t8 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WinSettings s;
        s.sourceFile = "s.asm";
        // Each case starts from fresh defaults, so its line differs from the base only by what
        // this function sets.
        c.set(s);
        EXPECT_EQ(kvasm::BuildCommandLine(s), c.line);
    }
}

TEST(WinModel, LongLinesAreNotCutAndTheSourceStaysOneToken)
{
    WinSettings s;
    // The name holds blanks and something that looks like the option /c-, which would disturb the
    // tokens if it were split like the rest.
    s.sourceFile = "/home/my sources/prog /c-.asm";
    // The line comes to 307 characters: 29 for the source name, 24 for the boxes, 4 for the tab
    // size, a blank, and 249 of extra options. That is well over 255, and the last option sits at
    // the very end, where a cut would lose it.
    s.extraOptions = std::string(240, 'a') + " /dLAST=1";
    std::string line = kvasm::BuildCommandLine(s);
    EXPECT_GT(line.size(), 255u);
    EXPECT_EQ(line.substr(line.size() - 8), "/dLAST=1");
    std::vector<std::string> tokens = kvasm::BuildCommandTokens(s);
    ASSERT_GE(tokens.size(), 3u);
    EXPECT_EQ(tokens[0], s.sourceFile);
    // The first token after the name is the first check box, which shows that no piece of the name
    // was left over.
    EXPECT_EQ(tokens[1], "/c+");
    EXPECT_EQ(tokens.back(), "/dLAST=1");
}

TEST(WinModel, TypedProcessorNamesAreMatchedAgainstTheList)
{
    // "9R64" is only the beginning of a listed name and is refused: a match needs the whole name.
    // Empty text is refused in the same way.
    struct Case {
        const char *typed;
        int index;                 // item selected afterwards
        const char *dialog;        // text of the dialog, empty for none
    } cases[] = {
        {"9r6416", 2, ""},
        {"9R6416", 2, ""},
        {"default", 0, ""},
        {"DEFAULT", 0, ""},
        {"9R64", 0, kvasm::kIllegalProcessorText},
        {"", 0, kvasm::kIllegalProcessorText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        kvasm::MainFormModel m({"Default", "9L025", "9R6416"});
        // Stands for typing in the box. A new model has index 0, with which processorExit would
        // return at once without looking at the text.
        m.processorIndex = -1;
        m.settings.processor = c.typed;
        EXPECT_EQ(m.processorExit(), c.dialog);
        EXPECT_EQ(m.processorIndex, c.index);
        // Holds after a match and after a refusal alike: the text ends up equal to the selected
        // item, in the list's spelling.
        EXPECT_EQ(m.settings.processor, m.processorItems()[static_cast<size_t>(c.index)]);
    }
    // A picked item is not matched again.
    kvasm::MainFormModel picked({"Default", "9L025"});
    // The index is not -1, so processorExit must leave both the selection and the text as they
    // are.
    picked.processorIndex = 1;
    picked.settings.processor = "9L025";
    EXPECT_EQ(picked.processorExit(), "");
    EXPECT_EQ(picked.processorIndex, 1);
    // The cases above compare with the constant itself and would follow any change to it; this
    // pins the wording the user sees, with its two blanks.
    EXPECT_EQ(std::string(kvasm::kIllegalProcessorText), "Illegal processor.  Select a processor from the list.");
}

TEST(WinModel, ProcessorListIsDefaultThenTheListedRecordsInTableOrder)
{
    // The expectation is built from the processor table, so adding a record or changing its
    // `listed` flag needs no change here.
    std::vector<std::string> expected{"Default"};
    for (const kvasm::ProcessorRecord &r : kvasm::ProcessorTable())
        if (r.listed)
            expected.emplace_back(r.name);
    EXPECT_EQ(kvasm::ProcessorItems(), expected);
}

TEST(WinModel, AssembleRefusesAnEmptySourceName)
{
    kvasm::MainFormModel m({"Default"});
    EXPECT_EQ(m.assembleRefusal(), "Must select file a name.");
    // Only emptiness is tested: the model does not look for the file, so a name without one is
    // accepted as well.
    m.settings.sourceFile = "a.asm";
    EXPECT_EQ(m.assembleRefusal(), "");
}

}  // namespace
