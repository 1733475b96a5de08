// Test fixture: a scratch directory that stands for the user's
// configuration directory (XDG_CONFIG_HOME, with HOME beside it, both set
// for the test and restored after it), and the settings file in it, written
// and read back whole.
#ifndef KVASM_SETTINGSFILE_TEST_H
#define KVASM_SETTINGSFILE_TEST_H

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "WinModel.h"

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kvasm-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        keep("XDG_CONFIG_HOME", savedXdg_, hadXdg_);
        keep("HOME", savedHome_, hadHome_);
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        setenv("HOME", (dir + "/home").c_str(), 1);
        path = kvasm::SettingsFilePath();
        ASSERT_EQ(path, dir + "/config/tavo/OSTRAND.INI");
        settingsDir = dir + "/config/tavo";
    }
    void TearDown() override
    {
        restore("XDG_CONFIG_HOME", savedXdg_, hadXdg_);
        restore("HOME", savedHome_, hadHome_);
        if (std::system(("rm -rf '" + dir + "'").c_str()) != 0)
            ADD_FAILURE() << "cannot remove " << dir;
    }
    // The directory of the settings file, which the program makes itself
    // when it saves through the model.
    void makeSettingsDir() const
    {
        mkdir((dir + "/config").c_str(), 0700);
        mkdir(settingsDir.c_str(), 0700);
    }
    void write(const std::string &text) const
    {
        makeSettingsDir();
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string read() const
    {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::string dir, settingsDir, path;

private:
    static void keep(const char *name, std::string &value, bool &had)
    {
        const char *v = std::getenv(name);
        had = v != nullptr;
        value = v ? v : "";
    }
    static void restore(const char *name, const std::string &value, bool had)
    {
        if (had)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }
    std::string savedXdg_, savedHome_;
    bool hadXdg_ = false, hadHome_ = false;
};

#endif
