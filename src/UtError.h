// Error reporter of the linker, librarian and converters: counts errors and
// warnings, prints them on standard output and ends the program with a
// summary.
#ifndef KV_UTERROR_H
#define KV_UTERROR_H

#include <functional>
#include <sstream>
#include <string>

class Error {
public:
    // Kind of a report. Of a fixed width, so that any other value (which
    // report() passes over) is one the type holds.
    enum Type : int { error = 0, warning = 1 };

    static void verbose(bool on);
    static void quiet(bool on);
    static bool isQuiet();
    // Turns quiet mode on when any of argv[first..argc-1] is exactly a quiet
    // switch ("-q", "/q", "-Q" or "/Q"), so that it holds before the banner.
    static void quietFromArgs(int first, int argc, char **argv);
    static int errors();
    static int warnings();

    // Counts one error or warning and prints it ("Error - " always unless
    // quiet, "Warning - " only when verbose and not quiet). `where` names the
    // reporting operation and is never printed. A fatal report ends the
    // program with status 1.
    static void report(Type type, const std::string &where, const std::string &message,
                       bool fatal);
    // Same with the text assembled in a stream; the stream is emptied after.
    static void report(Type type, const std::string &where, std::ostringstream &message,
                       bool fatal);
    // Counts one warning and prints it unless quiet, verbose or not: for the
    // few warnings of a program that would otherwise not run as meant.
    static void warnAlways(const std::string &where, const std::string &message);

    // The clean-up of a run that ends as failed: terminate() calls it (once)
    // before the summary whenever the run ends with a status other than 0,
    // also after a fatal report deep inside a phase, so that a program that
    // names its outputs here leaves none of an earlier run under their names
    // wherever it stops. An empty function takes it back.
    static void atFailure(std::function<void()> cleanup);

    // Prints the summary (unless quiet) and ends the program with `status`;
    // a run that counted an error never ends as a success, so status 0 then
    // becomes 1.
    [[noreturn]] static void terminate(int status);

    static int cErrors;
    static int cWarnings;
    static bool cVerbose;
    static bool cQuiet;
};

#endif
