// The register of source files, in order of first opening, whose names the
// error file, the COD file and the object file use.
#ifndef KVASM_SOURCEFILES_H
#define KVASM_SOURCEFILES_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kvasm {

struct SourceFileRecord {
    uint16_t number = 0;
    std::string name;          // upper-cased
    std::string path;          // the path it was opened under
    FILE *file = nullptr;
    uint16_t lineNumber = 0;
    uint16_t lineCount = 0;
    int32_t objectSymbol = 0;
};

class AsmUi;

class SourceFiles {
public:
    SourceFiles() = default;
    ~SourceFiles() { FreeSourceFiles(); }
    SourceFiles(const SourceFiles &) = delete;
    SourceFiles &operator=(const SourceFiles &) = delete;

    SourceFileRecord *AddSourceFile(uint16_t number, const std::string &name);
    std::string SourceFileName(uint16_t number) const;
    SourceFileRecord *FindSourceFile(const std::string &name) const;
    const std::vector<std::unique_ptr<SourceFileRecord>> &SourceFileRegister() const;
    void ClearLineNumbers();
    uint16_t TotalSourceLines() const;
    // Closes every file and empties the register.
    void FreeSourceFiles();
    // The progress display of the file `file` being read.
    void ShowProgressFile(AsmUi &ui, uint8_t file) const;

private:
    std::vector<std::unique_ptr<SourceFileRecord>> files_;
};

}  // namespace kvasm

#endif
