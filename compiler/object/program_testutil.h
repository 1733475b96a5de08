// Test fixture of the tests that run the compiler as a program: a scratch
// directory made for each test and removed after it, the programs found in
// KV_BIN_DIR, a source t.c written there and a program run on it with its
// standard output and error caught in a file.
#ifndef COMPILER_PROGRAM_TESTUTIL_H
#define COMPILER_PROGRAM_TESTUTIL_H

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace programtest {

// The whole of a file; empty when there is none.
inline std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ScratchProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/program_testXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        const char *kv = std::getenv("KV_BIN_DIR");
        ASSERT_NE(kv, nullptr);
        bin = kv;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // Writes `text` as t.c and runs `program` of KV_BIN_DIR in the scratch
    // directory as `program args t.c`, its output into `log` there; the
    // exit status (-1 when it did not exit).
    int run_on(const std::string &text, const std::string &program, const std::string &args,
               const std::string &log = "out.txt")
    {
        std::ofstream(dir + "/t.c", std::ios::binary) << text;
        const std::string cmd = "cd '" + dir + "' && '" + bin + "/" + program + "' " + args + " t.c > " + log +
                                " 2>&1";
        const int st = std::system(cmd.c_str());
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }

    std::string dir, bin;
};

} // namespace programtest

#endif
