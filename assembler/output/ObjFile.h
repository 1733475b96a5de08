// The relocatable object file of object mode, in the toolchain's COFF
// dialect. Pass 1 builds the section headers and the symbol table; pass 2
// the section contents, the relocations and the line numbers. The module is
// held in memory and written at the end with the shared COFF writer, so the
// file is complete or absent.
#ifndef KVASM_OBJFILE_H
#define KVASM_OBJFILE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CodeSink.h"
#include "Coff.h"
#include "ObjectModule.h"
#include "RunContext.h"

namespace kvasm {

class ObjFile : public CodeSink, public Sections, public ObjectSymbols, public Relocations {
public:
    explicit ObjFile(RunContext &ctx) : diag_(ctx.diag), run_(ctx.run), device_(ctx.device) {}

    // Starts a new module of that name.
    void OpenObjectFile(const std::string &name);
    // Start of a pass: no current section; pass 2 revisits pass 1's sections.
    void StartObjectPass();

    void BeginSection(const std::string &name, uint32_t address, uint32_t flags, bool packed) override;
    void EndSection() override;
    void CloseSection() override;
    bool InSection() const override { return current_ >= 0; }
    uint32_t CurrentSectionFlags() const override;
    int32_t CurrentSectionNumber() const override;
    bool CurrentSectionPacked() const override;
    std::string CurrentSectionName() const override;

    int32_t AddObjectSymbol(const std::string &name, uint8_t kind, int32_t value) override;
    void MarkSymbolExternal(int32_t index) override;
    int32_t AddFileSymbol(const std::string &name) override;
    void AddEofSymbol() override;
    void AddListSymbol(bool on) override;

    bool AddRelocation(int32_t symbol, int16_t offset, const RelocationSite &site) override;

    // End of run: false when the file could not be written.
    bool WriteObjectFile();
    void DeleteObjectFile();

    // Pass 2's code: a word adds the line record of the current line, and
    // every byte goes to the current section.
    void word(uint32_t at, const StoredWord &w) override;
    void dataByte(uint32_t at, uint8_t b) override;
    void configByte(uint32_t at, uint8_t b) override;

private:
    struct Section {
        int32_t number;
        std::string name;
        bool packed;
        scnhdr hdr;
        int32_t symbol;
        std::vector<uint8_t> data;
        std::vector<reloc> relocs;
        std::vector<coff_lineno> lines;
    };

    void setName(char *field, const std::string &name);
    int32_t addSymbol(const syment &s, int auxKind, const syment *aux);
    int32_t specialSymbol(const std::string &name, int8_t sclass, uint32_t value);
    Section *current();
    const Section *current() const;
    uint32_t unitAddress() const;
    void startPass2();
    void writeSectionByte(uint8_t byte);

    bool rusk() const;

    Diagnostics &diag_;
    RunState &run_;
    const Device &device_;
    std::string fileName_;
    std::vector<Section> sections_;   // in order of definition
    std::map<std::string, std::vector<int>> sectionsNamed_;   // each name's indexes, ascending
    int current_ = -1, returnTo_ = -1;
    size_t pass2Next_ = 0;
    uint32_t sectionFlags_ = 0;
    uint32_t overlaySize_ = 0;
    // The section that ended last and the location counter where it ended.
    int ended_ = -1;
    uint32_t endedAt_ = 0;
    std::vector<syment> symbols_;   // auxiliary entries included
    std::vector<int> kinds_;        // AUX_ kind of each slot
    std::map<int, std::string> strings_;
    uint32_t stringTableSize_ = 4;
};

}  // namespace kvasm

#endif
