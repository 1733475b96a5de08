// The COD file, laid out by src/cod's CodBuilder: the program-memory store
// of absolute mode, into which pass 2 puts every code byte (blocks numbered
// as the bytes first need them), and the tables a debugger reads (source
// names, listing-line records, debug messages, symbols). The listing's
// memory map reads the store's usage back and the hex file its bytes. The
// file is created when the run opens its files and written when it ends;
// in object mode it gets the tables but no code and is deleted at the end.
#ifndef KVASM_CODFILE_H
#define KVASM_CODFILE_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "CodeSink.h"
#include "Directiv.h"
#include "RunContext.h"

class CodBuilder;
struct CodTables;

namespace kvasm {

// A path as a 63-character name field holds it: whole when it fits, else
// its file name. Long paths are shortened here only; the files themselves
// are opened under their full paths.
std::string CodPathName(const std::string &path);

class SourceFiles;

class CodFile : public CodeSink {
public:
    CodFile(RunContext &ctx, const SourceFiles &sources);
    ~CodFile();
    CodFile(const CodFile &) = delete;
    CodFile &operator=(const CodFile &) = delete;

    void OpenCodFile(const std::string &name);
    // Writes the file and closes it; false when writing failed, and the
    // file is then removed. After an assembly that counted errors the file
    // is removed unwritten.
    bool CloseCodFile();
    // Closes the file unwritten and removes it.
    void DeleteCodFile();
    void SetCodSourceName(const std::string &name);
    void SetCodProcessor(const std::string &name);
    void SetCodExtended();

    // The end of the program memory: the memory map of the range in
    // memory (error 119 when it outgrows its blocks), and the directories
    // linked in address order.
    void CloseProgram();
    // The store: its ranges, the usage their maps record, every byte.
    const CodBuilder &Store() const { return *store_; }

    // BCDIRECT: one debugger command record (pass 2).
    void WriteDebugMessage(char type, const std::string &text);
    void Bcdirect(const DirectiveCall &c);

    // Listing-line records, from the start of pass 2 until the tables are
    // written.
    void OpenLineRecords();
    void AddLineRecord(uint8_t flags);

    // A symbol for both symbol tables (its name cut to 12 characters in the
    // short one).
    void AddSymbol(const std::string &name, uint8_t kind, int32_t value);
    // After CloseProgram: the tables (symbols, debug messages, the source
    // files' names, the line records) into the first directory.
    void WriteTables();

    // The program-memory store: every byte goes to its page.
    void word(uint32_t at, const StoredWord &w) override;
    void dataByte(uint32_t at, uint8_t b) override;
    void configByte(uint32_t at, uint8_t b) override;

private:
    void StoreCodeByte(uint32_t at, uint8_t b);

    Diagnostics &diag_;
    RunState &run_;
    const Device &device_;
    const SourceFiles &sources_;
    std::string fileName_;
    FILE *file_ = nullptr;
    std::unique_ptr<CodBuilder> store_;
    std::unique_ptr<CodTables> tables_;
    bool lineRecords_ = false;
};

}  // namespace kvasm

#endif
