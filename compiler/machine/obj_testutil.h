// Test helpers of the machine-code records: symbols with a given range and
// a run in a child process with its standard output captured (so that
// diagnostics neither reach the error limit of other tests nor get lost).
#ifndef COMPILER_OBJ_TESTUTIL_H
#define COMPILER_OBJ_TESTUTIL_H

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "sym.h"
#include "type.h"

namespace objtest {

// A variable (or label) symbol owned by the test; range NO_RANGE gives it
// no type at all.
inline symbol_t *make_symbol(const char *name, int range = FAR_RANGE, int kind = VARIABLE)
{
    symbol_t *sym = static_cast<symbol_t *>(std::calloc(1, sizeof(symbol_t)));
    sym->type = kind;
    sym->name = strdup(name);
    if (range != NO_RANGE) {
        type_t *type = static_cast<type_t *>(std::calloc(1, sizeof(type_t)));
        type->range = range;
        sym->data.var.type = type;
    }
    return sym;
}

inline void free_symbol(symbol_t *sym)
{
    if (!sym)
        return;
    std::free(sym->data.var.type);
    std::free(sym->name);
    std::free(sym);
}

struct captured_t {
    int status; // exit status of the child, -1 when it did not exit
    std::string out;
};

// Runs `body` in a child process; its standard output is returned.
inline captured_t run_captured(const std::function<int()> &body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {-1, ""};
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        int status = body();
        std::fflush(stdout);
        _exit(status);
    }
    close(fds[1]);
    captured_t result{-1, ""};
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        result.out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

} // namespace objtest

#endif
