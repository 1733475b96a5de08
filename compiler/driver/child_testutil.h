// Compiler test helper: runs a piece of the compiler in a child process,
// because the diagnostics and the passes keep process-wide state, and hands
// back its standard output and exit status (through the object library's
// child-run helper).
#ifndef COMPILER_CHILD_TESTUTIL_H
#define COMPILER_CHILD_TESTUTIL_H

#include <cstdio>
#include <functional>
#include <unistd.h>

#include "ChildRun_test.h"
#include "diag.h"

// Exit status of a child whose body ended in a Fatal diagnostic.
constexpr int KVCC_CHILD_ABORTED = 99;

// Runs `body` in a child: its result becomes the exit status; a Fatal
// diagnostic (compile_abort) ends the child with KVCC_CHILD_ABORTED.
inline ChildResult run_compiler_child(const std::function<int()> &body)
{
    return runChild([&] {
        int status;
        try {
            status = body();
        } catch (const compile_abort &) {
            status = KVCC_CHILD_ABORTED;
        }
        std::fflush(stdout);
        _exit(status);
    });
}

// The " EXITn" note the text-returning helpers append for a child that did
// not end with status 0 (-1: it did not exit normally); empty otherwise.
inline std::string child_exit_note(const ChildResult &r)
{
    return r.status == 0 ? std::string() : " EXIT" + std::to_string(r.status);
}

#endif
