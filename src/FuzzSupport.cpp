#include "FuzzSupport.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct FuzzExit {
    int status;
};

bool sInRun = false;

// The exit status of a child's sanitizer report.
const int kSanitizerStatus = 86;

std::string s_bin_dir()
{
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        std::abort();
    std::string dir(self, static_cast<size_t>(n));
    dir = dir.substr(0, dir.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/bin/";
}

} // namespace

// The targets link with --wrap=exit: the readers' exit calls come here.
extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __wrap_exit(int status)
{
    if (sInRun)
        throw FuzzExit{status};
    __real_exit(status);
}

std::string fuzzFile(const uint8_t *data, size_t size, const char *suffix)
{
    std::string path = "/tmp/kvfuzz-" + std::to_string(getpid()) + suffix;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    return path;
}

int fuzzRun(const std::function<void()> &body)
{
    sInRun = true;
    int status = -1;
    try {
        body();
    } catch (const FuzzExit &e) {
        status = e.status;
    }
    sInRun = false;
    std::fflush(stdout);
    return status;
}

void fuzzProgram(const std::string &name, const std::vector<std::string> &args,
                 const std::string &dir)
{
    static const std::string bin = s_bin_dir();
    static const bool env = [] {
        setenv("ASAN_OPTIONS", "detect_leaks=0:exitcode=86", 1);
        setenv("UBSAN_OPTIONS", "exitcode=86", 1);
        return true;
    }();
    (void)env;
    std::string program = bin + name;
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child starts in `dir` through a shell-free change of directory.
    std::string cwd = dir;
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr || chdir(cwd.c_str()) != 0)
        std::abort();
    pid_t pid;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    if (chdir(here) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        std::abort();
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == kSanitizerStatus))
        std::abort();
}
