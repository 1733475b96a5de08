// Test helpers: a scratch directory per test, files in it, and runs of the
// real kvasmwin binary (from KV_BIN_DIR) with standard output and standard
// error captured together. With KVASM_KEEP set to a directory, every run's
// scratch directory as the run finds it is copied to KVASM_KEEP/<test>/<n>/,
// its arguments to <n>.args beside it, one a line (and a file-size cap to
// <n>.limit), so that the runs can be replayed outside the tests.
#ifndef KVASM_ASMRUN_TEST_H
#define KVASM_ASMRUN_TEST_H

#include <algorithm>
#include <cctype>
#include <csignal>
#include <sys/resource.h>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "TextMatch_testutil.h"
#include "ChildRun_test.h"

// Paths as the error file and the COD file name them.
inline std::string upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

class AsmRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kvasm-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        tmp = dir + "/tmp";
        mkdir(tmp.c_str(), 0700);
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0)
            ADD_FAILURE() << "cannot remove " << dir;
    }

    void write(const std::string &name, const std::string &text) const
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    std::string read(const std::string &name) const
    {
        std::ifstream f(dir + "/" + name, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    bool exists(const std::string &name) const
    {
        struct stat st;
        return stat((dir + "/" + name).c_str(), &st) == 0;
    }
    std::vector<std::string> entries(const std::string &sub = "") const
    {
        std::vector<std::string> names;
        if (DIR *d = opendir((dir + "/" + sub).c_str())) {
            while (dirent *e = readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..")
                    names.push_back(n);
            }
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs kvasmwin in the scratch directory; TMPDIR is the scratch tmp/. A
    // non-zero `fileLimit` caps the size of every file it writes.
    ChildResult run(const std::vector<std::string> &args, rlim_t fileLimit = 0) const
    {
        if (const char *keep = std::getenv("KVASM_KEEP"))
            keepRun(keep, args, fileLimit);
        const char *bin = std::getenv("KV_BIN_DIR");
        std::string program = std::string(bin ? bin : ".") + "/kvasmwin";
        return runChild([&] {
            dup2(1, 2);
            alarm(60);   // a run that hangs ends as a failure (status -1)
            if (fileLimit) {
                std::signal(SIGXFSZ, SIG_IGN);
                struct rlimit rl = {fileLimit, fileLimit};
                setrlimit(RLIMIT_FSIZE, &rl);
            }
            setenv("TMPDIR", tmp.c_str(), 1);
            execInDir(program, args, dir);
        });
    }

    // Lines of the listing with the page headers' date and time masked.
    std::vector<std::string> listing(const std::string &name) const
    {
        std::vector<std::string> lines;
        std::stringstream ss(read(name));
        std::string line;
        while (std::getline(ss, line))
            lines.push_back(line);
        return lines;
    }
    // Source lines of a listing that show code, by line number: the address
    // and the listed words; the diagnostic lines apart.
    struct ListedLine {
        uint32_t address = 0;
        std::vector<uint16_t> words;
    };
    std::map<int, ListedLine> listedCode(const std::string &name, std::vector<std::string> *diagnostics = nullptr) const
    {
        std::map<int, ListedLine> out;
        const char *const kCode = "^([0-9A-F]{4,6}) +((?:[0-9A-F]{4} )+) *([0-9]{5}) .*";
        for (const std::string &l : listing(name)) {
            std::vector<std::string> m;
            if (textmatch::match(l, kCode, &m)) {
                ListedLine &line = out[std::stoi(m[3])];
                line.address = static_cast<uint32_t>(std::stoul(m[1], nullptr, 16));
                std::stringstream ws(m[2]);
                std::string w;
                while (ws >> w)
                    line.words.push_back(static_cast<uint16_t>(std::stoul(w, nullptr, 16)));
            } else if (diagnostics && (l.rfind("Error[", 0) == 0 || l.rfind("Warning[", 0) == 0 ||
                                       l.rfind("Message[", 0) == 0)) {
                diagnostics->push_back(l);
            }
        }
        return out;
    }

    // Lines of an error file with each path cut out: "Error[128] 16 : ...".
    std::vector<std::string> errorLines(const std::string &name) const
    {
        std::vector<std::string> out;
        std::stringstream ss(read(name));
        std::string line;
        while (std::getline(ss, line)) {
            size_t b = line.find(' ');
            size_t p = line.find(" ", line.find_first_not_of(' ', b));   // after the path
            out.push_back(line.substr(0, b) + line.substr(p));
        }
        return out;
    }
    static bool contains(const std::vector<std::string> &lines, const std::string &line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::string dir, tmp;

private:
    void keepRun(const std::string &keep, const std::vector<std::string> &args, rlim_t fileLimit) const
    {
        static int counter = 0;
        const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string to = keep + "/" + info->test_suite_name() + "." + info->name() + "/" +
                               std::to_string(counter++);
        const std::string cmd = "mkdir -p '" + to + "' && cp -a '" + dir + "/.' '" + to + "/'";
        if (std::system(cmd.c_str()) != 0)
            ADD_FAILURE() << "cannot keep " << dir << " in " << to;
        std::ofstream list(to + ".args");
        for (const std::string &a : args)
            list << a << "\n";
        if (fileLimit)
            std::ofstream(to + ".limit") << fileLimit << "\n";
    }
};

#endif
