/*
 * Counts errors and warnings in static members shared by the whole program, prints them as the
 * quiet and verbose settings allow, and ends the process. A fatal report() goes on to terminate(),
 * which runs the registered clean-up if the run failed, prints the totals and exits. Quiet mode
 * silences the printing, not the counting or the exit status.
 */
#include "UtError.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

int Error::cErrors = 0;
int Error::cWarnings = 0;
bool Error::cVerbose = false;
bool Error::cQuiet = false;

namespace {

// Held inside a function so that it is constructed on first use, whenever that is.
std::function<void()> &failureCleanup()
{
    static std::function<void()> cleanup;
    return cleanup;
}

} // namespace

void Error::atFailure(std::function<void()> cleanup) { failureCleanup() = std::move(cleanup); }

void Error::verbose(bool on) { cVerbose = on; }
void Error::quiet(bool on) { cQuiet = on; }
bool Error::isQuiet() { return cQuiet; }

void Error::quietFromArgs(int first, int argc, char **argv)
{
    for (int i = first; i < argc; ++i) {
        const char *a = argv[i];
        // Each character is read only if the one before it matched, so "-" or an empty argument is
        // not read past its end.
        if ((a[0] == '-' || a[0] == '/') && (a[1] == 'q' || a[1] == 'Q') && a[2] == '\0')
            cQuiet = true;
    }
}
int Error::errors() { return cErrors; }
int Error::warnings() { return cWarnings; }

void Error::report(Type type, const std::string &, const std::string &message, bool fatal)
{
    if (type == warning) {
        ++cWarnings;
        if (!cQuiet && cVerbose)
            std::printf("Warning - %s\n", message.c_str());
    } else if (type == error) {
        ++cErrors;
        if (!cQuiet)
            std::printf("Error - %s\n", message.c_str());
    }
    if (!cQuiet)
        std::fflush(stdout);
    // Applies to every type: a fatal warning exits with 1 though no error is counted.
    if (fatal)
        terminate(1);
}

void Error::report(Type type, const std::string &where, std::ostringstream &message, bool fatal)
{
    std::string text = message.str();
    message.str(std::string());
    message.clear();
    report(type, where, text, fatal);
}

void Error::warnAlways(const std::string &, const std::string &message)
{
    ++cWarnings;
    if (!cQuiet) {
        std::printf("Warning - %s\n", message.c_str());
        std::fflush(stdout);
    }
}

void Error::terminate(int status)
{
    if (status == 0 && cErrors != 0)
        status = 1;
    if (status != 0 && failureCleanup()) {
        // Taken first: a clean-up whose own report is fatal ends here again.
        std::function<void()> cleanup = std::move(failureCleanup());
        // A moved-from std::function need not be empty, so it is emptied here before the clean-up
        // can come back to terminate().
        failureCleanup() = nullptr;
        cleanup();
    }
    if (!cQuiet) {
        std::fflush(stdout);
        std::printf("Errors    : %d\n", cErrors);
        if (cVerbose)
            std::printf("Warnings  : %d\n", cWarnings);
        std::printf("\n");
        std::fflush(stdout);
    }
    std::exit(status);
}
