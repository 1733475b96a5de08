// kv2cod: converts an absolute object file into a COD file and a listing.
#include "Coff.h"
#include "Coff2Cod.h"
#include "UtError.h"
#include "Version.h"
#include "UtMisc.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Ends a failing run; the clean-up set in main leaves no file under an
// output's name.
[[noreturn]] void fail() { Error::terminate(1); }

[[noreturn]] void usage()
{
    if (!Error::isQuiet())
        std::printf("Usage: kv2cod [-n, /n <listingPageLength>] [-d, /d] [-q, /q] <coffFile>\n");
    std::fflush(stdout);
    std::exit(1);
}

} // namespace

int main(int argc, char **argv)
{
    Error::quietFromArgs(1, argc, argv);

    if (!Error::isQuiet()) {
        std::printf("%s\n%s\n", Version::coff2cod(), Version::notice());
        std::fflush(stdout);
    }

    int pageLength = 0;
    bool noListing = false;
    bool pageLengthGiven = false;
    const char *fileName = nullptr;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg[0] == '-' || arg[0] == '/') && arg.size() > 1)
            arg[1] = char(std::tolower(static_cast<unsigned char>(arg[1])));
        if (arg == "-n" || arg == "/n") {
            if (i + 1 >= argc)
                usage();
            pageLength = std::atoi(argv[++i]);
            pageLengthGiven = true;
        } else if (arg == "-q" || arg == "/q") {
        } else if (arg == "-v" || arg == "/v") {
            Error::verbose(true);
        } else if (arg == "-d" || arg == "/d") {
            noListing = true;
        } else {
            if (fileName)
                usage();
            fileName = argv[i];
        }
    }
    if (!fileName)
        usage();

    if (noListing && pageLengthGiven)
        Error::report(Error::warning, "main()", "no listing file generated: /n switch ignored",
                      false);

    std::vector<std::string> outputs{Coff2Cod::codFileNameFor(fileName)};
    if (!noListing)
        outputs.push_back(Coff2Cod::listFileName(fileName));
    // From here a run that fails, wherever it stops (a fatal report while the
    // object is read ends the program at once), leaves no file under an
    // output's name.
    const std::string input = fileName;
    Error::atFailure([outputs, input] { removeOutputs(outputs, input); });

    // A module the reader complained of is not converted, also when it was
    // read.
    std::unique_ptr<Coff> coff(Coff::makeFlawless(fileName));
    if (!coff)
        fail();

    Coff2Cod converter;
    Cod *cod = converter.transform(*coff, pageLength, noListing);
    if (!cod)
        fail();
    cod->preWrite();
    if (!cod->write(converter.codFileName()) || !converter.commitListing())
        fail();
    coff.reset();
    Error::terminate(0);
}
