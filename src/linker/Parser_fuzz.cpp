// Fuzz target: reading a linker command file into a linker.
#include "FuzzSupport.h"
#include "Linker.h"
#include "Parser.h"
#include "UtError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Error::quiet(true);
    std::string path = fuzzFile(data, size, ".lkr");
    fuzzRun([&] {
        Linker linker;
        Parser parser;
        parser.parseCmdFile(path, linker);
    });
    return 0;
}
