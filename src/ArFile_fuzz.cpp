// Fuzz target: reading a library and taking copies of its members.
#include "ArFile.h"
#include "FuzzSupport.h"
#include "UtError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Error::quiet(true);
    std::string path = fuzzFile(data, size, ".lib");
    fuzzRun([&] {
        Archive *a = Archive::make(path);
        if (a == nullptr)
            return;
        for (const auto &entry : a->cIndex)
            delete a->getCoff(entry.first);
        a->makeSymbols();
        delete a;
    });
    return 0;
}
