// The relocatable object file of object mode, in the toolchain's COFF
// dialect. Pass 1 builds the section headers and the symbol table; pass 2
// the section contents, the relocations and the line numbers. The module is
// held in memory and written at the end with the shared COFF writer, so the
// file is complete or absent.
#ifndef KVASM_OBJFILE_H
#define KVASM_OBJFILE_H

#include <cstdint>
#include <string>

namespace kvasm {

// Section flags of the format.
enum SectionFlag : uint32_t {
    SCN_CODE = 0x0020, SCN_IDATA = 0x0040, SCN_UDATA = 0x0080, SCN_ROMDATA = 0x0100, SCN_ABSOLUTE = 0x1000,
    SCN_SHARED = 0x2000, SCN_OVERLAY = 0x4000, SCN_ACCESS = 0x8000,
};

void ResetObjectState();
void OpenObjectFile(const std::string &name);
// Start of a pass: no current section; pass 2 revisits pass 1's sections.
void StartObjectPass();

void BeginSection(const std::string &name, uint32_t address, uint32_t flags, bool packed);
void EndSection();
// Ends the current section and leaves none open (the configuration
// directives' own sections).
void CloseSection();
bool InSection();
uint32_t CurrentSectionFlags();   // 0 without a section
int32_t CurrentSectionNumber();   // 0 without a section
bool CurrentSectionPacked();
std::string CurrentSectionName();

// Symbols: the index of the new entry (0 and error 150 outside a section).
int32_t AddObjectSymbol(const std::string &name, uint8_t kind, int32_t value);
void MarkSymbolExternal(int32_t index);
int32_t AddFileSymbol(const std::string &name);
void AddEofSymbol();
// LIST (true) and NOLIST markers, with the line number.
void AddListSymbol(bool on);

// Pass 2: one byte of the current section, the line record of a stored
// word, a relocation against a symbol at the current address.
void WriteSectionByte(uint8_t byte);
void AddLineNumber();
bool AddRelocation(int32_t symbol, int16_t offset);

// End of run: false when the file could not be written.
bool WriteObjectFile();
void DeleteObjectFile();

}  // namespace kvasm

#endif
