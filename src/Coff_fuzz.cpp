// Fuzz target: reading and checking a COFF module.
#include "Coff.h"
#include "FuzzSupport.h"
#include "UtError.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Error::quiet(true);
    if (size == 0)
        return 0;
    // The mode is read-only, so the cast away from const never leads to a write; this function
    // keeps the stream and closes it after fuzzRun.
    FILE *fp = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (fp == nullptr)
        return 0;
    fuzzRun([&] {
        Coff *c = Coff::make(fp, 0, "fuzz.o");
        if (c != nullptr)
            c->verify();
        delete c;
    });
    std::fclose(fp);
    return 0;
}
