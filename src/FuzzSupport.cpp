/*
 * Turns exit calls into exceptions while a fuzz body runs. fuzzRun() sets sInRun, __wrap_exit()
 * then throws FuzzExit, and fuzzRun() catches it and hands back the status; outside a run the real
 * exit is called.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

struct FuzzExit {
    int status;
};

bool sInRun = false;

} // namespace

// The targets link with --wrap=exit: the readers' exit calls come here.
extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __wrap_exit(int status)
{
    if (sInRun)
        throw FuzzExit{status};
    __real_exit(status);
}

void fuzzWrite(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

std::string fuzzFile(const uint8_t *data, size_t size, const char *suffix)
{
    // The process id keeps fuzzers running side by side apart; a second call with the same suffix
    // overwrites the first file.
    std::string path = "/tmp/kvfuzz-" + std::to_string(getpid()) + suffix;
    fuzzWrite(path, data, size);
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
    // A caught exit skips the flush that a real one does.
    std::fflush(stdout);
    return status;
}
