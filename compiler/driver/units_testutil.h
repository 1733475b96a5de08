// Compiles units one after the other in this process, each in a unit record
// of its own, and compares every object with the one a run of the compiler
// proper as a program makes of the same source: what one compilation leaves
// behind must not reach the next. The build under test is the one this test
// program links (kvcc-extended or kvcc-traditional beside it in KV_BIN_DIR).
#ifndef COMPILER_UNITS_TESTUTIL_H
#define COMPILER_UNITS_TESTUTIL_H

#include "driver.h"
#include "program_testutil.h"
#include "unit_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace units_test {

using programtest::read_file;

// A source of the tree with the headers beside it, copied into a scratch
// directory of its own.
struct unit_source {
    std::string path; // relative to the compiler's source directory
    std::vector<std::string> options;
};

// The scratch directory and KV_BIN_DIR of programtest::ScratchProgram.
class Units : public programtest::ScratchProgram {
protected:
    void SetUp() override
    {
        ScratchProgram::SetUp();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        m_here = here;
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(m_here.c_str()), 0);
        ScratchProgram::TearDown();
    }

    // Copies the source and the headers of its directory into dir/<n>/.
    std::string prepare(const unit_source &s, int n)
    {
        const std::string to = dir + "/" + std::to_string(n);
        const std::string from = m_here + "/" + s.path;
        const std::string src_dir = from.substr(0, from.rfind('/'));
        std::system(("mkdir -p '" + to + "' && cp '" + from + "' '" + to + "/' && cp '" + src_dir +
                     "'/*.h '" + to + "/' 2>/dev/null")
                        .c_str());
        return to;
    }

    // Runs the compiler proper as a program in `where`; its exit status.
    int run_program(const std::string &where, const std::string &program, const std::vector<std::string> &args)
    {
        std::string cmd = "cd '" + where + "' && '" + bin + "/" + program + "'";
        for (const std::string &a : args)
            cmd += " '" + a + "'";
        cmd += " > out.txt 2>&1";
        const int st = std::system(cmd.c_str());
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }

    // Compiles the preprocessed text `preprocessed` of the source in `where`
    // in this process, with the program's command line, in a unit of its
    // own; the run's exit status.
    int compile_here(const std::string &where, const std::string &preprocessed, const std::vector<std::string> &args)
    {
        EXPECT_EQ(chdir(where.c_str()), 0);
        std::vector<std::string> words{"kvcc"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(&w[0]);
        argv.push_back(nullptr);
        int status = -1;
        {
            unit_test::scoped_unit unit;
            unit_t &u = unit.u;
            command_line_t cl;
            cmd_init(cl, u.opt, static_cast<int>(words.size()), argv.data());
            EXPECT_EQ(cmd_parse_args(cl, u.opt), 1);
            u.diag.level = u.opt.diagnostic_level;
            u.opt.lfsr_valid = u.opt.processor >= 207 && u.opt.processor <= 210 ? 0 : 1;
            std::string temp;
            EXPECT_EQ(_initialize_compiler(u, cl.source.c_str(), nullptr, nullptr, u.opt.processor, &temp), 0);
            if (!temp.empty())
                std::remove(temp.c_str());
            u.names.preprocessed = preprocessed;
            status = kvcc_compile_preprocessed(u);
            cmd_free(cl);
        }
        EXPECT_EQ(chdir(m_here.c_str()), 0);
        return status;
    }

    // The object without its time stamp (the file header's f_timdat).
    static std::string without_time(std::string object)
    {
        if (object.size() >= 8)
            object.replace(4, 4, 4, '\0');
        return object;
    }

    // Compiles every source in turn in this process and checks each object
    // against the program's.
    void compile_in_turn(const std::string &program, const std::vector<unit_source> &sources)
    {
        for (size_t n = 0; n < sources.size(); n++) {
            const unit_source &s = sources[n];
            SCOPED_TRACE(s.path);
            const std::string where = prepare(s, static_cast<int>(n));
            const std::string name = s.path.substr(s.path.rfind('/') + 1);
            const std::string stem = name.substr(0, name.rfind('.'));
            std::vector<std::string> args = s.options;
            args.push_back(name);
            // The program's object, and its preprocessed text (-E keeps it).
            ASSERT_EQ(run_program(where, program, args), 0) << read_file(where + "/out.txt");
            ASSERT_EQ(std::rename((where + "/" + stem + ".o").c_str(), (where + "/program.o").c_str()), 0);
            std::vector<std::string> preprocess{"-E"};
            preprocess.insert(preprocess.end(), args.begin(), args.end());
            ASSERT_EQ(run_program(where, program, preprocess), 0) << read_file(where + "/out.txt");
            ASSERT_EQ(std::rename((where + "/" + stem + ".i").c_str(), (where + "/unit.i").c_str()), 0);
            // The same in this process, after the units before it.
            EXPECT_EQ(compile_here(where, where + "/unit.i", args), 0);
            const std::string here = read_file(where + "/" + stem + ".o");
            const std::string there = read_file(where + "/program.o");
            ASSERT_FALSE(there.empty());
            EXPECT_TRUE(without_time(here) == without_time(there))
                << "the object made after " << n << " other units differs from the program's";
        }
    }

    std::string m_here;
};

// Units that between them leave much behind: functions and their frames,
// string literals, rom tables, configuration bytes, interrupts,
// procedural abstraction's routines, bit-fields, floating point; the first
// comes again last, after all the others.
inline std::vector<unit_source> units_in_turn()
{
    const std::vector<std::string> device{"-p", "9R6416"};
    std::vector<unit_source> s = {
        {"../examples/receiver.c", device},
        {"../e2e/programs/differential_found.c", device},
        {"../e2e/programs/config_bits.c", device},
        {"../e2e/programs/bitfield_places.c", device},
        {"../e2e/programs/float.c", device},
        {"../e2e/programs/irq_two.c", device},
    };
    s.push_back(s.front());
    return s;
}

} // namespace units_test

#endif
