// Fuzz target: turning an absolute object file into HEX files, in this
// process: the object is read, converted without ranges and with a range
// from its first bytes, and written in every format its width allows.
#include "Coff.h"
#include "FuzzSupport.h"
#include "UtError.h"
#include "coff2hex.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Error::quiet(true);
    std::string path = fuzzFile(data, size, ".out");
    fuzzRun([&] {
        std::unique_ptr<Coff> module(Coff::make(path));
        if (!module)
            return;
        uint32_t bits = module->cOptHdr.rom_width_bits;
        if (!coff2hex::isSupportedRomWidth(bits))
            return;
        uint32_t start = size > 2 ? data[1] : 0, length = size > 2 ? data[2] : 0;
        for (const std::list<AddrRange> &ranges :
             {std::list<AddrRange>{}, std::list<AddrRange>{AddrRange(start, start + length)}}) {
            for (Hex::HexFormat format : {Hex::INHX32, Hex::INHX8M, Hex::INHX8S}) {
                if (format == Hex::INHX8S && bits == 8)
                    continue;
                coff2hex converter;
                Hex *hex = converter.transform(*module, ranges);
                if (hex)
                    hex->write(format);
            }
        }
    });
    std::string base = coff2hex::outputBaseName(path);
    for (const char *ext : {".hex", ".hxl", ".hxh"})
        std::remove((base + ext).c_str());
    return 0;
}
