// Fuzz target: kvcpp over one source. The preprocessor keeps its state in
// globals for one run per process, so every input is handed to the program
// itself (the kvcpp beside this target's directory, built with the same
// sanitizers); a run that ends on a signal or a sanitizer report is a
// finding.
#include "FuzzSupport.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

const int kSanitizerStatus = 86;

std::string s_program()
{
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        std::abort();
    std::string dir(self, static_cast<size_t>(n));
    dir = dir.substr(0, dir.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/bin/kvcpp";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string program = s_program();
    static bool env = [] {
        setenv("ASAN_OPTIONS", "detect_leaks=0:exitcode=86", 1);
        setenv("UBSAN_OPTIONS", "exitcode=86", 1);
        return true;
    }();
    (void)env;
    std::string source = fuzzFile(data, size, ".c");
    std::string out = source + ".i", err = source + ".err";
    const char *argv[] = {program.c_str(), "-e", err.c_str(), "-o", out.c_str(), source.c_str(),
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char **>(argv),
                    environ) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == kSanitizerStatus))
        std::abort();
    return 0;
}
