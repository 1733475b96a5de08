// Fuzz target: reading a COD file back into its model.
#include "Cod.h"
#include "FuzzSupport.h"
#include "UtError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Error::quiet(true);
    std::string path = fuzzFile(data, size, ".cod");
    fuzzRun([&] { delete Cod::make(path.c_str()); });
    return 0;
}
