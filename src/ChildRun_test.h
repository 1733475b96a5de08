// Test helper: runs a function in a child process and hands back what it
// wrote on standard output and how it ended.
#ifndef KV_CHILDRUN_TEST_H
#define KV_CHILDRUN_TEST_H

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

struct ChildResult {
    int status = -1;   // exit status, or -1 when the child did not exit normally
    std::string out;   // everything written to standard output
};

inline ChildResult runChild(const std::function<void()> &body)
{
    ChildResult r;
    int fds[2];
    if (pipe(fds) != 0)
        return r;
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        close(fds[1]);
        body();
        std::fflush(stdout);
        _exit(0);
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        r.out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// In a child made by runChild: runs `program` with `args` in directory
// `dir`; never returns (status 127 when it cannot be started).
[[noreturn]] inline void execInDir(const std::string &program, const std::vector<std::string> &args,
                                   const std::string &dir)
{
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    if (chdir(dir.c_str()) == 0)
        execv(program.c_str(), argv.data());
    _exit(127);
}

#endif
