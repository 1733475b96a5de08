// The symbol table's outputs: the listing's symbol table, the COD file's
// symbol tables and the cross-reference file.
#ifndef KVASM_SYMBOLFILES_H
#define KVASM_SYMBOLFILES_H

namespace kvasm {

class CodFile;
class Lister;
class Macros;

// The #define names with their texts.
void ListSymbolTable(Lister &lister, const Macros &macros);
void WriteCodSymbolTables(CodFile &cod);
// The file paged as the listing is; false when writing it failed.
bool WriteXrefFile(Lister &lister);

}  // namespace kvasm

#endif
