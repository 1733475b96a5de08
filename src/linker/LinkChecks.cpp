// Agreement of the inputs on device, instruction-set mode and configuration
// bits.
#include "Linker.h"

#include "UtMisc.h"
#include "kdproc.h"

namespace {

uint16_t deviceType(const Coff &c)
{
    return static_cast<uint16_t>(c.cOptHdr.proc_type & 0xFFFF);
}

bool isGeneric(const Coff &c)
{
    return (c.cFileHdr.f_flags & F_GENERIC) != 0;
}

bool isExtendedModule(const Coff &c)
{
    return (c.cFileHdr.f_flags & F_EXTENDED) != 0;
}

} // namespace

// Works in two passes over cCoff: the first settles the device, the second holds every module
// against it, including generic ones that came before the device was known. The memory regions get
// their widths only after all modules agree. On failure the device members may already hold what
// the first pass stored.
bool Linker::verifyProcessor(std::string &error)
{
    // The link's device: the first module that is not generic, or the first
    // module when every one is generic.
    bool first = true;
    for (const Coff *c : cCoff) {
        if (!isQelProcTypeSupported(deviceType(*c))) {
            error = "Unsupported processor type in file '" + c->cName + "'";
            return false;
        }
        int32_t id = convertQelProcType(deviceType(*c));
        // With a generic module followed by a specific one, the generic one's values are stored
        // first and the specific one's then replace them, after which the loop stops. A second
        // generic module changes nothing.
        if (first || !isGeneric(*c)) {
            cProcessor = static_cast<unsigned>(id);
            cInstSet = static_cast<unsigned>(getInstSet(id));
            cRomWidthBits = static_cast<uint16_t>(getRomWidth(id));
            cRamWidthBits = static_cast<uint16_t>(getRamWidth(id));
        }
        first = false;
        if (!isGeneric(*c))
            break;
    }

    first = true;
    for (const Coff *c : cCoff) {
        // Tested again because the first pass stops at the module that sets the device and leaves
        // the types after it unchecked.
        if (!isQelProcTypeSupported(deviceType(*c))) {
            error = "Unsupported processor type in file '" + c->cName + "'";
            return false;
        }
        int32_t id = convertQelProcType(deviceType(*c));
        // A generic module needs only the device's instruction set; any other module must have
        // exactly its id.
        bool agrees = isGeneric(*c) ? static_cast<unsigned>(getInstSet(id)) == cInstSet
                                    : static_cast<unsigned>(id) == cProcessor;
        if (!agrees) {
            error = "processor types do not agree across all input files.";
            return false;
        }
        // The first module fixes the mode, generic or not, and each later one must match it.
        if (first)
            cExtended = isExtendedModule(*c);
        else if (isExtendedModule(*c) != cExtended) {
            error = "mixing extended and non-extended mode modules not allowed.";
            return false;
        }
        first = false;
    }

    for (Memory &m : cCodePage)
        m.setRangeWidths(cRomWidthBits);
    for (std::list<Memory> *list : {&cDataBanks, &cShareBanks, &cAccessBanks})
        for (Memory &m : *list)
            m.setRangeWidths(cRamWidthBits);
    return regionsFitDevice(error);
}

