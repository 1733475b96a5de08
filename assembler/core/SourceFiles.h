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
SourceFileRecord *AddSourceFile(uint16_t number, const std::string &name);
std::string SourceFileName(uint16_t number);
SourceFileRecord *FindSourceFile(const std::string &name);
const std::vector<std::unique_ptr<SourceFileRecord>> &SourceFileRegister();
void ClearLineNumbers();
uint16_t TotalSourceLines();
void FreeSourceFiles();
// The progress display of the file being read.
void ShowProgressFile();

}  // namespace kvasm

#endif
