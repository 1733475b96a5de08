// kvcc: chooses the extended or non-extended build of the compiler proper
// for the device and options, starts it from the shell's own directory with
// every argument the shell received, and maps its outcome to 0-4.
#include "cmdline.h"
#include "compiler_path.h"

#include "kdproc.h"
#include "platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static void s_report_start_failure(const char *path, int err)
{
    plat_report_spawn_failure(path, err);
}

int main(int argc, char **argv)
{
    cmd_init(argc, const_cast<const char **>(argv));
    std::atexit(cmd_free);
    if (!cmd_parse_args())
        return 1;

    const char *program = "kvcc-traditional";
    if (mode == 0) {
        if (processor_specified && !supports_extended_mode(processor)) {
            std::printf("Device '%s' does not support extended mode\n", getQelProcName(processor));
            return 2;
        }
        program = "kvcc-extended";
    }

    // The compiler proper sits beside the shell's own executable, wherever
    // the shell was started from.
    char *path = get_compiler_command_line(plat_self_path().c_str(), program);

    // Arguments are handed on exactly as received, the invocation path first.
    std::vector<std::string> args(argv, argv + argc);
    std::fflush(stdout);
    int signal = 0;
    const int rc = plat_spawn_wait(path, args, &signal);
    const int err = errno;
    int status = rc == 0 ? 0 : 3;
    if (rc == -1)
        s_report_start_failure(path, err);
    if (signal != 0) {
        // A crash is no count of errors: it is told apart from one.
        std::fprintf(stderr, "kvcc: %s was killed by signal %d (%s)\n", path, signal,
                     strsignal(signal));
        status = 4;
    }
    std::free(path);
    return status;
}
