// Diagnostics and the listing. Every diagnostic is a slot of one of three
// numbered tables (errors 101-179, warnings 201-232, messages 301-319); a
// report is masked, counted, written to the error file and listed. The
// listing is a paged text file written in pass 2: source lines with their
// location and object code, diagnostics, and the final symbol table, memory
// map and summary. Also here: the register of source files whose names the
// error file, the COD file and the object file use.
#ifndef KVASM_LISTER_H
#define KVASM_LISTER_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kvasm {

// Diagnostics. `slot` is the number minus 100, 200 or 300.
void ReportError(int slot, const std::string &detail = "");
void ReportWarning(int slot, const std::string &detail = "");
void ReportMessage(int slot, const std::string &detail = "");
void DisableMessage(uint16_t number);
void EnableMessage(uint16_t number);
void EnableAllMessages();
// Text of a table slot (tests and the window's help).
std::string MessageText(int table, int slot);   // table 1 errors, 2 warnings, 3 messages

void OpenErrorFile(const std::string &name);
bool CloseErrorFile();   // false when writing it failed

// Source-file register, in order of first opening.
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

// Listing state.
struct ListingState {
    std::string fileName;
    FILE *file = nullptr;
    bool toFile = true;
    bool on = true;
    int linesPerPage = 60;
    int32_t linesOnPage = 0;
    int32_t columns = 132;
    bool wrap = true;
    int32_t pageNumber = 0;
    std::string title, subtitle;
    std::string heading1 = "LOC  OBJECT CODE     LINE SOURCE TEXT";
    std::string heading2 = "  VALUE";
    bool memoryMapOn = true;
    bool symbolTableOn = true;
    uint8_t lineRecordFlags = 16;
};
ListingState &Listing();
void ResetListingState();

// The version text and its banner form (" 5.1").
std::string VersionText();
std::string VersionBanner();

void OpenListFile(const std::string &name);
bool CloseListFile();    // false when writing it failed
void ListLine(const std::string &text);
void ListBlankLine();
void WriteListRaw(const std::string &text);
bool StartPageIfNeeded(int n);
void SetColumnHeadings(const std::string &line1, const std::string &line2);
void MakeLocationText();
std::string LineNumberText();
void ListSourceLine(const std::string &source);
void ListMemoryMap();
void ListSummary();
void ShowProgressFile();

}  // namespace kvasm

#endif
