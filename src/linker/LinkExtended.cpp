// Links of extended-mode modules: where extended-mode code reaches access
// data, and whether the configuration bits turn the extended instruction
// set on. Both are mistakes a program is otherwise silently wrong with.
#include "Linker.h"

#include <cctype>

#include "UtError.h"
#include "UtMisc.h"
#include "config_bytes.h"
#include "kdproc.h"

namespace {

// In extended mode an access-bank operand up to this offset of bank 0 is an
// offset from FSR2 (the software stack's frame), not a register.
const uint32_t kLastFrameOffset = 0x5F;

// The setting that turns the extended instruction set on, as the device data
// names it.
const char *const kExtendedSetting = "XINST";

} // namespace

bool Linker::extendedRuskLink() const
{
    return cExtended && cInstSet == KD_FAMILY_RUSK;
}

std::string Linker::extendedLinkFileAdvice() const
{
    bool generic = true;
    for (const Coff *c : cCoff)
        generic = generic && (c->cFileHdr.f_flags & F_GENERIC) != 0;
    if (generic)
        return "use a linker command file whose access bank starts at 0x60 for extended-mode "
               "modules";
    std::string name = getQelProcName(static_cast<int32_t>(cProcessor));
    for (char &ch : name)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return "use " + name + ".lkr for extended-mode modules";
}

bool Linker::verifyExtendedAccessData(std::string &error)
{
    if (!extendedRuskLink())
        return true;
    for (const auto &placed : cScnMem) {
        const std::string &name = placed.first;
        auto access = cScnAccess.find(name);
        if (access == cScnAccess.end() || !access->second || !placed.second->isAllocated(name))
            continue;
        const uint32_t start = placed.second->getAllocatedStart(name);
        if (placed.second->type() != ram || start > kLastFrameOffset ||
            placed.second->getAllocatedSize(name) == 0)
            continue;
        error = "access-bank section '" + name + "' is placed at " + hexPrint(start, 2) +
                ", below 0x60 of bank 0, where extended-mode code reaches offsets from FSR2; " +
                extendedLinkFileAdvice() + ".";
        return false;
    }
    return true;
}

void Linker::warnExtendedModeOff()
{
    const config_byte_t *byte = nullptr;
    const config_setting_t *setting = nullptr;
    if (!extendedRuskLink() ||
        !config_find_setting(static_cast<int32_t>(cProcessor), kExtendedSetting, byte, setting))
        return;
    const config_value_t *on = config_value_named(*setting, "ON");
    if (on == nullptr)
        return;
    // The byte as the program sets it: from the program-memory section that
    // holds its address, else the device's erased-state value.
    bool set = false;
    uint8_t value = byte->value;
    for (const auto &h : cOutput.cScnHdr) {
        const Coff::ScnType type = Coff::getScnType(h.second);
        auto raw = cOutput.cRawData.find(h.first);
        if ((type != Coff::text && type != Coff::romdata) || raw == cOutput.cRawData.end())
            continue;
        const uint64_t offset = static_cast<uint64_t>(byte->address) - h.second.s_paddr;
        if (byte->address >= h.second.s_paddr && offset < raw->second.size()) {
            value = raw->second.bytes()[offset];
            set = true;
        }
    }
    if ((value & setting->mask) == on->bits)
        return;
    std::string why;
    if (set) {
        const config_value_t *v = config_value_of(*setting, value);
        why = std::string("the configuration bits set ") + kExtendedSetting + " = " +
              (v ? v->name : hexPrint(value & setting->mask, 1)) + ", which leaves";
    } else {
        why = std::string("no module sets ") + kExtendedSetting + ", whose default leaves";
    }
    Error::warnAlways("Linker::warnExtendedModeOff()",
                      "the modules are extended-mode, but " + why +
                          " the extended instruction set off; write \"#pragma config " +
                          kExtendedSetting + " = ON\" in one module.");
}
