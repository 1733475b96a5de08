// Parses and translates a C text in a child process (the parser and the
// symbol table keep process-wide state) and returns what it printed: the
// diagnostics of the parse and of the translation, one a line, then
// "=<error count>".
// Tables of small C units and the diagnostics they must or must not give
// are built on it.
#ifndef COMPILER_TRN_SOURCE_TESTUTIL_H
#define COMPILER_TRN_SOURCE_TESTUTIL_H

#include "child_testutil.h"
#include "diag.h"
#include "driver.h"
#include "passes.h"
#include "scan.h"
#include "unit_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <unistd.h>

namespace trntest {

// A Rusk device with the extended instruction set.
constexpr int kDevice = 290;

// `setup` runs in the child before the parse (to set the unit's options),
// `inspect` on the translated statements (to print what a test reads from
// them).
inline std::string translate(const std::string &text, const std::function<void(unit_t &)> &setup = {},
                             const std::function<void(stmt_t *)> &inspect = {})
{
    char dir[] = "/tmp/trn_source_XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    std::string source = std::string(dir) + "/t.c";
    std::ofstream(source) << "\n";
    ChildResult child = run_compiler_child([&] {
        unit_test::scoped_unit unit;
        unit_t &u = unit.u;
        // The error count follows even a Fatal diagnostic's marker.
        try {
            std::string object = std::string(dir) + "/t.o";
            if (_initialize_compiler(u, source.c_str(), nullptr, object.c_str(), kDevice) != 0)
                return 121;
            u.diag.level = 3;
            if (setup)
                setup(u);
            yyinitparse(u);
            FILE *in = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
            yyrestart(u, in);
            u.diag.line = 1;
            u.diag.file = "t.c";
            yyparse(u);
            if (get_error_count(u.diag) == 0) {
                trnBeginModule(u);
                genInit(u);
                stmt_t *list = trnTranslateAST(u, hl_get_ast(u));
                if (inspect)
                    inspect(list);
            }
        } catch (const compile_abort &) {
            std::printf("ABORT\n");
        }
        std::printf("=%u\n", get_error_count(u.diag));
        return 0;
    });
    std::string s = child.out;
    std::remove(source.c_str());
    std::remove((std::string(dir) + "/t.o").c_str());
    rmdir(dir);
    if (child.status != 0)
        s += child_exit_note(child).substr(1) + "\n";
    return s;
}

// The diagnostic numbers of a translation's output in order, each as
// " [n]", then the error count: " [1146] [2058] =1".
inline std::string numbers(const std::string &printed)
{
    std::string s;
    std::istringstream lines(printed);
    std::string line;
    while (std::getline(lines, line)) {
        size_t open = line.find(" [");
        size_t close = line.find("] ", open == std::string::npos ? 0 : open);
        if (line.compare(0, 1, "=") == 0 || line == "ABORT" || line.compare(0, 4, "EXIT") == 0)
            s += " " + line;
        else if (open != std::string::npos && close != std::string::npos)
            s += line.substr(open, close - open + 1);
    }
    return s;
}

// One row of a table: a unit and the numbers it must give.
struct unit_case {
    const char *what;
    const char *source;
    const char *numbers;
};

inline void expect_units(std::initializer_list<unit_case> cases)
{
    for (const unit_case &c : cases) {
        std::string printed = translate(c.source);
        EXPECT_EQ(numbers(printed), c.numbers) << c.what << "\n" << c.source << "\n" << printed;
    }
}

} // namespace trntest

#endif
