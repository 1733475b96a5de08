// Fuzz target: kvcpp over one source. The preprocessor keeps its state in
// globals for one run per process, so every input is handed to the program
// itself; its coverage does not guide the fuzzer.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string source = fuzzFile(data, size, ".c");
    fuzzProgram("kvcpp", {"-e", source + ".err", "-o", source + ".i", source}, "/tmp");
    return 0;
}
