/*
 * Checks the error reporter, the debug switches and the version texts. Reporter tests hand
 * runChild() a body that ends in an exit, then compare the output and, in most of them, the status
 * it returns; counts are expected to start from 0 each time. The switch and version tests run
 * directly in the test process.
 */
#include "ChildRun_test.h"
#include "UtDebug.h"
#include "UtError.h"
#include "Version.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// One row of the table below: the settings, the reports to make in this order, and the output and
// exit status expected.
struct ErrorCase {
    const char *title;
    bool quiet;
    bool verbose;
    int errors;        // non-fatal errors reported first
    int warnings;      // non-fatal warnings reported after them
    int fatal;         // -1 none, else the Error::Type of a fatal report at the end
    int status;        // status passed to terminate when nothing was fatal
    const char *out;
    int exitStatus;
};

// A warning is neither printed nor totalled without verbose, so "plain" reports w0 and expects no
// trace of it. Status 7 comes back as 7 because terminate() replaces only a status of 0. The fatal
// warning rows expect exit status 1 beside 0 errors, as report() itself passes 1 on.
const ErrorCase kErrorCases[] = {
    // An error counted fails the run, also when it ends with status 0.
    {"plain", false, false, 1, 1, -1, 0, "Error - e0\nErrors    : 1\n\n", 1},
    {"warnings only", false, false, 0, 1, -1, 0, "Errors    : 0\n\n", 0},
    {"verbose", false, true, 1, 1, -1, 1,
     "Error - e0\nWarning - w0\nErrors    : 1\nWarnings  : 1\n\n", 1},
    {"verbose, no reports", false, true, 0, 0, -1, 0, "Errors    : 0\nWarnings  : 0\n\n", 0},
    {"quiet counts but prints nothing", true, true, 2, 1, -1, 7, "", 7},
    {"fatal warning, not verbose", false, false, 0, 0, Error::warning, 0,
     "Errors    : 0\n\n", 1},
    {"fatal warning, verbose", false, true, 0, 0, Error::warning, 0,
     "Warning - fatal\nErrors    : 0\nWarnings  : 1\n\n", 1},
    {"fatal error in quiet mode", true, false, 0, 0, Error::error, 0, "", 1},
    {"fatal error", false, false, 1, 0, Error::error, 0,
     "Error - e0\nError - fatal\nErrors    : 2\n\n", 1},
};

TEST(ErrorReporter, OutputAndExitStatus)
{
    for (const ErrorCase &c : kErrorCases) {
        ChildResult r = runChild([&] {
            // Settings come first, since each report reads them as it prints.
            Error::quiet(c.quiet);
            Error::verbose(c.verbose);
            for (int i = 0; i < c.errors; ++i)
                Error::report(Error::error, "test", "e" + std::to_string(i), false);
            for (int i = 0; i < c.warnings; ++i)
                Error::report(Error::warning, "test", "w" + std::to_string(i), false);
            // Error::error is 0, so the test must be for 0 or more; -1 alone means no fatal
            // report.
            if (c.fatal >= 0)
                Error::report(static_cast<Error::Type>(c.fatal), "test", "fatal", true);
            Error::terminate(c.status);
        });
        EXPECT_EQ(r.out, c.out) << c.title;
        EXPECT_EQ(r.status, c.exitStatus) << c.title;
    }
}

TEST(ErrorReporter, CountsAndStreamForm)
{
    ChildResult r = runChild([] {
        std::ostringstream s;
        s << "value " << 42;
        Error::report(Error::error, "where", s, false);
        // Verbose was not turned on, so this one is counted but not shown.
        Error::report(Error::warning, "where", "hidden", false);
        // 5 is neither an error nor a warning: report() counts and prints nothing for it, and both
        // totals stay at 1.
        Error::report(static_cast<Error::Type>(5), "where", "other", false);
        // The empty brackets in the expected text show that report() emptied the stream.
        std::printf("%d %d [%s]\n", Error::errors(), Error::warnings(), s.str().c_str());
        // A plain exit, because terminate() would add the summary to the output.
        std::exit(0);
    });
    EXPECT_EQ(r.out, "Error - value 42\n1 1 []\n");
}