// The regions of the command files and the heap must lie in the device's
// address spaces. Program addresses are 24 bits wide on Rusk (whose
// configuration bytes and data EEPROM lie above its program memory) and 16
// bits on the word-addressed families; data addresses end at the family's
// last data address.
bool Linker::regionsFitDevice(std::string &error) const
{
    const int32_t id = static_cast<int32_t>(cProcessor);
    const uint32_t lastProgram = cInstSet == KD_FAMILY_RUSK ? 0xFFFFFFu : 0xFFFFu;
    const uint32_t lastData = getMaxRAMAddr(id);
    // The bound is inclusive: against 0xFFFF a region ending at 0xFFFF passes and one ending at
    // 0x10000 fails. The error text is filled in here, so the loops below just return.
    auto outside = [&](const Memory &m, uint32_t last) {
        if (m.getPhysicalEnd() <= last)
            return false;
        error = "region '" + m.getName() + "' lies beyond the address space of the device.";
        return true;
    };
    for (const Memory &m : cCodePage)
        if (outside(m, lastProgram))
            return false;
    for (const std::list<Memory> *list : {&cDataBanks, &cShareBanks, &cAccessBanks})
        for (const Memory &m : *list)
            if (outside(m, lastData))
                return false;
    // Addresses count from 0, so a last address of 0xFFF means 4096 locations, and a heap of
    // exactly 4096 passes. The sum is taken in 64 bits so that it cannot wrap to 0.
    if (cMinHeapSize > static_cast<uint64_t>(lastData) + 1) {
        error = "heap size " + std::to_string(cMinHeapSize) +
                " is larger than the data memory of the device.";
        return false;
    }
    return true;
}

// The flags and module names build up over the modules and the pairs are tested after each one, so
// a clash is reported at the first module that completes it, whichever kind came first.
bool Linker::verifyConfigurationSettings(std::string &error)
{
    bool haveSymbol = false, haveConfig = false, haveConfigUnder = false;
    std::string symbolModule, configModule, configUnderModule;
    std::map<uint32_t, std::string> byAddress;

    for (const Coff *c : cCoff) {
        // Auxiliary entries sit right behind their symbol and must not be read as symbols: one at
        // index 4 with two of them is followed by the next symbol at index 7.
        for (size_t i = 0; i < c->cSymTab.size(); i += 1 + c->cSymTab[i].n_numaux) {
            if (Coff::getName(c->cSymTab[i], c->cStrTab) != "_configuration")
                continue;
            if (haveSymbol) {
                error = "The _CONFIG_DECL macro can only be specified in one module.  Found in '" +
                        c->cName + "', previously found in '" + symbolModule + "'";
                return false;
            }
            haveSymbol = true;
            symbolModule = c->cName;
        }
        for (const auto &num : c->cScnNum) {
            const std::string &name = num.second;
            // Plain .config sections may occur in several modules; configModule keeps the latest,
            // which is the one a later message names.
            if (name == ".config") {
                haveConfig = true;
                configModule = c->cName;
            } else if (name.compare(0, 8, ".config_") == 0) {
                haveConfigUnder = true;
                configUnderModule = c->cName;
                auto h = c->cScnHdr.find(name);
                // A section without a header counts as address 0, so two of them would collide
                // there.
                uint32_t address = h == c->cScnHdr.end() ? 0 : h->second.s_paddr;
                // The key is the address alone, so two sections of one module at the same address
                // are refused too, and the message then names that module twice.
                auto prev = byAddress.find(address);
                if (prev != byAddress.end()) {
                    error = "Configuration settings have been specified for address " +
                            hexPrint(address, 4) +
                            " in more than one object module.  Found in '" + c->cName +
                            "', previously found in '" + prev->second + "'";
                    return false;
                }
                byAddress[address] = c->cName;
            }
        }
        const std::string other = "cannot be used with either Ostrand KVC's #pragma config "
                                  "directive or KVASM's CONFIG directive (found in '";
        if (haveConfig && haveConfigUnder) {
            error = "KVASM's __CONFIG directive (found in '" + configModule + "') " + other +
                    configUnderModule + "')";
            return false;
        }
        if (haveSymbol && haveConfig) {
            error = "The _CONFIG_DECL macro (found in '" + symbolModule +
                    "') cannot be used with KVASM's __CONFIG directive (found in '" +
                    configModule + "')";
            return false;
        }
        if (haveSymbol && haveConfigUnder) {
            error = "The _CONFIG_DECL macro (found in '" + symbolModule + "') " + other +
                    configUnderModule + "')";
            return false;
        }
    }
    return true;
}
