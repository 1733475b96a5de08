// Test fixture: a scratch directory holding one settings file, written and
// read back whole.
#ifndef KVASM_SETTINGSFILE_TEST_H
#define KVASM_SETTINGSFILE_TEST_H

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kvasm-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/OSTRAND.INI";
    }
    void TearDown() override
    {
        if (std::system(("rm -rf '" + dir + "'").c_str()) != 0)
            ADD_FAILURE() << "cannot remove " << dir;
    }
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

#endif
