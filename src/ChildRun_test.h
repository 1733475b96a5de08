// Test helper: runs a function in a child process and hands back what it
// wrote on standard output and how it ended.
#ifndef KV_CHILDRUN_TEST_H
#define KV_CHILDRUN_TEST_H

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

struct ChildResult {
    int status = -1;   // exit status, or -1 when the child did not exit normally
    std::string out;   // everything written to standard output
};

// Reads what child `pid` writes into `fd` to its end, closes `fd` and
// waits for the child.
inline ChildResult collectChild(pid_t pid, int fd)
{
    ChildResult r;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        r.out.append(buf, static_cast<size_t>(n));
    close(fd);
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

inline ChildResult runChild(const std::function<void()> &body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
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
    return collectChild(pid, fds[0]);
}

// The argument vector of `program` with `args`, null-terminated; it
// points into the strings given.
inline std::vector<char *> argvOf(const std::string &program, const std::vector<std::string> &args)
{
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// In a child made by runChild: runs `program` with `args` in directory
// `dir`; never returns (status 127 when it cannot be started).
[[noreturn]] inline void execInDir(const std::string &program, const std::vector<std::string> &args,
                                   const std::string &dir)
{
    std::vector<char *> argv = argvOf(program, args);
    if (chdir(dir.c_str()) == 0)
        execv(program.c_str(), argv.data());
    _exit(127);
}

// Runs `program` with `args` in directory `dir` and hands back what it
// wrote on standard output (and standard error, with `withStderr`) and how
// it ended; status 127 when it cannot be started. The program is spawned
// without a copy of this process: a fork copies the page tables of a large
// test program (and of its sanitizer's shadow memory) only for the child to
// drop them at exec, and the parent then takes a fault on every page it
// writes again.
inline ChildResult runProgram(const std::string &program, const std::vector<std::string> &args,
                              const std::string &dir, bool withStderr)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    std::vector<char *> argv = argvOf(program, args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (withStderr)
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::fflush(stdout);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        ChildResult r;
        r.status = 127;
        return r;
    }
    return collectChild(pid, fds[0]);
}

#endif
