// Banner texts of the tools and the linker's version stamp.
#ifndef KV_VERSION_H
#define KV_VERSION_H

#include <cstdint>

class Version {
public:
    static const char *linker();         // "KVLINK 4.1, Linker"
    static uint32_t linker_stamp();      // 41000, written into the linker's output
    static const char *librarian();      // "KVLIB 4.1, Librarian"
    static const char *coff2cod();       // "KV2COD 4.1, COFF to COD File Converter"
    static const char *coff2cod_short(); // "KV2COD 4.1"
    static const char *coff2hex();       // "KV2HEX 4.1, COFF to HEX File Converter"
    static const char *coffdump();
    static const char *coddump();
    static const char *disasm();
    // The notice line printed under every banner (44 characters).
    static const char *notice();
};

#endif
