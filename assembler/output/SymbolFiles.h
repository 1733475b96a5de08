// The symbol table's outputs: the listing's symbol table, the COD file's
// symbol tables and the cross-reference file.
#ifndef KVASM_SYMBOLFILES_H
#define KVASM_SYMBOLFILES_H

namespace kvasm {

class CodFile;
class Diagnostics;
class Lister;
class Macros;
class SourceFiles;
class SymbolTable;
struct ListingState;
struct Options;
struct RunState;

// The #define names with their texts.
void ListSymbolTable(Lister &lister, RunState &run, const SymbolTable &symbols, const Macros &macros);
void WriteCodSymbolTables(CodFile &cod, const Options &options, const SymbolTable &symbols);
// The file paged as the listing is; false when writing it failed.
bool WriteXrefFile(Diagnostics &diag, const Options &options, const RunState &run, const SourceFiles &sources,
                   const SymbolTable &symbols, const ListingState &listing);

}  // namespace kvasm

#endif
