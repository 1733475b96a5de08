/*
 * Supplies the tools' banner texts and the linker's stamp as constants: the text functions hand
 * out string literals, which last for the whole run and must not be freed, and each tool's text
 * repeats the version itself.
 */
#include "Version.h"

const char *Version::linker() { return "KVLINK 4.1, Linker"; }
uint32_t Version::linker_stamp() { return 41000; }
const char *Version::librarian() { return "KVLIB 4.1, Librarian"; }
const char *Version::coff2cod() { return "KV2COD 4.1, COFF to COD File Converter"; }
const char *Version::coff2cod_short() { return "KV2COD 4.1"; }
const char *Version::coff2hex() { return "KV2HEX 4.1, COFF to HEX File Converter"; }
const char *Version::coffdump() { return "KVCOFF 4.1, COFF Dump Utility"; }
const char *Version::coddump() { return "KVCOD 4.1, COD Dump Utility"; }
const char *Version::disasm() { return "KVDIS 4.1, COFF Disassembler"; }
const char *Version::notice() { return "Copyright 2006 Tavo AG. All rights reserved."; }
