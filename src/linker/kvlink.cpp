// _kvlink: links object files and library members under the control of
// linker command files into one absolute object file and a map file.
#include <cstdio>
#include <cstring>
#include <list>
#include <string>

#include "Linker.h"
#include "Parser.h"
#include "UtError.h"
#include "Version.h"

int main(int argc, char *argv[])
{
    static Linker linker;

    // Quiet mode is known before anything is printed: any argument that is
    // exactly a quiet switch, wherever it stands.
    Error::quietFromArgs(0, argc, argv);

    if (!Error::isQuiet()) {
        std::printf("%s\n", Version::linker());
        std::fflush(stdout);
        std::printf("%s\n", Version::notice());
        std::fflush(stdout);
    }

    Parser parser;
    parser.parse(argc, argv, linker);

    // From here a link that fails, wherever it stops (a fatal report inside a
    // phase ends the program at once), leaves no output of an earlier run
    // under this run's names; the command files are inputs and stay.
    Error::atFailure([commandFiles = parser.cmdFiles()] {
        linker.removeFailedOutputs(commandFiles);
    });

    std::string error;
    if (linker.run(error))
        Error::terminate(0);
    if (!error.empty())
        Error::report(Error::error, "main()", error, false);
    Error::terminate(1);
}
