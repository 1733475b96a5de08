// The object module of object mode as the rooms below the object file see
// it: its sections (opening and ending them, asking about the current one),
// its symbol table and its relocations. The object file implements them.
#ifndef KVASM_OBJECTMODULE_H
#define KVASM_OBJECTMODULE_H

#include <cstdint>
#include <string>

namespace kvasm {

// Section flags of the format.
enum SectionFlag : uint32_t {
    SCN_CODE = 0x0020, SCN_IDATA = 0x0040, SCN_UDATA = 0x0080, SCN_ROMDATA = 0x0100, SCN_ABSOLUTE = 0x1000,
    SCN_SHARED = 0x2000, SCN_OVERLAY = 0x4000, SCN_ACCESS = 0x8000,
};

class Sections {
public:
    virtual ~Sections() = default;
    virtual void BeginSection(const std::string &name, uint32_t address, uint32_t flags, bool packed) = 0;
    virtual void EndSection() = 0;
    // Ends the current section and leaves none open (the configuration
    // directives' own sections).
    virtual void CloseSection() = 0;
    virtual bool InSection() const = 0;
    virtual uint32_t CurrentSectionFlags() const = 0;   // 0 without a section
    virtual int32_t CurrentSectionNumber() const = 0;   // 0 without a section
    virtual bool CurrentSectionPacked() const = 0;
    virtual std::string CurrentSectionName() const = 0;
};

class ObjectSymbols {
public:
    virtual ~ObjectSymbols() = default;
    // The index of the new entry (0 and error 150 outside a section).
    virtual int32_t AddObjectSymbol(const std::string &name, uint8_t kind, int32_t value) = 0;
    virtual void MarkSymbolExternal(int32_t index) = 0;
    virtual int32_t AddFileSymbol(const std::string &name) = 0;
    virtual void AddEofSymbol() = 0;
    // LIST (true) and NOLIST markers, with the line number.
    virtual void AddListSymbol(bool on) = 0;
};

// Where a relocation of the operand being evaluated applies: its type, and
// for a byte packed into a word of a code section that byte's address.
struct RelocationSite {
    uint16_t type;
    bool packedByte;
    uint32_t byteAddress;
};

class Relocations {
public:
    virtual ~Relocations() = default;
    // Pass 2: a relocation against a symbol at the current address; false
    // when none can be recorded (pass 1, no section).
    virtual bool AddRelocation(int32_t symbol, int16_t offset, const RelocationSite &site) = 0;
};

}  // namespace kvasm

#endif