// A warning shown always: printed without verbose mode, counted, never in
// quiet mode; it does not fail the run.
TEST(ErrorReporter, WarningShownAlways)
{
    for (bool quiet : {false, true}) {
        ChildResult r = runChild([&] {
            Error::quiet(quiet);
            Error::warnAlways("where", "loud");
            // Printed directly, since the summary leaves warnings out without verbose and is
            // missing altogether in quiet mode.
            std::printf("%d\n", Error::warnings());
            Error::terminate(0);
        });
        EXPECT_EQ(r.out, quiet ? "1\n" : "Warning - loud\n1\nErrors    : 0\n\n");
        EXPECT_EQ(r.status, 0);
    }
}

// The clean-up of a failing end runs once, before the summary, whatever
// ends the run as failed (a status, a counted error, a fatal report, a
// fatal report of the clean-up itself); a run that succeeds leaves it.
TEST(ErrorReporter, FailureCleanupRunsOnFailingEndsOnly)
{
    // Here fatal is no Error::Type: 0 means none, 1 a fatal report in the body, 2 one made by the
    // clean-up. In "fatal clean-up", terminate(1) takes the clean-up and calls it, its report
    // enters terminate() again, and that inner call finds no clean-up left, prints the summary and
    // exits. So both "cleanup" and the summary appear once.
    const struct {
        const char *title;
        int errors, fatal, status;
        const char *out;
        int exitStatus;
    } cases[] = {
        {"success", 0, 0, 0, "Errors    : 0\n\n", 0},
        {"status 1", 0, 0, 1, "cleanup\nErrors    : 0\n\n", 1},
        {"counted error", 1, 0, 0, "Error - e\ncleanup\nErrors    : 1\n\n", 1},
        {"fatal report", 0, 1, 0, "Error - f\ncleanup\nErrors    : 1\n\n", 1},
        {"fatal clean-up", 0, 2, 1, "cleanup\nError - again\nErrors    : 1\n\n", 1},
    };
    for (const auto &c : cases) {
        ChildResult r = runChild([&] {
            // Registered before any report, since a fatal one would end the run without it.
            Error::atFailure([&] {
                std::printf("cleanup\n");
                if (c.fatal == 2)
                    Error::report(Error::error, "test", "again", true);
            });
            if (c.errors)
                Error::report(Error::error, "test", "e", false);
            if (c.fatal == 1)
                Error::report(Error::error, "test", "f", true);
            Error::terminate(c.status);
        });
        EXPECT_EQ(r.out, c.out) << c.title;
        EXPECT_EQ(r.status, c.exitStatus) << c.title;
    }
}

TEST(DebugSwitch, RegisterSetAndTest)
{
    // The switch table is static and outlives each object, so the test empties it before and
    // after.
    Debug::cleanup();
    EXPECT_FALSE(Debug("unknown"));
    EXPECT_EQ(Debug::cSwitch.count("unknown"), 1u);
    // This object is gone at the end of the statement; the value stays in the table, where a new
    // Debug("sw") finds it.
    Debug("sw", 5);
    EXPECT_TRUE(Debug("sw"));
    EXPECT_EQ(Debug::cSwitch["sw"], 5);
    Debug("sw", 0);
    EXPECT_FALSE(Debug("sw"));
    Debug::cleanup();
    EXPECT_TRUE(Debug::cSwitch.empty());
}

// The banners are compared whole, so a change of version or wording has to be made here too. The
// notice is held only to its length and one piece of its text.
TEST(VersionBanner, Texts)
{
    EXPECT_STREQ(Version::linker(), "KVLINK 4.1, Linker");
    EXPECT_EQ(Version::linker_stamp(), 41000u);
    EXPECT_STREQ(Version::librarian(), "KVLIB 4.1, Librarian");
    EXPECT_STREQ(Version::coff2cod(), "KV2COD 4.1, COFF to COD File Converter");
    EXPECT_STREQ(Version::coff2cod_short(), "KV2COD 4.1");
    EXPECT_STREQ(Version::coff2hex(), "KV2HEX 4.1, COFF to HEX File Converter");
    EXPECT_STREQ(Version::coffdump(), "KVCOFF 4.1, COFF Dump Utility");
    EXPECT_STREQ(Version::coddump(), "KVCOD 4.1, COD Dump Utility");
    EXPECT_STREQ(Version::disasm(), "KVDIS 4.1, COFF Disassembler");
    EXPECT_EQ(std::strlen(Version::notice()), 44u);
    EXPECT_NE(std::strstr(Version::notice(), "2006"), nullptr);
}

} // namespace
