// kvlib: keeps relocatable object files as members of library files.
#include "ArParser.h"
#include "Archiver.h"
#include "UtError.h"
#include "Version.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    Archiver archiver;

    Error::quietFromArgs(0, argc, argv);

    if (!Error::isQuiet()) {
        std::printf("%s\n%s\n\n", Version::librarian(), Version::notice());
        std::fflush(stdout);
    }

    ArParser parser;
    parser.parse(argc, argv, archiver);
    Error::terminate(archiver.run() ? 0 : 1);
}
