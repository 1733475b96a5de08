// The sections of object mode, as the rooms below the object file see
// them: opening and ending sections and asking about the current one. The
// object file implements it.
#ifndef KVASM_SECTIONS_H
#define KVASM_SECTIONS_H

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

}  // namespace kvasm

#endif
