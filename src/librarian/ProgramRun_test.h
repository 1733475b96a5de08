// Test fixture: a scratch directory and the programs of KV_BIN_DIR run in it.
#ifndef KV_PROGRAMRUN_TEST_H
#define KV_PROGRAMRUN_TEST_H

#include "ChildRun_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kvlib_test_XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir = pattern;
        const char *b = std::getenv("KV_BIN_DIR");
        bin = b ? b : ".";
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string path(const std::string &name) const { return dir + "/" + name; }
    bool exists(const std::string &name) const { return access(path(name).c_str(), F_OK) == 0; }

    // Runs a program in the directory `sub` of the scratch directory ("" for
    // the scratch directory itself), with local time in UTC.
    ChildResult runIn(const std::string &sub, const std::string &program,
                      const std::vector<std::string> &args)
    {
        const std::string exe = bin + "/" + program;
        const std::string where = sub.empty() ? dir : path(sub);
        return runChild([&] {
            setenv("TZ", "UTC", 1);
            execInDir(exe, args, where);
        });
    }

    std::string dir;
    std::string bin;
};

#endif
