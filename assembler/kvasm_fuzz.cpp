// Fuzz target: kvasmwin over one source for a Rusk device. The assembler
// keeps its state in globals for one run per process, so every input is
// handed to the program itself; its coverage does not guide the fuzzer.
#include "FuzzSupport.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Its outputs go beside the source, in a directory of this process.
    static const std::string dir = [] {
        std::string d = "/tmp/kvfuzz-asm-" + std::to_string(getpid());
        mkdir(d.c_str(), 0700);
        return d;
    }();
    std::string source = fuzzFile(data, size, ".asm");
    std::string here = dir + "/t.asm";
    if (std::rename(source.c_str(), here.c_str()) != 0)
        return 0;
    fuzzProgram("kvasmwin", {"t.asm", "/p9R6416"}, dir);
    return 0;
}
