// The settings file module: case-insensitive names, foreign lines kept,
// atomic rewrite.
#include "IniFile.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kvasm-ini-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/OSTRAND.INI";
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    void write(const std::string &text) const { std::ofstream(path, std::ios::binary) << text; }
    std::string read() const
    {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::string dir, path;
};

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
    ini.set("KVASMWIN", "Radix", "1");
    ini.set("kvasmwin", "TabSize", "8");
    ini.set("New", "C", "3");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(read(), "; comment\n[First]\nA=1\n\n[KVASMWIN]\nRadix=1\nTabSize=8\n\n[Last]\nB=2\n"
                      "not a key line\n\n[New]\nC=3\n");
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndSaveCreatesIt)
{
    kvasm::IniFile ini(path);
    EXPECT_FALSE(ini.has("KVASMWIN", "Radix"));
    ini.set("KVASMWIN", "Radix", "2");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(read(), "[KVASMWIN]\nRadix=2\n");
}

TEST_F(IniFileTest, FailedSaveLeavesTheOldFileAndNoTemporary)
{
    write("[KVASMWIN]\nRadix=2\n");
    kvasm::IniFile ini(path);
    ini.set("KVASMWIN", "Radix", "3");
    // A directory that cannot take a new file: the temporary cannot be made.
    chmod(dir.c_str(), 0500);
    bool saved = ini.save();
    chmod(dir.c_str(), 0700);
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    EXPECT_FALSE(saved);
    EXPECT_EQ(read(), "[KVASMWIN]\nRadix=2\n");
}

}  // namespace
