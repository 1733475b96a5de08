// Fuzz target: turning an absolute object file into a COD file and its
// listing, in this process, with the default page length and with none.
#include "Coff.h"
#include "Coff2Cod.h"
#include "FuzzSupport.h"
#include "UtError.h"

#include <cstdio>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Error::quiet(true);
    std::string path = fuzzFile(data, size, ".out");
    std::string cod, list;
    for (int pageLength : {0, 12}) {
        fuzzRun([&] {
            std::unique_ptr<Coff> coff(Coff::make(path));
            if (!coff)
                return;
            Coff2Cod converter;
            Cod *result = converter.transform(*coff, pageLength, false);
            cod = converter.codFileName();
            list = Coff2Cod::listFileName(path);
            if (!result)
                return;
            result->preWrite();
            if (result->write(converter.codFileName()))
                converter.commitListing();
        });
    }
    std::remove(cod.c_str());
    std::remove(list.c_str());
    return 0;
}
