// The settings file module: case-insensitive names, foreign lines kept,
// atomic rewrite.
#include "IniFile.h"
#include "SettingsFile_test.h"

#include <cerrno>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

using IniFileTest = SettingsFileTest;

// Checks the settings file class against real files in the fixture's scratch directory: lookup,
// editing, creation and a save that fails. Editing tests compare the whole file text after save(),
// so a disturbed foreign line shows up as well as a wrong value.
TEST_F(IniFileTest, NamesCompareWithoutCaseAndValuesAreTrimmed)
{
    write("; shared file\r\n[Other]\r\nSourceFile=other.asm\r\n[kvasmWin]\r\n  sourcefile =  a.asm  \r\n"
          "TabSize=4\r\nTabSize=9\r\n");
    kvasm::IniFile ini(path);
    EXPECT_EQ(ini.get("KVASMWIN", "SOURCEFILE"), "a.asm");
    EXPECT_EQ(ini.get("kvasmwin", "TabSize"), "4");   // the first of two wins
    EXPECT_EQ(ini.get("OTHER", "sourceFile"), "other.asm");
    EXPECT_TRUE(ini.has("KvAsmWin", "tabsize"));
    EXPECT_FALSE(ini.has("KVASMWIN", "Radix"));
    EXPECT_EQ(ini.get("KVASMWIN", "Radix", "fallback"), "fallback");
    EXPECT_EQ(ini.get("Missing", "Radix", "fallback"), "fallback");
}

TEST_F(IniFileTest, SetChangesInPlaceAddsKeysAndSectionsAndKeepsForeignLines)
{
    write("; comment\n[First]\nA=1\n\n[KVASMWIN]\nradix=3\n\n[Last]\nB=2\nnot a key line\n");
    kvasm::IniFile ini(path);
    // The three calls take the three paths of set(): this one rewrites a line, the next inserts
    // TabSize before the blank line that precedes [Last], and the third appends a section after a
    // blank line.
    ini.set("KVASMWIN", "Radix", "1");
    ini.set("kvasmwin", "TabSize", "8");
    ini.set("New", "C", "3");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(read(), "; comment\n[First]\nA=1\n\n[KVASMWIN]\nRadix=1\nTabSize=8\n\n[Last]\nB=2\n"
                      "not a key line\n\n[New]\nC=3\n");
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndSaveCreatesIt)
{
    // Only the directory is made, not the file; save() does not create directories.
    makeSettingsDir();
    kvasm::IniFile ini(path);
    EXPECT_FALSE(ini.has("KVASMWIN", "Radix"));
    ini.set("KVASMWIN", "Radix", "2");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(read(), "[KVASMWIN]\nRadix=2\n");
}

TEST_F(IniFileTest, FailedSaveLeavesNoTemporaryBehind)
{
    makeSettingsDir();
    kvasm::IniFile ini(path);
    ini.set("KVASMWIN", "Radix", "3");
    // The name is taken by a directory that is not empty, so the finished
    // temporary cannot replace it.
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    // Makes the directory non-empty, so it cannot simply give way to the file.
    std::ofstream(path + "/inside") << "x";
    bool saved = ini.save();
    // Read at once, before other calls can overwrite it.
    int cause = errno;
    EXPECT_FALSE(saved);
    EXPECT_EQ(cause, EISDIR);   // the cause, not what the clean-up left
    DIR *d = opendir(settingsDir.c_str());
    ASSERT_NE(d, nullptr);
    std::vector<std::string> names;
    // Skips "." and ".."; a leftover temporary would be listed, as its name begins with the
    // settings file's own.
    while (dirent *e = readdir(d))
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    closedir(d);
    EXPECT_EQ(names, std::vector<std::string>{"OSTRAND.INI"});
}

}  // namespace
